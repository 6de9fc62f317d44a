// The decoder's block of reusable memory, with the heap behind it for what the block
// cannot hold yet.
#include "sprites/decoder_memory.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Every allocation keeps the alignment malloc gives, which the decoder may rely on.
std::size_t aligned(std::size_t size) {
  constexpr std::size_t alignment = alignof(std::max_align_t);
  return (std::max<std::size_t>(size, 1) + alignment - 1) / alignment * alignment;
}

// Whether a decoding that has asked for `wanted` bytes may ask for `rounded` more.
bool within_limit(const DecoderMemory& memory, std::size_t rounded) {
  return rounded <= memory.byte_limit && memory.wanted <= memory.byte_limit - rounded;
}

}  // namespace

bool block_holds(const DecoderMemory& memory, const void* bytes) {
  const auto* byte = static_cast<const std::byte*>(bytes);
  const std::byte* begin = memory.block.get();
  return begin != nullptr && byte >= begin && byte < begin + memory.capacity;
}

void start_decoding(DecoderMemory& memory, std::size_t expected_bytes) {
  memory.heap_picture.reset();
  const std::size_t block_bytes = std::max(memory.wanted, expected_bytes);
  if (block_bytes > memory.capacity) {
    memory.block.reset();
    memory.capacity = 0;
    // Pages are taken only as the decoding writes them: an estimate too high costs
    // address space, not memory.
    memory.block = std::make_unique_for_overwrite<std::byte[]>(block_bytes);
    memory.capacity = block_bytes;
  }
  memory.used = 0;
  memory.wanted = 0;
}

void* allocate_decoder_bytes(DecoderMemory& memory, std::size_t size) {
  // Counting every request in full, whatever is later grown in place or freed, bounds
  // the block this decoding would have needed from above.
  const std::size_t rounded = aligned(size);
  if (!within_limit(memory, rounded)) return nullptr;
  memory.wanted += rounded;
  if (rounded > memory.capacity - memory.used) return std::malloc(size);
  std::byte* bytes = memory.block.get() + memory.used;
  memory.used += rounded;
  return bytes;
}

void* reallocate_decoder_bytes(DecoderMemory& memory, void* bytes, std::size_t old_size,
                               std::size_t new_size) {
  if (bytes == nullptr) return allocate_decoder_bytes(memory, new_size);
  if (!within_limit(memory, aligned(new_size))) return nullptr;
  if (!block_holds(memory, bytes)) {
    memory.wanted += aligned(new_size);
    return std::realloc(bytes, new_size);
  }
  const auto offset = static_cast<std::size_t>(static_cast<std::byte*>(bytes) - memory.block.get());
  const bool is_last = offset + aligned(old_size) == memory.used;
  if (is_last && aligned(new_size) <= memory.capacity - offset) {
    memory.wanted += aligned(new_size);
    memory.used = offset + aligned(new_size);
    return bytes;
  }
  void* moved = allocate_decoder_bytes(memory, new_size);
  if (moved != nullptr) std::memcpy(moved, bytes, std::min(old_size, new_size));
  return moved;
}

void release_decoder_bytes(const DecoderMemory& memory, void* bytes) {
  if (!block_holds(memory, bytes)) std::free(bytes);
}
