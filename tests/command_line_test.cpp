// Splitting Windows command lines and deciding between showing and quitting.
#include "launch/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Tables of raw Windows command lines run through the splitter and then through the decision
// between showing and quitting, which also receives arguments already split and decoded to UTF-32.
// The decoders turn malformed input into U+FFFD, and two checks pass their result on to the
// decision, so a replaced character's effect on a switch is pinned as well.
struct SplitCase {
  std::u16string line;
  std::vector<std::u16string> expected;  // program path first
};

TEST(SplitCommandLine, FollowsTheCRuntimeRules) {
  // Backslashes are special just before a quote: two of them and a quote give one backslash and
  // open a quoted part, three give one backslash and a literal quote, while a\\b keeps both. An
  // empty line still yields one entry, the empty program path.
  const std::vector<SplitCase> cases = {
      {u"", {u""}},
      {u"prog.scr", {u"prog.scr"}},
      {u"\"C:\\Program Files\\Lumabreeze\\lumabreeze.scr\" /s",
       {u"C:\\Program Files\\Lumabreeze\\lumabreeze.scr", u"/s"}},
      {u"C:\\dir\\a\"b c\"d.scr /p 5678", {u"C:\\dir\\ab cd.scr", u"/p", u"5678"}},
      {u"prog   /c:1234\t\t x  ", {u"prog", u"/c:1234", u"x"}},
      {u"prog \"a b\" c", {u"prog", u"a b", u"c"}},
      {u"prog \"a \"\"b\"\" c\"", {u"prog", u"a \"b\" c"}},
      {u"prog a\\\\b", {u"prog", u"a\\\\b"}},
      {u"prog a\\\\\"b c\"", {u"prog", u"a\\b c"}},
      {u"prog a\\\\\\\"b", {u"prog", u"a\\\"b"}},
      {u"prog \"\" x \"\"", {u"prog", u"", u"x", u""}},
      {u"prog \"unterminated /c", {u"prog", u"unterminated /c"}},
      {u"prog \" /P \"", {u"prog", u" /P "}},
      {u"prog a\"\"b", {u"prog", u"ab"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(split_command_line(c.line), c.expected) << std::string(c.line.begin(), c.line.end());
  }
}

TEST(LaunchMode, DecidesByTheFirstDecidingSwitch) {
  // Words that decide nothing are passed over: after x, a lone / or a slash with an unpaired
  // surrogate, a later /c still quits. The \xDC00 literal is split because the c after it would be
  // read as another hex digit.
  const struct {
    std::u16string line;
    LaunchMode expected;
  } cases[] = {
      {u"", LaunchMode::Show},
      {u"prog", LaunchMode::Show},
      {u"\"C:\\Program Files\\x.scr\" /s", LaunchMode::Show},
      {u"\"C:\\Program Files\\c.scr\"", LaunchMode::Show},
      {u"prog /c:1234", LaunchMode::Quit},
      {u"prog /C", LaunchMode::Quit},
      {u"prog -c", LaunchMode::Quit},
      {u"prog /p 5678", LaunchMode::Quit},
      {u"prog -S", LaunchMode::Show},
      {u"prog /screen", LaunchMode::Show},
      {u"prog /s:1", LaunchMode::Show},
      {u"prog /a 1234", LaunchMode::Show},
      {u"prog x /c", LaunchMode::Quit},
      {u"prog /s /c", LaunchMode::Show},
      {u"prog /c /s", LaunchMode::Quit},
      {u"prog / /c", LaunchMode::Quit},
      {u"prog /", LaunchMode::Show},
      {u"prog - -", LaunchMode::Show},
      {u"prog //c", LaunchMode::Show},
      {u"prog --c", LaunchMode::Show},
      {u"prog \" /P \"", LaunchMode::Quit},
      {u"prog \"/ c\"", LaunchMode::Show},
      {u"prog \"\u3000\u2028-p\u00a0\"", LaunchMode::Quit},
      {u"prog /\uFF23", LaunchMode::Show},
      {u"prog /\u00e7", LaunchMode::Show},
      {u"prog /\xD800 /c", LaunchMode::Quit},
      {u"prog /\xDC00"
       u"c",
       LaunchMode::Show},
      {u"prog \"\xD83D\xDE00\" -p", LaunchMode::Quit},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(launch_mode_of_command_line(c.line), c.expected)
        << std::string(c.line.begin(), c.line.end());
  }
}

TEST(LaunchMode, TrimsExactlyTheWhiteSpaceSet) {
  // U+200B (zero width space) and U+180E are not White_Space, so nothing is trimmed
  // and the argument is not a switch.
  EXPECT_EQ(launch_mode(std::vector<std::u32string>{U"\u200b/c"}), LaunchMode::Show);
  EXPECT_EQ(launch_mode(std::vector<std::u32string>{U"\u180e/c"}), LaunchMode::Show);
  // All three characters around the switch are White_Space, so trimming both ends leaves /c.
  EXPECT_EQ(launch_mode(std::vector<std::u32string>{U"\u0085\u1680/c\u205f"}), LaunchMode::Quit);
}

TEST(DecodeText, ReplacesWhatIsNotWellFormed) {
  EXPECT_EQ(decode_utf16(u"a\xD800"), U"a\uFFFD");
  // A low surrogate before a high one forms no pair, so each unit is replaced separately.
  EXPECT_EQ(decode_utf16(u"\xDC00\xD800"), U"\uFFFD\uFFFD");
  EXPECT_EQ(decode_utf16(u"\xD83D\xDE00"), U"\U0001F600");
  EXPECT_EQ(decode_utf8("/\xEF\xBC\xA3"), U"/\uFF23");
  // C0 AF is an overlong slash; it must not decode to '/', or the c after it would act as a
  // switch.
  EXPECT_EQ(decode_utf8("\xC0\xAF/c"), U"\uFFFD\uFFFD/c");
  // These bytes would encode the surrogate U+D800. A0 cannot follow ED in UTF-8, so each byte is
  // replaced by itself.
  EXPECT_EQ(decode_utf8("\xED\xA0\x80"), U"\uFFFD\uFFFD\uFFFD");
  // U+FFFD is not white space, so it stays in front of the dash and the argument is no switch.
  EXPECT_EQ(launch_mode(std::vector<std::u32string>{decode_utf8("\xFF-p")}), LaunchMode::Show);
  // The p right after the dash already decides, so the replaced byte behind it changes nothing.
  EXPECT_EQ(launch_mode(std::vector<std::u32string>{decode_utf8(" -p\xFF")}), LaunchMode::Quit);
}

}  // namespace
