// Runs of days through the program's own loop with a fake backend and a fake clock:
// the frame clock steps evenly at every uptime because every night starts a new scene
// with its clock at 0; a new night's first frame is a whole new scene, on the frame
// where it is due; and nothing the process holds grows over nights, size changes and
// spells of being hidden.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "app/app_state.h"
#include "even_steps.h"
#include "fake_shell.h"
#include "process_resources.h"
#include "render_test_frame.h"
#include "replaced_allocator.h"
#include "scene/frame_clock.h"
#include "scene/scene_seed.h"

namespace {

constexpr std::int64_t SECOND_NS = 1'000'000'000;
constexpr std::int64_t HOUR_NS = 3600 * SECOND_NS;

// The loop, its state and its clock, at a small size.
struct LoopRun {
  FakeLoopShell shell;
  FakeClock clock;
  AppState state;

  explicit LoopRun(ClientSize size, unsigned threads = TEST_THREADS) : state(threads) {
    shell.size = size;
    shell.start(state, clock);
  }

  // The frame clock of the latest drawn frame, as the frame driver read it.
  float t() const { return duration_to_seconds(*state.last_frame_ns - *state.clock_start_ns); }

  // One turn with the given messages; whether it drew and presented a frame.
  bool turn(std::vector<Event> messages = {}) {
    shell.messages = std::move(messages);
    const int presents = shell.presents;
    shell.turn();
    return shell.presents == presents + 1;
  }
  // A frame at the next deadline, or at at_ns if that is later: a jump over frames that
  // are never drawn.
  void frame_at(std::int64_t at_ns) {
    clock.time_ns = std::max(at_ns, *state.next_frame_ns);
    ASSERT_TRUE(turn());
  }
  void next_frame() { frame_at(*state.next_frame_ns); }
};

bool same(const ProcessResources& a, const ProcessResources& b) {
  return a.descriptors == b.descriptors && a.threads == b.threads;
}

TEST(Nights, AWeekAndMoreOfFrameClockStepsEvenlyAndEachNightIsANewScene) {
  LoopRun run({16, 9});
  run.next_frame();
  std::uint32_t night_bits = run.state.window_scene->clock_bits;
  std::int64_t night_start_ns = *run.state.clock_start_ns;
  std::int64_t bytes_after_first_hour = 0;
  ProcessResources after_first_hour;

  // Ten nights of 18.2 hours: more than a week.
  for (int night = 0; night < 10; ++night) {
    // Every hour of the night, frames one deadline apart.
    for (int hour = 0; hour * 3600 < static_cast<int>(NIGHT_LENGTH_S); ++hour) {
      run.frame_at(night_start_ns + hour * HOUR_NS);
      for (int frame = 0; frame < 4; ++frame) {
        const float previous_t = run.t();
        run.next_frame();
        ASSERT_NEAR(run.t() - previous_t, DEADLINE_STEP_S, T_STEP_TOLERANCE_S)
            << "night " << night << ", hour " << hour << ", t " << run.t();
      }
      ASSERT_EQ(run.state.window_scene->clock_bits, night_bits)
          << "night " << night << ", hour " << hour;
      if (night == 0 && hour == 1) {
        bytes_after_first_hour = live_bytes.load();
        after_first_hour = process_resources();
      }
    }

    // The night's last second frame by frame, and over into the next night.
    run.frame_at(night_start_ns + (static_cast<std::int64_t>(NIGHT_LENGTH_S) - 1) * SECOND_NS);
    float previous_t = run.t();
    std::int64_t previous_frame_ns = *run.state.last_frame_ns;
    for (int frame = 0; run.state.window_scene->clock_bits == night_bits; ++frame) {
      ASSERT_LT(frame, 70) << "night " << night << " never ended";
      previous_t = run.t();
      previous_frame_ns = *run.state.last_frame_ns;
      run.next_frame();
      if (run.state.window_scene->clock_bits == night_bits) {
        ASSERT_NEAR(run.t() - previous_t, DEADLINE_STEP_S, T_STEP_TOLERANCE_S) << "night " << night;
      }
    }
    // The first frame whose t would have reached the night's length starts the next
    // night, and that frame is the new scene's first, complete.
    const std::int64_t turn_ns = *run.state.last_frame_ns;
    EXPECT_LT(previous_t, NIGHT_LENGTH_S);
    EXPECT_LT(duration_to_seconds(previous_frame_ns - night_start_ns), NIGHT_LENGTH_S);
    EXPECT_GE(duration_to_seconds(turn_ns - night_start_ns), NIGHT_LENGTH_S);
    night_bits = next_night_clock_bits(night_bits);
    ASSERT_EQ(run.state.window_scene->clock_bits, night_bits);
    EXPECT_EQ(run.t(), 0.0f);
    EXPECT_EQ(run.shell.pixels, rendered_run(16, 9, night_bits, 1)) << "night " << night + 1;
    night_start_ns = turn_ns;
  }

  EXPECT_EQ(live_bytes.load(), bytes_after_first_hour);
  const ProcessResources after_the_week = process_resources();
  EXPECT_TRUE(same(after_the_week, after_first_hour))
      << "descriptors " << after_first_hour.descriptors.value_or(-1) << " -> "
      << after_the_week.descriptors.value_or(-1) << ", threads "
      << after_first_hour.threads.value_or(-1) << " -> " << after_the_week.threads.value_or(-1);
}

TEST(Nights, SizeChangesHiddenSpellsAndNightsLeaveNothingBehind) {
  // On one thread, so that every build prepares the pictures in the same order and the
  // working memory of preparation has reached its most once every size has been seen:
  // on more, which thread prepares which picture varies, and so does the most each
  // thread's memory has held.
  LoopRun run({16, 9}, 1);
  const ClientSize sizes[] = {{16, 9}, {24, 10}, {9, 16}, {30, 17}};
  // Each size change prepares the pictures again, by far the dearest step (a third of a
  // second under qemu-user): a hundred and more of those, thousands of the rest.
  constexpr int SIZE_CHANGES = 120;
  constexpr int SPELLS_PER_SIZE = 24;
  std::int64_t settled_bytes = 0;
  ProcessResources settled;
  int nights = 0;
  for (int change = 0; change < SIZE_CHANGES; ++change) {
    // A new size, which rebuilds the scene, and a frame of it.
    run.shell.size = sizes[change % 4];
    run.next_frame();
    // Spells of the screen hidden, every other one longer than a night, each ended by
    // the screen shown again, which draws at once.
    for (int spell = 0; spell < SPELLS_PER_SIZE; ++spell) {
      const std::uint32_t bits = run.state.window_scene->clock_bits;
      ASSERT_FALSE(run.turn({event_of(EventKind::ScreenHidden)}));
      run.clock.time_ns += spell % 2 == 0 ? 20 * HOUR_NS : 10 * SECOND_NS;
      ASSERT_TRUE(run.turn({event_of(EventKind::ScreenShown)}));
      if (run.state.window_scene->clock_bits != bits) {
        ASSERT_EQ(run.state.window_scene->clock_bits, next_night_clock_bits(bits));
        ++nights;
      }
    }
    // Once every size has been seen, at the same size as at the end.
    if (change == 3) {
      settled_bytes = live_bytes.load();
      settled = process_resources();
    }
  }
  EXPECT_EQ(nights, SIZE_CHANGES * SPELLS_PER_SIZE / 2);
  EXPECT_EQ(live_bytes.load(), settled_bytes);
  const ProcessResources end = process_resources();
  EXPECT_TRUE(same(end, settled));
  if (settled.resident_bytes && end.resident_bytes) {
    // What the C library keeps of freed memory may shift a little with the order of
    // frees.
    EXPECT_LT(*end.resident_bytes - *settled.resident_bytes, 1 << 20)
        << *settled.resident_bytes << " -> " << *end.resident_bytes;
  }
}

}  // namespace
