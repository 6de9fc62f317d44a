// Test helper: a window for the display-program mode to draw into, as a screensaver
// daemon would make it. It prints the window's ID (hexadecimal) once the window is on
// the screen, then holds it until the helper is ended; ending it destroys the window.
// Usage: x11-test-window WIDTHxHEIGHT+X+Y [DEPTH]
// DEPTH 32 gives the window a 32-bit true-colour visual (alpha bits beyond the colour).
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  unsigned width = 0;
  unsigned height = 0;
  int x = 0;
  int y = 0;
  if (argc < 2 || argc > 3 || std::sscanf(argv[1], "%ux%u+%d+%d", &width, &height, &x, &y) != 4) {
    std::fprintf(stderr, "usage: x11-test-window WIDTHxHEIGHT+X+Y [DEPTH]\n");
    return 2;
  }
  const int depth = argc == 3 ? std::atoi(argv[2]) : 0;
  // A connection opened just as another client leaves is now and then refused.
  Display* display = nullptr;
  for (int attempt = 0; attempt < 20 && display == nullptr; ++attempt) {
    display = XOpenDisplay(nullptr);
    if (display == nullptr) usleep(100'000);
  }
  if (display == nullptr) return 1;
  const int screen = DefaultScreen(display);
  XVisualInfo visual{};
  visual.visual = DefaultVisual(display, screen);
  visual.depth = DefaultDepth(display, screen);
  if (depth != 0 && XMatchVisualInfo(display, screen, depth, TrueColor, &visual) == 0) return 1;
  XSetWindowAttributes attributes{};
  attributes.background_pixel = 0;  // black, so that any frame drawn into it shows
  attributes.border_pixel = 0;
  attributes.colormap =
      XCreateColormap(display, RootWindow(display, screen), visual.visual, AllocNone);
  attributes.event_mask = StructureNotifyMask;
  const Window window = XCreateWindow(
      display, RootWindow(display, screen), x, y, width, height, 0, visual.depth, InputOutput,
      visual.visual, CWBackPixel | CWBorderPixel | CWColormap | CWEventMask, &attributes);
  XMapWindow(display, window);
  XEvent event;
  do {
    XNextEvent(display, &event);
  } while (event.type != MapNotify);
  std::printf("0x%lx\n", window);
  std::fflush(stdout);
  for (;;) XNextEvent(display, &event);
}
