// Scene construction: sizes and the 417 draws that place the drifters, stars, sparkles
// and the first visitor time.
#include <algorithm>

#include "base/blend.h"
#include "base/rounding.h"
#include "scene/draw_spans.h"
#include "scene/scene.h"
#include "scene/scene_seed.h"

namespace {

// Each statement below is one draw; keeping them in separate statements fixes their
// order, which decides which number feeds which field.
Drifter place_drifter(std::uint64_t index, float width, float height, float scale,
                      XorShift32& rng) {
  Drifter drifter;
  // The low three bits make the kinds cycle through 0 to 7, so index 8 is kind 0 again; no draw is
  // spent on it.
  drifter.kind = index & 7u;
  drifter.x = rng.next_unit() * width;
  // Keeps y between 0.08 and 0.93 of the height: 86.4 to 1004.4 for a height of 1080.
  drifter.y = rng.next_unit() * (0.85f * height) + 0.08f * height;
  drifter.size = rng.next_in_span(110.0f, 90.0f) * scale;
  drifter.vx = rng.next_in_span(6.0f, 34.0f);
  // The first draw gave a speed in [6, 40) and this second one gives only its sign, so vx is never
  // between -6 and 6. vy is formed the same way from [4, 24).
  drifter.vx = rng.next_signed(drifter.vx);
  drifter.vy = rng.next_in_span(4.0f, 20.0f);
  drifter.vy = rng.next_signed(drifter.vy);
  drifter.angle = rng.next_in_span(-0.3f, 0.6f);
  drifter.spin = rng.next_in_span(-0.35f, 0.7f);
  drifter.bob_rate = rng.next_in_span(0.5f, 2.2f);
  drifter.phase = rng.next_unit() * PHASE_SPAN;
  drifter.pulse = 1.0f;
  drifter.pulse_rate = rng.next_in_span(1.6f, PULSE_RATE_SPAN);
  drifter.pulse_depth = rng.next_in_span(0.08f, 0.08f);
  return drifter;
}

Star place_star(float width, float height, float scale, XorShift32& rng) {
  Star star;
  star.x = rng.next_unit() * width;
  star.y = rng.next_unit() * height;
  star.size = rng.next_in_span(6.0f, 10.0f) * scale;
  star.twinkle_rate = rng.next_in_span(0.7f, 1.2f);
  star.spin_rate = rng.next_in_span(-0.4f, 0.8f);
  star.phase = rng.next_unit() * PHASE_SPAN;
  star.colour = StarColours[rng.next_pick_of_four()];
  return star;
}

Sparkle place_sparkle(float width, float height, float scale, XorShift32& rng) {
  Sparkle sparkle;
  sparkle.x = rng.next_unit() * width;
  sparkle.y = rng.next_unit() * height;
  sparkle.radius = rng.next_in_span(2.0f, 5.0f) * scale;
  sparkle.twinkle_rate = rng.next_in_span(1.5f, 2.5f);
  sparkle.phase = rng.next_unit() * PHASE_SPAN;
  return sparkle;
}

// Halves away from zero, then raised to the floor; saturated, so that no height can
// make the conversion undefined.
std::uint32_t rounded_size_px(float size_px, std::uint32_t minimum_px) {
  // The floor is applied last, so it also holds for a height of 0.
  return std::max(saturating_uint32(round_half_away_from_zero(size_px)), minimum_px);
}

}  // namespace

PictureSizes picture_sizes_for_height(std::uint32_t height) {
  const float scale = static_cast<float>(height) / 1080.0f;
  const std::uint32_t sprite = rounded_size_px(220.0f * scale, 96);
  // Taken from the sprite size after its rounding and floor, not from the height. A height of 1080
  // gives 220 and 99; a height of 270 gives 55, raised to 96, then 43, raised to 48.
  return {sprite, rounded_size_px(static_cast<float>(sprite) * 0.45f, 48)};
}

Scene Scene::build(std::uint32_t width, std::uint32_t height, std::uint32_t clock_bits) {
  Scene scene;
  XorShift32 rng = XorShift32::from_raw_seed(raw_scene_seed(width, height, clock_bits));
  const auto width_px = static_cast<float>(width);
  const auto height_px = static_cast<float>(height);

  scene.width = width;
  scene.height = height;
  scene.scale = height_px / 1080.0f;

  // The loops share one generator, so swapping them, or changing how many draws one element takes,
  // alters everything placed afterwards.
  for (std::size_t i = 0; i < scene.drifters.size(); ++i) {
    scene.drifters[i] = place_drifter(i, width_px, height_px, scene.scale, rng);
  }
  for (Star& star : scene.stars) star = place_star(width_px, height_px, scene.scale, rng);
  for (Sparkle& sparkle : scene.sparkles) {
    sparkle = place_sparkle(width_px, height_px, scene.scale, rng);
  }
  // The last draw of the build, a time in [20, 60).
  scene.next_visitor_at = rng.next_in_span(20.0f, 40.0f);
  // Copied only after the last draw, so that draws made from the scene's generator continue the
  // sequence instead of repeating numbers already used above.
  scene.rng = rng;
  return scene;
}
