// The length of a buffer whose size is worked out in 64 bits, as the std::size_t that
// containers take. On 32-bit processors std::size_t has 32 bits, and a longer length
// would wrap around to a buffer too small for what is then drawn into it; it is refused
// as memory that cannot be had, which is what it is on a 64-bit processor as well.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

inline std::size_t allocation_count(std::uint64_t count) {
  if constexpr (sizeof(std::size_t) < sizeof(std::uint64_t)) {
    if (count > std::uint64_t{static_cast<std::size_t>(-1)}) throw std::bad_alloc();
  }
  return static_cast<std::size_t>(count);
}
