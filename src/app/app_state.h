// The application's single state record and the handlers that the shell calls for
// every event: the exit rules, opening the window and the frame driver.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "app/event.h"
#include "app/shell.h"
#include "base/worker_pool.h"
#include "scene/scene.h"
#include "sprites/prepare_sprite.h"
#include "sprites/scene_pictures.h"

struct AppState {
  std::optional<std::pair<double, double>> first_cursor;
  double motion_total = 0.0;
  std::optional<Scene> scene;
  std::optional<std::int64_t> clock_start;  // monotonic ns
  std::optional<std::int64_t> last_frame;
  std::optional<std::int64_t> next_frame;
  // No one can see the window (between ScreenHidden and ScreenShown): no frame is built,
  // drawn or presented, and the loop sleeps until the next event.
  bool hidden = false;
  // The backend owns the window, presenter context and surface; these say whether
  // they exist. open_window sets all three or none and release_app_state clears all
  // three, so `window` alone answers for the others.
  bool window = false;
  bool presenter_context = false;
  bool surface = false;
  ClientSize client_size;
  // One thread per hardware thread, this one included, for drawing frames and preparing
  // pictures; parked in between, and ended with the state.
  WorkerPool workers{hardware_thread_count()};
  // Working memory of picture preparation, one for each thread that prepares at once,
  // kept across rebuilds so that a new size does not pay for fresh pages again.
  std::vector<SpriteScratch> sprite_scratches = std::vector<SpriteScratch>(
      std::min<std::size_t>(workers.thread_count(), MAX_PICTURE_THREADS));
};

void handle_event(AppState& state, const Event& event, Shell& shell, MonotonicClock& clock);
void open_window(AppState& state, Shell& shell, MonotonicClock& clock);
void request_due_frame(AppState& state, Shell& shell, MonotonicClock& clock);
void draw_frame(AppState& state, Shell& shell, MonotonicClock& clock);
void advance_deadline(AppState& state, MonotonicClock& clock);
// Releases the presenter (its context and surface) before the window it draws into, then
// the scene (see Shell).
void release_app_state(AppState& state, Shell& shell);
