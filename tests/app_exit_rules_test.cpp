// The exit rules and the window's start-up and end: which events end the run, whether or
// not anyone can see the window, and what happens when the window or the presenter
// cannot be made.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/event_table.h"
#include "app/frame_driver.h"
#include "fake_shell.h"

namespace {

// Each test feeds events to handle_event and then reads the outcome from the fake shell's
// exit_requests and calls and from AppState. Running bundles one shell, clock and state and
// handles StartUp on construction, so its tests begin with an open window. The two failure tests
// build the parts by hand, because the fake shell must be told to fail before StartUp arrives.
// Those tests also call release_app_state, to check what is left to release.
struct Running {
  FakeShell shell;
  FakeClock clock;
  AppState state{TEST_THREADS};
  // hidden: no one can see the window, which must not change any exit rule.
  explicit Running(bool hidden = false) {
    // StartUp comes first, so a hidden run is one whose window was opened and then hidden.
    handle_event(state, event_of(EventKind::StartUp), shell, clock);
    if (hidden) send(event_of(EventKind::ScreenHidden));
  }
  void send(const Event& event) { handle_event(state, event, shell, clock); }
};

// Each rule table runs once per value, with a new Running for each case so that no cursor position
// or motion total carries over.
constexpr bool VISIBLE_AND_HIDDEN[] = {false, true};

TEST(CursorRule, MeasuresStrictlyMoreThanFiveFromTheFirstReport) {
  struct Case {
    const char* name;
    std::vector<std::pair<double, double>> reports;
    int exit_at;  // 1-based report that ends the run; 0 = none does
  };
  // The small steps travel 4 + 4 + 4 + 5 + 6 + 3 = 26 in all, yet no report lies more than 4 from
  // (100, 100). The drift ends 5.5 from the start although its last step is only 0.5.
  const std::vector<Case> cases = {
      {"first report anywhere", {{100000.0, -7.0}}, 0},
      {"exactly 5.0 away", {{100, 100}, {103, 104}}, 0},
      {"about 5.66 away", {{100, 100}, {104, 104}}, 2},
      {"small steps that add up but stay near the start",
       {{100, 100}, {104, 100}, {100, 100}, {96, 100}, {100, 103}, {100, 97}, {100, 100}},
       0},
      {"a drift measured from the first position, not the last",
       {{0, 0}, {3, 0}, {5, 0}, {5.5, 0}},
       4},
  };
  for (const bool hidden : VISIBLE_AND_HIDDEN) {
    for (const auto& c : cases) {
      Running run(hidden);
      int exit_at = 0;
      for (std::size_t i = 0; i < c.reports.size(); ++i) {
        run.send(event_of(EventKind::CursorMoved, false, c.reports[i].first, c.reports[i].second));
        // Only the first report that finds an exit request is kept, counted from 1 because 0
        // stands for none. Later reports are still sent.
        if (run.shell.exit_requests > 0 && exit_at == 0) exit_at = static_cast<int>(i) + 1;
      }
      EXPECT_EQ(exit_at, c.exit_at) << c.name << (hidden ? ", hidden" : "");
      // The assertion guards the dereference below, which checks that later reports, even those
      // after an exit, never replace the first position.
      ASSERT_TRUE(run.state.first_cursor) << c.name;
      EXPECT_EQ(*run.state.first_cursor, c.reports.front()) << c.name;
    }
  }
}

TEST(MotionRule, AddsUpLengthsUntilStrictlyMoreThanFive) {
  struct Case {
    const char* name;
    std::vector<std::pair<double, double>> reports;
    int exit_at;
  };
  // These reports are movements, not positions. Back and forth nets only (0, -2), but the lengths
  // reach 2, 4 and then 6, so the third report passes 5.
  const std::vector<Case> cases = {
      {"(3, 4) is exactly 5.0", {{3, 4}}, 0},
      {"a further (0, 1) makes 6.0", {{3, 4}, {0, 1}}, 2},
      {"back and forth still adds up", {{-2, 0}, {2, 0}, {0, -2}}, 3},
  };
  for (const bool hidden : VISIBLE_AND_HIDDEN) {
    for (const auto& c : cases) {
      Running run(hidden);
      int exit_at = 0;
      for (std::size_t i = 0; i < c.reports.size(); ++i) {
        run.send(
            event_of(EventKind::RawMouseMotion, false, c.reports[i].first, c.reports[i].second));
        if (run.shell.exit_requests > 0 && exit_at == 0) exit_at = static_cast<int>(i) + 1;
      }
      EXPECT_EQ(exit_at, c.exit_at) << c.name << (hidden ? ", hidden" : "");
    }
  }
}

TEST(EventTable, EndsTheRunOnlyOnSignsOfAUser) {
  struct Case {
    const char* name;
    Event event;
    bool exits;
  };
  // The other device event carries a press flag and a movement about 140 long, which would end the
  // run if its kind were ignored.
  const std::vector<Case> cases = {
      {"key press", event_of(EventKind::Key, true), true},
      {"key release alone", event_of(EventKind::Key, false), false},
      {"button press", event_of(EventKind::MouseButton, true), true},
      {"button release", event_of(EventKind::MouseButton, false), true},
      {"touch", event_of(EventKind::Touch), true},
      {"close request", event_of(EventKind::CloseRequested), true},
      {"mouse wheel", event_of(EventKind::MouseWheel, false, 0.0, -120.0), false},
      {"focus lost", event_of(EventKind::FocusChanged), false},
      {"resize", event_of(EventKind::Resized, false, 640.0, 480.0), false},
      {"other window event", event_of(EventKind::OtherWindowEvent), false},
      {"other device event", event_of(EventKind::OtherDeviceEvent, true, 99.0, 99.0), false},
      {"other notification", event_of(EventKind::OtherNotification, true), false},
  };
  for (const bool hidden : VISIBLE_AND_HIDDEN) {
    for (const auto& c : cases) {
      Running run(hidden);
      run.send(c.event);
      EXPECT_EQ(run.shell.exit_requests > 0, c.exits) << c.name << (hidden ? ", hidden" : "");
      // Even the events that end the run must leave the cursor and motion rules untouched,
      // including the wheel with its -120.
      EXPECT_EQ(run.state.motion_total, 0.0) << c.name;
      EXPECT_FALSE(run.state.first_cursor) << c.name;
    }
  }
}

// A held key reports press after press (its auto-repeats) and then one release, and the
// loop ends only once the dispatch in hand is through, so the later reports still arrive:
// each press asks again rather than being taken for a key already down, and the release
// neither asks nor takes anything back.
TEST(EventTable, AutoRepeatedPressesKeepAskingWithoutUndoingTheExit) {
  for (const bool hidden : VISIBLE_AND_HIDDEN) {
    Running run(hidden);
    run.send(event_of(EventKind::Key, true));
    EXPECT_EQ(run.shell.exit_requests, 1) << (hidden ? "hidden" : "visible");
    run.send(event_of(EventKind::Key, true));
    run.send(event_of(EventKind::Key, true));
    EXPECT_EQ(run.shell.exit_requests, 3) << (hidden ? "hidden" : "visible");
    run.send(event_of(EventKind::Key, false));
    EXPECT_EQ(run.shell.exit_requests, 3) << (hidden ? "hidden" : "visible");
  }
}

TEST(OpenWindow, OpensWindowAndPresenterOnceAndMakesTheFirstFrameDue) {
  Running run;
  EXPECT_NE(run.state.presenter, nullptr);
  EXPECT_EQ(run.state.next_frame_ns, run.clock.time_ns);
  EXPECT_EQ(run.shell.exit_requests, 0);

  const auto next_frame_ns = run.state.next_frame_ns;
  run.clock.time_ns += 5'000'000'000;
  run.send(event_of(EventKind::StartUp));
  EXPECT_EQ(run.shell.calls, (std::vector<std::string>{"create_window", "create_presenter"}));
  EXPECT_EQ(run.state.next_frame_ns, next_frame_ns);
}

TEST(OpenWindow, AWindowThatCannotBeCreatedEndsTheRunWithNothingDrawn) {
  FakeShell shell;
  shell.window_can_be_created = false;
  FakeClock clock;
  AppState state{TEST_THREADS};
  handle_event(state, event_of(EventKind::StartUp), shell, clock);
  EXPECT_EQ(shell.exit_requests, 1);
  EXPECT_EQ(state.presenter, nullptr);
  // The loop's idle check, and redraws the loop may still deliver in the same dispatch,
  // draw nothing.
  draw_due_frame(state, shell, clock);
  handle_event(state, event_of(EventKind::RedrawRequested), shell, clock);
  EXPECT_EQ(shell.presents, 0);
  EXPECT_FALSE(state.window_scene);
  release_app_state(state, shell);
  EXPECT_EQ(shell.calls, std::vector<std::string>{"create_window"});
}

TEST(OpenWindow, APresenterThatCannotBeCreatedReleasesTheWindow) {
  FakeShell shell;
  shell.presenter_can_be_created = false;
  FakeClock clock;
  AppState state{TEST_THREADS};
  handle_event(state, event_of(EventKind::StartUp), shell, clock);
  EXPECT_EQ(shell.exit_requests, 1);
  EXPECT_EQ(state.presenter, nullptr);
  EXPECT_FALSE(state.next_frame_ns);
  release_app_state(state, shell);
  EXPECT_EQ(shell.calls,
            (std::vector<std::string>{"create_window", "create_presenter", "release_window"}));
}

}  // namespace
