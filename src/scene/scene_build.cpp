// Scene construction: sizes, the nine prepared pictures and the 417 draws that place
// the drifters, stars, sparkles and the first visitor time.
#include <algorithm>
#include <limits>

#include "base/rounding.h"
#include "scene/draw_spans.h"
#include "scene/scene.h"
#include "scene/scene_seed.h"
#include "sprites/scene_pictures.h"

namespace {

// Each statement below is one draw; keeping them in separate statements fixes their
// order, which decides which number feeds which field.
Drifter place_drifter(std::uint64_t index, float width, float height, float scale,
                      XorShift32& rng) {
  Drifter drifter;
  drifter.kind = index & 7u;
  drifter.x = rng.next_unit() * width;
  drifter.y = rng.next_unit() * (0.85f * height) + 0.08f * height;
  drifter.size = rng.next_range(90.0f, 110.0f) * scale;
  drifter.vx = rng.next_range(34.0f, 6.0f);
  drifter.vx = rng.next_signed(drifter.vx);
  drifter.vy = rng.next_range(20.0f, 4.0f);
  drifter.vy = rng.next_signed(drifter.vy);
  drifter.angle = rng.next_range(0.6f, -0.3f);
  drifter.spin = rng.next_range(0.7f, -0.35f);
  drifter.bob_rate = rng.next_range(2.2f, 0.5f);
  drifter.phase = rng.next_unit() * PHASE_SPAN;
  drifter.pulse = 1.0f;
  drifter.pulse_rate = rng.next_range(PULSE_RATE_SPAN, 1.6f);
  drifter.pulse_depth = rng.next_range(0.08f, 0.08f);
  return drifter;
}

Star place_star(float width, float height, float scale, XorShift32& rng) {
  Star star;
  star.x = rng.next_unit() * width;
  star.y = rng.next_unit() * height;
  star.size = rng.next_range(10.0f, 6.0f) * scale;
  star.twinkle_rate = rng.next_range(1.2f, 0.7f);
  star.spin_rate = rng.next_range(0.8f, -0.4f);
  star.phase = rng.next_unit() * PHASE_SPAN;
  star.colour = StarColours[rng.next_pick_of_four()];
  return star;
}

Sparkle place_sparkle(float width, float height, float scale, XorShift32& rng) {
  Sparkle sparkle;
  sparkle.x = rng.next_unit() * width;
  sparkle.y = rng.next_unit() * height;
  sparkle.radius = rng.next_range(5.0f, 2.0f) * scale;
  sparkle.twinkle_rate = rng.next_range(2.5f, 1.5f);
  sparkle.phase = rng.next_unit() * PHASE_SPAN;
  return sparkle;
}

// Halves away from zero, then raised to the floor; the values are far below 2^32.
std::uint32_t rounded_size_px(float size_px, std::uint32_t minimum_px) {
  const auto rounded = static_cast<std::uint32_t>(round_half_away_from_zero(size_px));
  return std::max(rounded, minimum_px);
}

Scene build_scene(std::uint32_t width, std::uint32_t height, std::uint32_t raw_seed,
                  PictureWorkers workers) {
  Scene scene;
  XorShift32 rng = XorShift32::from_raw_seed(raw_seed);
  const auto width_px = static_cast<float>(width);
  const auto height_px = static_cast<float>(height);

  scene.width = width;
  scene.height = height;
  scene.scale = height_px / 1080.0f;
  scene.sprite_size = rounded_size_px(220.0f * scene.scale, 96);

  scene.visitor_size = rounded_size_px(static_cast<float>(scene.sprite_size) * 0.45f, 48);
  prepare_scene_pictures(scene.sprite_size, scene.visitor_size, workers, scene.images,
                         scene.visitor_image);

  scene.sky_width = std::max<std::uint64_t>(width / 4, 1);
  scene.sky_height = std::max<std::uint64_t>(height / 4, 1);
  scene.sky.assign(scene.sky_width * scene.sky_height, 0u);

  for (std::size_t i = 0; i < scene.drifters.size(); ++i) {
    scene.drifters[i] = place_drifter(i, width_px, height_px, scene.scale, rng);
  }
  for (Star& star : scene.stars) star = place_star(width_px, height_px, scene.scale, rng);
  for (Sparkle& sparkle : scene.sparkles) {
    sparkle = place_sparkle(width_px, height_px, scene.scale, rng);
  }
  scene.next_visitor_at = rng.next_range(40.0f, 20.0f);

  scene.visitor.reset();
  // The lowest finite single, so that the first frame refreshes the sky.
  scene.sky_refreshed_at = std::numeric_limits<float>::lowest();
  scene.rng = rng;
  return scene;
}

}  // namespace

Scene Scene::build(std::uint32_t width, std::uint32_t height) {
  return build(width, height, PictureWorkers{});
}

Scene Scene::build(std::uint32_t width, std::uint32_t height, SpriteScratch& scratch) {
  return build(width, height, PictureWorkers{nullptr, {&scratch, 1}});
}

Scene Scene::build(std::uint32_t width, std::uint32_t height, PictureWorkers workers) {
  return build_scene(width, height, scene_seed(width, height), workers);
}

Scene Scene::build_with_clock_bits(std::uint32_t width, std::uint32_t height,
                                   std::uint32_t clock_bits, PictureWorkers workers) {
  return build_from_raw_seed(width, height, raw_scene_seed(width, height, clock_bits), workers);
}

Scene Scene::build_from_raw_seed(std::uint32_t width, std::uint32_t height, std::uint32_t raw_seed,
                                 PictureWorkers workers) {
  return build_scene(width, height, raw_seed, workers);
}
