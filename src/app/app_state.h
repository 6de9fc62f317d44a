// The application's single state record, made and released in app_state.cpp. What
// changes it is declared beside its own file: the events (event_table.h), opening the
// window (open_window.h), the frame driver (frame_driver.h).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "app/banding_by_cost.h"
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
  // The window (the backend's) and the presenter that draws into it (its context and
  // surface, the core's) exist together: open_window makes both or neither,
  // release_app_state lets go of both, the presenter first. Null while there are none.
  std::unique_ptr<Presenter> presenter;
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

  // The pool, the scratches and the instruction set, as picture preparation takes them.
  PictureWorkers picture_workers();
};

// Releases the presenter (its context and surface) before the window it draws into, then
// the scene and any pictures still being prepared for it (see Shell).
void release_app_state(AppState& state, Shell& shell);
