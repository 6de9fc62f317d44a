// The one event loop that every backend runs, driven by a scripted backend: the order
// of its turns (messages, idle check, redraw, sleep), the end on the first qualifying
// input with the release in order, and one quiet way out for anything thrown, running
// out of memory at any single allocation of a whole run included.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/app_run.h"
#include "app/loop_shell.h"
#include "fake_shell.h"
#include "replaced_allocator.h"
#include "scene/frame_clock.h"

namespace {

enum class Call : std::uint8_t {
  CreateWindow,
  CreatePresenter,
  Present,
  Wait,
  WaitForNextMessage,
  ReleasePresenter,
  ReleaseWindow
};

// A backend whose only message is a key press after a given number of frames (and, if
// asked, the screen hidden after a number of frames and shown again a minute into the
// sleep that follows), and whose sleep moves a fake clock on. It records into fixed memory, so that
// running out of memory fails only the loop and the core, never the record.
class ScriptedShell final : public LoopShell {
 public:
  ScriptedShell(FakeClock& clock, int frames_before_key)
      : clock_(clock),
        frames_before_key_(frames_before_key),
        pixels_(SIZE.width * SIZE.height),
        presenter_(std::make_unique<HandedPresenter<ScriptedShell>>(*this)) {}

  bool throw_while_presenting = false;
  bool throw_while_dispatching = false;
  int frames_before_hiding = 0;  // 0: never hidden

  std::array<Call, 64> calls{};
  std::size_t call_count = 0;
  int presents = 0;
  std::int64_t shortest_wait_ns = INT64_MAX;
  std::int64_t longest_wait_ns = INT64_MIN;

  std::vector<Call> recorded() const {
    return {calls.begin(), calls.begin() + static_cast<std::ptrdiff_t>(call_count)};
  }

  bool create_window() override {
    record(Call::CreateWindow);
    return true;
  }
  // Made with the shell, so that handing it out allocates nothing.
  std::unique_ptr<Presenter> create_presenter() override {
    record(Call::CreatePresenter);
    return std::move(presenter_);
  }
  ClientSize client_size() override { return SIZE; }
  WallClock& wall_clock() override { return wall_clock_; }
  void release_window() override { record(Call::ReleaseWindow); }

  // The presenter's calls.
  bool resize_surface(ClientSize size) { return size == SIZE; }
  std::span<std::uint32_t> borrow_pixels() { return pixels_; }
  void present() {
    record(Call::Present);
    if (throw_while_presenting) throw std::runtime_error("presenting failed");
    if (++presents == frames_before_key_) key_pending_ = true;
    if (presents == frames_before_hiding) screen_event_pending_ = EventKind::ScreenHidden;
  }
  void presenter_released() { record(Call::ReleasePresenter); }

 private:
  static constexpr ClientSize SIZE{32, 18};

  void record(Call call) {
    if (call_count < calls.size()) calls[call_count++] = call;
  }
  void dispatch_pending() override {
    if (throw_while_dispatching) throw std::logic_error("no messages");
    if (screen_event_pending_) deliver(event_of(*std::exchange(screen_event_pending_, {})));
    if (key_pending_) {
      key_pending_ = false;
      deliver(event_of(EventKind::Key, true));
    }
  }
  void wait_for_messages(std::optional<std::int64_t> remaining_ns) override {
    // A pending message ends any sleep at once, as it does on every platform.
    if (key_pending_ || screen_event_pending_) return;
    if (!remaining_ns) {
      record(Call::WaitForNextMessage);
      clock_.time_ns += 60'000'000'000;
      screen_event_pending_ = EventKind::ScreenShown;
      return;
    }
    record(Call::Wait);
    shortest_wait_ns = std::min(shortest_wait_ns, *remaining_ns);
    longest_wait_ns = std::max(longest_wait_ns, *remaining_ns);
    if (*remaining_ns > 0) clock_.time_ns += *remaining_ns;
  }

  FakeClock& clock_;
  FakeWallClock wall_clock_;
  int frames_before_key_;
  bool key_pending_ = false;
  std::optional<EventKind> screen_event_pending_;
  std::vector<std::uint32_t> pixels_;
  std::unique_ptr<Presenter> presenter_;
};

TEST(EventLoop, DrawsWhenDueSleepsUntilTheDeadlineAndEndsOnInputWithTheReleaseInOrder) {
  FakeClock clock;
  ScriptedShell shell(clock, 3);
  EXPECT_EQ(run_app(shell, clock, TEST_THREADS), nullptr);
  EXPECT_EQ(shell.recorded(),
            (std::vector<Call>{Call::CreateWindow, Call::CreatePresenter, Call::Present, Call::Wait,
                               Call::Present, Call::Wait, Call::Present, Call::ReleasePresenter,
                               Call::ReleaseWindow}));
  // The fake clock stands still while drawing: each sleep lasts the whole step.
  EXPECT_EQ(shell.shortest_wait_ns, DEADLINE_STEP_NS);
  EXPECT_EQ(shell.longest_wait_ns, DEADLINE_STEP_NS);
}

// A turn's order: the pending messages, then the frame that is due, then what the
// platform sent while it was drawn (as Windows sends messages from inside calls), and
// only then the sleep, which sees what those events did.
TEST(EventLoop, MessagesComeBeforeTheFrameAndEventsSentDuringItAfterItBeforeTheSleep) {
  FakeLoopShell shell;
  FakeClock clock;
  AppState state{TEST_THREADS};
  shell.start(state, clock);
  // A hidden window draws nothing: the first frame, due at once, waits.
  shell.messages.push_back(event_of(EventKind::ScreenHidden));
  shell.turn();
  ASSERT_EQ(shell.presents, 0);
  // Shown again by a pending message, which is handled before the frame is drawn; hidden
  // again from inside the frame's present, which is handled after it.
  bool hidden_during_the_frame = false;
  shell.during_present = [&] {
    shell.send(event_of(EventKind::ScreenHidden));
    hidden_during_the_frame = state.hidden;
  };
  shell.messages.push_back(event_of(EventKind::ScreenShown));
  shell.last_sleep_ns = 1;
  shell.turn();
  EXPECT_EQ(shell.presents, 1);
  EXPECT_FALSE(hidden_during_the_frame);
  EXPECT_TRUE(state.hidden);
  // The sleep came after the hiding: until the next message, with no deadline.
  EXPECT_EQ(shell.last_sleep_ns, std::nullopt);
}

TEST(EventLoop, WhileTheScreenIsHiddenSleepsUntilTheNextMessageThenDrawsAtOnce) {
  FakeClock clock;
  ScriptedShell shell(clock, 2);
  shell.frames_before_hiding = 1;
  EXPECT_EQ(run_app(shell, clock, TEST_THREADS), nullptr);
  // No sleep with a deadline: the first frame hides the screen, the sleep without one
  // ends with it shown again a minute later, and the frame follows at once.
  EXPECT_EQ(shell.recorded(),
            (std::vector<Call>{Call::CreateWindow, Call::CreatePresenter, Call::Present,
                               Call::WaitForNextMessage, Call::Present, Call::ReleasePresenter,
                               Call::ReleaseWindow}));
}

TEST(EventLoop, AnythingThrownInTheCoreOrTheBackendEndsTheRunQuietlyAndReleasesInOrder) {
  struct Case {
    const char* where;
    bool in_present;
    bool in_dispatch;
    long presents_begun;
  };
  for (const Case& c : {Case{"present", true, false, 1}, Case{"dispatch", false, true, 0}}) {
    FakeClock clock;
    ScriptedShell shell(clock, 1000);
    shell.throw_while_presenting = c.in_present;
    shell.throw_while_dispatching = c.in_dispatch;
    const std::exception_ptr failure = run_app(shell, clock, TEST_THREADS);
    ASSERT_NE(failure, nullptr) << c.where;
    EXPECT_THROW(std::rethrow_exception(failure), std::exception) << c.where;
    EXPECT_EQ(shell.presents, 0) << c.where;
    const std::vector<Call> calls = shell.recorded();
    ASSERT_GE(calls.size(), 2u) << c.where;
    EXPECT_EQ(calls[calls.size() - 2], Call::ReleasePresenter) << c.where;
    EXPECT_EQ(calls.back(), Call::ReleaseWindow) << c.where;
    EXPECT_EQ(std::count(calls.begin(), calls.end(), Call::Present), c.presents_begun) << c.where;
  }
}

// As a machine low on memory would: every allocation of a run, the state's threads and
// the scene build included, fails in turn, and each run still ends quietly with what it
// opened released in order.
TEST(EventLoop, RunningOutOfMemoryAtAnyAllocationEndsTheRunQuietly) {
  constexpr long long MOST_ALLOCATIONS = 100'000;
  long long failed_at = 0;
  for (; failed_at < MOST_ALLOCATIONS; ++failed_at) {
    FakeClock clock;
    ScriptedShell shell(clock, 3);
    allocations_before_failure = failed_at;
    const std::exception_ptr failure = run_app(shell, clock, TEST_THREADS);
    const bool failed = allocations_before_failure.exchange(-1) < 0;
    if (!failed) {
      EXPECT_EQ(failure, nullptr);
      EXPECT_EQ(shell.presents, 3);
      break;
    }
    ASSERT_NE(failure, nullptr) << "allocation " << failed_at;
    EXPECT_THROW(std::rethrow_exception(failure), std::bad_alloc) << "allocation " << failed_at;
    const std::vector<Call> calls = shell.recorded();
    if (!calls.empty()) {
      ASSERT_GE(calls.size(), 2u) << "allocation " << failed_at;
      EXPECT_EQ(calls[calls.size() - 2], Call::ReleasePresenter) << "allocation " << failed_at;
      EXPECT_EQ(calls.back(), Call::ReleaseWindow) << "allocation " << failed_at;
    }
  }
  EXPECT_LT(failed_at, MOST_ALLOCATIONS);
  EXPECT_GT(failed_at, 10) << "the run should allocate: is the allocator replaced?";
}

}  // namespace
