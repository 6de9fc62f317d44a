// The counting error handler, installed once, with room for the two connections the
// backend uses at once (the shell's and its presenter's).
#include "app/xlib/x11_errors.h"

#include <array>
#include <atomic>

namespace {

std::atomic<unsigned long> error_count{0};
std::array<std::atomic<Display*>, 2> counted{};
// The handler found when this one was installed; written once, on the first call of
// count_errors_on, before any connection is counted.
XErrorHandler previous_handler = nullptr;
std::atomic<bool> installed{false};

int count_error(Display* display, XErrorEvent* error) {
  for (const std::atomic<Display*>& entry : counted) {
    if (entry.load() == display) {
      ++error_count;
      return 0;
    }
  }
  return previous_handler != nullptr ? previous_handler(display, error) : 0;
}

}  // namespace

void count_errors_on(Display* display) {
  if (!installed.exchange(true)) previous_handler = XSetErrorHandler(count_error);
  for (std::atomic<Display*>& entry : counted) {
    Display* empty = nullptr;
    if (entry.load() == display || entry.compare_exchange_strong(empty, display)) return;
  }
}

void stop_counting_errors_on(Display* display) {
  for (std::atomic<Display*>& entry : counted) {
    Display* expected = display;
    entry.compare_exchange_strong(expected, nullptr);
  }
}

unsigned long x_error_count() {
  return error_count.load();
}
