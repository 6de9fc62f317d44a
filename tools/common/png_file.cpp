/*
 * Encodes pixels as a PNG in memory, then puts the finished file in place with a rename. A frame
 * of packed words is first unpacked to RGB and then takes the same path as plain samples. The
 * sizes are checked before encoding, because the encoder takes them as int. A failure at any stage
 * comes back as false.
 */
#include "png_file.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <vector>

#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace {

// The encoder hands back the context pointer with its output; appending keeps the pieces in order
// if there are several.
void append_bytes(void* context, void* data, int size) {
  auto* bytes = static_cast<std::vector<std::uint8_t>*>(context);
  const auto* begin = static_cast<const std::uint8_t*>(data);
  bytes->insert(bytes->end(), begin, begin + size);
}

bool write_whole_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  // The process id keeps two processes writing the same path out of each other's temporary file.
  const std::string temporary = path + ".tmp" + std::to_string(getpid());
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // Buffered bytes may reach the disk only here, so a full disk can show up at the close. The file
  // is closed even after a failed write.
  const bool closed = std::fclose(file) == 0;
#ifdef _WIN32
  // Windows' rename does not replace an existing file.
  if (written && closed) std::remove(path.c_str());
#endif
  if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

// The writer counts in int: a row's bytes, and the filtered image, a filter byte before
// each row. Sizes beyond that cannot be written.
bool writer_takes(std::uint64_t width, std::uint64_t height, int channels) {
  constexpr std::uint64_t LARGEST = INT_MAX;
  if (width == 0 || height == 0 || channels < 1 || channels > 4) return false;
  const auto channel_count = static_cast<std::uint64_t>(channels);
  // Dividing avoids overflow, and the 1 leaves room for the filter byte. At 1920 RGB pixels a
  // filtered row is 5,761 bytes, which allows 372,762 rows.
  if (width > (LARGEST - 1) / channel_count) return false;
  return height <= LARGEST / (width * channel_count + 1);
}

}  // namespace

bool write_png_file(const std::string& path, std::span<const std::uint8_t> samples,
                    std::uint64_t width, std::uint64_t height, int channels) {
  if (!writer_takes(width, height, channels)) return false;
  const std::uint64_t stride = width * static_cast<std::uint64_t>(channels);
  // The product cannot overflow after the check above.
  if (samples.size() < stride * height) return false;
  std::vector<std::uint8_t> bytes;
  if (stbi_write_png_to_func(append_bytes, &bytes, static_cast<int>(width),
                             static_cast<int>(height), channels, samples.data(),
                             static_cast<int>(stride)) == 0) {
    return false;
  }
  return write_whole_file(path, bytes);
}

bool write_frame_png(const std::string& path, std::span<const std::uint32_t> pixels,
                     std::uint64_t width, std::uint64_t height) {
  // Sized by the pixels given, so a frame too short for its width and height is refused in
  // write_png_file.
  std::vector<std::uint8_t> rgb(pixels.size() * 3);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    // The casts keep the low byte: 0x00112233 becomes 0x11, 0x22, 0x33.
    rgb[3 * i] = static_cast<std::uint8_t>(pixels[i] >> 16);
    rgb[3 * i + 1] = static_cast<std::uint8_t>(pixels[i] >> 8);
    rgb[3 * i + 2] = static_cast<std::uint8_t>(pixels[i]);
  }
  return write_png_file(path, rgb, width, height, 3);
}
