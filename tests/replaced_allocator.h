// The global allocator replaced for one test program, which includes this from exactly
// one of its files: it counts every allocation and can fail one, as a machine out of
// memory would, so that tests can show where memory is taken and what happens when it
// is not there.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

// Allocations made so far.
inline std::atomic<std::uint64_t> allocations_made{0};
// Counts down with every allocation; the one that finds it at zero throws std::bad_alloc.
// Negative: none fails.
inline std::atomic<long long> allocations_before_failure{-1};

inline void* replaced_allocation(std::size_t bytes) {
  allocations_made.fetch_add(1, std::memory_order_relaxed);
  if (allocations_before_failure.load() >= 0 && allocations_before_failure.fetch_sub(1) == 0) {
    throw std::bad_alloc();
  }
  if (void* memory = std::malloc(bytes == 0 ? 1 : bytes)) return memory;
  throw std::bad_alloc();
}

void* operator new(std::size_t bytes) {
  return replaced_allocation(bytes);
}
void* operator new[](std::size_t bytes) {
  return replaced_allocation(bytes);
}
void operator delete(void* memory) noexcept {
  std::free(memory);
}
void operator delete[](void* memory) noexcept {
  std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
  std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
  std::free(memory);
}
