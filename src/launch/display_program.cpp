// Reading the Linux build's own options: the window that a screensaver daemon hands over,
// --help and --version (see display_program.h).
#include "launch/display_program.h"

#include <limits>

namespace {

// Turns the arguments and an environment value into one DisplayProgramTarget.
// display_program_target scans the arguments in order and returns at the first option it knows;
// window text from either source goes through window_named_by, which takes the number from
// parse_window_id and its failure message from malformed. Nothing here prints, exits or keeps
// state, so the caller has to act on the returned kind.
bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Starting at base makes an unrecognised character fail the final test and give -1, as does a
// digit too large for the base: 'a' is 10, so it counts in base 16 but not in base 10.
int digit_value(char c, int base) {
  int value = base;
  if (c >= '0' && c <= '9') value = c - '0';
  if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
  if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
  return value < base ? value : -1;
}

// The offending text inside a one-line message: control characters become '?', and a
// long text is cut short, so that whatever a caller passes stays on one readable line.
std::string quoted(std::string_view text) {
  constexpr std::size_t longest = 40;
  std::string out = "'";
  for (std::size_t i = 0; i < text.size() && i < longest; ++i) {
    // Unsigned, because plain char may be negative, and bytes from 0x80 up would then pass for
    // control characters below 0x20.
    const auto c = static_cast<unsigned char>(text[i]);
    out.push_back(c < 0x20 || c == 0x7F ? '?' : text[i]);
  }
  if (text.size() > longest) out += "...";
  return out + "'";
}

DisplayProgramTarget malformed(std::string message) {
  DisplayProgramTarget target;
  target.kind = DisplayProgramTarget::Kind::Malformed;
  target.message = std::move(message);
  return target;
}

DisplayProgramTarget window_named_by(std::string_view text, std::string_view source) {
  const auto window_id = parse_window_id(text);
  if (!window_id) {
    return malformed(std::string(source) +
                     " is not a window ID (decimal or 0x-hexadecimal): " + quoted(text));
  }
  DisplayProgramTarget target;
  target.kind = DisplayProgramTarget::Kind::Window;
  target.window_id = *window_id;
  return target;
}

}  // namespace

std::optional<std::uint32_t> parse_window_id(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  int base = 10;
  // A bare "0x" is too short for the prefix, stays in base 10 and is refused at the 'x'.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : text) {
    const int digit = digit_value(c, base);
    if (digit < 0) return std::nullopt;
    value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
    // Checked after each digit, so value fits 32 bits before the next step and the 64-bit product
    // cannot wrap, however long the text: "4294967296" is refused at its last digit.
    if (value > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  }
  if (value == 0) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

DisplayProgramTarget display_program_target(std::span<const std::string_view> arguments,
                                            std::optional<std::string_view> xscreensaver_window) {
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    if (argument == "--window-id" || argument == "-window-id") {
      if (i + 1 == arguments.size()) {
        return malformed(std::string(argument) + " needs a window ID (decimal or 0x-hexadecimal)");
      }
      // The next word is taken as the ID whatever it looks like, so "--window-id --help" is
      // malformed, not a request for help.
      return window_named_by(arguments[i + 1], "the argument of " + std::string(argument));
    }
    if (argument == "--help" || argument == "--version") {
      DisplayProgramTarget target;
      target.kind = argument == "--help" ? DisplayProgramTarget::Kind::Help
                                         : DisplayProgramTarget::Kind::Version;
      return target;
    }
    if (argument == "--root" || argument == "-root") {
      // Set but empty counts as unset, as it does for XScreenSaver's own hacks.
      const bool named = xscreensaver_window && xscreensaver_window->find_first_not_of(
                                                    " \t\n\r\v\f") != std::string_view::npos;
      if (named) return window_named_by(*xscreensaver_window, "XSCREENSAVER_WINDOW");
      DisplayProgramTarget target;
      target.kind = DisplayProgramTarget::Kind::RootWindow;
      return target;
    }
  }
  return {};
}
