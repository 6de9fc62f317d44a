// Checks of the Win32 backend's own logic, built for Windows and run under Wine by the
// end-to-end suite: message translation (including input Wine cannot produce, such as
// touch and absolute raw reports), the counter conversion and the presenter's sizes.
// Prints each failed check and exits with status 1 if there was one.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>

#include "app/win32/message_translation.h"
#include "app/win32/performance_clock.h"
#include "app/win32/win32_shell.h"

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
  check(!shell.resize_surface({64, 32}), "no surface without a presenter");
  if (!shell.create_window() || !shell.create_presenter()) {
    check(false, "window and presenter created");
    return;
  }
  const ClientSize client = shell.client_size();
  check(client.width == static_cast<std::uint32_t>(GetSystemMetrics(SM_CXSCREEN)) &&
            client.height == static_cast<std::uint32_t>(GetSystemMetrics(SM_CYSCREEN)),
        "the client area is the primary monitor");
  check(!shell.resize_surface({0, 32}), "zero width refused");
  check(!shell.resize_surface({2'147'483'648u, 1}), "width above 2147483647 refused");
  check(!shell.resize_surface({1, 4'294'967'295u}), "height above 2147483647 refused");
  check(!shell.resize_surface({2'147'483'647, 2'147'483'647}), "impossible buffer refused");
  check(shell.resize_surface({64, 32}), "64 x 32 accepted");
  const auto first = shell.borrow_pixels();
  check(first.size() == 64u * 32u, "buffer of width * height words");
  for (auto& pixel : first) pixel = 0x00ffc0cb;  // the whole buffer is writable
  shell.present();
  check(shell.resize_surface({64, 32}) && shell.borrow_pixels().data() == first.data(),
        "an unchanged size keeps the buffer");
  check(shell.resize_surface({32, 100}) && shell.borrow_pixels().size() == 3200u,
        "a new size gets a new buffer");
  shell.release_presenter();
  shell.release_window();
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
  std::printf("%s\n", failures == 0 ? "all checks passed" : "some checks failed");
  return failures == 0 ? 0 : 1;
}
