// Decoding of one embedded PNG file into straight-alpha RGBA bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>

#include "sprites/decoder_memory.h"

// The bytes of an embedded picture are not a PNG the decoder can read. The pictures are
// built into the program, so this is a defect of the build, not of the machine; what()
// is "embedded sprite failed to decode: " and the decoder's reason.
class EmbeddedPictureError : public std::runtime_error {
 public:
  explicit EmbeddedPictureError(const std::string& reason);
};

// width x height pixels of R, G, B, A bytes (straight alpha), rows top to bottom.
struct DecodedPicture {
  std::unique_ptr<std::uint8_t, HeapRelease> rgba;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// The width and height a PNG file's header states (big-endian words at bytes 16 and 20),
// or 0 x 0 for a file too short to hold one; read without decoding, and not checked.
struct PngHeaderSize {
  std::uint64_t width = 0;
  std::uint64_t height = 0;
};
PngHeaderSize png_header_size(std::span<const std::uint8_t> png);

// Samples are taken as stored: gamma, sRGB and colour-profile chunks are ignored.
// Throws std::bad_alloc when the decoder runs out of memory and EmbeddedPictureError
// when the bytes are not a PNG it can decode; either may happen on a worker thread, and
// the pool hands it on to the thread that asked for the work.
DecodedPicture decode_png(std::span<const std::uint8_t> png);

// A picture decoded into a DecoderMemory: the same pixels, valid until that memory
// starts its next decoding.
struct DecodedPictureView {
  const std::uint8_t* rgba = nullptr;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// decode_png with the decoder's working memory and the result taken from memory.
DecodedPictureView decode_png(std::span<const std::uint8_t> png, DecoderMemory& memory);
