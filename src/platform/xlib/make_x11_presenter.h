// The X11 presenter as the SDL2 backend asks for it, without Xlib's headers (whose
// macros, None among them, would clash with the includer's names).
#pragma once

#include <memory>

#include "app/presenter.h"

// A presenter for the window `window` of the named display, or null.
std::unique_ptr<Presenter> make_x11_presenter(const char* display_name, unsigned long window);
