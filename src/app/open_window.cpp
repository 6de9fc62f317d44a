// Opening the window: the first scene's pictures started on the pool while the shell
// creates the window and its presenter, all of which exist together from then on, or
// none of them and an exit request.
#include "app/open_window.h"

#include <memory>
#include <optional>
#include <utility>

#include "app/frame_driver.h"

namespace {

// The pictures depend only on the size: when the platform can tell it before the window
// exists, they are prepared while it is created.
void start_preparing_pictures(AppState& state, Shell& shell) {
  if (state.window_scene || state.pictures_ahead) return;
  const std::optional<ClientSize> size = shell.expected_client_size();
  if (!size || !drawable_size(*size)) return;
  state.pictures_ahead =
      start_pictures_ahead(picture_sizes_for_height(size->height), state.picture_workers());
}

}  // namespace

void open_window(AppState& state, Shell& shell, MonotonicClock& clock) {
  if (state.presenter != nullptr) return;
  start_preparing_pictures(state, shell);
  if (!shell.create_window()) {
    shell.request_exit();
    return;
  }
  std::unique_ptr<Presenter> presenter = shell.create_presenter();
  if (presenter == nullptr) {
    shell.request_exit();
    shell.release_window();
    return;
  }
  state.presenter = std::move(presenter);
  make_frame_due_now(state, clock);
}
