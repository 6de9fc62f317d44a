// SDL2 window creation, client size, the choice of presenter, and the loop's messages
// and waits.
#include "platform/sdl/sdl_shell.h"

#include <SDL_syswm.h>
#include <poll.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#endif

#include <algorithm>

#include "platform/kit/deadline_wait.h"
#include "platform/sdl/event_translation.h"
#include "platform/sdl/sdl_surface_presenter.h"
#include "platform/xlib/make_x11_presenter.h"
#include "platform/xlib/x11_errors.h"

namespace {

// SDL's X11 handles of the window, where SDL runs on X11; absent elsewhere.
std::optional<SDL_SysWMinfo> x11_window_info(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
    return std::nullopt;
  }
  return info;
}

// The display that holds the desktop origin is the primary one.
int primary_display_index() {
  const int count = SDL_GetNumVideoDisplays();
  for (int index = 0; index < count; ++index) {
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(index, &bounds) == 0 && bounds.x <= 0 && bounds.y <= 0 &&
        bounds.x + bounds.w > 0 && bounds.y + bounds.h > 0) {
      return index;
    }
  }
  return 0;
}

// Where the window goes: the whole primary display, or 640 x 480 at the origin if SDL
// cannot tell its bounds.
SDL_Rect window_bounds() {
  SDL_Rect bounds{0, 0, 640, 480};
  SDL_GetDisplayBounds(primary_display_index(), &bounds);
  return bounds;
}

}  // namespace

SdlShell::~SdlShell() {
  release_window();
}

std::optional<ClientSize> SdlShell::expected_client_size() {
  const SDL_Rect bounds = window_bounds();
  return ClientSize{static_cast<std::uint32_t>(std::max(bounds.w, 0)),
                    static_cast<std::uint32_t>(std::max(bounds.h, 0))};
}

bool SdlShell::create_window() {
  const SDL_Rect bounds = window_bounds();
  // Made hidden over the whole display, and full screen before it first shows. Resizable
  // only so that window managers that refuse full screen to a window of fixed size
  // grant it.
  constexpr Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS | SDL_WINDOW_RESIZABLE |
                           SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_ALLOW_HIGHDPI;
  window_ = SDL_CreateWindow("Lumabreeze", bounds.x, bounds.y, bounds.w, bounds.h, flags);
  if (window_ == nullptr) return false;
  if (!mark_full_screen_before_mapping()) {
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
  }
  SDL_ShowWindow(window_);
  SDL_ShowCursor(SDL_DISABLE);
  SDL_RaiseWindow(window_);
  watch_screen();
  return true;
}

bool SdlShell::mark_full_screen_before_mapping() {
#if defined(SDL_VIDEO_DRIVER_X11)
  const std::optional<SDL_SysWMinfo> info = x11_window_info(window_);
  if (!info) return false;
  // SDL's own full screen on X11 asks the window manager once the window is mapped and
  // then watches it for 100 ms in case it moves, which holds up the first frame (and,
  // with no window manager or one that leaves a window covering the display where it
  // is, always takes the whole 100 ms). A window not yet mapped states it in its own
  // _NET_WM_STATE instead (beside the always-on-top that SDL has put there), which a
  // window manager reads as it maps the window.
  Display* display = info->info.x11.display;
  Atom full_screen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
  XChangeProperty(display, info->info.x11.window, XInternAtom(display, "_NET_WM_STATE", False),
                  XA_ATOM, 32, PropModeAppend, reinterpret_cast<unsigned char*>(&full_screen), 1);
  return true;
#else
  return false;
#endif
}

void SdlShell::watch_screen() {
  const std::optional<SDL_SysWMinfo> info = x11_window_info(window_);
  if (!info) return;
  // SDL already selects StructureNotifyMask on its window; with system events enabled it
  // passes on every X event it reads, the screen saver's notifications included.
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  x11_connection_ = ConnectionNumber(info->info.x11.display);
  // A lost connection to the server ends the run, on SDL's connection as on the
  // presenter's.
  end_on_lost_connection(Program::LinuxScreensaver);
  display_power_.emplace(info->info.x11.display);
  screen_watch_.emplace(*display_power_, screen_clock_);
  screen_watch_->start(info->info.x11.display, info->info.x11.window);
}

std::optional<Event> SdlShell::translate_system_event(const SDL_Event& sdl_event) {
  if (!screen_watch_ || sdl_event.type != SDL_SYSWMEVENT || sdl_event.syswm.msg == nullptr ||
      sdl_event.syswm.msg->subsystem != SDL_SYSWM_X11) {
    return std::nullopt;
  }
  return screen_watch_->observe(sdl_event.syswm.msg->msg.x11.event);
}

std::unique_ptr<Presenter> SdlShell::create_presenter() {
#if defined(SDL_VIDEO_DRIVER_X11)
  if (const std::optional<SDL_SysWMinfo> info = x11_window_info(window_)) {
    // Its own connection to the display SDL uses, drawing into SDL's window.
    if (std::unique_ptr<Presenter> presenter =
            make_x11_presenter(DisplayString(info->info.x11.display), info->info.x11.window)) {
      return presenter;
    }
  }
#endif
  return SdlSurfacePresenter::create(window_);
}

ClientSize SdlShell::client_size() {
  if (window_ == nullptr) return {};
  if ((SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0) return {};
  int width = 0;
  int height = 0;
  SDL_GetWindowSizeInPixels(window_, &width, &height);
  return {static_cast<std::uint32_t>(std::max(width, 0)),
          static_cast<std::uint32_t>(std::max(height, 0))};
}

void SdlShell::release_window() {
  if (window_ == nullptr) return;
  take_window_off_screen();
  SDL_DestroyWindow(window_);
  window_ = nullptr;
  window_off_screen_ = false;
}

void SdlShell::take_window_off_screen() {
  if (window_ == nullptr || window_off_screen_) return;
  window_off_screen_ = true;
#if defined(SDL_VIDEO_DRIVER_X11)
  const std::optional<SDL_SysWMinfo> info = x11_window_info(window_);
  if (!info) return;
  // Before SDL hides a full-screen window it asks the window manager to end the full
  // screen and then watches the window for 100 ms in case it moves, with the scene
  // still showing; a window that is no longer mapped skips all of that (and SDL's own
  // wait for the unmap). Withdrawn as the window manager expects of a top-level window.
  Display* display = info->info.x11.display;
  XWithdrawWindow(display, info->info.x11.window, DefaultScreen(display));
  XFlush(display);
#endif
}

std::pair<double, double> SdlShell::cursor_scale() const {
  int window_width = 0;
  int window_height = 0;
  int pixel_width = 0;
  int pixel_height = 0;
  SDL_GetWindowSize(window_, &window_width, &window_height);
  SDL_GetWindowSizeInPixels(window_, &pixel_width, &pixel_height);
  if (window_width <= 0 || window_height <= 0) return {1.0, 1.0};
  return {static_cast<double>(pixel_width) / window_width,
          static_cast<double>(pixel_height) / window_height};
}

void SdlShell::dispatch_pending() {
  SDL_Event sdl_event;
  while (!exit_requested() && SDL_PollEvent(&sdl_event) != 0) {
    if (sdl_event.type == SDL_SYSWMEVENT) {
      if (const auto screen_event = translate_system_event(sdl_event)) deliver(*screen_event);
      continue;
    }
    const TranslatedEvents translated = translate_event(sdl_event, cursor_scale());
    for (std::size_t i = 0; i < translated.count; ++i) deliver(translated.events[i]);
  }
  if (exit_requested() || !screen_watch_) return;
  if (const auto event = screen_watch_->take_change()) deliver(*event);
}

void SdlShell::wait_for_messages(std::optional<std::int64_t> remaining_ns) {
  if (screen_watch_) remaining_ns = screen_watch_->cut_wait(remaining_ns);
  // Without an event to fill in, SDL leaves the one that ended the wait in the queue.
  if (!remaining_ns) {
    SDL_WaitEvent(nullptr);
    return;
  }
  if (*remaining_ns <= 0) return;
  if (x11_connection_ >= 0) {
    // SDL's own wait counts whole milliseconds, and rounded up so as never to wake
    // early it would leave every frame up to a millisecond late, by a different amount
    // each time. On X11 everything that ends the wait comes through SDL's connection:
    // once SDL has taken in what has arrived and holds no event, the wait is on that
    // connection, to the nanosecond.
    SDL_PumpEvents();
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE) return;
    const timespec remaining = wait_timespec(*remaining_ns);
    pollfd connection{x11_connection_, POLLIN, 0};
    ppoll(&connection, 1, &remaining, nullptr);
    return;
  }
  const int timeout_ms = wait_milliseconds(*remaining_ns);
  if (timeout_ms > 0) SDL_WaitEventTimeout(nullptr, timeout_ms);
}
