// The frame driver, through the program's own loop with a fake backend and clock: the
// frame clock handed to the scene, the deadline schedule, skipped frames and rebuilds on
// a size change, bands taken and left as drawing costs change, and the order of releases
// at the end of the run.
#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <ios>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "app/app_state.h"
#include "app/event_table.h"
#include "fake_shell.h"
#include "raster/render_frame.h"
#include "scene/frame_clock.h"
#include "scene/scene_seed.h"
#include "seen_scene.h"

namespace {

constexpr std::int64_t MS = 1'000'000;
// What a scene given to the driver is seeded with.
constexpr std::uint32_t GIVEN_CLOCK_BITS = 0x600DF00Du;

struct Running {
  FakeLoopShell shell;
  FakeClock clock;
  AppState state{TEST_THREADS};
  Running() { shell.start(state, clock); }
  // The backend prepared before the start, as a test sets it up.
  explicit Running(const std::function<void(Running&)>& before_start) {
    before_start(*this);
    shell.start(state, clock);
  }
  // One turn of the loop with no messages: true when a frame fell due in it (drawn, or
  // skipped as the driver skips frames), which moves the deadline on.
  bool idle_turn() {
    const auto deadline_before = state.next_frame_ns;
    shell.turn();
    return state.next_frame_ns != deadline_before;
  }
  // One turn that first delivers `kind`, as the backend's message.
  bool turn_after(EventKind kind) {
    shell.messages.push_back(event_of(kind));
    return idle_turn();
  }
  // A scene already built for the current size and drawn once, so that a test can
  // predict the frame.
  void give_scene() {
    const PictureSizes sizes = picture_sizes_for_height(shell.size.height);
    state.window_scene = make_window_scene(shell.size, GIVEN_CLOCK_BITS,
                                           prepare_scene_pictures(sizes.sprite, sizes.visitor, {}));
    state.window_scene->drawn = true;
  }
};

// Draws the next frame and checks that it is exactly the frame that the scene as it
// was before gives when advanced by (t, dt) and rendered at t.
void expect_next_frame_uses(Running& run, float t, float dt) {
  // A scene the driver built itself is seeded from the wall clock: any failure names it.
  SCOPED_TRACE(::testing::Message() << "scene built from clock bits 0x" << std::hex
                                    << run.state.window_scene->clock_bits);
  Scene expected = run.state.window_scene->scene;
  SkyLayer expected_sky = run.state.window_scene->sky;
  const int presents_before = run.shell.presents;
  ASSERT_TRUE(run.idle_turn());
  ASSERT_EQ(run.shell.presents, presents_before + 1);

  std::vector<std::uint32_t> expected_pixels(run.shell.pixels.size());
  expected.advance(t, dt);
  render_frame(FrameBuffer{expected_pixels, expected.width, expected.height}, expected,
               run.state.window_scene->pictures, expected_sky, t);
  EXPECT_EQ(run.shell.pixels, expected_pixels);
  for (std::size_t i = 0; i < expected.drifters.size(); ++i) {
    const Drifter& drawn = run.state.window_scene->scene.drifters[i];
    EXPECT_EQ(drawn.x, expected.drifters[i].x) << i;
    EXPECT_EQ(drawn.y, expected.drifters[i].y) << i;
    EXPECT_EQ(drawn.angle, expected.drifters[i].angle) << i;
    EXPECT_EQ(drawn.pulse, expected.drifters[i].pulse) << i;
  }
}

TEST(FrameClock, FirstFrameIsAtZeroAndLaterFramesFollowTheMonotonicClock) {
  Running run;
  run.give_scene();
  const std::int64_t start_ns = run.clock.time_ns;
  expect_next_frame_uses(run, 0.0f, 0.0f);
  EXPECT_EQ(run.state.clock_start_ns, start_ns);

  run.clock.time_ns = *run.state.next_frame_ns;
  const float step = duration_to_seconds(DEADLINE_STEP_NS);
  expect_next_frame_uses(run, step, step);

  // A stall is passed on as one clamped step while t keeps the whole time.
  run.clock.time_ns = start_ns + 2 * DEADLINE_STEP_NS + 700 * MS;
  expect_next_frame_uses(run, duration_to_seconds(2 * DEADLINE_STEP_NS + 700 * MS), MAX_DT);
}

TEST(FrameClock, AMinuteMinimisedDrawsNothingThenResumesWithAClampedStep) {
  Running run;
  run.give_scene();
  const std::int64_t start_ns = run.clock.time_ns;
  ASSERT_TRUE(run.idle_turn());
  const std::int64_t last_frame_ns = *run.state.last_frame_ns;

  run.shell.size = {0, 0};
  const int presents_before = run.shell.presents;
  const int resizes_before = run.shell.surface_resizes;
  const Scene scene_before = run.state.window_scene->scene;
  const std::int64_t restored_ns = start_ns + 60'000 * MS;
  while (run.clock.time_ns < restored_ns) {
    const std::int64_t deadline_ns = *run.state.next_frame_ns;
    run.clock.time_ns = deadline_ns;
    ASSERT_TRUE(run.idle_turn());
    EXPECT_EQ(*run.state.next_frame_ns, deadline_ns + DEADLINE_STEP_NS);
  }
  // Skipped frames touch neither the surface nor the scene: nothing moves while nothing
  // can be seen.
  EXPECT_EQ(run.shell.presents, presents_before);
  EXPECT_EQ(run.shell.surface_resizes, resizes_before);
  EXPECT_EQ(run.state.last_frame_ns, last_frame_ns);
  EXPECT_EQ(run.state.window_scene->scene.rng.state, scene_before.rng.state);
  for (std::size_t i = 0; i < scene_before.drifters.size(); ++i) {
    EXPECT_EQ(run.state.window_scene->scene.drifters[i].x, scene_before.drifters[i].x) << i;
    EXPECT_EQ(run.state.window_scene->scene.drifters[i].angle, scene_before.drifters[i].angle) << i;
  }

  run.shell.size = {32, 18};
  run.clock.time_ns = *run.state.next_frame_ns;
  expect_next_frame_uses(run, duration_to_seconds(run.clock.time_ns - start_ns), MAX_DT);
  EXPECT_GE(duration_to_seconds(run.clock.time_ns - start_ns), 60.0f);
}

TEST(HiddenScreen, BuildsDrawsPresentsAndRequestsNothingAndWaitsWithoutDeadline) {
  Running run;
  ASSERT_TRUE(run.idle_turn());
  const std::int64_t start_ns = *run.state.clock_start_ns;
  const std::int64_t last_frame_ns = *run.state.last_frame_ns;
  const std::uint32_t seen = mark_as_seen(*run.state.window_scene);
  const int resizes_before = run.shell.surface_resizes;
  EXPECT_FALSE(run.turn_after(EventKind::ScreenHidden));

  // An hour of turns, a new size and the redraws the system sends by itself: each turn
  // sleeps until the next message.
  run.shell.size = {48, 27};
  for (int turn = 0; turn < 3600; ++turn) {
    run.clock.time_ns += 1'000 * MS;
    run.turn_after(EventKind::RedrawRequested);
    ASSERT_EQ(run.shell.last_sleep_ns, std::nullopt) << turn;
  }
  EXPECT_EQ(run.shell.presents, 1);
  EXPECT_EQ(run.shell.surface_resizes, resizes_before);
  EXPECT_EQ(run.state.window_scene->clock_bits, seen) << "rebuilt while hidden";
  EXPECT_EQ(run.state.window_scene->size, (ClientSize{32, 18}));
  EXPECT_EQ(run.state.clock_start_ns, start_ns);
  EXPECT_EQ(run.state.last_frame_ns, last_frame_ns);
}

TEST(HiddenScreen, TheFirstFrameWhenShownComesAtOnceWithAClampedStep) {
  Running run;
  run.give_scene();
  const std::int64_t start_ns = run.clock.time_ns;
  ASSERT_TRUE(run.idle_turn());
  EXPECT_FALSE(run.turn_after(EventKind::ScreenHidden));
  run.clock.time_ns = start_ns + 3'600'000 * MS + 5 * MS;
  EXPECT_FALSE(run.idle_turn());

  // A second report of the same state changes nothing.
  handle_event(run.state, event_of(EventKind::ScreenShown), run.shell, run.clock);
  const std::int64_t shown_ns = run.clock.time_ns;
  EXPECT_EQ(run.state.next_frame_ns, shown_ns);
  handle_event(run.state, event_of(EventKind::ScreenShown), run.shell, run.clock);
  EXPECT_EQ(run.state.next_frame_ns, shown_ns);
  expect_next_frame_uses(run, duration_to_seconds(shown_ns - start_ns), MAX_DT);
  EXPECT_EQ(*run.state.next_frame_ns, shown_ns + DEADLINE_STEP_NS);
  EXPECT_FALSE(run.idle_turn());
  EXPECT_EQ(run.shell.last_sleep_ns, DEADLINE_STEP_NS);

  // Then the usual pace.
  run.clock.time_ns = *run.state.next_frame_ns;
  const float step = duration_to_seconds(DEADLINE_STEP_NS);
  expect_next_frame_uses(run, duration_to_seconds(run.clock.time_ns - start_ns), step);
}

TEST(HiddenScreen, HiddenFromTheStartDrawsItsFirstFrameWhenShown) {
  Running run;
  EXPECT_FALSE(run.turn_after(EventKind::ScreenHidden));
  run.clock.time_ns += 10'000 * MS;
  EXPECT_FALSE(run.idle_turn());
  EXPECT_FALSE(run.state.window_scene);
  EXPECT_EQ(run.shell.surface_resizes, 0);
  const std::int64_t shown_ns = run.clock.time_ns;
  ASSERT_TRUE(run.turn_after(EventKind::ScreenShown));
  EXPECT_EQ(run.state.clock_start_ns, shown_ns);
  EXPECT_EQ(run.state.last_frame_ns, shown_ns);
  EXPECT_EQ(run.shell.presents, 1);
}

TEST(FrameDriver, AZeroSizedClientBuildsDrawsAndPresentsNothing) {
  for (const ClientSize size : {ClientSize{0, 0}, ClientSize{0, 18}, ClientSize{32, 0}}) {
    Running run;
    run.shell.size = size;
    for (int frame = 0; frame < 3; ++frame) {
      const std::int64_t deadline_ns = *run.state.next_frame_ns;
      run.clock.time_ns = deadline_ns + 2 * MS;
      EXPECT_TRUE(run.idle_turn());
      EXPECT_EQ(*run.state.next_frame_ns, deadline_ns + DEADLINE_STEP_NS);
    }
    EXPECT_FALSE(run.state.window_scene);
    EXPECT_TRUE(run.shell.pixels.empty());
    EXPECT_EQ(run.shell.presents, 0);
    EXPECT_FALSE(run.state.clock_start_ns);
    EXPECT_FALSE(run.state.last_frame_ns);
  }
}

// Each new size's scene is seeded from the shell's wall clock, read as it is built:
// the seed is the clock's, whatever the frames' monotonic clock says.
TEST(FrameDriver, EachNewSizesSceneIsSeededFromTheWallClockAsItIsBuilt) {
  struct Case {
    const char* name;
    std::int64_t since_epoch_ns;
  };
  for (const Case c :
       {Case{"2027", 1'798'761'600'123'456'789}, Case{"1970", 999}, Case{"before 1970", -1}}) {
    Running run;
    run.shell.wall.time_ns = c.since_epoch_ns;
    run.shell.wall.step_per_read_ns = 7'000'000'000;
    ASSERT_TRUE(run.idle_turn()) << c.name;
    EXPECT_EQ(run.state.window_scene->clock_bits,
              clock_bits_since_epoch(std::chrono::nanoseconds{c.since_epoch_ns}))
        << c.name;
    run.shell.size = {48, 27};
    run.clock.time_ns = *run.state.next_frame_ns;
    ASSERT_TRUE(run.idle_turn()) << c.name;
    EXPECT_EQ(run.state.window_scene->clock_bits,
              clock_bits_since_epoch(std::chrono::nanoseconds{c.since_epoch_ns + 7'000'000'000}))
        << c.name;
  }
}

TEST(FrameDriver, ASizeChangeRebuildsAndResizesBeforeDrawing) {
  Running run;
  ASSERT_TRUE(run.idle_turn());
  ASSERT_TRUE(run.state.window_scene);
  const std::uint32_t seen = mark_as_seen(*run.state.window_scene);

  run.clock.time_ns = *run.state.next_frame_ns;
  ASSERT_TRUE(run.idle_turn());
  EXPECT_EQ(run.state.window_scene->clock_bits, seen) << "rebuilt without a size change";

  run.shell.size = {48, 27};
  run.clock.time_ns = *run.state.next_frame_ns;
  ASSERT_TRUE(run.idle_turn());
  EXPECT_EQ(run.shell.presents, 3);
  EXPECT_NE(run.state.window_scene->clock_bits, seen) << "not rebuilt for the new size";
  EXPECT_EQ(run.state.window_scene->size, (ClientSize{48, 27}));
  EXPECT_EQ(run.state.window_scene->scene.width, 48u);
  EXPECT_EQ(run.state.window_scene->scene.height, 27u);
  EXPECT_EQ(run.shell.surface_size, (ClientSize{48, 27}));
  ASSERT_EQ(run.shell.pixels.size(), 48u * 27u);
  for (const std::uint32_t pixel : run.shell.pixels) ASSERT_EQ(pixel >> 24, 0u);
}

TEST(FrameDriver, ASizeNoPlatformHoldsIsSkippedBeforeAnythingIsBuilt) {
  for (const ClientSize size : {ClientSize{2'147'483'648u, 1}, ClientSize{1, 4'294'967'295u}}) {
    Running run;
    ASSERT_TRUE(run.idle_turn());
    const std::uint32_t seen = mark_as_seen(*run.state.window_scene);
    const int resizes_before = run.shell.surface_resizes;
    run.shell.size = size;
    const std::int64_t deadline_ns = *run.state.next_frame_ns;
    run.clock.time_ns = deadline_ns;
    EXPECT_TRUE(run.idle_turn());
    EXPECT_EQ(run.shell.presents, 1);
    EXPECT_EQ(run.shell.surface_resizes, resizes_before);
    EXPECT_EQ(run.state.window_scene->clock_bits, seen) << "built for a size no platform holds";
    EXPECT_EQ(*run.state.next_frame_ns, deadline_ns + DEADLINE_STEP_NS);
  }
}

TEST(FrameDriver, ABufferShorterThanTheFrameIsNeitherDrawnIntoNorPresented) {
  for (const std::size_t short_by : {std::size_t{1}, std::size_t{32 * 18}}) {
    Running run;
    run.shell.lends_short_by = short_by;
    EXPECT_TRUE(run.idle_turn());
    EXPECT_EQ(run.shell.presents, 0) << short_by;
    for (const std::uint32_t pixel : run.shell.pixels) ASSERT_EQ(pixel, 0xdeadbeefu) << short_by;
    // A presenter that lends the whole buffer again gets frames again.
    run.shell.lends_short_by = 0;
    run.clock.time_ns = *run.state.next_frame_ns;
    EXPECT_TRUE(run.idle_turn());
    EXPECT_EQ(run.shell.presents, 1) << short_by;
  }
}

TEST(FrameDriver, AFrameThatIsNotDrawnLeavesTheClockAndTheNewScenesFirstFrameAlone) {
  Running run;
  run.give_scene();
  const std::int64_t start_ns = run.clock.time_ns;
  expect_next_frame_uses(run, 0.0f, 0.0f);
  // A frame the presenter lends too little for: the interval it spans stays in the next
  // frame's step.
  run.shell.lends_short_by = 1;
  run.clock.time_ns = *run.state.next_frame_ns;
  ASSERT_TRUE(run.idle_turn());
  run.shell.lends_short_by = 0;
  run.clock.time_ns = *run.state.next_frame_ns;
  expect_next_frame_uses(run, duration_to_seconds(run.clock.time_ns - start_ns),
                         duration_to_seconds(run.clock.time_ns - start_ns));

  // A new size whose first frame the presenter lends too little for: the frame after it
  // is still the new scene's first, drawn as such (on every thread, its cost not taken
  // as a measure of the frames after it).
  run.shell.size = {48, 27};
  run.shell.lends_short_by = 1;
  run.clock.time_ns = *run.state.next_frame_ns;
  ASSERT_TRUE(run.idle_turn());
  ASSERT_TRUE(run.state.window_scene);
  EXPECT_FALSE(run.state.window_scene->drawn);
  run.shell.lends_short_by = 0;
  run.clock.time_ns = *run.state.next_frame_ns;
  ASSERT_TRUE(run.idle_turn());
  EXPECT_TRUE(run.state.window_scene->drawn);
  EXPECT_EQ(run.state.banding.next_cost, 0u);
  run.clock.time_ns = *run.state.next_frame_ns;
  ASSERT_TRUE(run.idle_turn());
  EXPECT_EQ(run.state.banding.next_cost, 1u);
}

TEST(Pacing, DeadlinesStayOnScheduleUnlessAFrameFallsAWholeStepBehind) {
  struct Case {
    const char* name;
    std::int64_t drawn_after_deadline_ns;
    std::int64_t finished_after_deadline_ns;
    std::int64_t next_after_deadline_ns;
  };
  const std::vector<Case> cases = {
      {"on time", 0, 3 * MS, DEADLINE_STEP_NS},
      {"late but not a step behind", 10 * MS, 13 * MS, DEADLINE_STEP_NS},
      {"finished exactly at the next deadline", 0, DEADLINE_STEP_NS, DEADLINE_STEP_NS},
      {"a 50 ms frame restarts from now", 0, 50 * MS, 50 * MS + DEADLINE_STEP_NS},
  };
  for (const auto& c : cases) {
    Running run;
    ASSERT_TRUE(run.idle_turn());  // the first frame builds the scene
    const std::int64_t deadline_ns = *run.state.next_frame_ns;
    run.clock.time_ns = deadline_ns + c.drawn_after_deadline_ns;
    run.shell.during_present = [&] {
      run.clock.time_ns = deadline_ns + c.finished_after_deadline_ns;
    };
    ASSERT_TRUE(run.idle_turn()) << c.name;
    run.shell.during_present = nullptr;
    EXPECT_EQ(*run.state.next_frame_ns, deadline_ns + c.next_after_deadline_ns) << c.name;

    // Until the new deadline the loop sleeps; no missed frames follow in a burst.
    const std::int64_t next_ns = *run.state.next_frame_ns;
    if (run.clock.time_ns < next_ns) {
      EXPECT_FALSE(run.idle_turn()) << c.name;
      EXPECT_EQ(run.shell.last_sleep_ns, next_ns - run.clock.time_ns) << c.name;
    }
    run.clock.time_ns = next_ns;
    EXPECT_TRUE(run.idle_turn()) << c.name;
    EXPECT_FALSE(run.idle_turn()) << c.name;
    EXPECT_EQ(run.shell.last_sleep_ns, DEADLINE_STEP_NS) << c.name;
  }
}

TEST(Pacing, SystemRedrawsAlsoMoveTheDeadlineOn) {
  Running run;
  const std::int64_t deadline_ns = *run.state.next_frame_ns;
  // The system's redraw, due or not, draws a frame and moves the deadline on, so the
  // idle check after it in the same turn finds nothing due and sleeps a whole step.
  run.turn_after(EventKind::RedrawRequested);
  EXPECT_EQ(run.shell.presents, 1);
  EXPECT_EQ(*run.state.next_frame_ns, deadline_ns + DEADLINE_STEP_NS);
  EXPECT_EQ(run.shell.last_sleep_ns, DEADLINE_STEP_NS);
}

TEST(Banding, BandsComeInASlowSpellAndGoAfterIt) {
  Running run;
  // Two bands of 128 rows, so that both threads can share a frame.
  run.shell.size = {320, 180};
  const auto draw_frames = [&run](int frames) {
    const int target = run.shell.presents + frames;
    while (run.shell.presents < target) run.idle_turn();
  };
  // The first frame builds the scene, whose pictures are prepared on both threads.
  draw_frames(1);

  // A slow spell: every frame takes 12 ms to draw, whoever draws it. (The choice shows
  // the bands, not the workers' joins: a worker woken for bands this small may find
  // them all drawn already.)
  run.clock.step_per_read_ns = 12 * MS;
  draw_frames(30);
  EXPECT_EQ(run.state.banding.threads, 2u);

  // The spell is over: within two seconds of frames the other thread is left alone.
  run.clock.step_per_read_ns = 1 * MS;
  draw_frames(static_cast<int>(FEWER_THREADS_SAMPLE_EVERY_FRAMES) + 1);
  const std::uint64_t joined_after = run.state.workers.workers_joined();
  draw_frames(300);
  EXPECT_EQ(run.state.workers.workers_joined(), joined_after);
}

TEST(Banding, AFrameInBandsWakesOnlyTheThreadsItNeeds) {
  // Four threads and six bands of 128 rows, for frames that two threads draw in time.
  FakeLoopShell shell;
  FakeClock clock;
  AppState state(4);
  shell.size = {320, 720};
  shell.start(state, clock);
  const auto draw_frames = [&](int frames) {
    const int target = shell.presents + frames;
    while (shell.presents < target) shell.turn();
  };
  // 10 ms a frame, however many threads draw it (the fake clock charges by the reading):
  // bands on two threads, and below 12 ms no thread more.
  clock.step_per_read_ns = 10 * MS;
  draw_frames(30);
  ASSERT_EQ(state.banding.threads, 2u);
  // What the next frame is drawn with: six bands, shared among two threads of the four.
  const FrameBuffer frame{{}, shell.size.width, shell.size.height};
  EXPECT_EQ(sharing_threads(
                frame, choose_banding(state.banding, state.workers, state.instruction_set).banding),
            2u);
  // Each job of a frame (the sky's refresh, the bands) wakes one worker at most.
  const std::uint64_t joined_before = state.workers.workers_joined();
  constexpr int frames = 100;
  draw_frames(frames);
  EXPECT_LE(state.workers.workers_joined() - joined_before, 2u * frames);
  EXPECT_EQ(state.banding.threads, 2u);
}

TEST(Banding, ANewSizeIsMeasuredAfresh) {
  Running run;
  run.shell.size = {320, 180};
  run.clock.step_per_read_ns = 12 * MS;
  while (run.state.banding.threads == 1) {
    ASSERT_LT(run.shell.presents, 30);
    run.idle_turn();
  }
  // The window shrinks as the spell ends: the costs of the old size are not carried over.
  run.shell.size = {160, 90};
  run.clock.step_per_read_ns = 1 * MS;
  const int presents_before = run.shell.presents;
  while (run.shell.presents == presents_before) run.idle_turn();
  EXPECT_EQ(run.state.banding.threads, 1u);
}

TEST(Shutdown, TakesTheWindowOffScreenThenReleasesPresenterThenWindowThenScene) {
  Running run;
  ASSERT_TRUE(run.idle_turn());
  run.shell.calls.clear();
  std::vector<std::string> scene_alive_at;
  run.shell.on_call = [&](const std::string& call) {
    if (run.state.window_scene) scene_alive_at.push_back(call);
  };
  release_app_state(run.state, run.shell);
  EXPECT_EQ(run.shell.calls, (std::vector<std::string>{"take_window_off_screen",
                                                       "release_presenter", "release_window"}));
  EXPECT_EQ(scene_alive_at, run.shell.calls);
  EXPECT_FALSE(run.state.window_scene);
  EXPECT_EQ(run.state.presenter, nullptr);
}

// The first scene's pictures are prepared while the window is created when the backend
// can tell the size beforehand; the first frame takes them only if they fit its scene.
TEST(PicturesAhead, TheFirstFrameTakesThosePreparedWhileTheWindowWasCreated) {
  bool preparing_while_creating = false;
  Running run([&](Running& r) {
    r.shell.expected_size = r.shell.size;
    r.shell.on_call = [&](const std::string& call) {
      if (call == "create_window") preparing_while_creating = r.state.pictures_ahead.has_value();
    };
  });
  EXPECT_TRUE(preparing_while_creating);
  ASSERT_TRUE(run.idle_turn());
  EXPECT_FALSE(run.state.pictures_ahead);
  ASSERT_EQ(run.shell.presents, 1);
  // The same bitmaps as the frame would have prepared itself.
  const PictureSizes sizes = picture_sizes_for_height(run.state.window_scene->size.height);
  const ScenePictures own = prepare_scene_pictures(sizes.sprite, sizes.visitor, {});
  for (std::size_t i = 0; i < own.images.size(); ++i) {
    EXPECT_EQ(run.state.window_scene->pictures.images[i].pixels, own.images[i].pixels) << i;
    EXPECT_EQ(run.state.window_scene->pictures.images[i].shadow_mask, own.images[i].shadow_mask)
        << i;
  }
  EXPECT_EQ(run.state.window_scene->pictures.visitor_image.pixels, own.visitor_image.pixels);
}

TEST(PicturesAhead, AWrongGuessOfTheSizeIsDroppedAndTheFrameFitsItsOwn) {
  Running run([](Running& r) { r.shell.expected_size = ClientSize{3840, 2160}; });
  ASSERT_TRUE(run.idle_turn());
  EXPECT_FALSE(run.state.pictures_ahead);
  ASSERT_EQ(run.shell.presents, 1);
  const PictureSizes sizes = picture_sizes_for_height(run.shell.size.height);
  ASSERT_NE(sizes, picture_sizes_for_height(2160));
  EXPECT_EQ(run.state.window_scene->pictures.images[0].content_width,
            static_cast<float>(sizes.sprite));
  EXPECT_EQ(run.state.window_scene->pictures.visitor_image.content_width,
            static_cast<float>(sizes.visitor));
}

TEST(PicturesAhead, AFailedPreparationSurfacesAtTheFirstFrameNotBefore) {
  Running run([](Running& r) {
    r.shell.expected_size = r.shell.size;
    for (SpriteScratch& scratch : r.state.sprite_scratches) scratch.decoder_memory.byte_limit = 64;
  });
  EXPECT_FALSE(run.shell.failure());
  run.idle_turn();
  ASSERT_TRUE(run.shell.failure());
  EXPECT_THROW(std::rethrow_exception(run.shell.failure()), std::bad_alloc);
  EXPECT_FALSE(run.state.pictures_ahead);
  EXPECT_FALSE(run.state.window_scene);
  EXPECT_EQ(run.shell.presents, 0);
}

TEST(PicturesAhead, EndingBeforeTheFirstFrameWaitsForThePreparation) {
  Running run([](Running& r) { r.shell.expected_size = r.shell.size; });
  ASSERT_TRUE(run.state.pictures_ahead);
  // The preparation's record, held here so that what it has done can still be read once
  // the state has let go of the rest; the thread that prepares works on this same record.
  const std::unique_ptr<PicturePreparation> preparation =
      std::move(run.state.pictures_ahead->preparation);
  release_app_state(run.state, run.shell);
  EXPECT_FALSE(run.state.pictures_ahead);
  EXPECT_FALSE(run.state.window_scene);
  // Finished by the time the release returns, whichever thread took which picture: none
  // is left in the queue, and every one of them has been prepared.
  EXPECT_GE(preparation->next.load(), SCENE_PICTURE_COUNT);
  for (std::size_t i = 0; i < preparation->pictures.images.size(); ++i) {
    EXPECT_FALSE(preparation->pictures.images[i].pixels.empty()) << i;
  }
  EXPECT_FALSE(preparation->pictures.visitor_image.pixels.empty());
}

}  // namespace
