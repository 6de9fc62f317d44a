// The one way the X11 presenter (x11_presenter.h) is made, for both Linux modes, without
// Xlib's headers (whose macros, None among them, would clash with the includer's names).
#pragma once

#include <memory>

#include "app/presenter.h"

// Opens a connection of its own to the named display and prepares to draw into the
// window `window` there; null if the display or the window cannot be reached. No
// memory, or a thread that cannot start, is thrown (Shell::create_presenter).
std::unique_ptr<Presenter> make_x11_presenter(const char* display_name, unsigned long window);
