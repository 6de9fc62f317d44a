// Feeds arbitrary UTF-16 command lines through splitting and the launch decision.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "app/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::u16string line(size / 2, u'\0');
  if (!line.empty()) std::memcpy(line.data(), data, line.size() * 2);
  const auto split = split_command_line(line);
  std::vector<std::u32string> arguments;
  for (std::size_t i = 1; i < split.size(); ++i) arguments.push_back(decode_utf16(split[i]));
  (void)launch_mode(arguments);
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  (void)launch_mode(std::vector<std::u32string>{decode_utf8(bytes)});
  return 0;
}
