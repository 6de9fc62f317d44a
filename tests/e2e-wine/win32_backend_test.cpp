// Checks of the Win32 backend's own logic, built for Windows and run under Wine by the
// end-to-end suite: message translation (including input Wine cannot produce, such as
// touch and absolute raw reports), the counter conversion, the presenter's sizes, the
// window's answer to display changes, the messages that say no one can see the screen
// (with the payloads Windows sends, which Wine never does), and the frame timer with its
// fallback. Prints
// each failed check and exits with status 1 if there was one; prints the frame
// intervals of a short run with each kind of timer.
#include <windows.h>
// After windows.h, which they need.
#include <dbt.h>
#include <wtsapi32.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "app/app_state.h"
#include "base/usable_cpus.h"
#include "platform/win32/frame_timer.h"
#include "platform/win32/message_translation.h"
#include "platform/win32/performance_clock.h"
#include "platform/win32/screen_messages.h"
#include "platform/win32/win32_shell.h"
#include "scene/frame_clock.h"
#include "window_placement.h"

namespace {

int failures = 0;

void check(bool condition, const char* what) {
  if (condition) return;
  std::printf("failed: %s\n", what);
  ++failures;
}

bool is_kind(const std::optional<Event>& event, EventKind kind) {
  return event && event->kind == kind;
}

void test_key_messages() {
  for (const UINT message : {WM_KEYDOWN, WM_SYSKEYDOWN}) {
    const auto event = translate_message(message, 'A', 0);
    check(is_kind(event, EventKind::Key) && event->pressed, "key down is a press");
  }
  // Bit 30 set: the key was already down, an auto-repeat.
  const auto repeat = translate_message(WM_KEYDOWN, 'A', 0x40000001);
  check(is_kind(repeat, EventKind::Key) && repeat->pressed, "auto-repeat is a press");
  for (const UINT message : {WM_KEYUP, WM_SYSKEYUP}) {
    const auto event = translate_message(message, 'A', 0);
    check(is_kind(event, EventKind::Key) && !event->pressed, "key up is a release");
  }
}

void test_button_messages() {
  for (const UINT message :
       {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN, WM_XBUTTONDOWN, WM_LBUTTONDBLCLK,
        WM_RBUTTONDBLCLK, WM_MBUTTONDBLCLK, WM_XBUTTONDBLCLK}) {
    const auto event = translate_message(message, 0, 0);
    check(is_kind(event, EventKind::MouseButton) && event->pressed, "button down is a press");
  }
  for (const UINT message : {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP, WM_XBUTTONUP}) {
    const auto event = translate_message(message, 0, 0);
    check(is_kind(event, EventKind::MouseButton) && !event->pressed, "button up is a release");
  }
}

void test_cursor_and_wheel() {
  // Client coordinates are signed 16-bit halves of lparam.
  const auto moved = translate_message(WM_MOUSEMOVE, 0, MAKELPARAM(-3, 1079));
  check(is_kind(moved, EventKind::CursorMoved) && moved->x == -3.0 && moved->y == 1079.0,
        "cursor position keeps its sign");
  check(is_kind(translate_message(WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0),
                EventKind::MouseWheel),
        "vertical wheel");
  check(is_kind(translate_message(WM_MOUSEHWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0),
                EventKind::MouseWheel),
        "horizontal wheel");
}

void test_touch_messages() {
  check(is_kind(translate_message(WM_TOUCH, 1, 0), EventKind::Touch), "WM_TOUCH");
  check(is_kind(translate_message(WM_POINTERDOWN, 0, 0), EventKind::Touch), "pointer down");
  check(is_kind(translate_message(WM_POINTERUP, 0, 0), EventKind::Touch), "pointer up");
  const WPARAM in_contact = MAKEWPARAM(1, POINTER_MESSAGE_FLAG_INCONTACT);
  check(is_kind(translate_message(WM_POINTERUPDATE, in_contact, 0), EventKind::Touch),
        "pointer update in contact");
  const WPARAM hovering = MAKEWPARAM(1, POINTER_MESSAGE_FLAG_INRANGE);
  check(!is_kind(translate_message(WM_POINTERUPDATE, hovering, 0), EventKind::Touch),
        "a hovering pen is no touch");
}

void test_window_messages() {
  check(is_kind(translate_message(WM_CLOSE, 0, 0), EventKind::CloseRequested), "WM_CLOSE");
  check(is_kind(translate_message(WM_PAINT, 0, 0), EventKind::RedrawRequested), "WM_PAINT");
  check(is_kind(translate_message(WM_KILLFOCUS, 0, 0), EventKind::FocusChanged), "focus lost");
  check(is_kind(translate_message(WM_SIZE, SIZE_MINIMIZED, 0), EventKind::Resized), "WM_SIZE");
  check(is_kind(translate_message(WM_DPICHANGED, 0, 0), EventKind::Resized), "DPI change");
  check(!translate_message(WM_NULL, 0, 0), "WM_NULL means nothing");
}

void test_raw_mouse() {
  RAWMOUSE mouse{};
  mouse.usFlags = MOUSE_MOVE_RELATIVE;
  mouse.lLastX = 3;
  mouse.lLastY = -4;
  const Event relative = translate_raw_mouse(mouse);
  check(relative.kind == EventKind::RawMouseMotion && relative.x == 3.0 && relative.y == -4.0,
        "relative raw motion");
  mouse.usFlags = MOUSE_MOVE_ABSOLUTE;
  mouse.lLastX = 30000;
  check(translate_raw_mouse(mouse).kind != EventKind::RawMouseMotion,
        "absolute raw reports are no motion");
  mouse.usFlags = MOUSE_MOVE_RELATIVE;
  mouse.lLastX = 0;
  mouse.lLastY = 0;
  check(translate_raw_mouse(mouse).kind != EventKind::RawMouseMotion,
        "a button-only raw report is no motion");
}

// The exact result, from 128-bit arithmetic.
__extension__ typedef __int128 Wide;

void test_counter_to_ns() {
  struct Case {
    std::int64_t counts;
    std::int64_t counts_per_second;
  };
  // 10 MHz (usual on Windows 10), 3.x GHz (TSC-based systems), and the maximum.
  for (const Case sample :
       {Case{0, 10'000'000}, Case{9'999'999, 10'000'000}, Case{1'000'000'000'000'000, 10'000'000},
        Case{std::numeric_limits<std::int64_t>::max(), 10'000'000},
        Case{123'456'789'012'345, 3'579'545}, Case{9'000'000'000'000'000'000, 3'000'000'000}}) {
    const auto expected = static_cast<std::int64_t>(static_cast<Wide>(sample.counts) *
                                                    1'000'000'000 / sample.counts_per_second);
    check(counter_to_ns(sample.counts, sample.counts_per_second) == expected,
          "counter_to_ns is floor(counts * 10^9 / frequency)");
  }
}

void test_presenter_sizes() {
  Win32Shell shell(GetModuleHandleW(nullptr));
  std::unique_ptr<Presenter> presenter = shell.create_window() ? shell.create_presenter() : nullptr;
  if (presenter == nullptr) {
    check(false, "window and presenter created");
    return;
  }
  const ClientSize client = shell.client_size();
  check(client.width == static_cast<std::uint32_t>(GetSystemMetrics(SM_CXSCREEN)) &&
            client.height == static_cast<std::uint32_t>(GetSystemMetrics(SM_CYSCREEN)),
        "the client area is the primary monitor");
  // (Sizes above 2147483647 never reach a presenter: the frame driver skips them.)
  check(!presenter->resize_surface({0, 32}), "zero width refused");
  check(!presenter->resize_surface({2'147'483'647, 2'147'483'647}), "impossible buffer refused");
  check(presenter->resize_surface({64, 32}), "64 x 32 accepted");
  const auto first = presenter->borrow_pixels();
  check(first.size() == 64u * 32u, "buffer of width * height words");
  for (auto& pixel : first) pixel = 0x00ffc0cb;  // the whole buffer is writable
  presenter->present();
  // The next frame is drawn into the other buffer while the first is copied.
  const auto second = presenter->borrow_pixels();
  check(second.size() == 64u * 32u && second.data() != first.data(),
        "the next frame gets the other buffer");
  for (auto& pixel : second) pixel = 0x00c0cbff;
  presenter->present();
  check(presenter->resize_surface({64, 32}) && presenter->borrow_pixels().data() == first.data(),
        "an unchanged size keeps the buffers, lent in turn");
  check(presenter->resize_surface({32, 100}) && presenter->borrow_pixels().size() == 3200u,
        "a new size gets a new buffer");
  presenter.reset();
  shell.release_window();
}

// Counts the moves and resizes that the window is asked to make (its thread sends
// them to itself, so a hook on the thread sees them all).
int placement_changes = 0;
HWND watched_window = nullptr;
LRESULT CALLBACK count_placement_changes(int code, WPARAM wparam, LPARAM lparam) {
  const auto* message = reinterpret_cast<const CWPSTRUCT*>(lparam);
  if (code == HC_ACTION && message->hwnd == watched_window &&
      message->message == WM_WINDOWPOSCHANGING) {
    ++placement_changes;
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

void test_display_changes() {
  Win32Shell shell(GetModuleHandleW(nullptr));
  if (!shell.create_window()) {
    check(false, "window created");
    return;
  }
  const HWND window = FindWindowW(L"LumabreezeWindow", L"Lumabreeze");
  const RECT monitor = primary_monitor();
  check(window != nullptr && covers_primary_monitor_topmost(window),
        "the new window covers the primary monitor, topmost");
  watched_window = window;
  const HHOOK hook =
      SetWindowsHookExW(WH_CALLWNDPROC, &count_placement_changes, nullptr, GetCurrentThreadId());
  check(hook != nullptr, "hook on the window's messages");

  struct Change {
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
    const char* covered;
    const char* left_alone;
  };
  // A new resolution; a new scale (the suggested rectangle is not used); a monitor added
  // or removed, as the work area and the device tree report it.
  for (const Change change :
       {Change{WM_DISPLAYCHANGE, 32, MAKELPARAM(1280, 720),
               "after WM_DISPLAYCHANGE the window covers the primary monitor, topmost",
               "WM_DISPLAYCHANGE leaves a window already in place alone"},
        Change{WM_DPICHANGED, MAKEWPARAM(144, 144), 0,
               "after WM_DPICHANGED the window covers the primary monitor, topmost",
               "WM_DPICHANGED leaves a window already in place alone"},
        Change{WM_SETTINGCHANGE, SPI_SETWORKAREA, 0,
               "after a work area change the window covers the primary monitor, topmost",
               "a work area change leaves a window already in place alone"},
        Change{WM_DEVICECHANGE, DBT_DEVNODES_CHANGED, 0,
               "after a device change the window covers the primary monitor, topmost",
               "a device change leaves a window already in place alone"}}) {
    // As if the display had changed under the window: smaller, elsewhere, not topmost.
    SetWindowPos(window, HWND_NOTOPMOST, monitor.left + 100, monitor.top + 50, 640, 480,
                 SWP_NOACTIVATE);
    check(!covers_primary_monitor_topmost(window), "the window was moved away");
    SendMessageW(window, change.message, change.wparam, change.lparam);
    check(covers_primary_monitor_topmost(window), change.covered);
    const ClientSize client = shell.client_size();
    check(client.width == static_cast<std::uint32_t>(monitor.right - monitor.left) &&
              client.height == static_cast<std::uint32_t>(monitor.bottom - monitor.top),
          "the client area is the whole primary monitor again");

    placement_changes = 0;
    SendMessageW(window, change.message, change.wparam, change.lparam);
    check(placement_changes == 0 && covers_primary_monitor_topmost(window), change.left_alone);
  }
  // Only the work area among the system settings says something about monitors.
  SetWindowPos(window, nullptr, monitor.left + 100, monitor.top + 50, 640, 480,
               SWP_NOACTIVATE | SWP_NOZORDER);
  SendMessageW(window, WM_SETTINGCHANGE, SPI_SETDESKWALLPAPER, 0);
  check(!covers_primary_monitor_topmost(window), "other setting changes leave the window alone");
  if (hook != nullptr) UnhookWindowsHookEx(hook);
  watched_window = nullptr;
  shell.release_window();
}

// WM_POWERBROADCAST's PBT_POWERSETTINGCHANGE payload as Windows builds it: the setting's
// GUID, the length of its data and the data, a DWORD for the display settings.
struct PowerSettingPayload {
  alignas(
      POWERBROADCAST_SETTING) unsigned char bytes[sizeof(POWERBROADCAST_SETTING) + sizeof(DWORD)]{};
  PowerSettingPayload(const GUID& setting, DWORD value) {
    auto* header = reinterpret_cast<POWERBROADCAST_SETTING*>(bytes);
    header->PowerSetting = setting;
    header->DataLength = sizeof(DWORD);
    std::memcpy(bytes + offsetof(POWERBROADCAST_SETTING, Data), &value, sizeof value);
  }
  LPARAM lparam() const { return reinterpret_cast<LPARAM>(bytes); }
};

// Each message with its payload, and what it says: the condition it starts or ends, or
// nothing.
struct ScreenMessageCase {
  const char* name;
  UINT message;
  WPARAM wparam;
  const PowerSettingPayload* payload;
  std::optional<HidingCause> cause;
  bool holds;
};

constexpr GUID AC_DC_POWER_SOURCE_SETTING = {
    0x5d3e9a59, 0xe9d5, 0x4b00, {0xa6, 0xbd, 0xff, 0x34, 0xff, 0x51, 0x65, 0x48}};

void test_screen_messages() {
  const PowerSettingPayload display_off(CONSOLE_DISPLAY_STATE_SETTING, 0);
  const PowerSettingPayload display_on(CONSOLE_DISPLAY_STATE_SETTING, 1);
  const PowerSettingPayload display_dimmed(CONSOLE_DISPLAY_STATE_SETTING, 2);
  const PowerSettingPayload monitor_off(MONITOR_POWER_ON_SETTING, 0);
  const PowerSettingPayload monitor_on(MONITOR_POWER_ON_SETTING, 1);
  const PowerSettingPayload on_battery(AC_DC_POWER_SOURCE_SETTING, 1);
  using enum HidingCause;
  const ScreenMessageCase cases[] = {
      {"display off", WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE, &display_off, DisplayOff, true},
      {"display on", WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE, &display_on, DisplayOff, false},
      {"display dimmed", WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE, &display_dimmed, DisplayOff,
       false},
      {"monitor off (Windows 7)", WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE, &monitor_off,
       DisplayOff, true},
      {"monitor on (Windows 7)", WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE, &monitor_on, DisplayOff,
       false},
      {"another power setting", WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE, &on_battery,
       std::nullopt, false},
      {"suspend", WM_POWERBROADCAST, PBT_APMSUSPEND, nullptr, Suspended, true},
      {"automatic resume", WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, nullptr, Suspended, false},
      {"resume by a user", WM_POWERBROADCAST, PBT_APMRESUMESUSPEND, nullptr, Suspended, false},
      {"power status change", WM_POWERBROADCAST, PBT_APMPOWERSTATUSCHANGE, nullptr, std::nullopt,
       false},
      {"session locked", WM_WTSSESSION_CHANGE, WTS_SESSION_LOCK, nullptr, SessionLocked, true},
      {"session unlocked", WM_WTSSESSION_CHANGE, WTS_SESSION_UNLOCK, nullptr, SessionLocked, false},
      {"console disconnected", WM_WTSSESSION_CHANGE, WTS_CONSOLE_DISCONNECT, nullptr,
       SessionDisconnected, true},
      {"console connected", WM_WTSSESSION_CHANGE, WTS_CONSOLE_CONNECT, nullptr, SessionDisconnected,
       false},
      {"remote client disconnected", WM_WTSSESSION_CHANGE, WTS_REMOTE_DISCONNECT, nullptr,
       SessionDisconnected, true},
      {"remote client connected", WM_WTSSESSION_CHANGE, WTS_REMOTE_CONNECT, nullptr,
       SessionDisconnected, false},
      {"session logon", WM_WTSSESSION_CHANGE, WTS_SESSION_LOGON, nullptr, std::nullopt, false},
  };

  // The translation alone.
  for (const ScreenMessageCase& c : cases) {
    const LPARAM lparam = c.payload != nullptr ? c.payload->lparam() : 1;
    const auto condition = translate_screen_message(c.message, c.wparam, lparam);
    const bool right =
        c.cause ? condition && condition->cause == *c.cause && condition->holds == c.holds
                : !condition;
    if (!right) std::printf("    %s\n", c.name);
    check(right, "a power or session message says what it means");
  }

  // Through the window procedure: each message that starts a condition hides the screen,
  // the one that ends it shows it again.
  Win32Shell shell(GetModuleHandleW(nullptr));
  if (!shell.create_window()) {
    check(false, "window created");
    return;
  }
  const HWND window = FindWindowW(L"LumabreezeWindow", L"Lumabreeze");
  const auto send = [window](const ScreenMessageCase& c) {
    SendMessageW(window, c.message, c.wparam, c.payload != nullptr ? c.payload->lparam() : 1);
  };
  check(!shell.screen_hidden(), "the screen starts visible");
  for (const ScreenMessageCase& starts : cases) {
    if (!starts.cause || !starts.holds) continue;
    send(starts);
    if (!shell.screen_hidden()) std::printf("    %s\n", starts.name);
    check(shell.screen_hidden(), "a message that starts a condition hides the screen");
    for (const ScreenMessageCase& ends : cases) {
      if (!ends.cause || ends.cause != starts.cause || ends.holds) continue;
      send(starts);
      send(ends);
      if (shell.screen_hidden()) std::printf("    %s after %s\n", ends.name, starts.name);
      check(!shell.screen_hidden(), "the message that ends it shows the screen again");
    }
  }
  // Several at once: the screen shows again only when the last has ended.
  send(cases[10]);  // locked
  send(cases[0]);   // display off
  send(cases[11]);  // unlocked
  check(shell.screen_hidden(), "still hidden while the display is off");
  send(cases[2]);  // dimmed
  check(!shell.screen_hidden(), "visible again once unlocked and dimmed");
  shell.release_window();
}

// The whole loop: a session lock posted to the window stops the frames and the loop
// sleeps without a deadline; an unlock posted from a thread timer (the only thing that
// runs while the loop sleeps) brings the next frame at once.
const AppState* locked_state = nullptr;
HWND locked_window = nullptr;
bool hidden_when_unlocked = false;
std::optional<std::int64_t> last_frame_when_unlocked;
std::int64_t unlocked_at_ns = 0;

void CALLBACK post_unlock(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  hidden_when_unlocked = locked_state->hidden;
  last_frame_when_unlocked = locked_state->last_frame_ns;
  unlocked_at_ns = PerformanceClock().now_ns();
  PostMessageW(locked_window, WM_WTSSESSION_CHANGE, WTS_SESSION_UNLOCK, 1);
}

// Locks the session after the first frames, ends the run at the first frame after the
// unlock, or after 10 s whatever happened.
class LockingClock final : public MonotonicClock {
 public:
  LockingClock(const AppState& state, Shell& shell) : state_(state), shell_(shell) {}
  std::int64_t now_ns() override {
    const std::int64_t now = clock_.now_ns();
    if (started_ns_ == 0) started_ns_ = now;
    if (now - started_ns_ > 10'000'000'000) shell_.request_exit();
    if (!locked_ && state_.last_frame_ns && *state_.last_frame_ns - started_ns_ > 500'000'000) {
      locked_ = true;
      locked_window = FindWindowW(L"LumabreezeWindow", L"Lumabreeze");
      PostMessageW(locked_window, WM_WTSSESSION_CHANGE, WTS_SESSION_LOCK, 1);
      SetTimer(nullptr, 0, 500, &post_unlock);
    }
    if (last_frame_when_unlocked && state_.last_frame_ns != last_frame_when_unlocked) {
      first_frame_after_unlock_ns = *state_.last_frame_ns - unlocked_at_ns;
      shell_.request_exit();
    }
    return now;
  }
  std::optional<std::int64_t> first_frame_after_unlock_ns;

 private:
  const AppState& state_;
  Shell& shell_;
  PerformanceClock clock_;
  std::int64_t started_ns_ = 0;
  bool locked_ = false;
};

void test_loop_rests_while_locked() {
  Win32Shell shell(GetModuleHandleW(nullptr));
  AppState state(usable_cpu_count());
  locked_state = &state;
  LockingClock clock(state, shell);
  shell.run_loop(state, clock);
  release_app_state(state, shell);
  locked_state = nullptr;
  check(hidden_when_unlocked, "a posted session lock hides the screen in the running loop");
  check(last_frame_when_unlocked.has_value(), "frames were drawn before the lock");
  check(clock.first_frame_after_unlock_ns.has_value(),
        "a frame follows the unlock posted while the loop sleeps");
  if (clock.first_frame_after_unlock_ns) {
    std::printf("first frame after an unlock: %.1f ms after it was posted\n",
                static_cast<double>(*clock.first_frame_after_unlock_ns) / 1e6);
  }
}

void test_frame_timer() {
  const FrameTimer ordinary(FrameTimerKind::Ordinary);
  check(ordinary.kind() == FrameTimerKind::Ordinary, "the ordinary timer can be forced");
  check(ordinary.holds_one_millisecond_resolution(),
        "with the ordinary timer the system timer resolution is raised to 1 ms");
  const Win32Shell shell(GetModuleHandleW(nullptr), FrameTimerKind::Ordinary);
  check(shell.frame_timer().kind() == FrameTimerKind::Ordinary,
        "the shell can be given the ordinary timer");
}

// The performance counter, noting the time of each frame the core draws (the time it
// keeps as last_frame_ns) and ending the run after `frames` of them.
class FrameRecordingClock final : public MonotonicClock {
 public:
  FrameRecordingClock(const AppState& state, Shell& shell, std::size_t frames)
      : state_(state), shell_(shell), frames_(frames) {}
  std::int64_t now_ns() override {
    if (state_.last_frame_ns && (times_ns.empty() || times_ns.back() != *state_.last_frame_ns)) {
      times_ns.push_back(*state_.last_frame_ns);
      if (times_ns.size() == frames_) shell_.request_exit();
    }
    return clock_.now_ns();
  }
  std::vector<std::int64_t> times_ns;

 private:
  const AppState& state_;
  Shell& shell_;
  std::size_t frames_;
  PerformanceClock clock_;
};

// Prints the spread of a list of durations, in milliseconds.
void print_spread(const char* what, std::vector<double> values_ms, double target_ms) {
  double sum_ms = 0.0;
  for (const double value_ms : values_ms) sum_ms += value_ms;
  const auto share_within = [&](double tolerance_ms) {
    const auto close_by = std::count_if(values_ms.begin(), values_ms.end(), [&](double value_ms) {
      return value_ms >= target_ms - tolerance_ms && value_ms <= target_ms + tolerance_ms;
    });
    return 100.0 * static_cast<double>(close_by) / static_cast<double>(values_ms.size());
  };
  std::sort(values_ms.begin(), values_ms.end());
  const auto at = [&](double fraction) {
    return values_ms[static_cast<std::size_t>(fraction *
                                              static_cast<double>(values_ms.size() - 1))];
  };
  std::printf(
      "%s: %zu values, mean %.3f ms, median %.3f, 5-95 %% %.3f-%.3f, min %.3f, max %.3f; "
      "within 0.5 ms of %.3f: %.1f %%, within 1 ms: %.1f %%\n",
      what, values_ms.size(), sum_ms / static_cast<double>(values_ms.size()), at(0.5), at(0.05),
      at(0.95), values_ms.front(), values_ms.back(), target_ms, share_within(0.5),
      share_within(1.0));
}

const char* name_of(FrameTimerKind kind) {
  return kind == FrameTimerKind::HighResolution ? "high-resolution timer"
                                                : "ordinary timer at 1 ms";
}

// The timer alone: how late it wakes for deadlines one frame step apart.
void measure_timer_lateness(FrameTimerKind kind) {
  constexpr int WAITS = 120;
  FrameTimer timer(kind);
  PerformanceClock clock;
  std::vector<double> lateness_ms;
  std::int64_t deadline_ns = clock.now_ns();
  for (int i = 0; i < WAITS; ++i) {
    deadline_ns += DEADLINE_STEP_NS;
    // As the message loop does: a wait may end early for a message (under Wine also for
    // events of the X display), which is dispatched before waiting again.
    for (std::int64_t now_ns = clock.now_ns(); now_ns < deadline_ns; now_ns = clock.now_ns()) {
      MSG message;
      while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
      timer.wait_for_messages(deadline_ns - now_ns);
    }
    lateness_ms.push_back(static_cast<double>(clock.now_ns() - deadline_ns) / 1e6);
  }
  char what[96];
  std::snprintf(what, sizeof(what), "wake-up lateness, %s", name_of(timer.kind()));
  print_spread(what, lateness_ms, 0.0);
}

// The screensaver itself for a few seconds: the intervals between its frames.
void measure_frame_intervals(FrameTimerKind kind) {
  constexpr std::size_t FRAMES = 200;
  constexpr std::size_t SETTLING_FRAMES = 20;  // the first frames build the scene
  Win32Shell shell(GetModuleHandleW(nullptr), kind);
  AppState state(usable_cpu_count());
  FrameRecordingClock clock(state, shell, FRAMES);
  shell.run_loop(state, clock);
  release_app_state(state, shell);
  if (clock.times_ns.size() < FRAMES) {
    std::printf("failed: the run with the %s ended after %zu frames\n", name_of(kind),
                clock.times_ns.size());
    ++failures;
    return;
  }
  std::vector<double> intervals_ms;
  for (std::size_t i = SETTLING_FRAMES + 1; i < clock.times_ns.size(); ++i) {
    intervals_ms.push_back(static_cast<double>(clock.times_ns[i] - clock.times_ns[i - 1]) / 1e6);
  }
  char what[96];
  std::snprintf(what, sizeof(what), "frame intervals, %s", name_of(shell.frame_timer().kind()));
  print_spread(what, intervals_ms, static_cast<double>(DEADLINE_STEP_NS) / 1e6);
}

}  // namespace

int main() {
  test_key_messages();
  test_button_messages();
  test_cursor_and_wheel();
  test_touch_messages();
  test_window_messages();
  test_raw_mouse();
  test_counter_to_ns();
  test_presenter_sizes();
  test_display_changes();
  test_screen_messages();
  test_loop_rests_while_locked();
  test_frame_timer();
  for (const FrameTimerKind kind : {FrameTimerKind::HighResolution, FrameTimerKind::Ordinary}) {
    measure_timer_lateness(kind);
    measure_frame_intervals(kind);
  }
  std::printf("%s\n", failures == 0 ? "all checks passed" : "some checks failed");
  return failures == 0 ? 0 : 1;
}
