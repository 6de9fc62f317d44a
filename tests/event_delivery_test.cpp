// Delivering a shell's events to the core: events that arrive while another is being
// handled wait their turn, and nothing thrown (by the core, by the shell it calls, by
// the queue itself) leaves the delivery: the run ends as it does when memory runs out.
#include "app/event_delivery.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <string>

#include "app/app_state.h"
#include "fake_shell.h"

namespace {

// When set, the next call to the global allocator throws, as it would with no memory left.
std::atomic<bool> fail_next_allocation{false};

void* allocate(std::size_t bytes) {
  if (fail_next_allocation.exchange(false)) throw std::bad_alloc();
  if (void* memory = std::malloc(bytes == 0 ? 1 : bytes)) return memory;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t bytes) {
  return allocate(bytes);
}
void* operator new[](std::size_t bytes) {
  return allocate(bytes);
}
void operator delete(void* memory) noexcept {
  std::free(memory);
}
void operator delete[](void* memory) noexcept {
  std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
  std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
  std::free(memory);
}

namespace {

struct Delivering {
  FakeShell shell;
  FakeClock clock;
  AppState state{TEST_THREADS};
  EventDelivery delivery;
  void send(const Event& event) { delivery.deliver(state, event, shell, clock); }
  // Starts up and draws the first frame.
  void start_and_draw() {
    send(event_of(EventKind::StartUp));
    send(event_of(EventKind::AboutToWait));
    send(event_of(EventKind::RedrawRequested));
  }
};

TEST(EventDelivery, HandsEventsToTheCore) {
  Delivering run;
  run.start_and_draw();
  EXPECT_TRUE(run.state.window);
  EXPECT_EQ(run.shell.presents, 1);
  EXPECT_EQ(run.shell.exit_requests, 0);
  run.send(event_of(EventKind::Key, true));
  EXPECT_EQ(run.shell.exit_requests, 1);
  EXPECT_EQ(run.delivery.failure(), nullptr);
}

TEST(EventDelivery, AnEventSentFromInsideAHandlerWaitsForItToFinish) {
  Delivering run;
  // Windows sends messages from inside CreateWindowExW; the core is still opening the window.
  bool close_handled_inside = true;
  run.shell.on_call = [&](const std::string& call) {
    if (call != "create_window") return;
    run.send(event_of(EventKind::CloseRequested));
    close_handled_inside = run.shell.exit_requests != 0;
  };
  run.send(event_of(EventKind::StartUp));
  EXPECT_FALSE(close_handled_inside);
  EXPECT_TRUE(run.state.window);
  EXPECT_EQ(run.shell.exit_requests, 1);
  EXPECT_EQ(run.shell.calls, (std::vector<std::string>{"create_window", "create_presenter"}));
}

TEST(EventDelivery, AFrameThatThrowsEndsTheRunAndLaterEventsAreIgnored) {
  Delivering run;
  run.shell.during_present = [] { throw std::runtime_error("presenting failed"); };
  run.start_and_draw();
  EXPECT_NE(run.delivery.failure(), nullptr);
  EXPECT_EQ(run.shell.exit_requests, 1);
  EXPECT_EQ(run.shell.presents, 1);

  run.shell.during_present = nullptr;
  run.send(event_of(EventKind::RedrawRequested));
  run.send(event_of(EventKind::CloseRequested));
  EXPECT_EQ(run.shell.presents, 1);
  EXPECT_EQ(run.shell.exit_requests, 1);
  // The state can still be released as at the end of every run.
  release_app_state(run.state, run.shell);
  EXPECT_FALSE(run.state.window);
}

TEST(EventDelivery, ThrownValuesOfAnyTypeAreKeptIn) {
  Delivering run;
  run.shell.on_call = [](const std::string& call) {
    if (call == "create_presenter") throw 42;
  };
  run.send(event_of(EventKind::StartUp));
  EXPECT_NE(run.delivery.failure(), nullptr);
  EXPECT_EQ(run.shell.exit_requests, 1);
}

TEST(EventDelivery, AQueuedEventThatThrowsDropsTheRestOfTheQueue) {
  Delivering run;
  run.shell.on_call = [&](const std::string& call) {
    if (call != "create_window") return;
    run.send(event_of(EventKind::RedrawRequested));
    run.send(event_of(EventKind::RedrawRequested));
  };
  run.shell.during_present = [] { throw std::logic_error("drawing failed"); };
  run.send(event_of(EventKind::StartUp));
  EXPECT_NE(run.delivery.failure(), nullptr);
  EXPECT_EQ(run.shell.presents, 1);  // the second redraw never ran
  EXPECT_EQ(run.shell.exit_requests, 1);
}

// Sends the event and tells whether anything thrown came out of the delivery.
bool escapes(Delivering& run, const Event& event) {
  try {
    run.send(event);
  } catch (...) {
    return true;
  }
  return false;
}

TEST(EventDelivery, QueueingAnEventWithoutMemoryEndsTheRunQuietly) {
  Delivering run;
  fail_next_allocation = true;
  EXPECT_FALSE(escapes(run, event_of(EventKind::StartUp)));
  fail_next_allocation = false;
  EXPECT_NE(run.delivery.failure(), nullptr);
  EXPECT_EQ(run.shell.exit_requests, 1);
  EXPECT_TRUE(run.shell.calls.empty());
}

TEST(EventDelivery, QueueingAnEventFromInsideAHandlerWithoutMemoryEndsTheRunQuietly) {
  Delivering run;
  int events_sent_inside = 0;
  bool escaped_inside = false;
  run.shell.on_call = [&](const std::string& call) {
    if (call != "create_window") return;
    // Nothing may come out here: on Windows this is a window procedure called from
    // inside the system. The queue must grow for one of these at the latest.
    fail_next_allocation = true;
    for (; events_sent_inside < 64 && run.delivery.failure() == nullptr; ++events_sent_inside) {
      escaped_inside = escapes(run, event_of(EventKind::CloseRequested)) || escaped_inside;
    }
    fail_next_allocation = false;
  };
  EXPECT_FALSE(escapes(run, event_of(EventKind::StartUp)));
  EXPECT_FALSE(escaped_inside);
  EXPECT_NE(run.delivery.failure(), nullptr);
  EXPECT_LT(events_sent_inside, 64);
  // Only the guard asked for the exit: the queued close requests were dropped unhandled.
  EXPECT_EQ(run.shell.exit_requests, 1);
  run.send(event_of(EventKind::RedrawRequested));
  EXPECT_EQ(run.shell.presents, 0);
}

}  // namespace
