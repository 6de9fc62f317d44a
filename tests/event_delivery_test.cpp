// Delivering a shell's events to the core: events that arrive while another is being
// handled wait their turn, and nothing thrown (by the core, by the shell it calls, by
// the queue itself) leaves the delivery: the run ends as it does when memory runs out.
#include "app/event_delivery.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>

#include "app/app_state.h"
#include "fake_shell.h"
#include "replaced_allocator.h"

namespace {

struct Delivering {
  FakeShell shell;
  FakeClock clock;
  AppState state{TEST_THREADS};
  EventDelivery delivery;
  void send(const Event& event) { delivery.deliver(state, event, shell, clock); }
  // Starts up and draws the first frame, which the idle check finds due.
  void start_and_draw() {
    send(event_of(EventKind::StartUp));
    delivery.draw_due_frame(state, shell, clock);
  }
};

TEST(EventDelivery, HandsEventsToTheCore) {
  Delivering run;
  run.start_and_draw();
  EXPECT_NE(run.state.presenter, nullptr);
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
  EXPECT_NE(run.state.presenter, nullptr);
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
  EXPECT_EQ(run.state.presenter, nullptr);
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

// Nothing thrown inside a delivery can come out of it to the backend's message handling
// (the Windows procedure, SDL's loop): a throw that did would end the process at once.
static_assert(noexcept(std::declval<EventDelivery&>().deliver(std::declval<AppState&>(),
                                                              std::declval<const Event&>(),
                                                              std::declval<Shell&>(),
                                                              std::declval<MonotonicClock&>())));

TEST(EventDelivery, QueueingAnEventWithoutMemoryEndsTheRunQuietly) {
  Delivering run;
  allocations_before_failure = 0;
  run.send(event_of(EventKind::StartUp));
  allocations_before_failure = -1;
  EXPECT_NE(run.delivery.failure(), nullptr);
  EXPECT_EQ(run.shell.exit_requests, 1);
  EXPECT_TRUE(run.shell.calls.empty());
}

TEST(EventDelivery, QueueingAnEventFromInsideAHandlerWithoutMemoryEndsTheRunQuietly) {
  Delivering run;
  int events_sent_inside = 0;
  run.shell.on_call = [&](const std::string& call) {
    if (call != "create_window") return;
    // Nothing may come out here: on Windows this is a window procedure called from
    // inside the system. The queue must grow for one of these at the latest.
    allocations_before_failure = 0;
    for (; events_sent_inside < 64 && run.delivery.failure() == nullptr; ++events_sent_inside) {
      run.send(event_of(EventKind::CloseRequested));
    }
    allocations_before_failure = -1;
  };
  run.send(event_of(EventKind::StartUp));
  EXPECT_NE(run.delivery.failure(), nullptr);
  EXPECT_LT(events_sent_inside, 64);
  // Only the guard asked for the exit: the queued close requests were dropped unhandled.
  EXPECT_EQ(run.shell.exit_requests, 1);
  run.send(event_of(EventKind::RedrawRequested));
  EXPECT_EQ(run.shell.presents, 0);
}

}  // namespace
