// The framebuffer presenter: a top-down 32-bit DIB section selected into a memory
// device context, copied whole to the window once per frame.
#include <windows.h>

#include <limits>

#include "app/win32/win32_shell.h"

bool Win32Shell::create_presenter() {
  if (window_ == nullptr) return false;
  if (memory_dc_ != nullptr) return true;
  memory_dc_ = CreateCompatibleDC(nullptr);
  return memory_dc_ != nullptr;
}

// Puts the context's own bitmap back and deletes the surface's DIB section, if any.
void Win32Shell::release_surface() {
  if (bitmap_ == nullptr) return;
  SelectObject(memory_dc_, memory_dc_original_bitmap_);
  DeleteObject(bitmap_);
  bitmap_ = nullptr;
  pixels_ = nullptr;
  surface_size_ = {};
}

bool Win32Shell::resize_surface(ClientSize size) {
  constexpr std::uint32_t largest = std::numeric_limits<std::int32_t>::max();
  if (memory_dc_ == nullptr) return false;
  if (size.width == 0 || size.height == 0 || size.width > largest || size.height > largest) {
    return false;
  }
  if (bitmap_ != nullptr && size == surface_size_) return true;

  release_surface();

  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = static_cast<LONG>(size.width);
  // Negative height: the first row in memory is the top row on screen.
  info.bmiHeader.biHeight = -static_cast<LONG>(size.height);
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  // Fails by itself for sizes whose buffer cannot exist.
  const HBITMAP bitmap = CreateDIBSection(memory_dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap == nullptr || bits == nullptr) {
    if (bitmap != nullptr) DeleteObject(bitmap);
    return false;
  }
  const HGDIOBJ previous = SelectObject(memory_dc_, bitmap);
  if (previous == nullptr || previous == HGDI_ERROR) {
    DeleteObject(bitmap);
    return false;
  }
  memory_dc_original_bitmap_ = previous;
  bitmap_ = bitmap;
  pixels_ = static_cast<std::uint32_t*>(bits);
  surface_size_ = size;
  return true;
}

std::span<std::uint32_t> Win32Shell::borrow_pixels() {
  if (pixels_ == nullptr) return {};
  // The previous frame's copy to the window may still be queued and reading the buffer.
  GdiFlush();
  return {pixels_, static_cast<std::size_t>(surface_size_.width) * surface_size_.height};
}

void Win32Shell::present() {
  if (window_ == nullptr || bitmap_ == nullptr) return;
  if (const HDC window_dc = GetDC(window_)) {
    BitBlt(window_dc, 0, 0, static_cast<int>(surface_size_.width),
           static_cast<int>(surface_size_.height), memory_dc_, 0, 0, SRCCOPY);
    ReleaseDC(window_, window_dc);
  }
  ValidateRect(window_, nullptr);
}

void Win32Shell::release_presenter() {
  release_surface();
  if (memory_dc_ != nullptr) {
    DeleteDC(memory_dc_);
    memory_dc_ = nullptr;
  }
}
