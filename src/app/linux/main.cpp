// Linux entry point. A screensaver daemon's display-program options (--root, --window-id)
// choose the X11 backend, which draws into the daemon's window; otherwise the screensaver
// switches decide, and showing runs the full-screen window of the SDL2 backend.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_run.h"
#include "app/command_line.h"
#include "app/display_program.h"
#include "app/sdl/screensaver.h"
#include "app/x11/display_program_run.h"

namespace {

int run(int argc, char** argv) {
  const std::vector<std::string_view> options(argv + 1, argv + argc);
  const char* xscreensaver_window = std::getenv("XSCREENSAVER_WINDOW");
  const DisplayProgramTarget target = display_program_target(
      options, xscreensaver_window != nullptr ? std::optional<std::string_view>(xscreensaver_window)
                                              : std::nullopt);
  if (target.kind == DisplayProgramTarget::Kind::Malformed) {
    std::fprintf(stderr, "lumabreeze: %s\n", target.message.c_str());
    return 2;
  }
  if (target.kind != DisplayProgramTarget::Kind::None) return run_display_program(target);

  std::vector<std::u32string> arguments;
  for (const std::string_view option : options) arguments.push_back(decode_utf8(option));
  return launch_mode(arguments) == LaunchMode::Show ? run_screensaver() : 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (...) {
    // No memory even for the command line: the screensaver ends as quietly as it does
    // on any other failure.
    return exit_status_after(std::current_exception(), stderr);
  }
}
