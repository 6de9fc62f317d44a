// Per-monitor DPI awareness with a fallback for each older generation of Windows.
// The manifest normally settles it before the program runs; this covers systems that
// ignore the manifest's newer entries. Newer functions are looked up at run time so
// that the program still starts where they do not exist.
#include "platform/win32/dpi_awareness.h"

#include <windows.h>

namespace {

using SetProcessDpiAwarenessContextFunction = BOOL(WINAPI*)(DPI_AWARENESS_CONTEXT);
using SetProcessDpiAwarenessFunction = HRESULT(WINAPI*)(int);
// PROCESS_PER_MONITOR_DPI_AWARE from shellscalingapi.h.
constexpr int PROCESS_PER_MONITOR_DPI_AWARE_VALUE = 2;

template <typename Function>
Function find_function(HMODULE module, const char* name) {
  if (module == nullptr) return nullptr;
  // GetProcAddress returns a generic function pointer; the signature is the documented one.
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// Windows 10 1703 and later.
bool set_per_monitor_v2() {
  const auto set_context = find_function<SetProcessDpiAwarenessContextFunction>(
      GetModuleHandleW(L"user32.dll"), "SetProcessDpiAwarenessContext");
  if (set_context == nullptr) return false;
  if (set_context(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2)) return true;
  // Denied means the awareness has already been set, by the manifest.
  return GetLastError() == ERROR_ACCESS_DENIED;
}

// Windows 8.1 and later.
bool set_per_monitor_v1() {
  // Only from the system folder, never from beside the program or the current folder.
  const HMODULE shcore = LoadLibraryExW(L"shcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  const auto set_awareness =
      find_function<SetProcessDpiAwarenessFunction>(shcore, "SetProcessDpiAwareness");
  bool settled = false;
  if (set_awareness != nullptr) {
    const HRESULT result = set_awareness(PROCESS_PER_MONITOR_DPI_AWARE_VALUE);
    settled = result == S_OK || result == E_ACCESSDENIED;
  }
  if (shcore != nullptr) FreeLibrary(shcore);
  return settled;
}

}  // namespace

void become_per_monitor_dpi_aware() {
  if (set_per_monitor_v2()) return;
  if (set_per_monitor_v1()) return;
  // Windows Vista and 7: system-wide awareness is the best there is.
  SetProcessDPIAware();
}
