// Choosing the display-program mode and its window from the arguments and
// XSCREENSAVER_WINDOW, and reading window IDs.
#include "app/display_program.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Kind = DisplayProgramTarget::Kind;

DisplayProgramTarget target_of(std::vector<std::string_view> arguments,
                               std::optional<std::string_view> xscreensaver_window = std::nullopt) {
  return display_program_target(arguments, xscreensaver_window);
}

TEST(ParseWindowId, ReadsDecimalAndHexadecimal) {
  const struct {
    std::string_view text;
    std::uint32_t expected;
  } cases[] = {
      {"1", 1},
      {"4194305", 0x400001},
      {"0x400001", 0x400001},
      {"0X400001", 0x400001},
      {"0x1aBcD", 0x1ABCD},
      {"0755", 755},  // decimal, not octal
      {"4294967295", 0xFFFFFFFF},
      {"0xFFFFFFFF", 0xFFFFFFFF},
      {"0x00000000000000000001", 1},
      {" 0x2a\n", 42},  // blanks around it, as XScreenSaver's hacks allow
      {"\t42 ", 42},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parse_window_id(c.text), std::optional<std::uint32_t>(c.expected)) << c.text;
  }
}

TEST(ParseWindowId, RefusesWhatIsNotAWindowId) {
  const std::vector<std::string_view> texts = {"",
                                               " ",
                                               "0",
                                               "0x0",
                                               "0x",
                                               "0X",
                                               "x1",
                                               "-1",
                                               "+1",
                                               "1.5",
                                               "12abc",
                                               "0x12g",
                                               "0x-1",
                                               "1 2",
                                               "0b101",
                                               "00x1",
                                               "4294967296",
                                               "0x100000000",
                                               "99999999999999999999999",
                                               std::string_view("1\0", 2),
                                               "abc",
                                               "\xe2\x80\x8b"
                                               "1"};
  for (const std::string_view text : texts) {
    EXPECT_EQ(parse_window_id(text), std::nullopt) << text;
  }
}

TEST(DisplayProgramTarget, WindowIdInBothDashForms) {
  for (const std::string_view option : {"--window-id", "-window-id"}) {
    const auto decimal = target_of({option, "123"});
    EXPECT_EQ(decimal.kind, Kind::Window) << option;
    EXPECT_EQ(decimal.window_id, 123u);
    const auto hexadecimal = target_of({option, "0x7b"});
    EXPECT_EQ(hexadecimal.kind, Kind::Window) << option;
    EXPECT_EQ(hexadecimal.window_id, 123u);
  }
}

TEST(DisplayProgramTarget, WindowIdIsNotTakenFromTheEnvironment) {
  const auto target = target_of({"-window-id", "0x10"}, "0x20");
  EXPECT_EQ(target.kind, Kind::Window);
  EXPECT_EQ(target.window_id, 0x10u);
}

TEST(DisplayProgramTarget, RootUsesXScreenSaverWindowWhenSet) {
  for (const std::string_view option : {"--root", "-root"}) {
    const auto hexadecimal = target_of({option}, "0x2C00007");
    EXPECT_EQ(hexadecimal.kind, Kind::Window) << option;
    EXPECT_EQ(hexadecimal.window_id, 0x2C00007u);
    const auto decimal = target_of({option}, "46137351");
    EXPECT_EQ(decimal.kind, Kind::Window) << option;
    EXPECT_EQ(decimal.window_id, 0x2C00007u);
  }
}

TEST(DisplayProgramTarget, RootWithoutXScreenSaverWindowIsTheRootWindow) {
  for (const std::string_view option : {"--root", "-root"}) {
    EXPECT_EQ(target_of({option}).kind, Kind::RootWindow) << option;
    EXPECT_EQ(target_of({option}, "").kind, Kind::RootWindow) << option;
    EXPECT_EQ(target_of({option}, "  ").kind, Kind::RootWindow) << option;
  }
}

TEST(DisplayProgramTarget, BadIdsAreMalformedWithOneLine) {
  const std::vector<DisplayProgramTarget> targets = {
      target_of({"--window-id"}),
      target_of({"-window-id"}),
      target_of({"--window-id", ""}),
      target_of({"--window-id", "0"}),
      target_of({"-window-id", "window"}),
      target_of({"--window-id", "0x"}),
      target_of({"--window-id", "-1"}),
      target_of({"--window-id", "0x1ffffffff"}),
      target_of({"--window-id", "12\nsecond line"}),
      target_of({"--root"}, "0xzz"),
      target_of({"-root"}, "0"),
      target_of({"-root"}, "1\n2"),
  };
  for (const auto& target : targets) {
    EXPECT_EQ(target.kind, Kind::Malformed) << target.message;
    EXPECT_FALSE(target.message.empty());
    EXPECT_EQ(target.message.find_first_of("\n\r"), std::string::npos) << target.message;
  }
  EXPECT_NE(target_of({"--window-id", "window"}).message.find("'window'"), std::string::npos);
  EXPECT_NE(target_of({"-root"}, "0xzz").message.find("XSCREENSAVER_WINDOW"), std::string::npos);
}

TEST(DisplayProgramTarget, AVeryLongBadIdIsCutShort) {
  const std::string long_id(10'000, '9');
  const auto target = target_of({"--window-id", long_id});
  EXPECT_EQ(target.kind, Kind::Malformed);
  EXPECT_LT(target.message.size(), 200u);
}

TEST(DisplayProgramTarget, FirstDisplayProgramOptionDecides) {
  const auto window_first = target_of({"-window-id", "5", "-root"}, "0x9");
  EXPECT_EQ(window_first.kind, Kind::Window);
  EXPECT_EQ(window_first.window_id, 5u);
  const auto root_first = target_of({"--root", "--window-id", "5"}, "0x9");
  EXPECT_EQ(root_first.kind, Kind::Window);
  EXPECT_EQ(root_first.window_id, 9u);
  EXPECT_EQ(target_of({"-root", "--window-id", "bad"}).kind, Kind::RootWindow);
}

TEST(DisplayProgramTarget, OtherArgumentsAroundTheOptionsAreIgnored) {
  const auto target = target_of({"/s", "-fps", "--root", "extra"}, "0x44");
  EXPECT_EQ(target.kind, Kind::Window);
  EXPECT_EQ(target.window_id, 0x44u);
}

TEST(DisplayProgramTarget, WithoutTheOptionsTheScreensaverSwitchesDecide) {
  const std::vector<std::vector<std::string_view>> argument_lists = {
      {},
      {"/s"},
      {"/c"},
      {"/p", "1234"},
      {"-r"},
      {"root"},
      {"---root"},
      {"--ROOT"},
      {"-root=1"},
      {"--window-id=5"},
      {"-windowid", "5"},
      {"window-id", "5"},
  };
  for (const auto& arguments : argument_lists) {
    EXPECT_EQ(display_program_target(arguments, "0x5").kind, Kind::None);
  }
}

}  // namespace
