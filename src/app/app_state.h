// The application's single state record (made and released in app_state.cpp), the
// handler that the shell calls for every event (event_table.cpp: the exit rules and the
// frame driver's turns), and opening the window (open_window.cpp).
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "app/banding_by_cost.h"
#include "app/event.h"
#include "app/pictures_ahead.h"
#include "app/shell.h"
#include "app/window_scene.h"
#include "base/instruction_set.h"
#include "base/worker_pool.h"
#include "sprites/prepare_sprite.h"
#include "sprites/scene_pictures.h"

struct AppState {
  std::optional<std::pair<double, double>> first_cursor;
  double motion_total = 0.0;
  // The scene of the current size, with its pictures and its sky layer.
  std::optional<WindowScene> window_scene;
  // On the monotonic clock: the frame clock's zero (the first frame's time, or the
  // latest new night's), the latest frame's, and when the next one is due (set only by
  // the frame driver).
  std::optional<std::int64_t> clock_start_ns;
  std::optional<std::int64_t> last_frame_ns;
  std::optional<std::int64_t> next_frame_ns;
  // No one can see the window (between ScreenHidden and ScreenShown): no frame is built,
  // drawn or presented, and the loop sleeps until the next event.
  bool hidden = false;
  // The backend owns the window and the presenter's context and surface, which exist
  // together: open_window makes all of them or none, release_app_state lets go of all.
  // The shell's presenter while they exist, else null.
  Presenter* presenter = nullptr;
  // The threads that draw frames and prepare pictures (the caller's thread counted),
  // parked in between, and ended with the state.
  WorkerPool workers;
  // Whether frames are drawn in bands on those threads, from what they cost to draw.
  BandingByCost banding;
  // Working memory of picture preparation, one for each thread that prepares at once,
  // kept across rebuilds so that a new size does not pay for fresh pages again.
  std::vector<SpriteScratch> sprite_scratches;
  // The loops that draw frames and prepare pictures: the fastest this processor has.
  InstructionSet instruction_set;
  // The first scene's pictures while they are prepared, from before the window is created
  // until the first frame takes them: meanwhile they have the pool and the scratches.
  // Declared after both, so that it is ended (which waits) before they are.
  std::optional<PicturesAhead> pictures_ahead;

  // threads: how many threads share the drawing, this one included (the running
  // program takes one per CPU it may use; the tests choose).
  explicit AppState(unsigned threads);
};

void handle_event(AppState& state, const Event& event, Shell& shell, MonotonicClock& clock);
void open_window(AppState& state, Shell& shell, MonotonicClock& clock);
// Releases the presenter (its context and surface) before the window it draws into, then
// the scene and any pictures still being prepared for it (see Shell).
void release_app_state(AppState& state, Shell& shell);
