// The Linux build's own options, read before the screensaver switches: the display-program
// mode (XScreenSaver, and the daemons that follow its conventions, start a screensaver to
// draw into a window they own, named on the command line or in XSCREENSAVER_WINDOW), and
// --help and --version. Which window follows from the arguments and the environment
// alone, so it is decided here; the X11 backend only opens it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

struct DisplayProgramTarget {
  enum class Kind : std::uint8_t {
    None,        // no display-program option: the screensaver switches decide
    Window,      // draw into window_id
    RootWindow,  // --root without XSCREENSAVER_WINDOW: the screen's root window
    Malformed,   // an ID that is missing or not a number; `message` says which, in one line
    Help,        // print the usage and end, opening no display
    Version,     // print the version and end, opening no display
  };
  Kind kind = Kind::None;
  std::uint32_t window_id = 0;
  std::string message;
};

// An X11 window ID as the daemons write it and XScreenSaver's own hacks read it: decimal
// digits, or 0x (or 0X) and hexadecimal digits, with blanks allowed around them. Zero (no
// window) and values beyond 32 bits are not IDs.
std::optional<std::uint32_t> parse_window_id(std::string_view text);

// Decides from the arguments after the program path; the first of these options counts
// and the others are ignored:
//   --window-id ID, -window-id ID   that window;
//   --root, -root                   the window in XSCREENSAVER_WINDOW if it is set
//                                   and not blank (xscreensaver_window), otherwise
//                                   the root window;
//   --help, --version               Help, Version.
// Only these exact words count (a single dash before help or version is an ordinary
// word, as on Windows), so every other argument is left to the screensaver switches.
DisplayProgramTarget display_program_target(std::span<const std::string_view> arguments,
                                            std::optional<std::string_view> xscreensaver_window);
