// The reasons no one can see the window, reduced to the core's two events (the exit rules
// while it is hidden are in app_exit_rules_test.cpp).
#include "platform/kit/screen_visibility.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// One step of a sequence: a cause reported as beginning (holds true) or ending (holds false), with
// the event that update must return for it. An expected nullopt means the step must give no event.
struct Report {
  HidingCause cause;
  bool holds;
  std::optional<EventKind> expected;
};

TEST(ScreenVisibility, TellsOnlyWhenTheFirstCauseBeginsAndTheLastEnds) {
  using enum HidingCause;
  constexpr auto hidden = EventKind::ScreenHidden;
  constexpr auto shown = EventKind::ScreenShown;
  // Every sequence has to end with no cause holding, because the loop closes by expecting hidden()
  // to be false. In the overlapping case DisplayOff ends while SessionLocked still holds, so that
  // step gives nullopt and ScreenShown comes only with the end of SessionLocked.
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
    // A fresh object for each sequence, so a cause left holding by a failed one cannot disturb the
    // next.
    ScreenVisibility visibility;
    for (std::size_t i = 0; i < reports.size(); ++i) {
      const Report& report = reports[i];
      const std::optional<Event> event = visibility.update(report.cause, report.holds);
      EXPECT_EQ(event.has_value(), report.expected.has_value()) << name << ", report " << i;
      // The kinds are compared only when both optionals hold a value; the check above has already
      // reported a mismatch in presence.
      if (event && report.expected) {
        EXPECT_EQ(event->kind, *report.expected) << name << ", report " << i;
      }
      // Checked on silent steps too. Causes are not counted: after SessionLocked is reported
      // twice, a single end must clear it.
      EXPECT_EQ(visibility.holds(report.cause), report.holds) << name << ", report " << i;
    }
    EXPECT_FALSE(visibility.hidden()) << name;
  }
}

}  // namespace
