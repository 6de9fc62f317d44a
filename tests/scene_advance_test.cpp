// Scene animation on hand-made scenes: drifting, bobbing, wrapping, bouncing, and
// the visitor's entry, crossing and leaving.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "scene/scene.h"

namespace {

constexpr float WIDTH = 1920.0f;
constexpr float HEIGHT = 1080.0f;

Drifter sample_drifter() {
  Drifter drifter;
  drifter.x = 700.25f;
  drifter.y = 400.5f;
  drifter.size = 150.0f;
  drifter.vx = -21.5f;
  drifter.vy = 13.25f;
  drifter.angle = 0.125f;
  drifter.spin = -0.3f;
  drifter.bob_rate = 1.7f;
  drifter.phase = 2.2f;
  drifter.pulse_rate = 3.1f;
  drifter.pulse_depth = 0.12f;
  return drifter;
}

// A 1920 x 1080 scene with one drifter in the middle of the band, the others parked
// where nothing happens to them, and the generator of the worked 1920 x 1080 example.
Scene hand_made_scene(float scale = 1.0f) {
  Scene scene;
  scene.width = 1920;
  scene.height = 1080;
  scene.scale = scale;
  for (Drifter& drifter : scene.drifters) drifter = sample_drifter();
  scene.next_visitor_at = 56.5337f;
  scene.rng = XorShift32{0xE9D0D008u};
  return scene;
}

// A drifter that neither bobs nor drifts on a frame at t = 0 with dt = 0.
Drifter still_drifter(float x, float y) {
  Drifter drifter = sample_drifter();
  drifter.x = x;
  drifter.y = y;
  drifter.phase = 0.0f;
  return drifter;
}

TEST(SceneAdvance, FirstFrameBobsAndPulsesButDoesNotDrift) {
  Scene scene = hand_made_scene(0.75f);
  const Drifter before = scene.drifters[0];
  scene.advance(0.0f, 0.0f);
  const Drifter& after = scene.drifters[0];
  EXPECT_EQ(after.x, before.x);
  EXPECT_EQ(after.angle, before.angle);
  EXPECT_EQ(after.vy, before.vy);
  // y + sin(2.2) x 0.5 x 0.75 and sin(2.2) x 0.12 + 1, with sin(2.2) = 0.808496356.
  EXPECT_EQ(after.y, 400.803192f);
  EXPECT_NE(after.y, before.y);
  EXPECT_EQ(after.pulse, 1.09701955f);
}

TEST(SceneAdvance, MovesEveryDrifterInSinglePrecisionInTheWrittenOrder) {
  Scene scene = hand_made_scene(0.7111111f);
  const float t = 12.345f;
  const float dt = 0.016667f;
  const Drifter before = scene.drifters[5];
  scene.advance(t, dt);
  // Worked in single precision in the written order from the sample drifter:
  // x + vx dt s, y + sin(bob_rate t + phase) 0.5 s + vy dt s, angle + spin dt and
  // sin(pulse_rate t + phase) pulse_depth + 1, with s = 0.7111111.
  for (const Drifter& after : scene.drifters) {
    EXPECT_EQ(after.x, 699.995178f);
    EXPECT_EQ(after.y, 400.326263f);
    EXPECT_EQ(after.angle, 0.1199999f);
    EXPECT_EQ(after.pulse, 1.04352844f);
    EXPECT_EQ(after.vy, before.vy);
  }
}

TEST(SceneAdvance, UsesAStepAboveOneTenthAsOneTenth) {
  Scene stalled = hand_made_scene();
  Scene clamped = hand_made_scene();
  stalled.advance(30.0f, 2.5f);
  clamped.advance(30.0f, 0.1f);
  for (std::size_t i = 0; i < stalled.drifters.size(); ++i) {
    EXPECT_EQ(stalled.drifters[i].x, clamped.drifters[i].x);
    EXPECT_EQ(stalled.drifters[i].y, clamped.drifters[i].y);
    EXPECT_EQ(stalled.drifters[i].angle, clamped.drifters[i].angle);
  }
}

struct WrapCase {
  float x_before;
  float x_after;
};

TEST(SceneAdvance, WrapsAroundTheSidesDroppingTheOvershoot) {
  const float margin = 150.0f * 0.6f;
  const WrapCase cases[] = {
      {WIDTH + margin + 1.0f, -margin}, {WIDTH + margin, WIDTH + margin},
      {-margin - 1.0f, WIDTH + margin}, {-margin, -margin},
      {WIDTH + 5000.0f, -margin},
  };
  for (const auto& c : cases) {
    Scene scene = hand_made_scene();
    scene.drifters[3] = still_drifter(c.x_before, 500.0f);
    scene.advance(0.0f, 0.0f);
    EXPECT_EQ(scene.drifters[3].x, c.x_after) << c.x_before;
  }
}

TEST(SceneAdvance, WrapsADrifterThatMovesPastTheRightEdge) {
  Scene scene = hand_made_scene();
  Drifter& drifter = scene.drifters[0];
  drifter = still_drifter(WIDTH + 89.5f, 500.0f);
  drifter.vx = 30.0f;
  scene.advance(0.0f, 0.1f);
  EXPECT_EQ(drifter.x, -90.0f);
}

struct BounceCase {
  float y;
  bool turns;
};

TEST(SceneAdvance, TurnsBackOutsideTheBandWithoutCorrectingY) {
  const float margin = 150.0f * 0.6f;
  const BounceCase cases[] = {
      {margin - 1.0f, true},          {margin, false}, {HEIGHT - margin, false},
      {HEIGHT - margin + 1.0f, true}, {-400.0f, true},
  };
  for (const auto& c : cases) {
    Scene scene = hand_made_scene();
    scene.drifters[7] = still_drifter(900.0f, c.y);
    scene.advance(0.0f, 0.0f);
    EXPECT_EQ(scene.drifters[7].y, c.y);
    EXPECT_EQ(scene.drifters[7].vy, c.turns ? -13.25f : 13.25f) << c.y;
    // Still outside on the next frame: it turns again, whatever its sign.
    scene.advance(0.0f, 0.0f);
    EXPECT_EQ(scene.drifters[7].vy, 13.25f) << c.y;
  }
}

TEST(SceneVisitor, EntersAtTheWorkedExampleTime) {
  Scene early = hand_made_scene();
  early.advance(std::nextafter(56.5337f, 0.0f), 0.016667f);
  EXPECT_FALSE(early.visitor.has_value());
  EXPECT_EQ(early.rng.state, 0xE9D0D008u);

  Scene scene = hand_made_scene();
  scene.advance(56.5337f, 0.016667f);
  ASSERT_TRUE(scene.visitor.has_value());
  const Drifter visitor = *scene.visitor;
  EXPECT_EQ(visitor.kind, 0u);
  EXPECT_EQ(visitor.size, 76.28229f);
  EXPECT_EQ(visitor.x, -76.28229f);
  EXPECT_EQ(visitor.y, 386.99182f);
  EXPECT_EQ(visitor.vx, 43.06276f);
  EXPECT_EQ(visitor.vy, 1.6299086f);
  EXPECT_EQ(visitor.angle, 0.07860394f);
  EXPECT_EQ(visitor.spin, 0.23209813f);
  EXPECT_EQ(visitor.bob_rate, 1.7454844f);
  EXPECT_EQ(visitor.phase, 3.615042f);
  EXPECT_EQ(visitor.pulse, 1.0f);
  EXPECT_EQ(visitor.pulse_rate, 3.5697293f);
  EXPECT_EQ(visitor.pulse_depth, 0.10024895f);
  EXPECT_EQ(scene.rng.state, 0x40CBF051u);
  EXPECT_EQ(scene.next_visitor_at, 56.5337f);

  // From the next frame on it moves like a drifter with a smaller bobbing factor.
  const float t = 56.6f;
  scene.advance(t, 0.05f);
  const Drifter& moved = *scene.visitor;
  // x + vx dt and y + sin(bob_rate t + phase) 0.4 + vy dt from the entry values above.
  EXPECT_EQ(moved.x, -74.1291504f);
  EXPECT_EQ(moved.y, 387.454529f);
  EXPECT_EQ(scene.rng.state, 0x40CBF051u);
}

TEST(SceneVisitor, EntersAtTheLeftWhenTheSideDrawIsExactlyOneHalf) {
  struct SideCase {
    std::uint32_t state;  // its next output decides the side
    bool from_right;
  };
  const SideCase cases[] = {
      {0x88004000u, false},  // output 0x80000000: exactly 0.5
      {0xD66CBCE7u, true},   // output 0x7FFFFFFF: just below 0.5
  };
  for (const auto& c : cases) {
    Scene scene = hand_made_scene(0.5f);
    scene.rng = XorShift32{c.state};
    scene.next_visitor_at = 20.0f;
    scene.advance(20.0f, 0.0f);
    ASSERT_TRUE(scene.visitor.has_value());
    const Drifter& visitor = *scene.visitor;
    EXPECT_GE(visitor.size, 32.0f);
    EXPECT_LT(visitor.size, 46.0f);
    EXPECT_EQ(visitor.x, c.from_right ? WIDTH + visitor.size : -visitor.size);
    EXPECT_EQ(visitor.vx > 0.0f, !c.from_right);
    EXPECT_GE(std::fabs(visitor.vx), 26.0f);
    EXPECT_LT(std::fabs(visitor.vx), 44.0f);
  }
}

TEST(SceneVisitor, LeavesPastEitherSideWithOneDrawAndComesBackMinutesLater) {
  const float t = 140.0f;
  const float size = 80.0f;
  const float leaving_x[] = {-(size * 1.2f) - 0.5f, size * 1.2f + WIDTH + 0.5f};
  for (const float x : leaving_x) {
    Scene scene = hand_made_scene();
    Drifter visitor = still_drifter(x, 500.0f);
    visitor.size = size;
    visitor.vx = 0.0f;
    scene.visitor = visitor;
    scene.advance(t, 0.0f);
    EXPECT_FALSE(scene.visitor.has_value()) << x;

    XorShift32 expected{0xE9D0D008u};
    const float r = expected.next_unit();
    EXPECT_EQ(scene.rng.state, expected.state);
    EXPECT_EQ(scene.next_visitor_at, r * 120.0f + 120.0f + t);
    EXPECT_GE(scene.next_visitor_at, t + 120.0f);
    EXPECT_LT(scene.next_visitor_at, t + 240.0f);

    scene.advance(scene.next_visitor_at, 0.0f);
    EXPECT_TRUE(scene.visitor.has_value());
  }
}

TEST(SceneVisitor, StaysWhileInsideTheSidesEvenAboveOrBelowTheWindow) {
  const float size = 80.0f;
  const float staying[][2] = {
      {-(size * 1.2f), 500.0f},
      {size * 1.2f + WIDTH, 500.0f},
      {900.0f, -2000.0f},
      {900.0f, HEIGHT + 2000.0f},
  };
  for (const auto& position : staying) {
    Scene scene = hand_made_scene();
    Drifter visitor = still_drifter(position[0], position[1]);
    visitor.size = size;
    visitor.vx = 0.0f;
    visitor.vy = 5.0f;
    scene.visitor = visitor;
    scene.advance(500.0f, 0.0f);
    ASSERT_TRUE(scene.visitor.has_value()) << position[0] << ", " << position[1];
    EXPECT_EQ(scene.visitor->vy, 5.0f);
    EXPECT_EQ(scene.rng.state, 0xE9D0D008u);
  }
}

}  // namespace
