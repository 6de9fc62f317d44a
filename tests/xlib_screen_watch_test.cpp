// The screen watch of both Linux modes without an X server: the events the server sends
// and the answers DPMS gives, as a table of steps, each with what the core hears; and
// the display that DPMS wakes without any event, found within a second.
// clang-format off
// GoogleTest before Xlib, whose macros (None among them) would clash with its names.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/xlib/screen_watch.h"
#include <X11/extensions/scrnsaver.h>
// clang-format on

namespace {

// Drives a ScreenWatch with a hand-moved clock and a scripted DPMS answer, so that hours or
// milliseconds pass without sleeping. A test calls start once, then feeds events to observe, lets
// take_change ask DPMS when it is due, and reads from cut_wait how long the loop may sleep.
// Changes of visibility come back from observe or take_change, and the fakes' public fields are
// both the controls and the record of what was asked. The order of calls matters, as each answer
// depends on the time and the events before it.
constexpr std::int64_t MS = 1'000'000;
constexpr Window WINDOW = 0x400001;
// Extension events are numbered from a base the server assigns, so the tests pick one and use it
// both in start and in the events they build.
constexpr int SAVER_EVENT_BASE = 90;

class FakeClock final : public MonotonicClock {
 public:
  std::int64_t now_ns() override { return time_ns; }
  // Stands still until a test adds to it, which makes the one-second limits exact.
  std::int64_t time_ns = 5'000 * MS;
};

class FakeDisplayPower final : public DisplayPower {
 public:
  bool capable() override { return has_dpms; }
  std::optional<bool> display_off() override {
    // Counts calls to display_off alone; asking capable() leaves it unchanged.
    ++questions;
    return answer;
  }
  bool has_dpms = true;
  // True means the display is off, false that it is on, and an empty value that DPMS gave no
  // answer.
  std::optional<bool> answer = false;
  int questions = 0;
};

XEvent window_event(int type) {
  XEvent event{};
  event.type = type;
  // XEvent is a union, so the window goes into the member that belongs to the type; other types
  // would keep a zero window.
  if (type == MapNotify) event.xmap.window = WINDOW;
  if (type == UnmapNotify) event.xunmap.window = WINDOW;
  return event;
}

XEvent visibility(int state) {
  XEvent event{};
  event.type = VisibilityNotify;
  event.xvisibility.window = WINDOW;
  event.xvisibility.state = state;
  return event;
}

XEvent screen_saver(int state) {
  XScreenSaverNotifyEvent notify{};
  notify.type = SAVER_EVENT_BASE + ScreenSaverNotify;
  notify.state = state;
  XEvent event{};
  // The extension's event is no member of the XEvent union, so its bytes are copied over a zeroed
  // one. Both begin with the type, which therefore reads back correctly through event.type.
  std::memcpy(&event, &notify, sizeof notify);
  return event;
}

// What DPMS answers from a step on.
enum class Dpms { AsBefore, DisplayOn, DisplayOff, NoAnswer };

// One step: the time passes, DPMS's answer may change, an X event may arrive, then the
// loop's turn asks DPMS if it is due.
struct Step {
  const char* what;
  std::int64_t later_ms;
  Dpms dpms;
  std::optional<XEvent> x_event;
  std::optional<EventKind> heard;          // what the core hears at this step, if anything
  std::optional<std::int64_t> longest_ms;  // the longest sleep after it (absent: no limit)
};

TEST(ScreenWatch, FollowsTheServersEventsAndDpmsAnswers) {
  using enum Dpms;
  const std::optional<XEvent> none;
  // The steps build on one another, so moving or removing one changes what later ones should see.
  // The display is found off 1100 ms after the start; 400 ms later 600 ms of the second remain,
  // and after 600 more the next question is due, at exactly 1000 ms.
  const std::vector<Step> steps = {
      {"DPMS is asked at most once a second", 500, DisplayOff, none, {}, {}},
      {"a second on: the display is asleep", 600, AsBefore, none, EventKind::ScreenHidden, 1'000},
      {"asleep, the loop wakes to ask again within a second", 400, AsBefore, none, {}, 600},
      {"the display wakes without an event: seen at the next question",
       600,
       DisplayOn,
       none,
       EventKind::ScreenShown,
       {}},
      {"the server's screen saver comes on",
       10,
       AsBefore,
       screen_saver(ScreenSaverOn),
       EventKind::ScreenHidden,
       {}},
      {"while it blanks, DPMS is not asked and the sleep has no limit",
       3'000,
       DisplayOff,
       none,
       {},
       {}},
      {"the saver goes off: DPMS, asked at once, still keeps the display dark",
       10,
       AsBefore,
       screen_saver(ScreenSaverOff),
       {},
       1'000},
      {"DPMS wakes it a second later", 1'000, DisplayOn, none, EventKind::ScreenShown, {}},
      {"a saver cycling its picture hides the window",
       10,
       AsBefore,
       screen_saver(ScreenSaverCycle),
       EventKind::ScreenHidden,
       {}},
      {"the saver goes off",
       10,
       AsBefore,
       screen_saver(ScreenSaverOff),
       EventKind::ScreenShown,
       {}},
      {"unmapped", 10, AsBefore, window_event(UnmapNotify), EventKind::ScreenHidden, {}},
      {"mapped again", 10, AsBefore, window_event(MapNotify), EventKind::ScreenShown, {}},
      {"covered entirely",
       10,
       AsBefore,
       visibility(VisibilityFullyObscured),
       EventKind::ScreenHidden,
       {}},
      {"partly uncovered",
       10,
       AsBefore,
       visibility(VisibilityPartiallyObscured),
       EventKind::ScreenShown,
       {}},
      {"DPMS without an answer changes nothing", 2'000, NoAnswer, none, {}, {}},
  };
  FakeClock clock;
  FakeDisplayPower power;
  ScreenWatch watch(power, clock);
  watch.start(ScreenWatchStart{WINDOW, true, SAVER_EVENT_BASE, false});
  // An unhidden start has nothing to report, so the first step begins from a shown screen.
  ASSERT_FALSE(watch.take_change());
  for (const Step& step : steps) {
    clock.time_ns += step.later_ms * MS;
    // AsBefore matches none of these three lines and keeps the previous answer.
    if (step.dpms == DisplayOn) power.answer = false;
    if (step.dpms == DisplayOff) power.answer = true;
    if (step.dpms == NoAnswer) power.answer = std::nullopt;
    const int questions_before = power.questions;
    std::optional<EventKind> heard;
    if (step.x_event) {
      if (const auto event = watch.observe(*step.x_event)) heard = event->kind;
    }
    if (const auto event = watch.take_change()) {
      // A step may report one change at most, whether from the event or from the DPMS question.
      // When the saver goes off over a dark display, neither reports anything, as the screen was
      // hidden already.
      EXPECT_FALSE(heard) << step.what;
      heard = event->kind;
    }
    EXPECT_EQ(heard, step.heard) << step.what;
    EXPECT_LE(power.questions, questions_before + 1) << step.what;
    // With no limit passed in, a value that comes back is the watch's own. It is read after
    // take_change because a question just asked restarts the second.
    const auto longest_ns = watch.cut_wait(std::nullopt);
    EXPECT_EQ(longest_ns.has_value(), step.longest_ms.has_value()) << step.what;
    if (longest_ns && step.longest_ms) {
      EXPECT_EQ(*longest_ns, *step.longest_ms * MS) << step.what;
    }
  }
}

TEST(ScreenWatch, StartsHiddenForEachReasonTheServerGives) {
  struct StartCase {
    const char* what;
    ScreenWatchStart start;
    std::optional<bool> display_off;
    bool hidden;
  };
  // The second and third cases each change one fact of the first. The last has the display off,
  // and -1 in place of an event base shows that DPMS is heeded without one.
  const std::vector<StartCase> cases = {
      {"all clear", {WINDOW, true, SAVER_EVENT_BASE, false}, false, false},
      {"window not viewable", {WINDOW, false, SAVER_EVENT_BASE, false}, false, true},
      {"server's screen saver on", {WINDOW, true, SAVER_EVENT_BASE, true}, false, true},
      {"display asleep", {WINDOW, true, -1, false}, true, true},
  };
  for (const StartCase& c : cases) {
    FakeClock clock;
    FakeDisplayPower power;
    power.answer = c.display_off;
    ScreenWatch watch(power, clock);
    watch.start(c.start);
    // The clock hasn't moved since start, so a display already asleep must be noticed without
    // waiting a second.
    const auto event = watch.take_change();
    ASSERT_EQ(event.has_value(), c.hidden) << c.what;
    if (event) {
      EXPECT_EQ(event->kind, EventKind::ScreenHidden) << c.what;
    }
  }
}

TEST(ScreenWatch, AWindowMappedBeforeTheFirstTurnIsNotReportedHidden) {
  FakeClock clock;
  FakeDisplayPower power;
  ScreenWatch watch(power, clock);
  watch.start(ScreenWatchStart{WINDOW, false, SAVER_EVENT_BASE, false});
  // The map event arrives before take_change has reported the hidden start. It is answered with
  // ScreenShown at once, and the pending hidden report must be gone afterwards.
  const auto shown = watch.observe(window_event(MapNotify));
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->kind, EventKind::ScreenShown);
  EXPECT_FALSE(watch.take_change());
}

TEST(ScreenWatch, WithoutDpmsNothingIsAskedAndNoWaitIsCut) {
  FakeClock clock;
  FakeDisplayPower power;
  power.has_dpms = false;
  ScreenWatch watch(power, clock);
  watch.start(ScreenWatchStart{WINDOW, true, -1, false});
  // Five seconds is well past the one-second interval, so a question would be due if DPMS were
  // there.
  clock.time_ns += 5'000 * MS;
  EXPECT_FALSE(watch.take_change());
  // A wait the caller already has, here 7 ms, must come back unchanged.
  EXPECT_EQ(watch.cut_wait(7 * MS), std::optional<std::int64_t>(7 * MS));
  EXPECT_EQ(power.questions, 0);
}

}  // namespace
