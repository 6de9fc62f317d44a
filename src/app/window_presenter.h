// A framebuffer presenter apart from the shell that owns the window: the presenter half
// of the Shell seam, for a backend that presents through another backend's presenter
// (the SDL2 window on X11 through the X11 presenter).
#pragma once

#include <cstdint>
#include <memory>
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
  // the window after it. Before anything changes the window's size or place.
  virtual void wait_until_idle() = 0;
  virtual void release() = 0;
};

// Makes a presenter for an X11 window (given by the display's name and the window's id),
// or null; how the Linux entry point hands the X11 presenter to the SDL2 backend.
using X11PresenterMaker = std::unique_ptr<WindowPresenter> (*)(const char* display_name,
                                                               unsigned long window);
