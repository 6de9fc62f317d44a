// Taking over the daemon's window, following its size, and the image presenter
// (shared memory where the server allows it, a plain image otherwise).
#include "app/x11/x11_shell.h"

#include <X11/Xutil.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <bit>
#include <limits>

namespace {

// Xlib's default error handler ends the process. Errors here are expected and harmless:
// the daemon may destroy its window at any moment, and drawing into it in the meantime
// fails until the destruction is reported. They are counted so that the two steps that
// must know (taking over the window, attaching shared memory) can check.
unsigned long error_count = 0;

int count_error(Display*, XErrorEvent*) {
  ++error_count;
  return 0;
}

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

}  // namespace

X11Shell::~X11Shell() {
  release_presenter();
  release_window();
}

bool X11Shell::adopt(Window window) {
  XSetErrorHandler(count_error);
  const unsigned long errors_before = error_count;
  // Watching first and asking second: once the selection has been made, a destruction
  // can no longer pass unnoticed, however soon it comes.
  XSelectInput(display_, window, StructureNotifyMask | VisibilityChangeMask);
  XWindowAttributes attributes{};
  const Status found = XGetWindowAttributes(display_, window, &attributes);
  XSync(display_, False);
  if (found == 0 || error_count != errors_before) return false;
  window_ = window;
  visual_ = attributes.visual;
  depth_ = attributes.depth;
  window_size_ = {static_cast<std::uint32_t>(std::max(attributes.width, 0)),
                  static_cast<std::uint32_t>(std::max(attributes.height, 0))};
  initial_screen_event_ = screen_watch_.start(display_, window);
  return true;
}

void X11Shell::deliver_screen_changes() {
  if (initial_screen_event_) deliver(*std::exchange(initial_screen_event_, std::nullopt));
  if (const auto event = screen_watch_.poll_display_power()) deliver(*event);
}

bool X11Shell::create_presenter() {
  gc_ = XCreateGC(display_, window_, 0, nullptr);
  server_has_shm_ = XShmQueryExtension(display_) == True;
  return gc_ != nullptr;
}

Event X11Shell::translate_event(const XEvent& x_event) {
  if (const auto screen_event = screen_watch_.observe(x_event)) return *screen_event;
  Event event;
  if (x_event.type == ConfigureNotify && x_event.xconfigure.window == window_) {
    window_size_ = {static_cast<std::uint32_t>(std::max(x_event.xconfigure.width, 0)),
                    static_cast<std::uint32_t>(std::max(x_event.xconfigure.height, 0))};
    event.kind = EventKind::Resized;
  } else if (x_event.type == DestroyNotify && x_event.xdestroywindow.window == window_) {
    // The daemon is done with its window: for the core, a close request.
    event.kind = EventKind::CloseRequested;
  }
  return event;
}

bool X11Shell::create_shared_image(ClientSize size) {
  image_ = XShmCreateImage(display_, visual_, static_cast<unsigned>(depth_), ZPixmap, nullptr,
                           &shared_, size.width, size.height);
  if (image_ == nullptr) return false;
  const std::size_t bytes =
      std::size_t{static_cast<std::uint32_t>(image_->bytes_per_line)} * size.height;
  shared_.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (shared_.shmid >= 0) {
    void* address = shmat(shared_.shmid, nullptr, 0);
    shared_.shmaddr =
        address == reinterpret_cast<void*>(-1) ? nullptr : static_cast<char*>(address);
    if (shared_.shmaddr != nullptr) {
      shared_.readOnly = False;
      const unsigned long errors_before = error_count;
      XShmAttach(display_, &shared_);
      XSync(display_, False);
      shared_attached_ = error_count == errors_before;
    }
    // Marked for removal at once, so that the segment goes with the last detach even if
    // the process is killed.
    shmctl(shared_.shmid, IPC_RMID, nullptr);
  }
  if (!shared_attached_) {
    // A server that cannot reach this process's memory (another host or namespace) is
    // sent plain images from now on.
    server_has_shm_ = false;
    if (shared_.shmaddr != nullptr) shmdt(shared_.shmaddr);
    shared_ = {};
    XDestroyImage(image_);
    image_ = nullptr;
    return false;
  }
  image_->data = shared_.shmaddr;
  return true;
}

bool X11Shell::create_plain_image(ClientSize size) {
  image_ = XCreateImage(display_, visual_, static_cast<unsigned>(depth_), ZPixmap, 0, nullptr,
                        size.width, size.height, 32, 0);
  if (image_ == nullptr) return false;
  plain_pixels_.assign(
      std::size_t{static_cast<std::uint32_t>(image_->bytes_per_line)} * size.height, 0);
  image_->data = plain_pixels_.data();
  return true;
}

void X11Shell::release_image() {
  if (image_ != nullptr) {
    if (shared_attached_) {
      XShmDetach(display_, &shared_);
      XSync(display_, False);
      shmdt(shared_.shmaddr);
    }
    image_->data = nullptr;  // the memory is the segment's or plain_pixels_, not Xlib's
    XDestroyImage(image_);
  }
  image_ = nullptr;
  shared_ = {};
  shared_attached_ = false;
  plain_pixels_ = {};
}

bool X11Shell::resize_surface(ClientSize size) {
  constexpr auto largest = static_cast<std::uint32_t>(std::numeric_limits<int>::max());
  if (size.width == 0 || size.height == 0 || size.width > largest || size.height > largest) {
    return false;
  }
  if (image_ != nullptr && size == surface_size_) return true;
  release_image();
  surface_size_ = {};
  if (!(server_has_shm_ && create_shared_image(size)) && !create_plain_image(size)) return false;
  surface_size_ = size;
  const auto native_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
  lends_image_ =
      depth_ == 24 && image_->bits_per_pixel == 32 && image_->byte_order == native_order &&
      visual_->red_mask == 0xFF0000 && visual_->green_mask == 0xFF00 &&
      visual_->blue_mask == 0xFF &&
      static_cast<std::uint64_t>(image_->bytes_per_line) == std::uint64_t{size.width} * 4;
  staging_ = lends_image_ ? std::vector<std::uint32_t>{}
                          : std::vector<std::uint32_t>(std::size_t{size.width} * size.height);
  return true;
}

std::span<std::uint32_t> X11Shell::borrow_pixels() {
  if (!lends_image_) return staging_;
  return {reinterpret_cast<std::uint32_t*>(image_->data),
          std::size_t{surface_size_.width} * surface_size_.height};
}

void X11Shell::present() {
  if (image_ == nullptr) return;
  if (!lends_image_) {
    // Any other true-colour visual: each channel scaled to its bits, and the bits that
    // belong to no channel (the alpha of a 32-bit visual) set, so the frame is opaque.
    const ChannelPlace red = place_of(visual_->red_mask);
    const ChannelPlace green = place_of(visual_->green_mask);
    const ChannelPlace blue = place_of(visual_->blue_mask);
    const unsigned long depth_bits =
        depth_ >= 32 ? 0xFFFFFFFFul : (1ul << static_cast<unsigned>(depth_)) - 1;
    const unsigned long unused_bits =
        depth_bits & ~(visual_->red_mask | visual_->green_mask | visual_->blue_mask);
    const std::uint32_t* pixel = staging_.data();
    for (std::uint32_t y = 0; y < surface_size_.height; ++y) {
      for (std::uint32_t x = 0; x < surface_size_.width; ++x, ++pixel) {
        const unsigned long value = place_channel((*pixel >> 16) & 0xFF, red) |
                                    place_channel((*pixel >> 8) & 0xFF, green) |
                                    place_channel(*pixel & 0xFF, blue) | unused_bits;
        XPutPixel(image_, static_cast<int>(x), static_cast<int>(y), value);
      }
    }
  }
  if (shared_attached_) {
    XShmPutImage(display_, window_, gc_, image_, 0, 0, 0, 0, surface_size_.width,
                 surface_size_.height, False);
  } else {
    XPutImage(display_, window_, gc_, image_, 0, 0, 0, 0, surface_size_.width,
              surface_size_.height);
  }
  // The server has read the image before the next frame is drawn into it.
  XSync(display_, False);
}

void X11Shell::release_presenter() {
  release_image();
  surface_size_ = {};
  lends_image_ = false;
  staging_ = {};
  if (gc_ != nullptr) XFreeGC(display_, gc_);
  gc_ = nullptr;
}
