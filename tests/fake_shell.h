// Shells, a presenter and a monotonic clock without any window, shared by the tests of
// the event handling, the loop and the frame driver: they record what the core asked for
// and answer from plain fields the tests set.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/event.h"
#include "app/loop_shell.h"
#include "app/shell.h"

// The threads of the state under test: two, so that drawing and picture preparation are
// shared as on any multi-core machine, whatever this one has.
inline constexpr unsigned TEST_THREADS = 2;

class FakeClock : public MonotonicClock {
 public:
  // Each reading moves the clock on by step_per_read_ns afterwards, so that time passes
  // while a frame is drawn as it does on a real machine (0: it stands still).
  std::int64_t now_ns() override {
    const std::int64_t now = time_ns;
    time_ns += step_per_read_ns;
    return now;
  }
  std::int64_t time_ns = 1'000'000'000;
  std::int64_t step_per_read_ns = 0;
};

// A wall clock that reads a set time and moves on after each reading, so that every
// scene build is seeded differently, and the same way in every run.
class FakeWallClock : public WallClock {
 public:
  std::int64_t since_epoch_ns() override {
    const std::int64_t now = time_ns;
    time_ns += step_per_read_ns;
    return now;
  }
  std::int64_t time_ns = 1'798'761'600'000'000'000;  // 2027-01-01 00:00:00 UTC
  std::int64_t step_per_read_ns = 1'000'000'001;
};

// What a fake shell hands the core as its presenter: each call reaches the fake itself,
// where the tests read it, and the core's letting go of it is the fake's to record.
template <class Fake>
class HandedPresenter final : public Presenter {
 public:
  explicit HandedPresenter(Fake& fake) : fake_(fake) {}
  HandedPresenter(const HandedPresenter&) = delete;
  HandedPresenter& operator=(const HandedPresenter&) = delete;
  ~HandedPresenter() override { fake_.presenter_released(); }
  bool resize_surface(ClientSize size) override { return fake_.resize_surface(size); }
  std::span<std::uint32_t> borrow_pixels() override { return fake_.borrow_pixels(); }
  void present() override { fake_.present(); }

 private:
  Fake& fake_;
};

// The window half of a shell and the presenter it hands out (a handle to itself): answers
// from plain fields the tests set, and a record of what the core asked for.
template <class ShellBase>
class FakeWindowAndPresenter : public ShellBase {
 public:
  // Answers.
  bool window_can_be_created = true;
  bool presenter_can_be_created = true;
  ClientSize size{32, 18};
  std::optional<ClientSize> expected_size;  // told before the window exists, if set
  FakeWallClock wall;                       // what the scenes are seeded from
  std::size_t lends_short_by = 0;  // words missing from the buffer lent, as a faulty presenter
  std::function<void()> during_present;             // e.g. lets the clock run while presenting
  std::function<void(const std::string&)> on_call;  // sees each entry of `calls` as it happens

  // What the core did.
  std::vector<std::string> calls;  // releases and creations, in order
  int presents = 0;
  int surface_resizes = 0;
  ClientSize surface_size;
  std::vector<std::uint32_t> pixels;  // the presenter's buffer, replaced on a new size

  void record(const std::string& call) {
    calls.push_back(call);
    if (on_call) on_call(call);
  }

  std::optional<ClientSize> expected_client_size() override { return expected_size; }
  bool create_window() override {
    record("create_window");
    return window_can_be_created;
  }
  std::unique_ptr<Presenter> create_presenter() override {
    record("create_presenter");
    if (!presenter_can_be_created) return nullptr;
    return std::make_unique<HandedPresenter<FakeWindowAndPresenter>>(*this);
  }
  ClientSize client_size() override { return size; }
  WallClock& wall_clock() override { return wall; }

  // The presenter's calls.
  bool resize_surface(ClientSize new_size) {
    ++surface_resizes;
    if (new_size != surface_size) {
      surface_size = new_size;
      pixels =
          std::vector<std::uint32_t>(std::size_t{new_size.width} * new_size.height, 0xdeadbeef);
    }
    return true;
  }
  std::span<std::uint32_t> borrow_pixels() {
    return std::span(pixels).first(pixels.size() - std::min(lends_short_by, pixels.size()));
  }
  void present() {
    ++presents;
    if (during_present) during_present();
  }
  void presenter_released() { record("release_presenter"); }

  void take_window_off_screen() override { record("take_window_off_screen"); }
  void release_window() override { record("release_window"); }
};

// A shell for the event handling on its own: it counts the exit requests.
class FakeShell final : public FakeWindowAndPresenter<Shell> {
 public:
  int exit_requests = 0;

  void request_exit() override { ++exit_requests; }
};

// The program's own loop (LoopShell) with a backend that supplies only its messages, a
// queue the test fills, and its sleep, which it records and leaves the clock to the test.
class FakeLoopShell final : public FakeWindowAndPresenter<LoopShell> {
 public:
  std::vector<Event> messages;                // delivered at the start of the next turn, in order
  std::optional<std::int64_t> last_sleep_ns;  // absent: until the next message

  // The start-up event, through the loop's own start.
  void start(AppState& state, MonotonicClock& clock) { start_run(state, clock); }
  // One turn of the loop.
  void turn() { run_turn(); }
  // An event the platform sends from inside a call the core made (as Windows does).
  void send(const Event& event) { deliver(event); }

 private:
  void dispatch_pending() override {
    // By index, and cleared keeping its memory, so that a long run does not allocate.
    for (std::size_t i = 0; i < messages.size(); ++i) deliver(messages[i]);
    messages.clear();
  }
  void wait_for_messages(std::optional<std::int64_t> remaining_ns) override {
    last_sleep_ns = remaining_ns;
  }
};
