// Choosing the display-program mode and its window from the arguments and
// XSCREENSAVER_WINDOW, --help and --version, and reading window IDs.
#include "launch/display_program.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Kind = DisplayProgramTarget::Kind;

// Lets a case pass a braced list of arguments, without a program name in front. The default
// nullopt means that XSCREENSAVER_WINDOW is unset, which stays distinct from a variable that is
// set but empty.
DisplayProgramTarget target_of(std::vector<std::string_view> arguments,
                               std::optional<std::string_view> xscreensaver_window = std::nullopt) {
  return display_program_target(arguments, xscreensaver_window);
}

TEST(ParseWindowId, ReadsDecimalAndHexadecimal) {
  // The limit is on the value, not on the number of digits: a long run of leading zeros before 1
  // is still 1, and 0xFFFFFFFF is the largest ID that fits the 32-bit result.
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
    // The expected number is wrapped in an optional so that a refused text shows up as an ordinary
    // mismatch and no empty result is dereferenced.
    EXPECT_EQ(parse_window_id(c.text), std::optional<std::uint32_t>(c.expected)) << c.text;
  }
}

TEST(ParseWindowId, RefusesWhatIsNotAWindowId) {
  // Zero is refused in either base because X uses it for "no window". 4294967296 is one past the
  // 32-bit range and must not wrap round to 0, and the 23-digit number would overflow 64 bits too.
  // The explicit length of 2 keeps the NUL after the 1, which a plain literal would lose. The last
  // text starts with a zero width space, which is not trimmed as a blank; its literal is split so
  // that the 1 is not taken into the hex escape.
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

TEST(DisplayProgramTarget, TheOptionsAndTheEnvironmentChooseTheWindow) {
  constexpr std::optional<std::string_view> UNSET = std::nullopt;
  // The order of the options settles each conflict. With "-window-id 5 -root" and 0x9 in the
  // environment the result is window 5, but "--root --window-id 5" gives window 9, and after -root
  // even a bad ID is never reported. The word after --window-id is taken as the ID whatever it
  // looks like, so "--window-id --help" is malformed and does not ask for help. A blank
  // environment value counts as unset and leads to the root window.
  const struct {
    std::vector<std::string_view> arguments;
    std::optional<std::string_view> xscreensaver_window;
    Kind kind;
    // Stays 0 in the rows that expect no specific window, where it is not compared.
    std::uint32_t window_id = 0;
  } cases[] = {
      // The window named on the command line, in both dash forms and both bases; the
      // environment does not override it.
      {{"--window-id", "123"}, UNSET, Kind::Window, 123},
      {{"-window-id", "0x7b"}, UNSET, Kind::Window, 123},
      {{"-window-id", "0x10"}, "0x20", Kind::Window, 0x10},
      // --root: the daemon's window from the environment, else the root window.
      {{"--root"}, "0x2C00007", Kind::Window, 0x2C00007},
      {{"-root"}, "46137351", Kind::Window, 0x2C00007},
      {{"--root"}, UNSET, Kind::RootWindow},
      {{"-root"}, "", Kind::RootWindow},
      {{"-root"}, "  ", Kind::RootWindow},
      // The first display-program option decides; other arguments are ignored.
      {{"-window-id", "5", "-root"}, "0x9", Kind::Window, 5},
      {{"--root", "--window-id", "5"}, "0x9", Kind::Window, 9},
      {{"-root", "--window-id", "bad"}, UNSET, Kind::RootWindow},
      {{"/s", "-fps", "--root", "extra"}, "0x44", Kind::Window, 0x44},
      // Without the options (near misses included) the screensaver switches decide.
      {{}, "0x5", Kind::None},
      {{"/s"}, "0x5", Kind::None},
      {{"/c"}, "0x5", Kind::None},
      {{"/p", "1234"}, "0x5", Kind::None},
      {{"-r"}, "0x5", Kind::None},
      {{"root"}, "0x5", Kind::None},
      {{"---root"}, "0x5", Kind::None},
      {{"--ROOT"}, "0x5", Kind::None},
      {{"-root=1"}, "0x5", Kind::None},
      {{"--window-id=5"}, "0x5", Kind::None},
      {{"-windowid", "5"}, "0x5", Kind::None},
      {{"window-id", "5"}, "0x5", Kind::None},
      // --help and --version, wherever they stand, unless another option came first.
      {{"--help"}, UNSET, Kind::Help},
      {{"--version"}, "0x5", Kind::Version},
      {{"/s", "--help"}, UNSET, Kind::Help},
      {{"/c", "--version", "--help"}, UNSET, Kind::Version},
      {{"--help", "--root"}, "0x5", Kind::Help},
      {{"-root", "--help"}, "0x5", Kind::Window, 5},
      {{"--window-id", "--help"}, UNSET, Kind::Malformed},
      // Near misses are ordinary words, left to the screensaver switches as before.
      {{"-help"}, UNSET, Kind::None},
      {{"-version"}, UNSET, Kind::None},
      {{"-h"}, UNSET, Kind::None},
      {{"--HELP"}, UNSET, Kind::None},
      {{"--help=1"}, UNSET, Kind::None},
      {{"--versions"}, UNSET, Kind::None},
      {{"help"}, UNSET, Kind::None},
  };
  for (const auto& c : cases) {
    std::string line;
    // Joins the arguments for the failure message only; the environment value is not part of it,
    // so rows with equal arguments print the same line.
    for (const std::string_view argument : c.arguments) line += std::string(argument) + ' ';
    const DisplayProgramTarget target = target_of(c.arguments, c.xscreensaver_window);
    EXPECT_EQ(target.kind, c.kind) << line;
    // An ID is checked only for Kind::Window; for the other kinds, the root window included, this
    // test asks nothing of window_id.
    if (c.kind == Kind::Window) {
      EXPECT_EQ(target.window_id, c.window_id) << line;
    }
  }
}

TEST(DisplayProgramTarget, BadIdsAreMalformedWithOneLine) {
  // Both sources of an ID are covered: the option with its value absent, empty or unreadable, and
  // --root with a bad environment value. An environment value of "0" is an error here, unlike an
  // empty or blank one, which falls back to the root window.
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
    // Two of the bad IDs contain a newline themselves, so a message that quoted them unchanged
    // would run over two lines and fail here.
    EXPECT_EQ(target.message.find_first_of("\n\r"), std::string::npos) << target.message;
  }
  // The message has to quote the rejected text, and for --root it has to name the variable, since
  // the bad value then appears nowhere on the command line.
  EXPECT_NE(target_of({"--window-id", "window"}).message.find("'window'"), std::string::npos);
  EXPECT_NE(target_of({"-root"}, "0xzz").message.find("XSCREENSAVER_WINDOW"), std::string::npos);
}

TEST(DisplayProgramTarget, AVeryLongBadIdIsCutShort) {
  // Ten thousand digits are far beyond the 32-bit range, so the ID is refused for its value while
  // its text is much too long to repeat in full.
  const std::string long_id(10'000, '9');
  const auto target = target_of({"--window-id", long_id});
  EXPECT_EQ(target.kind, Kind::Malformed);
  // The bound covers the whole message, wording included, so fewer than 200 of the 10,000 digits
  // can be quoted.
  EXPECT_LT(target.message.size(), 200u);
}

}  // namespace
