// Test helper: whether a window on the screen shows the scene's sky, decided from what
// every frame guarantees whatever the seed, not from how light the window looks on
// average (a dark picture drifting through can pull any mean down).
//
// The sky is computed one cell per 4 x 4 block of the frame and enlarged without
// filtering, so wherever nothing is drawn over it a block aligned with the frame's
// top-left corner holds 16 equal pixels, of a colour of the gradient darkened by at
// most the vignette's 0.78. The glows, stars, pictures and their shadows of a frame
// cover well under three quarters of a window of any usual shape, so a frame of the
// scene shows many such blocks; a black background, another program's window or a
// frame of a test pattern shows none. Whether the frames keep coming is another check
// (a region that keeps changing): a frame left on the screen still shows the sky.
//
// Prints how many of the window's whole blocks hold the sky. Exit status 0 when at least
// one in fifty do, 1 when fewer do, 2 on wrong arguments or without a display.
// Usage: scene-probe WIDTHxHEIGHT+X+Y   (the window the frame fills, on the root window)
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "screen_region.h"

namespace {

struct Stop {
  float position;
  float red, green, blue;
};

// The sky gradient's stops, from its centre to its edge.
constexpr std::array<Stop, 4> SKY_STOPS = {{
    {0.0f, 255.0f, 179.0f, 217.0f},
    {0.4f, 232.0f, 179.0f, 240.0f},
    {0.75f, 179.0f, 223.0f, 255.0f},
    {1.0f, 140.0f, 200.0f, 252.0f},
}};
constexpr float DARKEST_VIGNETTE = 0.78f;

// Every colour a sky cell can take, as one bit per 0xRRGGBB: the gradient sampled
// finely enough (its steepest channel moves 0.04 of a step per sample, the vignette
// 0.06) that a colour the renderer makes is at most one step from a sampled one in
// each channel.
class SkyColours {
 public:
  SkyColours() : bits_(std::size_t{1} << 18) {
    constexpr int GRADIENT_SAMPLES = 4096;
    constexpr int VIGNETTE_SAMPLES = 1024;
    for (int i = 0; i <= GRADIENT_SAMPLES; ++i) {
      const float s = static_cast<float>(i) / GRADIENT_SAMPLES;
      std::size_t stop = 1;
      while (stop < SKY_STOPS.size() - 1 && SKY_STOPS[stop].position < s) ++stop;
      const Stop& low = SKY_STOPS[stop - 1];
      const Stop& high = SKY_STOPS[stop];
      const float f = (s - low.position) / (high.position - low.position);
      const float red = (high.red - low.red) * f + low.red;
      const float green = (high.green - low.green) * f + low.green;
      const float blue = (high.blue - low.blue) * f + low.blue;
      for (int j = 0; j <= VIGNETTE_SAMPLES; ++j) {
        const float v =
            DARKEST_VIGNETTE + (1.0f - DARKEST_VIGNETTE) * static_cast<float>(j) / VIGNETTE_SAMPLES;
        mark(channel(red * v), channel(green * v), channel(blue * v));
      }
    }
  }

  // Within one step in each channel of a colour the sky can take.
  bool near(std::uint32_t pixel) const {
    const int red = static_cast<int>((pixel >> 16) & 0xFF);
    const int green = static_cast<int>((pixel >> 8) & 0xFF);
    const int blue = static_cast<int>(pixel & 0xFF);
    for (int dr = -1; dr <= 1; ++dr) {
      for (int dg = -1; dg <= 1; ++dg) {
        for (int db = -1; db <= 1; ++db) {
          if (holds(red + dr, green + dg, blue + db)) return true;
        }
      }
    }
    return false;
  }

 private:
  static int channel(float value) {
    return static_cast<int>(std::fmin(std::fmax(value, 0.0f), 255.0f));
  }
  static std::size_t index(int red, int green, int blue) {
    return (static_cast<std::size_t>(red) << 16) | (static_cast<std::size_t>(green) << 8) |
           static_cast<std::size_t>(blue);
  }
  void mark(int red, int green, int blue) {
    const std::size_t i = index(red, green, blue);
    bits_[i / 64] |= std::uint64_t{1} << (i % 64);
  }
  bool holds(int red, int green, int blue) const {
    if (red < 0 || red > 255 || green < 0 || green > 255 || blue < 0 || blue > 255) return false;
    const std::size_t i = index(red, green, blue);
    return ((bits_[i / 64] >> (i % 64)) & 1) != 0;
  }

  std::vector<std::uint64_t> bits_;
};

}  // namespace

int main(int argc, char** argv) {
  ScreenArea window;
  if (argc != 2 || !parse_screen_area(argv[1], window)) {
    std::fputs("usage: scene-probe WIDTHxHEIGHT+X+Y\n", stderr);
    return 2;
  }
  Display* display = open_display_patiently();
  if (display == nullptr) return 2;
  const std::vector<std::uint32_t> pixels = read_region(display, window);
  XCloseDisplay(display);
  if (pixels.empty()) {
    std::puts("the region could not be read");
    return 1;
  }
  const SkyColours sky;
  const unsigned blocks_across = window.width / 4;
  const unsigned blocks_down = window.height / 4;
  unsigned sky_blocks = 0;
  for (unsigned by = 0; by < blocks_down; ++by) {
    for (unsigned bx = 0; bx < blocks_across; ++bx) {
      const std::size_t corner = static_cast<std::size_t>(by) * 4 * window.width + bx * 4;
      const std::uint32_t colour = pixels[corner];
      bool uniform = true;
      for (unsigned y = 0; y < 4 && uniform; ++y) {
        for (unsigned x = 0; x < 4 && uniform; ++x) {
          uniform = pixels[corner + static_cast<std::size_t>(y) * window.width + x] == colour;
        }
      }
      if (uniform && sky.near(colour)) ++sky_blocks;
    }
  }
  const unsigned blocks = blocks_across * blocks_down;
  std::printf("sky in %u of %u blocks\n", sky_blocks, blocks);
  return sky_blocks > 0 && sky_blocks * 50 >= blocks ? 0 : 1;
}
