// The Win32 presenter: two top-down 32-bit DIB sections, each selected into a memory
// device context of its own, copied whole to the window on the presenter's thread while
// the next frame is drawn into the other.
//
// What this relies on from GDI and USER: device contexts and bitmaps belong to the
// process, not to the thread that made them, but a context must never be used by two
// threads at once; here the driver's thread touches the memory contexts only while no
// copy runs (resizes and the release wait for the copy in flight), and the presenter's
// thread is the only one that gets, draws into and releases the window's context
// (ReleaseDC on the thread that called GetDC). GDI batches calls per thread, so the
// presenter's thread flushes its own batch before it gives a buffer back, which is the
// rule for touching a DIB section's bits after GDI has used them. GetDC, BitBlt and
// ValidateRect send no messages to the window, so the copy never waits on the window's
// thread, and that thread may wait for the copy without a deadlock.
#include "platform/win32/win32_presenter.h"

std::unique_ptr<Win32Presenter> Win32Presenter::create(HWND window) {
  if (window == nullptr) return nullptr;
  std::array<HDC, 2> memory_dcs{};
  const auto delete_contexts = [&memory_dcs] {
    for (const HDC context : memory_dcs) {
      if (context != nullptr) DeleteDC(context);
    }
  };
  for (HDC& context : memory_dcs) {
    context = CreateCompatibleDC(nullptr);
    if (context == nullptr) {
      delete_contexts();
      return nullptr;
    }
  }
  try {
    return std::unique_ptr<Win32Presenter>(new Win32Presenter(window, memory_dcs));
  } catch (...) {
    // No memory for the presenter, or its thread failed to start: nothing owns the
    // contexts yet. The failure goes on to the run's guard, as on every platform.
    delete_contexts();
    throw;
  }
}

Win32Presenter::Win32Presenter(HWND window, const std::array<HDC, 2>& memory_dcs)
    : window_(window),
      buffers_{Buffer{memory_dcs[0]}, Buffer{memory_dcs[1]}},
      thread_(static_cast<PresentThread::Copier&>(*this)) {}

Win32Presenter::~Win32Presenter() {
  // Nothing is copied after this: the thread ends (after the copy in flight) first.
  thread_.stop();
  release_surface();
  for (const Buffer& buffer : buffers_) {
    if (buffer.memory_dc != nullptr) DeleteDC(buffer.memory_dc);
  }
}

void Win32Presenter::release_surface() {
  // Neither section may be in a copy while it goes.
  thread_.wait_until_idle();
  for (Buffer& buffer : buffers_) {
    if (buffer.bitmap == nullptr) continue;
    SelectObject(buffer.memory_dc, buffer.original_bitmap);
    DeleteObject(buffer.bitmap);
    buffer.bitmap = nullptr;
    buffer.pixels = nullptr;
  }
  surface_size_ = {};
}

bool Win32Presenter::resize_surface(ClientSize size) {
  if (buffers_[0].bitmap != nullptr && size == surface_size_) return true;

  release_surface();

  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = static_cast<LONG>(size.width);
  // Negative height: the first row in memory is the top row on screen.
  info.bmiHeader.biHeight = -static_cast<LONG>(size.height);
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  for (Buffer& buffer : buffers_) {
    void* bits = nullptr;
    // Fails by itself for sizes whose buffer cannot exist.
    const HBITMAP bitmap =
        CreateDIBSection(buffer.memory_dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ previous =
        bitmap != nullptr && bits != nullptr ? SelectObject(buffer.memory_dc, bitmap) : nullptr;
    if (previous == nullptr || previous == HGDI_ERROR) {
      if (bitmap != nullptr) DeleteObject(bitmap);
      release_surface();
      return false;
    }
    buffer.original_bitmap = previous;
    buffer.bitmap = bitmap;
    buffer.pixels = static_cast<std::uint32_t*>(bits);
  }
  surface_size_ = size;
  return true;
}

std::span<std::uint32_t> Win32Presenter::borrow_pixels() {
  if (buffers_[0].pixels == nullptr) return {};
  const Buffer& buffer = buffers_[thread_.borrow()];
  return {buffer.pixels, static_cast<std::size_t>(surface_size_.width) * surface_size_.height};
}

void Win32Presenter::present() {
  if (buffers_[0].bitmap == nullptr) return;
  thread_.present();
}

void Win32Presenter::wait_until_idle() {
  thread_.wait_until_idle();
}

void Win32Presenter::copy_to_window(unsigned index) noexcept {
  const Buffer& buffer = buffers_[index];
  if (const HDC window_dc = GetDC(window_)) {
    BitBlt(window_dc, 0, 0, static_cast<int>(surface_size_.width),
           static_cast<int>(surface_size_.height), buffer.memory_dc, 0, 0, SRCCOPY);
    ReleaseDC(window_, window_dc);
  }
  ValidateRect(window_, nullptr);
  // This thread's batch of GDI calls is done before the buffer is drawn into again.
  GdiFlush();
  // A look at this thread's (empty) message queue, which returns at once. Where the
  // system holds what is drawn into a window until a thread next looks for messages
  // (Wine keeps it in the window's surface until then), a copy that ends just after the
  // window's thread has looked would otherwise reach the screen only at that thread's
  // next turn, a whole interval late, with the next frame close behind it.
  MsgWaitForMultipleObjectsEx(0, nullptr, 0, QS_ALLINPUT, 0);
}
