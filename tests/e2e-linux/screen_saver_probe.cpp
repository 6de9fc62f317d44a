// Test helper: tells whether the X server's own screen saver has come on (the blanking
// that display power saving follows), so that the Linux suite can see that the
// program does not hold it off. With an argument, first sets the server's idle timeout
// to that many seconds (0 turns the saver off, -1 restores the server's default).
// Prints "on", "off" or "disabled" with the idle time; exit status 0 when on, 1 when
// not, 2 when the display or its MIT-SCREEN-SAVER extension cannot be asked.
// Usage: screen-saver-probe [TIMEOUT_SECONDS]
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fputs("cannot open the display\n", stderr);
    return 2;
  }
  int event_base = 0;
  int error_base = 0;
  XScreenSaverInfo* info = XScreenSaverAllocInfo();
  if (!XScreenSaverQueryExtension(display, &event_base, &error_base) || info == nullptr) {
    std::fputs("the display has no MIT-SCREEN-SAVER extension\n", stderr);
    XCloseDisplay(display);
    return 2;
  }
  if (argc == 2) {
    const int timeout_s = std::atoi(argv[1]);
    XSetScreenSaver(display, timeout_s, 0, DefaultBlanking, DefaultExposures);
    XSync(display, False);
  }
  XScreenSaverQueryInfo(display, DefaultRootWindow(display), info);
  const char* state = info->state == ScreenSaverOn    ? "on"
                      : info->state == ScreenSaverOff ? "off"
                                                      : "disabled";
  std::printf("%s, idle %lu ms\n", state, info->idle);
  const bool on = info->state == ScreenSaverOn;
  XFree(info);
  XCloseDisplay(display);
  return on ? 0 : 1;
}
