// Linux entry point (SDL2 backend): decides from argv, then runs the screensaver.
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/sdl/event_loop.h"

int main(int argc, char** argv) {
  std::vector<std::u32string> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back(decode_utf8(argv[i]));
  if (launch_mode(arguments) == LaunchMode::Show) run_screensaver();
  return 0;
}
