// The replaced global allocator of the test programs that watch memory. In a file of its
// own, so that the compiler never sees a replaced operator new beside the code that
// calls it: inlined into its callers, it draws warnings about new and delete pairs.
#include "replaced_allocator.h"

#include <malloc.h>

#include <cstdlib>
#include <new>

std::atomic<std::uint64_t> allocations_made{0};
std::atomic<std::int64_t> live_bytes{0};
std::atomic<long long> allocations_before_failure{-1};

namespace {

// The size the C library really set aside for a block.
std::int64_t usable_size(void* block) {
#ifdef _WIN32
  return static_cast<std::int64_t>(_msize(block));
#else
  return static_cast<std::int64_t>(malloc_usable_size(block));
#endif
}

void* allocate(std::size_t bytes) {
  allocations_made.fetch_add(1, std::memory_order_relaxed);
  if (allocations_before_failure.load() >= 0 && allocations_before_failure.fetch_sub(1) == 0) {
    throw std::bad_alloc();
  }
  void* block = std::malloc(bytes == 0 ? 1 : bytes);
  if (block == nullptr) throw std::bad_alloc();
  live_bytes.fetch_add(usable_size(block), std::memory_order_relaxed);
  return block;
}

void release(void* block) {
  if (block == nullptr) return;
  live_bytes.fetch_sub(usable_size(block), std::memory_order_relaxed);
  std::free(block);
}

}  // namespace

void* operator new(std::size_t bytes) {
  return allocate(bytes);
}
void* operator new[](std::size_t bytes) {
  return allocate(bytes);
}
void operator delete(void* block) noexcept {
  release(block);
}
void operator delete[](void* block) noexcept {
  release(block);
}
void operator delete(void* block, std::size_t) noexcept {
  release(block);
}
void operator delete[](void* block, std::size_t) noexcept {
  release(block);
}
