// The presenter of the SDL2 window where the X11 presenter cannot be had (SDL on another
// video driver, or that presenter refused): frames go through SDL's window surface, lent
// directly when it is already 0x00RRGGBB without gaps between rows, else drawn into a
// buffer of their own and converted on present.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "app/presenter.h"

class SdlSurfacePresenter final : public Presenter {
 public:
  // The presenter of `window`, or null if SDL gives the window no surface.
  static std::unique_ptr<SdlSurfacePresenter> create(SDL_Window* window);
  explicit SdlSurfacePresenter(SDL_Window* window) : window_(window) {}

  bool resize_surface(ClientSize size) override;
  std::span<std::uint32_t> borrow_pixels() override;
  void present() override;

 private:
  SDL_Window* window_;
  SDL_Surface* window_surface_ = nullptr;  // owned by the window, valid until it resizes
  ClientSize surface_size_;
  bool lends_window_surface_ = false;
  std::vector<std::uint32_t> staging_;
};
