// The Win32 shell's window: created borderless and topmost over the primary monitor,
// with the cursor hidden over it and raw mouse input registered, and placed there
// again whenever the display configuration changes; its presenter, made with it; and
// its window procedure, which passes messages to the core as events.
#include <windows.h>
// After windows.h, which it needs.
#include <dbt.h>

#include <algorithm>

#include "platform/win32/message_translation.h"
#include "platform/win32/screen_messages.h"
#include "platform/win32/win32_shell.h"

namespace {

constexpr wchar_t WINDOW_CLASS_NAME[] = L"LumabreezeWindow";
constexpr wchar_t WINDOW_TITLE[] = L"Lumabreeze";
constexpr int ICON_RESOURCE_ID = 1;

// The primary monitor is the one that holds the desktop origin.
bool primary_monitor_rect(RECT& rect) {
  const HMONITOR monitor = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  if (monitor == nullptr || !GetMonitorInfoW(monitor, &info)) return false;
  rect = info.rcMonitor;
  return true;
}

// Without RIDEV_INPUTSINK, reports arrive only while the window is in the foreground.
void register_raw_mouse(HWND window) {
  RAWINPUTDEVICE mouse{};
  mouse.usUsagePage = 0x01;  // generic desktop controls
  mouse.usUsage = 0x02;      // mouse
  mouse.dwFlags = 0;
  mouse.hwndTarget = window;
  // Without raw input the cursor rule still sees every move.
  RegisterRawInputDevices(&mouse, 1, sizeof(mouse));
}

}  // namespace

Win32Shell::Win32Shell(HINSTANCE instance, FrameTimerKind preferred_timer)
    : instance_(instance), timer_(preferred_timer) {}

Win32Shell::~Win32Shell() {
  release_window();
}

std::optional<ClientSize> Win32Shell::expected_client_size() {
  RECT monitor;
  if (!primary_monitor_rect(monitor)) return std::nullopt;
  return ClientSize{static_cast<std::uint32_t>(std::max(monitor.right - monitor.left, 0L)),
                    static_cast<std::uint32_t>(std::max(monitor.bottom - monitor.top, 0L))};
}

bool Win32Shell::create_window() {
  if (window_ != nullptr) return true;
  RECT monitor;
  if (!primary_monitor_rect(monitor)) return false;

  if (window_class_ == 0) {
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof(window_class);
    window_class.lpfnWndProc = &Win32Shell::window_procedure;
    window_class.hInstance = instance_;
    window_class.hIcon = LoadIconW(instance_, MAKEINTRESOURCEW(ICON_RESOURCE_ID));
    // No class cursor and no background brush: the cursor is hidden and every frame
    // covers the whole client area.
    window_class.hCursor = nullptr;
    window_class.hbrBackground = nullptr;
    window_class.lpszClassName = WINDOW_CLASS_NAME;
    window_class_ = RegisterClassExW(&window_class);
    if (window_class_ == 0) return false;
  }

  window_ = CreateWindowExW(WS_EX_TOPMOST | WS_EX_APPWINDOW, WINDOW_CLASS_NAME, WINDOW_TITLE,
                            WS_POPUP, monitor.left, monitor.top, monitor.right - monitor.left,
                            monitor.bottom - monitor.top, nullptr, nullptr, instance_, this);
  if (window_ == nullptr) return false;
  register_raw_mouse(window_);
  screen_notifications_.register_for(window_);
  ShowWindow(window_, SW_SHOW);
  SetForegroundWindow(window_);
  SetFocus(window_);
  return true;
}

void Win32Shell::release_window() {
  // The core has let go of the presenter by now.
  presenter_ = nullptr;
  // The registrations name the window, so they go first.
  screen_notifications_.unregister();
  if (window_ != nullptr) {
    DestroyWindow(window_);
    window_ = nullptr;
  }
  if (window_class_ != 0) {
    UnregisterClassW(WINDOW_CLASS_NAME, instance_);
    window_class_ = 0;
  }
}

void Win32Shell::cover_primary_monitor() {
  RECT monitor;
  RECT placed;
  if (window_ == nullptr || !primary_monitor_rect(monitor) || !GetWindowRect(window_, &placed)) {
    return;
  }
  const bool topmost = (GetWindowLongPtrW(window_, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
  if (topmost && EqualRect(&monitor, &placed)) return;
  // The window does not move under a copy in flight.
  if (presenter_ != nullptr) presenter_->wait_until_idle();
  // The new size reaches the core through WM_SIZE, and the next frame rebuilds the
  // scene for it. The cursor stays hidden: the window has no class cursor.
  SetWindowPos(window_, HWND_TOPMOST, monitor.left, monitor.top, monitor.right - monitor.left,
               monitor.bottom - monitor.top, SWP_NOACTIVATE);
}

std::unique_ptr<Presenter> Win32Shell::create_presenter() {
  std::unique_ptr<Win32Presenter> presenter = Win32Presenter::create(window_);
  presenter_ = presenter.get();
  return presenter;
}

ClientSize Win32Shell::client_size() {
  RECT client;
  if (window_ == nullptr || !GetClientRect(window_, &client)) return {};
  if (client.right <= client.left || client.bottom <= client.top) return {};
  return {static_cast<std::uint32_t>(client.right - client.left),
          static_cast<std::uint32_t>(client.bottom - client.top)};
}

LRESULT CALLBACK Win32Shell::window_procedure(HWND window, UINT message, WPARAM wparam,
                                              LPARAM lparam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* shell = reinterpret_cast<Win32Shell*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (shell == nullptr) return DefWindowProcW(window, message, wparam, lparam);
  return shell->handle_message(window, message, wparam, lparam);
}

LRESULT Win32Shell::handle_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (const auto event = translate_message(message, wparam, lparam)) deliver(*event);
  if (const auto condition = translate_screen_message(message, wparam, lparam)) {
    if (const auto event = screen_visibility_.update(condition->cause, condition->holds)) {
      deliver(*event);
    }
  }
  switch (message) {
    case WM_PAINT:
      // Validated whatever the frame did (a minimised window draws nothing), or
      // Windows would send WM_PAINT again at once, forever.
      ValidateRect(window, nullptr);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_SETCURSOR:
      if (LOWORD(lparam) == HTCLIENT) {
        SetCursor(nullptr);
        return TRUE;
      }
      break;
    case WM_CLOSE:
      // The core decides; the window is destroyed only when the run ends.
      return 0;
    // A new resolution, scaling or primary monitor, or a monitor added or removed
    // (adding one may bring only a new work area and a change of the device tree).
    case WM_DISPLAYCHANGE:
      cover_primary_monitor();
      break;
    case WM_SETTINGCHANGE:
      if (wparam == SPI_SETWORKAREA) cover_primary_monitor();
      break;
    case WM_DEVICECHANGE:
      if (wparam == DBT_DEVNODES_CHANGED) cover_primary_monitor();
      break;
    case WM_DPICHANGED:
      // Not the rectangle Windows suggests (the window's own monitor at the new scale):
      // the primary monitor, whatever its scale.
      cover_primary_monitor();
      return 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
      // Not passed on: Alt and F10 would otherwise open the window's menu mode, a
      // modal loop that stops the animation.
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}
