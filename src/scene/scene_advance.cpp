// Scene animation: the drifters drift, bob, turn, pulse, wrap and bounce, and the
// visitor enters now and then, crosses the window and leaves.
#include <algorithm>

#include "base/sine_cosine.h"
#include "scene/draw_spans.h"
#include "scene/frame_clock.h"
#include "scene/scene.h"

namespace {

// The bobbing term is added once per frame, not scaled by dt, so it moves y even on
// a frame with no time step.
void move(Drifter& drifter, float t, float dt, float scale, float bob_factor) {
  drifter.x = drifter.x + drifter.vx * dt * scale;
  drifter.y = drifter.y + sine(drifter.bob_rate * t + drifter.phase) * bob_factor * scale +
              drifter.vy * dt * scale;
  drifter.angle = drifter.angle + drifter.spin * dt;
  drifter.pulse = sine(drifter.pulse_rate * t + drifter.phase) * drifter.pulse_depth + 1.0f;
}

// Wraps around the sides, dropping the overshoot; turns back vertically without
// correcting y, so a drifter outside the band flips vy every frame until it is back.
void wrap_and_bounce(Drifter& drifter, float width, float height) {
  const float margin = drifter.size * 0.6f;
  if (drifter.x > width + margin) {
    drifter.x = -margin;
  } else if (drifter.x < -margin) {
    drifter.x = width + margin;
  }
  if (drifter.y < margin || drifter.y > height - margin) drifter.vy = -drifter.vy;
}

// Eleven draws, one per statement, in this order.
Drifter enter_visitor(float width, float height, float scale, XorShift32& rng) {
  Drifter visitor;
  visitor.kind = 0;
  const bool from_right = rng.next_unit() < 0.5f;
  visitor.size = scale * rng.next_in_span(64.0f, 28.0f);
  visitor.y = rng.next_unit() * (height * 0.85f - 0.15f * height) + 0.15f * height;
  const float speed = rng.next_in_span(26.0f, 18.0f);
  visitor.vy = rng.next_in_span(-6.0f, 12.0f);
  visitor.angle = rng.next_in_span(-0.2f, 0.4f);
  visitor.spin = rng.next_in_span(-0.35f, 0.7f);
  visitor.bob_rate = rng.next_in_span(0.5f, 1.7f);
  visitor.phase = rng.next_unit() * PHASE_SPAN;
  visitor.pulse = 1.0f;
  visitor.pulse_rate = rng.next_in_span(1.6f, PULSE_RATE_SPAN);
  visitor.pulse_depth = rng.next_in_span(0.08f, 0.08f);
  visitor.x = from_right ? width + visitor.size : -visitor.size;
  visitor.vx = from_right ? -speed : speed;
  return visitor;
}

}  // namespace

void Scene::advance(float t, float dt) {
  // The frame driver already clamps; a caller that does not still gets a scene that
  // slows down after a stall instead of jumping.
  const float step = std::min(dt, MAX_DT);
  const auto width_px = static_cast<float>(width);
  const auto height_px = static_cast<float>(height);

  for (Drifter& drifter : drifters) {
    move(drifter, t, step, scale, 0.5f);
    wrap_and_bounce(drifter, width_px, height_px);
  }

  if (visitor) {
    move(*visitor, t, step, scale, 0.4f);
    const float leave_margin = visitor->size * 1.2f;
    if (!(visitor->x < -leave_margin || visitor->x > leave_margin + width_px)) return;
    visitor.reset();
    next_visitor_at = rng.next_in_span(120.0f, 120.0f) + t;
  }

  if (t >= next_visitor_at) visitor = enter_visitor(width_px, height_px, scale, rng);
}
