// The run of the program: state, loop, release.
#include "app/app_run.h"

#include <optional>

#include "sprites/decode_png.h"

// Carries the state through the shell's loop and turns anything thrown into a returned pointer,
// which exit_status_after rethrows to tell its type and choose the exit status.
std::exception_ptr run_app(LoopShell& shell, MonotonicClock& clock, unsigned threads) noexcept {
  std::exception_ptr failure;
  std::optional<AppState> state;
  try {
    state.emplace(threads);
    shell.run_loop(*state, clock);
    failure = shell.failure();
    release_app_state(*state, shell);
  } catch (...) {
    // A failure already taken from the shell stays, so one thrown by the release cannot replace
    // it.
    if (!failure) failure = std::current_exception();
  }
  return failure;
}

int exit_status_after(std::exception_ptr failure, std::FILE* errors) {
  if (!failure) return 0;
  try {
    std::rethrow_exception(failure);
  } catch (const EmbeddedPictureError& error) {
    std::fprintf(errors, "%s\n", error.what());
    return 1;
  } catch (...) {
    return 0;
  }
}
