// Feeds arbitrary UTF-16 command lines through splitting and the launch decision, and
// the same bytes, cut at each NUL as an argument vector is, through the choice of the
// Linux display-program window.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "launch/command_line.h"
#include "launch/display_program.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::u16string line(size / 2, u'\0');
  if (!line.empty()) std::memcpy(line.data(), data, line.size() * 2);
  const auto split = split_command_line(line);
  std::vector<std::u32string> arguments;
  for (std::size_t i = 1; i < split.size(); ++i) arguments.push_back(decode_utf16(split[i]));
  (void)launch_mode(arguments);
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  (void)launch_mode(std::vector<std::u32string>{decode_utf8(bytes)});
  // The first piece stands for XSCREENSAVER_WINDOW, the others for the arguments.
  std::vector<std::string_view> pieces;
  for (std::size_t start = 0, end = 0; start <= bytes.size(); start = end + 1) {
    end = bytes.find('\0', start);
    if (end == std::string::npos) end = bytes.size();
    pieces.push_back(std::string_view(bytes).substr(start, end - start));
  }
  const std::span<const std::string_view> options(pieces.data() + 1, pieces.size() - 1);
  (void)display_program_target(options, pieces.front());
  (void)display_program_target(options, std::nullopt);
  return 0;
}
