// Decoding of one embedded PNG file into straight-alpha RGBA bytes.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>

#include "sprites/decoder_memory.h"

struct DecodedPictureRelease {
  void operator()(std::uint8_t* rgba) const { std::free(rgba); }
};

// width x height pixels of R, G, B, A bytes (straight alpha), rows top to bottom.
struct DecodedPicture {
  std::unique_ptr<std::uint8_t, DecodedPictureRelease> rgba;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// Samples are taken as stored: gamma, sRGB and colour-profile chunks are ignored.
// Does not return if the bytes are not a PNG it can decode: the pictures are built
// into the program, so that can only mean broken data, and the program ends with
// "embedded sprite failed to decode" and the decoder's reason on standard error.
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
