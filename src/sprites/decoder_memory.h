// Working memory for the PNG decoder that outlives one decoding, so that decoding the
// nine pictures of a scene, build after build, writes into pages already touched
// instead of asking the system for fresh ones (each costs more than decoding into it).
#pragma once

#include <cstddef>
#include <cstdlib>
#include <limits>
#include <memory>

// Gives the decoder's heap memory back with free, as it came from malloc or realloc.
struct HeapRelease {
  void operator()(void* bytes) const { std::free(bytes); }
};

// One block handed out from the bottom up and given back all at once when the next
// decoding starts; only the most recent allocation can grow in place. What does not
// fit comes from the heap, and the next decoding starts with a block as large as
// everything the last one asked for, so after one of each picture nothing does.
struct DecoderMemory {
  std::unique_ptr<std::byte[]> block;
  std::size_t capacity = 0;  // bytes in block
  std::size_t used = 0;      // bytes handed out from the bottom of block
  std::size_t wanted = 0;    // bytes the current decoding has asked for in all
  // Requests that would take a decoding past this many bytes in all fail, as the heap's
  // do when memory runs out; tests lower it to see that failure reach the caller.
  std::size_t byte_limit = std::numeric_limits<std::size_t>::max();
  // A decoded picture that did not fit in the block, kept until the next decoding.
  std::unique_ptr<void, HeapRelease> heap_picture;
};

// Takes back everything handed out so far (which must no longer be used) and grows
// the block to what the previous decoding wanted, or to expected_bytes if that is more:
// the decoding's own estimate, from above, of what it will ask for. Without one, the
// first decodings take fresh heap that they give back at once, and a fresh block after
// them. Throws std::bad_alloc if the system refuses the block.
void start_decoding(DecoderMemory& memory, std::size_t expected_bytes = 0);

// malloc, realloc (told the old size) and free over the block; pointers from the heap
// fallback may be passed to the last two as well.
void* allocate_decoder_bytes(DecoderMemory& memory, std::size_t size);
void* reallocate_decoder_bytes(DecoderMemory& memory, void* bytes, std::size_t old_size,
                               std::size_t new_size);
void release_decoder_bytes(const DecoderMemory& memory, void* bytes);

// Whether the bytes were handed out from the block rather than the heap.
bool block_holds(const DecoderMemory& memory, const void* bytes);
