// The Win32 framebuffer presenter, a class of its own as the X11 one is: two top-down
// 32-bit DIB sections (one drawn while the other is copied to the window on the
// presenter's thread), for the window the Win32 shell owns.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "app/presenter.h"
#include "platform/kit/present_thread.h"

class Win32Presenter final : public Presenter, private PresentThread::Copier {
 public:
  // The presenter of `window`, with its two memory device contexts and its thread; null
  // if the contexts cannot be made. No memory, or a thread that cannot start, is thrown
  // (Shell::create_presenter).
  static std::unique_ptr<Win32Presenter> create(HWND window);
  Win32Presenter(const Win32Presenter&) = delete;
  Win32Presenter& operator=(const Win32Presenter&) = delete;
  ~Win32Presenter() override;

  bool resize_surface(ClientSize size) override;
  std::span<std::uint32_t> borrow_pixels() override;
  void present() override;
  // Returns once no copy is in flight: before the window moves or changes its size.
  void wait_until_idle();

 private:
  // One buffer: a DIB section, once sized, selected into a memory device context of its
  // own (a context holds one bitmap at a time).
  struct Buffer {
    HDC memory_dc = nullptr;
    HGDIOBJ original_bitmap = nullptr;
    HBITMAP bitmap = nullptr;
    std::uint32_t* pixels = nullptr;
  };

  Win32Presenter(HWND window, const std::array<HDC, 2>& memory_dcs);
  // Puts each context's own bitmap back and deletes the DIB sections, if any.
  void release_surface();
  // On the presenter's thread: the bit-block copy of one buffer into the window's
  // device context, and the validation of the whole client area.
  void copy_to_window(unsigned buffer) noexcept override;

  HWND window_;
  std::array<Buffer, 2> buffers_;
  ClientSize surface_size_;
  // Last, so that it starts once everything it copies is in place and is the first to
  // go: its thread is the only other user of the buffers' contexts and of the window's
  // device context.
  PresentThread thread_;
};
