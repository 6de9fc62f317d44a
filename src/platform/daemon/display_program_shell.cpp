// Taking over the daemon's window, following its size, and handing frames to the X11
// presenter.
#include "platform/daemon/display_program_shell.h"

#include <algorithm>

#include "platform/xlib/make_x11_presenter.h"
#include "platform/xlib/x11_errors.h"

DisplayProgramShell::~DisplayProgramShell() {
  release_window();
  stop_counting_errors_on(display_);
}

bool DisplayProgramShell::adopt(Window window) {
  // The daemon may destroy its window at any moment: errors are expected, and counted.
  count_errors_on(display_);
  const unsigned long errors_before = x_error_count(display_);
  // Watching first and asking second: once the selection has been made, a destruction
  // can no longer pass unnoticed, however soon it comes.
  XSelectInput(display_, window, StructureNotifyMask | VisibilityChangeMask);
  XWindowAttributes attributes{};
  const Status found = XGetWindowAttributes(display_, window, &attributes);
  XSync(display_, False);
  if (found == 0 || x_error_count(display_) != errors_before) return false;
  window_ = window;
  window_size_ = {static_cast<std::uint32_t>(std::max(attributes.width, 0)),
                  static_cast<std::uint32_t>(std::max(attributes.height, 0))};
  screen_watch_.start(display_, window);
  return true;
}

std::unique_ptr<Presenter> DisplayProgramShell::create_presenter() {
  return make_x11_presenter(DisplayString(display_), window_);
}

Event DisplayProgramShell::translate_event(const XEvent& x_event) {
  if (const auto screen_event = screen_watch_.observe(x_event)) return *screen_event;
  Event event;
  if (x_event.type == ConfigureNotify && x_event.xconfigure.window == window_) {
    window_size_ = {static_cast<std::uint32_t>(std::max(x_event.xconfigure.width, 0)),
                    static_cast<std::uint32_t>(std::max(x_event.xconfigure.height, 0))};
    event.kind = EventKind::Resized;
  } else if (x_event.type == DestroyNotify && x_event.xdestroywindow.window == window_) {
    // The daemon is done with its window: for the core, a close request.
    event.kind = EventKind::CloseRequested;
  }
  return event;
}
