// Test helper: how soon the program draws again once the screen can be seen. It reads a
// region of the screen, makes the request that shows the screen again itself (so that
// the time of starting a tool such as xset or xdotool, tens of milliseconds on a busy
// machine, is not counted), then reads the region every millisecond until it differs
// from before the request. Before it nothing draws there: the program rests while no
// one can see its window, and the region holds its last frame (Xvfb's screen saver
// blanks nothing one could see), the black of an unmapped window or the black window
// that covered it, which a window's black background fills first once it is shown
// again. So the first change is the program's next frame. Prints the milliseconds from
// the request to the first such reading. Exit status 0 when a frame came within 5 s, 1
// when none did, 2 on wrong arguments or without a display.
// Usage: first-frame-probe WIDTHxHEIGHT+X+Y REQUEST
// REQUEST: reset-screen-saver (what `xset s reset` asks), map WINDOW or unmap WINDOW
// (what `xdotool windowmap` and `windowunmap` ask).
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "screen_region.h"

int main(int argc, char** argv) {
  ScreenArea region;
  const std::string request = argc >= 3 ? argv[2] : "";
  const bool names_window = request == "map" || request == "unmap";
  const bool well_formed =
      (argc == 3 && request == "reset-screen-saver") || (argc == 4 && names_window);
  if (!well_formed || !parse_screen_area(argv[1], region)) {
    std::fputs(
        "usage: first-frame-probe WIDTHxHEIGHT+X+Y reset-screen-saver | map WINDOW | unmap "
        "WINDOW\n",
        stderr);
    return 2;
  }
  Display* display = open_display_patiently();
  if (display == nullptr) return 2;
  const std::vector<std::uint32_t> before = read_region(display, region);
  if (before.empty()) return 2;
  const auto started = std::chrono::steady_clock::now();
  if (request == "reset-screen-saver") {
    XForceScreenSaver(display, ScreenSaverReset);
  } else {
    const auto window = static_cast<Window>(std::strtoul(argv[3], nullptr, 0));
    if (request == "map") {
      XMapWindow(display, window);
    } else {
      XUnmapWindow(display, window);
    }
  }
  XFlush(display);
  const auto elapsed_ms = [&started] {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
        .count();
  };
  while (elapsed_ms() < 5000.0) {
    const std::vector<std::uint32_t> now = read_region(display, region);
    if (!now.empty() && now != before) {
      std::printf("%.1f\n", elapsed_ms());
      return 0;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  std::puts("no frame within 5000 ms");
  return 1;
}
