// Tells whether the X server currently shows a visible mouse cursor: exit status 0
// and "hidden" when every pixel of the cursor image is fully transparent, 1 and
// "visible" otherwise, 2 when the display cannot be asked. The Wine tests use it to
// see that the screensaver hides the cursor over its window.
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <cstdio>

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fputs("cannot open the display\n", stderr);
    return 2;
  }
  int event_base = 0;
  int error_base = 0;
  XFixesCursorImage* image = nullptr;
  if (XFixesQueryExtension(display, &event_base, &error_base)) {
    image = XFixesGetCursorImage(display);
  }
  if (image == nullptr) {
    std::fputs("the display has no cursor image to give\n", stderr);
    XCloseDisplay(display);
    return 2;
  }
  bool visible = false;
  const unsigned long pixel_count = static_cast<unsigned long>(image->width) * image->height;
  // XFixes hands out 32-bit ARGB pixels in unsigned longs; alpha is bits 24-31.
  for (unsigned long i = 0; i < pixel_count && !visible; ++i) {
    visible = ((image->pixels[i] >> 24) & 0xffu) != 0;
  }
  std::printf("%s %ux%u\n", visible ? "visible" : "hidden", image->width, image->height);
  XFree(image);
  XCloseDisplay(display);
  return visible ? 1 : 0;
}
