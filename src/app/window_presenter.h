// A framebuffer presenter apart from the shell that owns the window: the presenter half
// of the Shell seam, for a backend that presents through another backend's presenter
// (the SDL2 window on X11 through the X11 presenter).
#pragma once

#include <cstdint>
#include <span>

#include "app/shell.h"

class WindowPresenter {
 public:
  virtual ~WindowPresenter() = default;
  // As Shell::resize_surface, borrow_pixels and present.
  virtual bool resize_surface(ClientSize size) = 0;
  virtual std::span<std::uint32_t> borrow_pixels() = 0;
  virtual void present() = 0;
  // Waits for the copy in flight and lets go of the drawing resources; nothing reaches
  // the window after it.
  virtual void release() = 0;
};
