// Opening the window: the first scene's pictures started on the pool while the shell
// creates the window and its presenter, all of which exist together from then on, or
// none of them and an exit request.
#include <optional>

#include "app/app_state.h"
#include "app/frame_driver.h"

namespace {

// The pictures depend only on the size: when the platform can tell it before the window
// exists, they are prepared while it is created.
void start_preparing_pictures(AppState& state, Shell& shell) {
  if (state.window_scene || state.pictures_ahead) return;
  const std::optional<ClientSize> size = shell.expected_client_size();
  if (!size || size->width == 0 || size->height == 0 || size->width > MAX_SURFACE_SIDE_PX ||
      size->height > MAX_SURFACE_SIDE_PX) {
    return;
  }
  state.pictures_ahead =
      start_pictures_ahead(picture_sizes_for_height(size->height),
                           PictureWorkers{.pool = &state.workers,
                                          .scratches = state.sprite_scratches,
                                          .instruction_set = state.instruction_set});
}

}  // namespace

void open_window(AppState& state, Shell& shell, MonotonicClock& clock) {
  if (state.presenter != nullptr) return;
  start_preparing_pictures(state, shell);
  if (!shell.create_window()) {
    shell.request_exit();
    return;
  }
  Presenter* presenter = shell.create_presenter();
  if (presenter == nullptr) {
    shell.request_exit();
    shell.release_window();
    return;
  }
  state.presenter = presenter;
  make_frame_due_now(state, clock);
}
