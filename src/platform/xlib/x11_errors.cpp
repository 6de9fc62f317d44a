// The counting error handler and the end on a lost connection, installed once,
// with room for the two connections the backend uses at once (the shell's and its
// presenter's), each with its own count: an error on the shell's connection says
// nothing about the presenter's images.
#include "platform/xlib/x11_errors.h"

#include <unistd.h>

#include <array>
#include <atomic>
#include <string_view>

namespace {

struct CountedConnection {
  std::atomic<Display*> display{nullptr};
  std::atomic<unsigned long> errors{0};
};

std::array<CountedConnection, 2> counted;
// The handler found when this one was installed; written once, on the first call of
// count_errors_on, before any connection is counted.
XErrorHandler previous_handler = nullptr;
std::atomic<bool> error_handler_installed{false};
std::atomic<bool> io_error_handler_installed{false};

int count_error(Display* display, XErrorEvent* error) {
  for (CountedConnection& entry : counted) {
    if (entry.display.load() == display) {
      ++entry.errors;
      return 0;
    }
  }
  return previous_handler != nullptr ? previous_handler(display, error) : 0;
}

// The lost connection's ending, read before the handler that uses it is installed.
EndingRule lost_connection_rule;

// Xlib ends the process itself if this returns; it never does. Only write and _exit:
// another thread may hold any lock of the process's.
int end_on_lost(Display*) {
  if (lost_connection_rule.speaks) {
    // There is no detail to tell: the line is what the rule says around it.
    const std::string_view before = lost_connection_rule.said_before;
    const std::string_view after = lost_connection_rule.said_after;
    [[maybe_unused]] const ssize_t first = write(STDERR_FILENO, before.data(), before.size());
    [[maybe_unused]] const ssize_t second = write(STDERR_FILENO, after.data(), after.size());
    [[maybe_unused]] const ssize_t end = write(STDERR_FILENO, "\n", 1);
  }
  _exit(lost_connection_rule.status);
}

}  // namespace

void count_errors_on(Display* display) {
  if (!error_handler_installed.exchange(true)) previous_handler = XSetErrorHandler(count_error);
  for (CountedConnection& entry : counted) {
    if (entry.display.load() == display) return;
  }
  for (CountedConnection& entry : counted) {
    Display* empty = nullptr;
    // The count goes on from where the slot's last connection left it: only its
    // changes mean anything.
    if (entry.display.compare_exchange_strong(empty, display)) return;
  }
}

void stop_counting_errors_on(Display* display) {
  for (CountedConnection& entry : counted) {
    Display* expected = display;
    entry.display.compare_exchange_strong(expected, nullptr);
  }
}

unsigned long x_error_count(Display* display) {
  for (const CountedConnection& entry : counted) {
    if (entry.display.load() == display) return entry.errors.load();
  }
  return 0;
}

void end_on_lost_connection(Program program) {
  if (io_error_handler_installed.exchange(true)) return;
  lost_connection_rule = ending_rule(program, RunEnding::ConnectionLost);
  XSetIOErrorHandler(end_on_lost);
}
