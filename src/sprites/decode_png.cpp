// The one PNG decoder of the program (stb_image), built with PNG support only and
// without any of its optional transforms, so that Linux and Windows builds agree. Its
// memory comes from the DecoderMemory of the decoding under way, or from the heap.
#include "sprites/decode_png.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// The decoder's allocation hooks take no context, so the decoding under way names its
// memory here; null means the heap.
thread_local DecoderMemory* active_memory = nullptr;

void* decoder_malloc(std::size_t size) {
  return active_memory != nullptr ? allocate_decoder_bytes(*active_memory, size)
                                  : std::malloc(size);
}

void* decoder_realloc(void* bytes, std::size_t old_size, std::size_t new_size) {
  return active_memory != nullptr
             ? reallocate_decoder_bytes(*active_memory, bytes, old_size, new_size)
             : std::realloc(bytes, new_size);
}

void decoder_free(void* bytes) {
  if (active_memory != nullptr) {
    release_decoder_bytes(*active_memory, bytes);
  } else {
    std::free(bytes);
  }
}

}  // namespace

#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_MALLOC(size) decoder_malloc(size)
#define STBI_REALLOC_SIZED(bytes, old_size, new_size) decoder_realloc(bytes, old_size, new_size)
#define STBI_FREE(bytes) decoder_free(bytes)
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

EmbeddedPictureError::EmbeddedPictureError(const std::string& reason)
    : std::runtime_error("embedded sprite failed to decode: " + reason) {}

namespace {

// The decoder says "outofmem" whenever an allocation failed; that is the machine's
// state, not the picture's, and is reported as any other C++ allocation failure.
[[noreturn]] void fail_to_decode(const char* reason) {
  if (reason != nullptr && std::strcmp(reason, "outofmem") == 0) throw std::bad_alloc();
  throw EmbeddedPictureError(reason != nullptr ? reason : "unknown reason");
}

// A decoded picture, or a null rgba and the decoder's reason.
struct Decoding {
  std::uint8_t* rgba = nullptr;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  const char* failure = nullptr;
};

// Decodes with whatever memory active_memory names; never throws, so that the caller
// can stop naming its memory before it reports a failure.
Decoding decode_with_active_memory(std::span<const std::uint8_t> png) {
  // The decoder counts its input in int.
  if (png.size() > static_cast<std::size_t>(INT_MAX)) return {.failure = "file too large"};
  int width = 0;
  int height = 0;
  int channels_in_file = 0;
  constexpr int RGBA_CHANNELS = 4;
  std::uint8_t* rgba = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &width,
                                             &height, &channels_in_file, RGBA_CHANNELS);
  if (rgba == nullptr) return {.failure = stbi_failure_reason()};
  return {rgba, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)};
}

// What the decoder asks for in all to decode this file, from above, read from its header:
// the compressed data gathered (at most twice the file), the filtered rows (at most four
// bytes a pixel and one a row), the picture unfiltered and then in four channels, and
// room for the decoder's own tables. 0 (no estimate) for a file without a header or a
// picture so large that it pays for fresh pages anyway.
std::size_t decoding_bytes_estimate(std::span<const std::uint8_t> png) {
  const auto [width, height] = png_header_size(png);
  constexpr std::uint64_t MOST_PIXELS = std::uint64_t{1} << 22;
  if (width == 0 || height == 0 || width > MOST_PIXELS || height > MOST_PIXELS ||
      width * height > MOST_PIXELS) {
    return 0;
  }
  constexpr std::uint64_t TABLES_BYTES = 64 * 1024;
  const std::uint64_t bytes = 2 * std::uint64_t{png.size()} + height * (4 * width + 1) +
                              2 * (4 * width * height) + TABLES_BYTES;
  return static_cast<std::size_t>(bytes);
}

}  // namespace

PngHeaderSize png_header_size(std::span<const std::uint8_t> png) {
  if (png.size() < 24) return {};
  const auto word = [&](std::size_t at) {
    return std::uint64_t{png[at]} << 24 | std::uint64_t{png[at + 1]} << 16 |
           std::uint64_t{png[at + 2]} << 8 | std::uint64_t{png[at + 3]};
  };
  return {word(16), word(20)};
}

DecodedPicture decode_png(std::span<const std::uint8_t> png) {
  const Decoding decoding = decode_with_active_memory(png);
  if (decoding.rgba == nullptr) fail_to_decode(decoding.failure);
  DecodedPicture picture;
  picture.rgba.reset(decoding.rgba);
  picture.width = decoding.width;
  picture.height = decoding.height;
  return picture;
}

DecodedPictureView decode_png(std::span<const std::uint8_t> png, DecoderMemory& memory) {
  start_decoding(memory, decoding_bytes_estimate(png));
  active_memory = &memory;
  const Decoding decoding = decode_with_active_memory(png);
  active_memory = nullptr;
  if (decoding.rgba == nullptr) fail_to_decode(decoding.failure);
  // While the block is still growing the picture may come from the heap; it is
  // released with the next decoding or with the memory.
  if (!block_holds(memory, decoding.rgba)) memory.heap_picture.reset(decoding.rgba);
  return {decoding.rgba, decoding.width, decoding.height};
}
