// Test helpers' view of the screen: a region given as WIDTHxHEIGHT+X+Y, its pixels read
// from the root window, and a display connection that waits out the moment when the
// server refuses a client that connects just as another leaves.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <vector>

struct ScreenArea {
  unsigned width = 0;
  unsigned height = 0;
  int x = 0;
  int y = 0;
};

// A well-formed, non-empty WIDTHxHEIGHT+X+Y.
inline bool parse_screen_area(const char* text, ScreenArea& area) {
  return std::sscanf(text, "%ux%u+%d+%d", &area.width, &area.height, &area.x, &area.y) == 4 &&
         area.width != 0 && area.height != 0;
}

inline Display* open_display_patiently() {
  Display* display = nullptr;
  for (int attempt = 0; attempt < 20 && display == nullptr; ++attempt) {
    display = XOpenDisplay(nullptr);
    if (display == nullptr) usleep(100'000);
  }
  return display;
}

// The region's pixels, 0x00RRGGBB, row by row; empty if the server refused. A 32-bit
// image is read straight from its rows: a pixel at a time would make a whole-screen
// read take tens of milliseconds.
inline std::vector<std::uint32_t> read_region(Display* display, const ScreenArea& region) {
  std::vector<std::uint32_t> pixels;
  XImage* image = XGetImage(display, DefaultRootWindow(display), region.x, region.y, region.width,
                            region.height, AllPlanes, ZPixmap);
  if (image == nullptr) return pixels;
  pixels.reserve(static_cast<std::size_t>(region.width) * region.height);
  const bool direct = image->bits_per_pixel == 32 && image->byte_order == LSBFirst;
  for (unsigned y = 0; y < region.height; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(
        image->data +
        static_cast<std::size_t>(y) * static_cast<std::size_t>(image->bytes_per_line));
    for (unsigned x = 0; x < region.width; ++x) {
      const unsigned long pixel =
          direct ? row[x] : XGetPixel(image, static_cast<int>(x), static_cast<int>(y));
      pixels.push_back(static_cast<std::uint32_t>(pixel & 0xFFFFFF));
    }
  }
  XDestroyImage(image);
  return pixels;
}
