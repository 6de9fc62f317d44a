// The animation of one window size: the drifters and the visitor, the stars and
// sparkles, and the generator that places them. The pictures they are drawn with
// (sprites/scene_pictures.h) and the sky layer that drawing keeps (raster/sky.h) are
// records of their own.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "base/colour.h"
#include "scene/xorshift32.h"

struct Drifter {
  std::uint64_t kind = 0;  // row of the sprite table; 0 (unused) for the visitor
  float x = 0.0f;          // centre, px
  float y = 0.0f;
  float size = 0.0f;  // drawn content width at pulse 1, px
  float vx = 0.0f;    // ref-px per second
  float vy = 0.0f;
  float angle = 0.0f;  // radians
  float spin = 0.0f;   // radians per second
  float bob_rate = 0.0f;
  float phase = 0.0f;
  float pulse = 1.0f;
  float pulse_rate = 0.0f;
  float pulse_depth = 0.0f;
};

struct Star {
  float x = 0.0f;
  float y = 0.0f;
  float size = 0.0f;  // outer radius before breathing, px
  float twinkle_rate = 0.0f;
  float spin_rate = 0.0f;
  float phase = 0.0f;
  Colour colour;
};

// The four star tints, picked by a draw of four.
inline constexpr std::array<Colour, 4> StarColours{{
    {255.0f, 214.0f, 232.0f},
    {255.0f, 247.0f, 173.0f},
    {179.0f, 240.0f, 255.0f},
    {232.0f, 179.0f, 240.0f},
}};

struct Sparkle {
  float x = 0.0f;
  float y = 0.0f;
  float radius = 0.0f;
  float twinkle_rate = 0.0f;
  float phase = 0.0f;
};

// The widths, px, that a scene prepares its pictures at: they depend on nothing but its
// height.
struct PictureSizes {
  std::uint32_t sprite = 0;
  std::uint32_t visitor = 0;
  friend bool operator==(const PictureSizes&, const PictureSizes&) = default;
};
PictureSizes picture_sizes_for_height(std::uint32_t height);

struct Scene {
  std::uint64_t width = 0;
  std::uint64_t height = 0;
  float scale = 0.0f;  // height / 1080: ref-px to px
  std::array<Drifter, 16> drifters{};
  std::optional<Drifter> visitor;
  float next_visitor_at = 0.0f;
  std::array<Star, 14> stars{};
  std::array<Sparkle, 22> sparkles{};
  XorShift32 rng;

  // Builds for a client of width x height (both at least 1), seeded from the size and
  // the clock bits (see scene_seed.h: the running program reads them from the wall
  // clock, the still tool and the tests choose them).
  static Scene build(std::uint32_t width, std::uint32_t height, std::uint32_t clock_bits);

  // Moves the scene on by one frame at frame-clock time t with step dt (at most 0.1).
  void advance(float t, float dt);
};
