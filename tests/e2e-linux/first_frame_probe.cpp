// Test helper: how soon the program draws again once the screen can be seen. It reads a
// region of the screen, makes the request that shows the screen again itself (so that
// the time of starting a tool such as xset or xdotool, tens of milliseconds on a busy
// machine, is not counted), then reads the region every millisecond until it holds a new
// frame of the
// scene: different from before the command, and the pastel that the suites look for
// (every channel's mean at least 120, their sum at least 480). The region may hold the
// last frame before (Xvfb's screen saver blanks nothing one could see) or the black of
// an unmapped window, which a window's background fills first once mapped. Prints the
// milliseconds from the request to the first such reading. Exit status 0 when a frame
// came within 5 s, 1 when none did, 2 on wrong arguments or without a display.
// Usage: first-frame-probe WIDTHxHEIGHT+X+Y REQUEST
// REQUEST: reset-screen-saver (what `xset s reset` asks), map WINDOW or unmap WINDOW
// (what `xdotool windowmap` and `windowunmap` ask).
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

struct ScreenArea {
  unsigned width = 0;
  unsigned height = 0;
  int x = 0;
  int y = 0;
};

// The region's pixels, 0x00RRGGBB, row by row.
std::vector<std::uint32_t> read_region(Display* display, const ScreenArea& region) {
  std::vector<std::uint32_t> pixels;
  XImage* image = XGetImage(display, DefaultRootWindow(display), region.x, region.y, region.width,
                            region.height, AllPlanes, ZPixmap);
  if (image == nullptr) return pixels;
  for (unsigned y = 0; y < region.height; ++y) {
    for (unsigned x = 0; x < region.width; ++x) {
      const unsigned long pixel = XGetPixel(image, static_cast<int>(x), static_cast<int>(y));
      pixels.push_back(static_cast<std::uint32_t>(pixel & 0xFFFFFF));
    }
  }
  XDestroyImage(image);
  return pixels;
}

bool is_pastel(const std::vector<std::uint32_t>& pixels) {
  if (pixels.empty()) return false;
  std::uint64_t red = 0;
  std::uint64_t green = 0;
  std::uint64_t blue = 0;
  for (const std::uint32_t pixel : pixels) {
    red += (pixel >> 16) & 0xFF;
    green += (pixel >> 8) & 0xFF;
    blue += pixel & 0xFF;
  }
  const std::uint64_t count = pixels.size();
  return red >= 120 * count && green >= 120 * count && blue >= 120 * count &&
         red + green + blue >= 480 * count;
}

}  // namespace

int main(int argc, char** argv) {
  ScreenArea region;
  const std::string request = argc >= 3 ? argv[2] : "";
  const bool names_window = request == "map" || request == "unmap";
  const bool well_formed =
      (argc == 3 && request == "reset-screen-saver") || (argc == 4 && names_window);
  if (!well_formed ||
      std::sscanf(argv[1], "%ux%u+%d+%d", &region.width, &region.height, &region.x, &region.y) !=
          4 ||
      region.width == 0 || region.height == 0) {
    std::fputs(
        "usage: first-frame-probe WIDTHxHEIGHT+X+Y reset-screen-saver | map WINDOW | unmap "
        "WINDOW\n",
        stderr);
    return 2;
  }
  Display* display = nullptr;
  for (int attempt = 0; attempt < 20 && display == nullptr; ++attempt) {
    display = XOpenDisplay(nullptr);
    if (display == nullptr) usleep(100'000);
  }
  if (display == nullptr) return 2;
  const std::vector<std::uint32_t> before = read_region(display, region);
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
    if (now != before && is_pastel(now)) {
      std::printf("%.1f\n", elapsed_ms());
      return 0;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  std::puts("no frame within 5000 ms");
  return 1;
}
