// Frames through SDL's window surface.
#include "platform/sdl/sdl_surface_presenter.h"

#include <algorithm>

// Puts frames on the window by one of two paths, chosen in resize_surface: the caller draws
// straight into SDL's surface, or into staging_, which present converts and copies across.
// resize_surface must have succeeded before present, because it fetches the surface pointer that
// present uses. A later resize can switch the path in either direction.
std::unique_ptr<SdlSurfacePresenter> SdlSurfacePresenter::create(SDL_Window* window) {
  if (SDL_GetWindowSurface(window) == nullptr) return nullptr;
  return std::make_unique<SdlSurfacePresenter>(window);
}

bool SdlSurfacePresenter::resize_surface(ClientSize size) {
  // A resized window replaces its surface; SDL hands out the current one.
  window_surface_ = SDL_GetWindowSurface(window_);
  if (window_surface_ == nullptr) return false;
  const auto& surface = *window_surface_;
  // Lending needs an exact fit, since borrow_pixels hands out one unbroken run of width * height
  // pixels and takes no lock: at width 1920 the pitch must be 7680 bytes.
  const bool lendable =
      static_cast<std::uint32_t>(surface.w) == size.width &&
      static_cast<std::uint32_t>(surface.h) == size.height &&
      surface.format->format == SDL_PIXELFORMAT_RGB888 &&
      static_cast<std::uint64_t>(surface.pitch) == std::uint64_t{size.width} * 4 &&
      !SDL_MUSTLOCK(window_surface_);
  if (size != surface_size_ || lendable != lends_window_surface_) {
    staging_ = lendable ? std::vector<std::uint32_t>{}
                        : std::vector<std::uint32_t>(std::size_t{size.width} * size.height);
    surface_size_ = size;
    lends_window_surface_ = lendable;
  }
  return true;
}

std::span<std::uint32_t> SdlSurfacePresenter::borrow_pixels() {
  if (!lends_window_surface_) return staging_;
  return {static_cast<std::uint32_t*>(window_surface_->pixels),
          std::size_t{surface_size_.width} * surface_size_.height};
}

void SdlSurfacePresenter::present() {
  if (!lends_window_surface_) {
    SDL_Surface* surface = window_surface_;
    // Copies just the overlap where the sizes differ: a 1920 x 1080 buffer on a 1280 x 720 surface
    // shows its top left part.
    const int width = std::min(surface->w, static_cast<int>(surface_size_.width));
    const int height = std::min(surface->h, static_cast<int>(surface_size_.height));
    if (SDL_LockSurface(surface) != 0) return;
    SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_RGB888, staging_.data(),
                      static_cast<int>(surface_size_.width) * 4, surface->format->format,
                      surface->pixels, surface->pitch);
    SDL_UnlockSurface(surface);
  }
  SDL_UpdateWindowSurface(window_);
}
