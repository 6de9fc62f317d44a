// Linux entry point. --help and --version print and end without opening a display; a
// screensaver daemon's display-program options (--root, --window-id) choose the X11
// backend, which draws into the daemon's window; otherwise the screensaver switches
// decide, and showing runs the full-screen window of the SDL2 backend.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "launch/command_line.h"
#include "launch/display_program.h"
#include "launch/run_ending.h"
#include "platform/daemon/display_program_run.h"
#include "platform/sdl/screensaver.h"

namespace {

constexpr const char* USAGE =
    "Usage: lumabreeze [/s | /c | /p]\n"
    "       lumabreeze --root\n"
    "       lumabreeze --window-id ID\n"
    "       lumabreeze --help | --version\n"
    "\n"
    "A soft pastel screensaver drawn in software. Full screen it ends on a key press,\n"
    "a mouse button or a mouse move of more than a few pixels.\n"
    "\n"
    "  /s                  show the screensaver full screen (also without options)\n"
    "  /c, /p              end at once (the Windows settings and preview switches)\n"
    "  --root, -root       draw into the window in XSCREENSAVER_WINDOW, or else into\n"
    "                      the root window\n"
    "  --window-id ID, -window-id ID\n"
    "                      draw into the X11 window ID (decimal or 0x-hexadecimal)\n"
    "  --help              print this help and end\n"
    "  --version           print the version and end\n"
    "\n"
    "Drawing into a window, it ends on SIGTERM, SIGINT or SIGHUP or when the window\n"
    "is destroyed. See lumabreeze(1).\n";

// The command line's own endings (the help, the version, nothing to show) come before
// either mode has started: they are the screensaver's, which the display program shares.
constexpr Program COMMAND_LINE = Program::LinuxScreensaver;

// Finished once the text is out; its output lost if standard output could not take it
// (a closed pipe or a full disk), so that a script reading it learns of the loss.
int print(const char* text) {
  const bool written = std::fputs(text, stdout) >= 0 && std::fflush(stdout) == 0;
  return end_run(COMMAND_LINE, written ? RunEnding::Finished : RunEnding::OutputLost, {}, stderr);
}

int run(int argc, char** argv) {
  const std::vector<std::string_view> options(argv + 1, argv + argc);
  const char* xscreensaver_window = std::getenv("XSCREENSAVER_WINDOW");
  const DisplayProgramTarget target = display_program_target(
      options, xscreensaver_window != nullptr ? std::optional<std::string_view>(xscreensaver_window)
                                              : std::nullopt);
  if (target.kind == DisplayProgramTarget::Kind::Help) return print(USAGE);
  if (target.kind == DisplayProgramTarget::Kind::Version) {
    return print("lumabreeze " LUMABREEZE_VERSION "\n");
  }
  if (target.kind == DisplayProgramTarget::Kind::Malformed) {
    return end_run(Program::DisplayProgram, RunEnding::MalformedOptions, target.message, stderr);
  }
  if (target.kind != DisplayProgramTarget::Kind::None) return run_display_program(target);

  std::vector<std::u32string> arguments;
  for (const std::string_view option : options) arguments.push_back(decode_utf8(option));
  if (launch_mode(arguments) == LaunchMode::Show) return run_screensaver();
  return end_run(COMMAND_LINE, RunEnding::Finished, {}, stderr);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (...) {
    // No memory even for the command line.
    return end_run_after(COMMAND_LINE, std::current_exception(), stderr);
  }
}
