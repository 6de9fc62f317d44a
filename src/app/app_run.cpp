// The run of the program: state, loop, release.
#include "app/app_run.h"

#include <optional>

#include "sprites/decode_png.h"

std::exception_ptr run_app(LoopShell& shell, MonotonicClock& clock, unsigned threads) noexcept {
  std::exception_ptr failure;
  std::optional<AppState> state;
  try {
    state.emplace(threads);
    shell.run_loop(*state, clock);
    failure = shell.failure();
    release_app_state(*state, shell);
  } catch (...) {
    if (!failure) failure = std::current_exception();
  }
  return failure;
}

std::optional<std::string> embedded_picture_failure(std::exception_ptr failure) {
  if (!failure) return std::nullopt;
  try {
    std::rethrow_exception(failure);
  } catch (const EmbeddedPictureError& error) {
    return error.what();
  } catch (...) {
    return std::nullopt;
  }
}
