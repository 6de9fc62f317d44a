// The reasons no one can see the window, reduced to the core's two events, and the exit
// rules while it is hidden: the first sign of a user still ends the run.
#include "app/screen_visibility.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "app/app_state.h"
#include "fake_shell.h"

namespace {

struct Report {
  HidingCause cause;
  bool holds;
  std::optional<EventKind> expected;
};

TEST(ScreenVisibility, TellsOnlyWhenTheFirstCauseBeginsAndTheLastEnds) {
  using enum HidingCause;
  constexpr auto hidden = EventKind::ScreenHidden;
  constexpr auto shown = EventKind::ScreenShown;
  const std::vector<std::pair<const char*, std::vector<Report>>> cases = {
      {"one cause", {{DisplayOff, true, hidden}, {DisplayOff, false, shown}}},
      {"reported twice",
       {{SessionLocked, true, hidden},
        {SessionLocked, true, std::nullopt},
        {SessionLocked, false, shown},
        {SessionLocked, false, std::nullopt}}},
      {"an end that never began", {{Suspended, false, std::nullopt}}},
      {"overlapping causes",
       {{DisplayOff, true, hidden},
        {SessionLocked, true, std::nullopt},
        {DisplayOff, false, std::nullopt},
        {SessionLocked, false, shown}}},
      {"every cause at once",
       {{DisplayOff, true, hidden},
        {ServerScreenSaver, true, std::nullopt},
        {SessionLocked, true, std::nullopt},
        {SessionDisconnected, true, std::nullopt},
        {Suspended, true, std::nullopt},
        {WindowUnmapped, true, std::nullopt},
        {WindowObscured, true, std::nullopt},
        {WindowObscured, false, std::nullopt},
        {WindowUnmapped, false, std::nullopt},
        {Suspended, false, std::nullopt},
        {SessionDisconnected, false, std::nullopt},
        {SessionLocked, false, std::nullopt},
        {ServerScreenSaver, false, std::nullopt},
        {DisplayOff, false, shown}}},
  };
  for (const auto& [name, reports] : cases) {
    ScreenVisibility visibility;
    for (std::size_t i = 0; i < reports.size(); ++i) {
      const Report& report = reports[i];
      const std::optional<Event> event = visibility.update(report.cause, report.holds);
      EXPECT_EQ(event.has_value(), report.expected.has_value()) << name << ", report " << i;
      if (event && report.expected) {
        EXPECT_EQ(event->kind, *report.expected) << name << ", report " << i;
      }
      EXPECT_EQ(visibility.holds(report.cause), report.holds) << name << ", report " << i;
    }
    EXPECT_FALSE(visibility.hidden()) << name;
  }
}

TEST(ScreenVisibility, InputStillEndsTheRunWhileHidden) {
  const std::vector<std::pair<const char*, std::vector<Event>>> cases = {
      {"a key press", {event_of(EventKind::Key, true)}},
      {"a button", {event_of(EventKind::MouseButton, false)}},
      {"a close request", {event_of(EventKind::CloseRequested)}},
      {"a cursor move",
       {event_of(EventKind::CursorMoved, false, 10, 10),
        event_of(EventKind::CursorMoved, false, 20, 10)}},
      {"raw motion",
       {event_of(EventKind::RawMouseMotion, false, 3, 4),
        event_of(EventKind::RawMouseMotion, false, 0, 1)}},
  };
  for (const auto& [name, events] : cases) {
    FakeShell shell;
    FakeClock clock;
    AppState state{TEST_THREADS};
    handle_event(state, event_of(EventKind::StartUp), shell, clock);
    handle_event(state, event_of(EventKind::ScreenHidden), shell, clock);
    for (const Event& event : events) handle_event(state, event, shell, clock);
    EXPECT_EQ(shell.exit_requests, 1) << name;
  }
  FakeShell shell;
  FakeClock clock;
  AppState state{TEST_THREADS};
  handle_event(state, event_of(EventKind::StartUp), shell, clock);
  handle_event(state, event_of(EventKind::ScreenHidden), shell, clock);
  for (const EventKind kind :
       {EventKind::MouseWheel, EventKind::FocusChanged, EventKind::Resized}) {
    handle_event(state, event_of(kind), shell, clock);
  }
  handle_event(state, event_of(EventKind::Key, false), shell, clock);
  EXPECT_EQ(shell.exit_requests, 0) << "what does not end a visible run ended a hidden one";
}

}  // namespace
