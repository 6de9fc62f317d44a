// The X11 framebuffer presenter, shared by both Linux modes (the display-program window
// and the SDL2 window where SDL runs on X11): two images, in shared memory (MIT-SHM)
// where the server can reach it, sent to the window on the presenter's thread over a
// connection of its own while the next frame is drawn. A shared image is drawn into
// again only once the server's completion event says it has been read.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "app/presenter.h"
#include "platform/kit/present_thread.h"

class X11Presenter final : public Presenter, private PresentThread::Copier {
 public:
  X11Presenter(const X11Presenter&) = delete;
  X11Presenter& operator=(const X11Presenter&) = delete;
  ~X11Presenter() override;

  bool resize_surface(ClientSize size) override;
  std::span<std::uint32_t> borrow_pixels() override;
  void present() override;

 private:
  // One of the two buffers: the image sent to the window, in the window's pixel format,
  // whose memory is a shared segment or `plain`; and, when that format is not 0x00RRGGBB
  // words without gaps, the frame as drawn, converted on the presenter's thread.
  struct Buffer {
    XImage* image = nullptr;
    XShmSegmentInfo shared{};
    bool attached = false;
    std::vector<char> plain;
    std::vector<std::uint32_t> staging;
  };

  // Made only by make_x11_presenter (make_x11_presenter.h), which hands it what it has
  // made and learnt whole, so that every field is set before the thread (the last
  // member) starts.
  friend std::unique_ptr<Presenter> make_x11_presenter(const char* display_name,
                                                       unsigned long window);
  struct Connection {
    Display* display;
    Window window;
    Visual* visual;
    int depth;
    GC gc;
    int completion_event;
    bool server_has_shm;
  };
  explicit X11Presenter(const Connection& connection);

  void copy_to_window(unsigned buffer) noexcept override;
  bool create_shared_image(Buffer& buffer, ClientSize size);
  bool create_plain_image(Buffer& buffer, ClientSize size);
  // Whether the server is asked to detach a shared image, or does so itself as the
  // connection closes right after.
  enum class ServerDetach : std::uint8_t { Ask, WithTheConnection };
  void release_buffer(Buffer& buffer, ServerDetach server_detach);
  void convert_staging(Buffer& buffer) const;
  // Reads the connection until the server reports that it has read the shared image,
  // or an error or a long silence says that it never will.
  void wait_for_completion(const Buffer& buffer, unsigned long errors_before);

  // This presenter's own connection: used on the presenter's thread during a copy, and
  // on the driver's thread only while no copy runs (after the thread's wait_until_idle).
  Display* display_;
  Window window_;
  Visual* visual_;
  int depth_;
  GC gc_;
  int completion_event_;
  bool server_has_shm_;
  ClientSize surface_size_;
  bool lends_image_ = false;
  std::array<Buffer, 2> buffers_;
  // Last, so that it is the first to go: its thread ends before anything it copies.
  PresentThread thread_;
};
