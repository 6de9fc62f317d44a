// The frame driver's pacing and its one frame.
#include "app/frame_driver.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>

#include "raster/frame_buffer.h"
#include "raster/render_frame.h"
#include "scene/frame_clock.h"
#include "scene/scene_seed.h"
#include "sprites/scene_pictures.h"

namespace {

// The pictures of a new scene: those prepared while the window was created if they fit
// it, else prepared now.
ScenePictures pictures_for(AppState& state, ClientSize size) {
  const PictureSizes sizes = picture_sizes_for_height(size.height);
  if (std::optional<ScenePictures> ahead = take_pictures_ahead(state.pictures_ahead, sizes)) {
    return std::move(*ahead);
  }
  return prepare_scene_pictures(sizes.sprite, sizes.visitor, state.picture_workers());
}

// A new scene for a new size, seeded from the shell's wall clock.
void build_window_scene(AppState& state, ClientSize size, WallClock& wall_clock) {
  // Drop the old scene before building, so two never live at once; a build that fails
  // leaves none.
  state.window_scene.reset();
  // What frames of another size cost says nothing about this one.
  state.banding = BandingByCost{};
  const std::uint32_t clock_bits =
      clock_bits_since_epoch(std::chrono::nanoseconds{wall_clock.since_epoch_ns()});
  state.window_scene = make_window_scene(size, clock_bits, pictures_for(state, size));
}

// The frame clock of a frame that is drawn, read at now_ns, and the one place where its
// fields change: the first frame starts it, and a frame whose t would reach the night's
// length starts the next night (a new scene, unless the window's scene is new anyway)
// with the clock at 0 again, as on the first frame.
FrameTime frame_time(AppState& state, std::int64_t now_ns) {
  if (!state.clock_start_ns) state.clock_start_ns = now_ns;
  if (night_is_over(duration_to_seconds(now_ns - *state.clock_start_ns))) {
    if (state.window_scene->drawn) start_next_night(*state.window_scene);
    state.clock_start_ns = now_ns;
    state.last_frame_ns.reset();
  }
  const std::int64_t previous_ns = state.last_frame_ns.value_or(now_ns);
  state.last_frame_ns = now_ns;
  return {duration_to_seconds(now_ns - *state.clock_start_ns),
          std::min(duration_to_seconds(now_ns - previous_ns), MAX_DT)};
}

// One frame. A client of no width or height, a size no platform holds, a size the
// presenter refuses or a buffer that is not width * height words draws and presents
// nothing, and leaves the frame clock alone, so that the pause shows up as one clamped
// step in the next frame drawn.
void draw_frame(AppState& state, Shell& shell, MonotonicClock& clock) {
  // Redraws the system asks for while no one can see the window draw nothing either.
  if (state.presenter == nullptr || state.hidden) return;
  Presenter& presenter = *state.presenter;
  const ClientSize size = shell.client_size();
  // Minimised, or a size no platform can hold in its signed pixel sizes: skipped before
  // a scene is built for it.
  if (!drawable_size(size)) return;
  if (!state.window_scene || state.window_scene->size != size) {
    build_window_scene(state, size, shell.wall_clock());
  }
  if (!presenter.resize_surface(size)) return;
  const std::int64_t now_ns = clock.now_ns();
  const std::span<std::uint32_t> pixels = presenter.borrow_pixels();
  // A backend that lends less than the whole frame would be written past its end.
  // The product in 64 bits, so that on a 32-bit processor a wrapped-around length cannot
  // pass for the whole frame.
  if (pixels.size() != std::uint64_t{size.width} * size.height) return;

  // From here on the frame is drawn and presented.
  const FrameTime time = frame_time(state, now_ns);
  WindowScene& shown = *state.window_scene;
  const FrameBuffer frame{pixels, shown.scene.width, shown.scene.height};
  shown.scene.advance(time.t, time.dt);
  // A new scene's first frame writes into fresh memory and draws from cold caches, and
  // comes when the screen is waiting for it (the first of the run, or just after a
  // resize): it is drawn in bands, and says nothing about what the frames after it will
  // cost.
  const bool first = !shown.drawn;
  const ChosenBanding chosen =
      first ? ChosenBanding{.banding = bands_on_every_thread(state.workers, state.instruction_set)}
            : choose_banding(state.banding, state.workers, state.instruction_set);
  const std::int64_t drawing_start_ns = clock.now_ns();
  render_frame(frame, shown.scene, shown.pictures, shown.sky, time.t, chosen.banding);
  if (!first) {
    record_drawing_time(state.banding, chosen, frame, clock.now_ns() - drawing_start_ns);
  }
  shown.drawn = true;
  presenter.present();
}

// After every frame, whatever draw_frame did: the next deadline one step on, or one step
// from now once the schedule has fallen behind.
void advance_deadline(AppState& state, MonotonicClock& clock) {
  const std::int64_t now_ns = clock.now_ns();
  std::int64_t next_ns = state.next_frame_ns.value_or(now_ns) + DEADLINE_STEP_NS;
  // More than one interval behind: restart the schedule from now rather than
  // drawing the missed frames in a burst.
  if (next_ns < now_ns) next_ns = now_ns + DEADLINE_STEP_NS;
  state.next_frame_ns = next_ns;
}

}  // namespace

void make_frame_due_now(AppState& state, MonotonicClock& clock) {
  state.next_frame_ns = clock.now_ns();
}

void draw_due_frame(AppState& state, Shell& shell, MonotonicClock& clock) {
  if (state.hidden || state.presenter == nullptr) return;
  const std::int64_t now_ns = clock.now_ns();
  if (now_ns >= state.next_frame_ns.value_or(now_ns)) redraw(state, shell, clock);
}

std::optional<std::int64_t> loop_wait(const AppState& state, MonotonicClock& clock) {
  // Nothing to draw until the window can be seen again, which the platform announces
  // with an event: the loop sleeps until then instead of waking for every deadline.
  if (state.hidden) return std::nullopt;
  // Before the window is open there is no deadline yet: the loop goes round at once. A
  // deadline already past does the same, and a message that arrived during the frame
  // ends the sleep at once.
  if (!state.next_frame_ns) return 0;
  return *state.next_frame_ns - clock.now_ns();
}

void redraw(AppState& state, Shell& shell, MonotonicClock& clock) {
  draw_frame(state, shell, clock);
  advance_deadline(state, clock);
}
