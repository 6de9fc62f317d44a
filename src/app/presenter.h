// The framebuffer presenter: where the core draws a frame and hands it to the window.
// Each platform has its own (X11, Win32, SDL's window surface); its shell makes it with
// the window and hands it to the core, which ends it before the window (shell.h).
#pragma once

#include <cstdint>
#include <span>

struct ClientSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  friend bool operator==(const ClientSize&, const ClientSize&) = default;
};

// The largest width or height any presenter is asked for: the platforms' pixel sizes are
// signed 32-bit numbers.
inline constexpr std::uint32_t MAX_SURFACE_SIDE_PX = 2'147'483'647;

// Whether a frame of this size can be drawn and a presenter asked for it: neither side 0
// (a minimised window) nor above MAX_SURFACE_SIDE_PX.
constexpr bool drawable_size(ClientSize size) {
  return size.width != 0 && size.height != 0 && size.width <= MAX_SURFACE_SIDE_PX &&
         size.height <= MAX_SURFACE_SIDE_PX;
}

class Presenter {
 public:
  // Waits for the copy in flight and lets go of the drawing resources; nothing reaches
  // the window after it.
  virtual ~Presenter() = default;
  // Never asked for a size of 0 or above MAX_SURFACE_SIDE_PX in either direction (the
  // frame driver skips such frames); an unchanged size keeps the buffer. False when the
  // platform refuses the size: nothing is drawn then.
  virtual bool resize_surface(ClientSize size) = 0;
  // width * height words, 0x00RRGGBB, row-major with no gaps; valid until present().
  virtual std::span<std::uint32_t> borrow_pixels() = 0;
  virtual void present() = 0;
};
