// A long run of the core through the program's own loop with a fake backend: 100 000
// frames at small, changing client sizes with ignored input mixed in. Memory must not
// grow once a size has settled, and the scene must be rebuilt exactly when the size
// changes.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "app/app_state.h"
#include "fake_shell.h"
#include "replaced_allocator.h"
#include "scene/xorshift32.h"
#include "seen_scene.h"

namespace {

constexpr std::int64_t MS = 1'000'000;

struct Phase {
  ClientSize size;
  int frames;
  // No platform holds this size: its frames are skipped, and the scene left as it was.
  bool refused = false;
};

// Mostly tiny clients, so that 100 000 frames stay cheap; a few large ones briefly.
constexpr std::array<Phase, 19> SCHEDULE = {{
    {{16, 9}, 15000},
    {{0, 0}, 3000},
    {{16, 9}, 5000},
    {{1, 1}, 15000},
    {{48, 20}, 3000},
    {{1, 4000}, 60},
    {{8, 8}, 10000},
    {{0, 25}, 2000},
    {{300, 200}, 60},
    {{2'147'483'648u, 1}, 1000, true},
    {{9, 16}, 8000},
    {{64, 1}, 10000},
    {{25, 0}, 2000},
    {{64, 1}, 5000},
    {{1, 4'294'967'295u}, 1000, true},
    {{32, 18}, 3000},
    {{0, 0}, 1000},
    {{1, 2}, 12000},
    {{12, 7}, 3880},
}};

constexpr int frames_in(const std::array<Phase, 19>& schedule) {
  int total = 0;
  for (const Phase& phase : schedule) total += phase.frames;
  return total;
}
static_assert(frames_in(SCHEDULE) == 100'000, "the run is as long as its name says");

// Input that must leave the run going: the exit rules see it, nothing exits.
Event ignored_event(XorShift32& rng) {
  switch (rng.next_u32() % 9) {
    case 0:
      return event_of(EventKind::MouseWheel, false, 0.0, 120.0);
    case 1:
      return event_of(EventKind::FocusChanged, true);
    case 2:
      return event_of(EventKind::Resized, false, 640.0, 480.0);
    case 3:
      return event_of(EventKind::Key, false);
    case 4:
      return event_of(EventKind::OtherWindowEvent);
    case 5:
      return event_of(EventKind::OtherDeviceEvent, true, 50.0, 50.0);
    case 6:
      return event_of(EventKind::OtherNotification);
    case 7:
      return event_of(EventKind::CursorMoved, false, 10.0 + rng.next_u32() % 4, 10.0);
    default:
      return event_of(EventKind::RawMouseMotion, false, 0.0, 0.0);
  }
}

TEST(LongRun, HundredThousandFramesWithoutGrowthAndWithRebuildsOnlyOnSizeChanges) {
  FakeLoopShell shell;
  FakeClock clock;
  AppState state{TEST_THREADS};
  XorShift32 rng{0x5eed1234u};
  shell.start(state, clock);
  shell.messages.reserve(1);
  shell.messages.push_back(event_of(EventKind::CursorMoved, false, 10.0, 10.0));

  ClientSize built_for{};
  int builds = 0;
  std::optional<std::uint32_t> seen;  // the mark on the latest scene counted
  int expected_builds = 0;
  for (const Phase& phase : SCHEDULE) {
    shell.size = phase.size;
    const bool drawable = phase.size.width != 0 && phase.size.height != 0 && !phase.refused;
    if (drawable && phase.size != built_for) {
      ++expected_builds;
      built_for = phase.size;
    }
    const int presents_before = shell.presents;
    const auto last_frame_before = state.last_frame_ns;
    std::int64_t settled_bytes = 0;

    for (int frame = 0; frame < phase.frames; ++frame) {
      // Mostly on time, sometimes late, now and then a long stall.
      const std::uint32_t lateness = rng.next_u32() % 100;
      clock.time_ns = *state.next_frame_ns + (lateness < 90 ? 0 : lateness < 99 ? 5 * MS : 70 * MS);
      shell.messages.push_back(ignored_event(rng));
      const auto deadline_before = state.next_frame_ns;
      shell.turn();
      ASSERT_NE(state.next_frame_ns, deadline_before) << "no frame fell due";

      if (drawable && state.window_scene->clock_bits != seen) {
        ++builds;
        seen = mark_as_seen(*state.window_scene);
      }
      if (frame == 1) settled_bytes = live_bytes.load();
      if (frame > 1) {
        ASSERT_LE(live_bytes.load(), settled_bytes)
            << phase.size.width << " x " << phase.size.height << ", frame " << frame;
      }
    }

    ASSERT_EQ(builds, expected_builds) << phase.size.width << " x " << phase.size.height;
    if (drawable) {
      EXPECT_EQ(shell.presents - presents_before, phase.frames);
      EXPECT_EQ(shell.surface_size, phase.size);
      EXPECT_EQ(state.window_scene->scene.width, phase.size.width);
      EXPECT_EQ(state.window_scene->scene.height, phase.size.height);
    } else {
      EXPECT_EQ(shell.presents, presents_before);
      EXPECT_EQ(state.last_frame_ns, last_frame_before);
    }
  }
  EXPECT_FALSE(shell.exit_requested());

  release_app_state(state, shell);
  EXPECT_FALSE(state.window_scene);
}

}  // namespace
