// The Linux build's display-program mode: XScreenSaver, and the daemons that follow its
// conventions, start a screensaver to draw into a window they own, named on the command
// line or in XSCREENSAVER_WINDOW. Which window that is follows from the arguments and
// the environment alone, so it is decided here; the X11 backend only opens it.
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
  };
  Kind kind = Kind::None;
  std::uint32_t window_id = 0;
  std::string message;
};

// An X11 window ID as the daemons write it and XScreenSaver's own hacks read it: decimal
// digits, or 0x (or 0X) and hexadecimal digits, with blanks allowed around them. Zero (no
// window) and values beyond 32 bits are not IDs.
std::optional<std::uint32_t> parse_window_id(std::string_view text);

// Decides from the arguments after the program path; the first display-program option
// counts and the others are ignored:
//   --window-id ID, -window-id ID   that window;
//   --root, -root                   the window in XSCREENSAVER_WINDOW if it is set
//                                   and not blank (xscreensaver_window), otherwise
//                                   the root window.
DisplayProgramTarget display_program_target(std::span<const std::string_view> arguments,
                                            std::optional<std::string_view> xscreensaver_window);
