// Everything animated and drawn for one window size: the prepared pictures, the
// drifters and the visitor, the stars and sparkles, the sky layer and the generator.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "base/colour.h"
#include "scene/xorshift32.h"
#include "sprites/prepare_sprite.h"
#include "sprites/scene_pictures.h"
#include "sprites/sprite_image.h"

struct Drifter {
  std::uint64_t kind = 0;  // index into Scene::images; 0 (unused) for the visitor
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

struct Scene {
  std::uint64_t width = 0;
  std::uint64_t height = 0;
  float scale = 0.0f;  // height / 1080: ref-px to px
  std::uint32_t sprite_size = 0;
  std::uint32_t visitor_size = 0;
  std::array<SpriteImage, 8> images;
  SpriteImage visitor_image;
  std::array<Drifter, 16> drifters{};
  std::optional<Drifter> visitor;
  float next_visitor_at = 0.0f;
  std::array<Star, 14> stars{};
  std::array<Sparkle, 22> sparkles{};
  std::vector<std::uint32_t> sky;  // sky_width * sky_height cells, 0x00RRGGBB
  std::uint64_t sky_width = 1;
  std::uint64_t sky_height = 1;
  float sky_refreshed_at = 0.0f;
  XorShift32 rng;

  // Builds for a client of width x height (both at least 1), seeded from the wall clock.
  static Scene build(std::uint32_t width, std::uint32_t height);
  // The same, preparing the pictures in working memory that the caller keeps from one
  // build to the next, so that a rebuild touches no fresh pages for it, and on the
  // threads of the workers' pool if they have one (the pictures come out the same).
  static Scene build(std::uint32_t width, std::uint32_t height, SpriteScratch& scratch);
  static Scene build(std::uint32_t width, std::uint32_t height, PictureWorkers workers);
  // The same with the clock reading replaced by the given clock_bits.
  static Scene build_with_clock_bits(std::uint32_t width, std::uint32_t height,
                                     std::uint32_t clock_bits, PictureWorkers workers = {});
  // The same from a raw seed (see scene_seed.h).
  static Scene build_from_raw_seed(std::uint32_t width, std::uint32_t height,
                                   std::uint32_t raw_seed, PictureWorkers workers = {});

  // Moves the scene on by one frame at frame-clock time t with step dt (at most 0.1).
  void advance(float t, float dt);
};
