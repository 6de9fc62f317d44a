// The X11 presenter: its connection, its two images and the copy made on its thread.
#include "platform/xlib/x11_presenter.h"

#include <X11/Xutil.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <bit>

#include "platform/xlib/make_x11_presenter.h"
#include "platform/xlib/x11_errors.h"

namespace {

// How long a copy waits for the server's word before giving the buffer back anyway: far
// beyond any real copy, only there so that a server that never answers cannot hold the
// program (a frame drawn early into the buffer would at worst show torn).
constexpr int COMPLETION_TIMEOUT_MS = 250;

// Where one 8-bit channel goes in a pixel of the window's visual.
struct ChannelPlace {
  unsigned shift = 0;
  unsigned long top = 0;  // the largest value the channel's bits hold
};

ChannelPlace place_of(unsigned long mask) {
  if (mask == 0) return {};
  const auto shift = static_cast<unsigned>(std::countr_zero(mask));
  return {shift, mask >> shift};
}

unsigned long place_channel(std::uint32_t value_8bit, ChannelPlace place) {
  return ((value_8bit * place.top + 127) / 255) << place.shift;
}

// Lets go of a connection and its graphics context (if any) on every way out.
void close_connection(Display* display, GC gc) {
  if (gc != nullptr) XFreeGC(display, gc);
  XSync(display, False);
  stop_counting_errors_on(display);
  XCloseDisplay(display);
}

}  // namespace

X11Presenter::X11Presenter(const Connection& connection)
    : display_(connection.display),
      window_(connection.window),
      visual_(connection.visual),
      depth_(connection.depth),
      gc_(connection.gc),
      completion_event_(connection.completion_event),
      server_has_shm_(connection.server_has_shm),
      thread_(*this) {}

X11Presenter::~X11Presenter() {
  // Nothing reaches the window after this: the thread ends first.
  thread_.stop();
  for (Buffer& buffer : buffers_) release_buffer(buffer, ServerDetach::WithTheConnection);
  close_connection(display_, gc_);
}

bool X11Presenter::create_shared_image(Buffer& buffer, ClientSize size) {
  buffer.image = XShmCreateImage(display_, visual_, static_cast<unsigned>(depth_), ZPixmap, nullptr,
                                 &buffer.shared, size.width, size.height);
  if (buffer.image == nullptr) return false;
  const std::size_t bytes =
      std::size_t{static_cast<std::uint32_t>(buffer.image->bytes_per_line)} * size.height;
  buffer.shared.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (buffer.shared.shmid >= 0) {
    void* address = shmat(buffer.shared.shmid, nullptr, 0);
    buffer.shared.shmaddr =
        address == reinterpret_cast<void*>(-1) ? nullptr : static_cast<char*>(address);
    if (buffer.shared.shmaddr != nullptr) {
      buffer.shared.readOnly = False;
      const unsigned long errors_before = x_error_count(display_);
      XShmAttach(display_, &buffer.shared);
      XSync(display_, False);
      buffer.attached = x_error_count(display_) == errors_before;
    }
    // Marked for removal at once, so that the segment goes with the last detach even if
    // the process is killed.
    shmctl(buffer.shared.shmid, IPC_RMID, nullptr);
  }
  if (!buffer.attached) {
    // A server that cannot reach this process's memory (another host or namespace) is
    // sent plain images from now on.
    server_has_shm_ = false;
    if (buffer.shared.shmaddr != nullptr) shmdt(buffer.shared.shmaddr);
    buffer.shared = {};
    XDestroyImage(buffer.image);
    buffer.image = nullptr;
    return false;
  }
  buffer.image->data = buffer.shared.shmaddr;
  return true;
}

bool X11Presenter::create_plain_image(Buffer& buffer, ClientSize size) {
  buffer.image = XCreateImage(display_, visual_, static_cast<unsigned>(depth_), ZPixmap, 0, nullptr,
                              size.width, size.height, 32, 0);
  if (buffer.image == nullptr) return false;
  buffer.plain.assign(
      std::size_t{static_cast<std::uint32_t>(buffer.image->bytes_per_line)} * size.height, 0);
  buffer.image->data = buffer.plain.data();
  return true;
}

void X11Presenter::release_buffer(Buffer& buffer, ServerDetach server_detach) {
  if (buffer.image != nullptr) {
    if (buffer.attached) {
      // This process lets go of its mapping first, while the server still holds the
      // segment, whose pages the last detach frees: a few milliseconds for a 4K image,
      // which are then the server's, not this process's (the server's mapping stays
      // valid until it detaches). When the connection is about to close, the server
      // detaches by itself as it lets go of the connection's resources, and this
      // process, on its way out, does not wait for that either.
      shmdt(buffer.shared.shmaddr);
      if (server_detach == ServerDetach::Ask) XShmDetach(display_, &buffer.shared);
    }
    buffer.image->data = nullptr;  // the memory is the segment's or `plain`, not Xlib's
    XDestroyImage(buffer.image);
  }
  buffer = Buffer{};
}

bool X11Presenter::resize_surface(ClientSize size) {
  if (buffers_[0].image != nullptr && size == surface_size_) return true;
  // Neither image may be in the server's hands while it is replaced.
  thread_.wait_until_idle();
  for (Buffer& buffer : buffers_) release_buffer(buffer, ServerDetach::Ask);
  surface_size_ = {};
  for (Buffer& buffer : buffers_) {
    if (!(server_has_shm_ && create_shared_image(buffer, size)) &&
        !create_plain_image(buffer, size)) {
      for (Buffer& made : buffers_) release_buffer(made, ServerDetach::Ask);
      return false;
    }
  }
  surface_size_ = size;
  const XImage& image = *buffers_[0].image;
  const auto native_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
  lends_image_ = depth_ == 24 && image.bits_per_pixel == 32 && image.byte_order == native_order &&
                 visual_->red_mask == 0xFF0000 && visual_->green_mask == 0xFF00 &&
                 visual_->blue_mask == 0xFF &&
                 static_cast<std::uint64_t>(image.bytes_per_line) == std::uint64_t{size.width} * 4;
  if (!lends_image_) {
    for (Buffer& buffer : buffers_) {
      buffer.staging.assign(std::size_t{size.width} * size.height, 0);
    }
  }
  return true;
}

std::span<std::uint32_t> X11Presenter::borrow_pixels() {
  if (buffers_[0].image == nullptr) return {};
  Buffer& buffer = buffers_[thread_.borrow()];
  const std::size_t words = std::size_t{surface_size_.width} * surface_size_.height;
  if (!lends_image_) return buffer.staging;
  return {reinterpret_cast<std::uint32_t*>(buffer.image->data), words};
}

void X11Presenter::present() {
  if (buffers_[0].image == nullptr) return;
  thread_.present();
}

void X11Presenter::convert_staging(Buffer& buffer) const {
  // Any other true-colour visual: each channel scaled to its bits, and the bits that
  // belong to no channel (the alpha of a 32-bit visual) set, so the frame is opaque.
  const ChannelPlace red = place_of(visual_->red_mask);
  const ChannelPlace green = place_of(visual_->green_mask);
  const ChannelPlace blue = place_of(visual_->blue_mask);
  const unsigned long depth_bits =
      depth_ >= 32 ? 0xFFFFFFFFul : (1ul << static_cast<unsigned>(depth_)) - 1;
  const unsigned long unused_bits =
      depth_bits & ~(visual_->red_mask | visual_->green_mask | visual_->blue_mask);
  const std::uint32_t* pixel = buffer.staging.data();
  for (std::uint32_t y = 0; y < surface_size_.height; ++y) {
    for (std::uint32_t x = 0; x < surface_size_.width; ++x, ++pixel) {
      const unsigned long value = place_channel((*pixel >> 16) & 0xFF, red) |
                                  place_channel((*pixel >> 8) & 0xFF, green) |
                                  place_channel(*pixel & 0xFF, blue) | unused_bits;
      XPutPixel(buffer.image, static_cast<int>(x), static_cast<int>(y), value);
    }
  }
}

void X11Presenter::wait_for_completion(const Buffer& buffer, unsigned long errors_before) {
  XFlush(display_);
  for (;;) {
    // XPending takes in what has arrived; an error is handled (counted) as it is read.
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      if (event.type == completion_event_ &&
          reinterpret_cast<const XShmCompletionEvent&>(event).shmseg == buffer.shared.shmseg) {
        return;
      }
    }
    // The drawable is gone (the daemon destroyed its window): no completion will come.
    if (x_error_count(display_) != errors_before) return;
    pollfd connection{ConnectionNumber(display_), POLLIN, 0};
    if (poll(&connection, 1, COMPLETION_TIMEOUT_MS) <= 0) return;
  }
}

void X11Presenter::copy_to_window(unsigned index) noexcept {
  Buffer& buffer = buffers_[index];
  if (!lends_image_) convert_staging(buffer);
  const unsigned long errors_before = x_error_count(display_);
  if (buffer.attached) {
    XShmPutImage(display_, window_, gc_, buffer.image, 0, 0, 0, 0, surface_size_.width,
                 surface_size_.height, True);
    wait_for_completion(buffer, errors_before);
  } else {
    XPutImage(display_, window_, gc_, buffer.image, 0, 0, 0, 0, surface_size_.width,
              surface_size_.height);
    // Xlib sends a plain image from its own buffer, but only a round trip says the
    // server is keeping up.
    XSync(display_, False);
  }
}

std::unique_ptr<Presenter> make_x11_presenter(const char* display_name, unsigned long window_id) {
  const auto window = static_cast<Window>(window_id);
  Display* display = XOpenDisplay(display_name);
  if (display == nullptr) return nullptr;
  count_errors_on(display);
  const unsigned long errors_before = x_error_count(display);
  XWindowAttributes attributes{};
  const Status found = XGetWindowAttributes(display, window, &attributes);
  GC gc = found != 0 ? XCreateGC(display, window, 0, nullptr) : nullptr;
  XSync(display, False);
  if (found == 0 || gc == nullptr || x_error_count(display) != errors_before) {
    close_connection(display, gc);
    return nullptr;
  }
  const bool server_has_shm = XShmQueryExtension(display) == True;
  const int completion_event = server_has_shm ? XShmGetEventBase(display) + ShmCompletion : 0;
  try {
    return std::unique_ptr<X11Presenter>(
        new X11Presenter({display, window, attributes.visual, attributes.depth, gc,
                          completion_event, server_has_shm}));
  } catch (...) {
    // No memory for the presenter, or its thread failed to start: nothing owns the
    // connection yet.
    close_connection(display, gc);
    throw;
  }
}
