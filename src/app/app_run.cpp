// The run of the program: state, loop, release.
#include "app/app_run.h"

#include <optional>

std::exception_ptr run_app(LoopShell& shell, MonotonicClock& clock, unsigned threads) noexcept {
  std::exception_ptr failure;
  std::optional<AppState> state;
  try {
    state.emplace(threads);
    shell.run_loop(*state, clock);
    failure = shell.failure();
    release_app_state(*state, shell);
  } catch (...) {
    // A failure already taken from the shell after the loop is kept, so an exception thrown later
    // by the release does not replace it.
    if (!failure) failure = std::current_exception();
  }
  return failure;
}
