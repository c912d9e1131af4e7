// The allocator of the large tables: blocks from 1 MiB on start on a 2 MiB
// boundary, where huge pages can map them, and every block holds what is
// written to it, whatever its size.
#include "platform/large_memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>

namespace platform {
namespace {

TEST(LargeMemory, BlocksHoldTheirContentAndLargeOnesStartOnAHugePage) {
  struct Case {
    std::size_t ints;
    bool huge_aligned;
  };
  const Case cases[] = {{10, false}, {200000, false}, {262144, true}, {385084 * 2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ints);
    LargeVector<std::int32_t> v(c.ints);
    std::iota(v.begin(), v.end(), 7);
    if (c.huge_aligned) EXPECT_EQ(reinterpret_cast<std::uintptr_t>(v.data()) % (2u << 20), 0u);
    EXPECT_EQ(v.front(), 7);
    EXPECT_EQ(v.back(), static_cast<std::int32_t>(c.ints) + 6);
  }
  // A string grows across the 1 MiB line and keeps its bytes.
  LargeBytes s(1000, 'a');
  s.append(std::size_t{3} << 20, 'b');
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(s.data()) % (2u << 20), 0u);
  EXPECT_EQ(s.substr(990, 20), LargeBytes(10, 'a') + LargeBytes(10, 'b'));
  EXPECT_EQ(s.size(), 1000 + (std::size_t{3} << 20));
}

}  // namespace
}  // namespace platform
