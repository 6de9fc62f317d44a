// The one PNG decoder of the program (stb_image), built with PNG support only and
// without any of its optional transforms, so that Linux and Windows builds agree.
#include "sprites/decode_png.h"

#include <climits>
#include <cstdio>

#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace {

[[noreturn]] void fail_to_decode(const char* reason) {
  std::fprintf(stderr, "embedded sprite failed to decode: %s\n", reason);
  std::exit(1);
}

}  // namespace

DecodedPicture decode_png(std::span<const std::uint8_t> png) {
  // The decoder counts its input in int.
  if (png.size() > static_cast<std::size_t>(INT_MAX)) fail_to_decode("file too large");
  int width = 0;
  int height = 0;
  int channels_in_file = 0;
  constexpr int rgba_channels = 4;
  std::uint8_t* rgba = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &width,
                                             &height, &channels_in_file, rgba_channels);
  if (rgba == nullptr) fail_to_decode(stbi_failure_reason());
  DecodedPicture picture;
  picture.rgba.reset(rgba);
  picture.width = static_cast<std::uint32_t>(width);
  picture.height = static_cast<std::uint32_t>(height);
  return picture;
}
