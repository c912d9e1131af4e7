// Memory for the few large tables the program fills in one go: the
// dictionary's 385,082 slots and its headword list, the headword pane's text
// and its line starts.
//
// Each page of fresh memory costs a fault when it is first written, and on
// some systems (virtual machines above all) a fault is slow: filling the
// 4.4 MB headword list a page at a time took 40 to 110 ms there. A block of
// at least 1 MiB is therefore taken in whole 2 MiB units and handed to the
// system for huge pages, which it maps 512 pages at a time; where it has
// none, the block is ordinary memory. Smaller blocks come from the usual
// allocator.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace platform {

void* AllocateLarge(std::size_t bytes);
void FreeLarge(void* p, std::size_t bytes) noexcept;

template <class T>
struct LargeAllocator {
  using value_type = T;
  LargeAllocator() = default;
  template <class U>
  LargeAllocator(const LargeAllocator<U>&) {}
  T* allocate(std::size_t n) { return static_cast<T*>(AllocateLarge(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { FreeLarge(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const LargeAllocator<U>&) const {
    return true;
  }
};

// Bytes of the pane code page, held as Bytes are.
using LargeBytes = std::basic_string<char, std::char_traits<char>, LargeAllocator<char>>;
template <class T>
using LargeVector = std::vector<T, LargeAllocator<T>>;

}  // namespace platform
