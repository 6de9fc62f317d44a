// Maps window messages to the core's events. Presses of keys (auto-repeat included),
// every mouse-button message and any touch or pen contact are reported as such;
// the core alone decides what ends the program.
#include "platform/win32/message_translation.h"

#include <windowsx.h>

namespace {

std::optional<Event> raw_input(LPARAM lparam) {
  RAWINPUT input;
  UINT size = sizeof(input);
  const UINT copied = GetRawInputData(reinterpret_cast<HRAWINPUT>(lparam), RID_INPUT, &input, &size,
                                      sizeof(RAWINPUTHEADER));
  // A mouse report always fits; anything larger is another kind of device.
  if (copied == static_cast<UINT>(-1) || copied < sizeof(RAWINPUTHEADER)) return std::nullopt;
  if (input.header.dwType != RIM_TYPEMOUSE) return event_of(EventKind::OtherDeviceEvent);
  return translate_raw_mouse(input.data.mouse);
}

}  // namespace

Event translate_raw_mouse(const RAWMOUSE& mouse) {
  if ((mouse.usFlags & MOUSE_MOVE_ABSOLUTE) != 0) return event_of(EventKind::OtherDeviceEvent);
  if (mouse.lLastX == 0 && mouse.lLastY == 0) return event_of(EventKind::OtherDeviceEvent);
  return event_of(EventKind::RawMouseMotion, false, static_cast<double>(mouse.lLastX),
                  static_cast<double>(mouse.lLastY));
}

std::optional<Event> translate_message(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CLOSE:
      return event_of(EventKind::CloseRequested);
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      return event_of(EventKind::Key, true);
    case WM_KEYUP:
    case WM_SYSKEYUP:
      return event_of(EventKind::Key, false);
    case WM_MOUSEMOVE: {
      Event event = event_of(EventKind::CursorMoved);
      // Signed: with several monitors the cursor can lie left of or above the client.
      event.x = static_cast<double>(GET_X_LPARAM(lparam));
      event.y = static_cast<double>(GET_Y_LPARAM(lparam));
      return event;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_XBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
    case WM_XBUTTONDBLCLK:
      return event_of(EventKind::MouseButton, true);
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
    case WM_XBUTTONUP:
      return event_of(EventKind::MouseButton, false);
    case WM_TOUCH:
    case WM_POINTERDOWN:
    case WM_POINTERUP:
      return event_of(EventKind::Touch);
    case WM_POINTERUPDATE:
      // A hovering pen also sends updates; only contact shows a user touching.
      if (IS_POINTER_INCONTACT_WPARAM(wparam)) return event_of(EventKind::Touch);
      return event_of(EventKind::OtherWindowEvent);
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
      return event_of(EventKind::MouseWheel);
    case WM_ACTIVATE:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      return event_of(EventKind::FocusChanged);
    case WM_SIZE:
    case WM_MOVE:
    case WM_DPICHANGED:
    case WM_DISPLAYCHANGE:
      return event_of(EventKind::Resized);
    case WM_INPUT:
      return raw_input(lparam);
    case WM_PAINT:
      return event_of(EventKind::RedrawRequested);
    default:
      return std::nullopt;
  }
}
