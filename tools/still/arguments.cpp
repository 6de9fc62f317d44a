// Reading the still tool's options and its usage and output errors.
#include "arguments.h"

#include <algorithm>

// Turns command-line text into checked values, and reports what cannot be used through the table
// of endings. Options are first paired into a map of strings, whose values the subcommands then
// pass to the number and size parsers. Those two print nothing and return an empty optional, so
// the caller words the error.
int usage_error(const std::string& message) {
  return end_still(StillEnding::UsageError, message);
}

int output_error(const std::string& path) {
  return end_still(StillEnding::CannotWrite, path);
}

std::optional<std::map<std::string, std::string>> parse_options(
    std::span<char* const> args, std::span<const std::string_view> allowed) {
  std::map<std::string, std::string> options;
  for (std::size_t i = 0; i < args.size(); i += 2) {
    const std::string name = args[i];
    if (std::find(allowed.begin(), allowed.end(), name) == allowed.end()) {
      usage_error("unknown option " + name);
      return std::nullopt;
    }
    if (i + 1 >= args.size()) {
      usage_error("missing value for " + name);
      return std::nullopt;
    }
    if (!options.emplace(name, args[i + 1]).second) {
      usage_error("repeated option " + name);
      return std::nullopt;
    }
  }
  return options;
}

std::optional<std::uint64_t> parse_unsigned(const std::string& text, std::uint64_t max) {
  std::string_view digits = text;
  int base = 10;
  // A bare "0x" is too short to count as a prefix, so it is read as decimal and refused at the x.
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    digits.remove_prefix(2);
    base = 16;
  }
  if (digits.empty() || digits.size() > 20) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : digits) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) return std::nullopt;
    const auto d = static_cast<std::uint64_t>(digit);
    // Checked before multiplying, so the next value can neither wrap nor pass max. With max 255 in
    // decimal, 25 then 5 passes (25 <= 250 / 10), but 25 then 6 fails (25 > 249 / 10 = 24).
    if (d > max || value > (max - d) / static_cast<std::uint64_t>(base)) return std::nullopt;
    value = value * static_cast<std::uint64_t>(base) + d;
  }
  return value;
}

std::optional<SizeArgument> parse_size(const std::string& text) {
  // The first x separates, so "16x0x10" is 16 by 16, while "0x10x16" fails on its height "10x16".
  const auto x = text.find('x');
  if (x == std::string::npos) return std::nullopt;
  const auto width = parse_unsigned(text.substr(0, x), 0xffffffffu);
  const auto height = parse_unsigned(text.substr(x + 1), 0xffffffffu);
  if (!width || !height || *width == 0 || *height == 0) return std::nullopt;
  return SizeArgument{static_cast<std::uint32_t>(*width), static_cast<std::uint32_t>(*height)};
}
