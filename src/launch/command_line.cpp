// The screensaver switches read from a command line, and the command line's text
// decoded from UTF-8 or UTF-16 and split as Windows splits it.
#include "launch/command_line.h"

namespace {

// Only space and tab split arguments. Any other white space stays inside an argument until
// launch_mode trims it from the ends.
bool is_separator(char16_t c) {
  return c == u' ' || c == u'\t';
}

// The Unicode White_Space property: exactly these 25 characters.
bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;

// One argument after the program path, starting at a non-separator.
std::u16string split_argument(std::u16string_view line, std::size_t& i) {
  // On return, i stands on the separator that ended the argument or at the end of the line, so the
  // caller can go on from there. A quote left open runs to the end of the line.
  std::u16string argument;
  bool in_quotes = false;
  while (i < line.size()) {
    std::size_t backslashes = 0;
    while (i < line.size() && line[i] == u'\\') {
      ++backslashes;
      ++i;
    }
    if (i < line.size() && line[i] == u'"') {
      // Backslashes are special only in front of a quote: each pair gives one, and an odd one left
      // over makes the quote literal. Three and a quote give \" in the argument; two and a quote
      // give one backslash, and the quote then toggles quoting.
      argument.append(backslashes / 2, u'\\');
      if (backslashes % 2 == 1) {
        argument.push_back(u'"');
        ++i;
      } else if (in_quotes && i + 1 < line.size() && line[i + 1] == u'"') {
        argument.push_back(u'"');  // "" inside quotes: a literal quote, quoting goes on
        i += 2;
      } else {
        in_quotes = !in_quotes;
        ++i;
      }
      continue;
    }
    argument.append(backslashes, u'\\');
    if (i >= line.size() || (!in_quotes && is_separator(line[i]))) break;
    argument.push_back(line[i]);
    ++i;
  }
  return argument;
}

}  // namespace

std::vector<std::u16string> split_command_line(std::u16string_view line) {
  std::vector<std::u16string> arguments;
  std::u16string program;
  bool in_quotes = false;
  std::size_t i = 0;
  // The program path has its own rule: quotes toggle and backslashes are ordinary.
  for (; i < line.size(); ++i) {
    if (line[i] == u'"') {
      in_quotes = !in_quotes;
    } else if (!in_quotes && is_separator(line[i])) {
      break;
    } else {
      program.push_back(line[i]);
    }
  }
  // Pushed even when the line is empty, so element 0 is always the program and the arguments start
  // at 1.
  arguments.push_back(std::move(program));
  for (;;) {
    while (i < line.size() && is_separator(line[i])) ++i;
    if (i >= line.size()) break;
    arguments.push_back(split_argument(line, i));
  }
  return arguments;
}

std::u32string decode_utf16(std::u16string_view text) {
  std::u32string decoded;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t unit = text[i];
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      decoded.push_back(0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      // A surrogate without its partner, including a high one at the very end of the text.
      decoded.push_back(REPLACEMENT_CHARACTER);
    } else {
      decoded.push_back(unit);
    }
  }
  return decoded;
}

std::u32string decode_utf8(std::string_view text) {
  std::u32string decoded;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // Stays 0 for bytes that cannot start a sequence: 0x80 to 0xC1 and 0xF5 to 0xFF.
    std::size_t length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
      length = 1, value = lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2, value = lead & 0x1Fu, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3, value = lead & 0x0Fu, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4, value = lead & 0x07u, minimum = 0x10000;
    }
    // The length is checked first, so the loop below never reads past the end of a truncated
    // sequence.
    bool valid = length != 0 && i + length <= text.size();
    for (std::size_t k = 1; valid && k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      valid = (next & 0xC0u) == 0x80u;
      value = (value << 6) | (next & 0x3Fu);
    }
    // The minimum rejects overlong forms: E0 80 80 decodes to 0, below 0x800. F4 90 80 80 gives
    // 0x110000, above the last code point.
    valid = valid && value >= minimum && value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF);
    if (valid) {
      decoded.push_back(value);
      i += length;
    } else {
      decoded.push_back(REPLACEMENT_CHARACTER);
      // Only the lead byte is given up, and the next one is tried as a lead itself: E2 82 41 gives
      // two replacement characters and then "A".
      ++i;
    }
  }
  return decoded;
}

LaunchMode launch_mode(std::span<const std::u32string> arguments) {
  // The first recognised switch decides and later ones are not looked at; arguments without a
  // switch character or with an unknown letter are passed over.
  for (const std::u32string& argument : arguments) {
    std::u32string_view text = argument;
    while (!text.empty() && is_white_space(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_white_space(text.back())) text.remove_suffix(1);
    if (text.empty() || (text.front() != U'/' && text.front() != U'-')) continue;
    text.remove_prefix(1);
    if (text.empty()) continue;
    // Only the first letter counts, in either case, so "/Config" reads as "/c". In "--s" it is the
    // second dash, which matches nothing.
    char32_t first = text.front();
    if (first >= U'A' && first <= U'Z') first = first - U'A' + U'a';
    if (first == U'c' || first == U'p') return LaunchMode::Quit;
    if (first == U's') return LaunchMode::Show;
  }
  return LaunchMode::Show;
}

LaunchMode launch_mode_of_command_line(std::u16string_view line) {
  const std::vector<std::u16string> split = split_command_line(line);
  std::vector<std::u32string> arguments;
  // Starts at 1 because a program path beginning with "/" would otherwise be read as a switch.
  for (std::size_t i = 1; i < split.size(); ++i) arguments.push_back(decode_utf16(split[i]));
  return launch_mode(arguments);
}
