/*
 * Blocks under 1 MiB come from operator new; larger ones are rounded up to whole 2 MiB units,
 * aligned to 2 MiB and advised for huge pages. FreeLarge needs the same byte count to pick the
 * matching release.
 */
#include "platform/large_memory.h"

#include <sys/mman.h>

#include <cstdlib>
#include <new>

namespace platform {

namespace {

constexpr std::size_t kLargeFrom = std::size_t{1} << 20;
constexpr std::size_t kHugePage = std::size_t{2} << 20;

std::size_t WholeHugePages(std::size_t bytes) { return (bytes + kHugePage - 1) / kHugePage * kHugePage; }

}  // namespace

void* AllocateLarge(std::size_t bytes) {
  if (bytes < kLargeFrom) return ::operator new(bytes);
  const std::size_t size = WholeHugePages(bytes);
  void* p = nullptr;
  // A rounded size below the request means the addition wrapped, so it is refused like a failed
  // allocation.
  if (size < bytes || ::posix_memalign(&p, kHugePage, size) != 0) throw std::bad_alloc();
  // Only advice: without huge pages the block is ordinary memory.
  ::madvise(p, size, MADV_HUGEPAGE);
  return p;
}

void FreeLarge(void* p, std::size_t bytes) noexcept {
  if (bytes < kLargeFrom) {
    ::operator delete(p);
  } else {
    std::free(p);
  }
}

}  // namespace platform
