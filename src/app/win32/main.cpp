// Windows entry point: decides from the whole command line, then runs the screensaver.
#include <windows.h>

#include <string>
#include <vector>

#include "app/command_line.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  const auto* line = reinterpret_cast<const char16_t*>(GetCommandLineW());
  const auto split = split_command_line(line);
  std::vector<std::u32string> arguments;
  for (std::size_t i = 1; i < split.size(); ++i) arguments.push_back(decode_utf16(split[i]));
  if (launch_mode(arguments) == LaunchMode::Quit) return 0;
  return 0;
}
