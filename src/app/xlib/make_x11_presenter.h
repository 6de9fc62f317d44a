// The X11 presenter as the SDL2 backend asks for it, without Xlib's headers (whose
// macros, None among them, would clash with the includer's names).
#pragma once

#include <memory>

#include "app/window_presenter.h"

// A presenter for the window `window` of the named display, or null.
std::unique_ptr<WindowPresenter> make_x11_presenter(const char* display_name, unsigned long window);
