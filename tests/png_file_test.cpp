// The tools' PNG writer refuses what its encoder cannot count, before reading a sample,
// and leaves no file behind.
#include "common/png_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

TEST(PngFile, RefusesSizesTheEncoderCannotCountAndShortSamples) {
  struct Case {
    const char* name;
    std::uint64_t width, height;
    int channels;
    std::size_t samples;
  };
  // The encoder's limit is 2147483647 bytes. One filter byte per row takes the second case to
  // 2147483648, and the third to (65536 + 1) * 32768 = 2147516416. These cases pass no samples,
  // which spares the test allocating gigabytes.
  const std::vector<Case> cases = {
      {"a row of more than 2^31 - 1 bytes", 0x7FFFFFFFu, 1, 3, 0},
      {"a row just past the limit with its filter byte", 0x7FFFFFFFu, 1, 1, 0},
      {"filtered rows past the limit in all", 0x10000u, 0x8000u, 1, 0},
      {"no pixels", 0, 1, 3, 0},
      {"five channels", 1, 1, 5, 5},
      {"fewer samples than pixels", 2, 2, 3, 11},
  };
  const std::string path = testing::TempDir() + "png_file_refused.png";
  for (const Case& c : cases) {
    const std::vector<std::uint8_t> samples(c.samples, 7);
    EXPECT_FALSE(write_png_file(path, samples, c.width, c.height, c.channels)) << c.name;
    // Opening for reading creates nothing, so a null result shows that the refused call left no
    // file.
    std::FILE* file = std::fopen(path.c_str(), "rb");
    EXPECT_EQ(file, nullptr) << c.name;
    if (file != nullptr) std::fclose(file);
  }
  // 2 * 2 * 3 = 12 samples are just enough, one more than the refused case.
  const std::vector<std::uint8_t> samples(12, 7);
  EXPECT_TRUE(write_png_file(path, samples, 2, 2, 3));
  // Removal succeeds only if the file was written, and it clears the path for the next run.
  EXPECT_EQ(std::remove(path.c_str()), 0);
}

}  // namespace
