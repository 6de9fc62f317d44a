// Number and size parsing of the still tool's options, and its table of endings.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "still/arguments.h"
#include "still/endings.h"

namespace {

TEST(StillArguments, ParsesUnsignedNumbersWithinTheirLimit) {
  // The limit is inclusive: with a max of 8, "8" parses and "9" does not. The last value that fits
  // 64 bits parses, while one more must be refused rather than wrap around to 0. The whole text
  // has to be a number, so a bare "0x", a sign, a leading space or a trailing letter gives
  // nullopt.
  const struct {
    std::string text;
    std::uint64_t max;
    std::optional<std::uint64_t> expected;
  } cases[] = {
      {"0", 8, 0},
      {"8", 8, 8},
      {"9", 8, std::nullopt},
      {"10", 8, std::nullopt},
      {"0x1F", 255, 31},
      {"0xffffffff", 0xffffffff, 0xffffffff},
      {"0x100000000", 0xffffffff, std::nullopt},
      {"4294967296", 0xffffffff, std::nullopt},
      {"18446744073709551615", UINT64_MAX, UINT64_MAX},
      {"18446744073709551616", UINT64_MAX, std::nullopt},
      {"", 8, std::nullopt},
      {"0x", 8, std::nullopt},
      {"-1", 8, std::nullopt},
      {"1a", 99, std::nullopt},
      {" 1", 8, std::nullopt},
  };
  for (const auto& c : cases) {
    // Comparing the optionals themselves keeps a refusal distinct from a parsed 0.
    EXPECT_EQ(parse_unsigned(c.text, c.max), c.expected) << c.text;
  }
}

TEST(StillArguments, ParsesSizesOfAtLeastOnePixel) {
  const auto size = parse_size("1920x1080");
  // Stops the test on a refusal, since the next lines dereference the result.
  ASSERT_TRUE(size);
  EXPECT_EQ(size->width, 1920u);
  EXPECT_EQ(size->height, 1080u);
  // "0x10" fails for its width of zero and "10x0" for its height. The separator must be a small x
  // with a number on both sides, and 4294967296 is 2^32, one more than 32 bits hold.
  for (const char* bad : {"0x10", "10x0", "1920", "x1080", "1920x", "1920X1080", "4294967296x1"}) {
    EXPECT_FALSE(parse_size(bad)) << bad;
  }
}

// The statuses and lines that scripts and the still tests know the tool by.
TEST(StillEndings, EachEndingHasTheStatusAndLineItsCallersKnow) {
  // Done writes nothing, and only a usage error has status 2 and adds the usage text after the
  // detail.
  const struct {
    StillEnding ending;
    std::string_view detail;
    int status;
    std::string written;
  } cases[] = {
      {StillEnding::Done, "", 0, ""},
      {StillEnding::UsageError, "unknown option --x", 2,
       "lumabreeze-still: unknown option --x (usage: lumabreeze-still scene --size WxH "
       "--clock-bits N [--frames F] | frame --size WxH --clock-bits N --frames F --out "
       "FILE.png [--threads T] | sprite --picture I --size N --out PREFIX)\n"},
      {StillEnding::CannotWrite, "out.png", 1, "lumabreeze-still: cannot write out.png\n"},
      {StillEnding::Failed, "out of memory", 1, "lumabreeze-still: out of memory\n"},
  };
  for (const auto& c : cases) {
    // The capture has to start before end_still writes; reading it back also ends it, so the next
    // row can start its own.
    testing::internal::CaptureStderr();
    const int status = end_still(c.ending, c.detail);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.written) << c.detail;
    EXPECT_EQ(status, c.status) << c.detail;
    EXPECT_EQ(still_status(c.ending), c.status) << c.detail;
  }
}

}  // namespace
