// Command-line parsing shared by the subcommands of lumabreeze-still.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "endings.h"

// "--name value" pairs. Returns nothing (after printing a one-line usage error) if an
// option is unknown, repeated or missing its value.
std::optional<std::map<std::string, std::string>> parse_options(
    std::span<char* const> args, std::span<const std::string_view> allowed);

struct SizeArgument {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};
// "WxH", both at least 1.
std::optional<SizeArgument> parse_size(const std::string& text);
// Decimal or 0x-hex, within [0, max].
std::optional<std::uint64_t> parse_unsigned(const std::string& text, std::uint64_t max);

// The tool's UsageError ending: "lumabreeze-still: <message>" and the usage summary.
int usage_error(const std::string& message);
// The tool's CannotWrite ending: "lumabreeze-still: cannot write <path>".
int output_error(const std::string& path);
