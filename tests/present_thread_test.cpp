// The hand-over between drawing and the presenter's thread, with a copy slow enough
// that the driver always catches it in flight: the buffer being copied is never lent,
// frames reach the window in the order they were drawn, and waiting for the copies
// (before a resize) or stopping (the release) in the middle of one is safe. Copies held
// by the test, not clocks, make the cases of a copy in flight.
#include "platform/kit/present_thread.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// How long a held copy waits for the test to let it go before it finishes anyway: a
// limit only a hang reaches, however slowly a sanitizer or an emulator runs the test.
constexpr std::chrono::minutes HELD_COPY_LIMIT{2};

// A backend's two buffers, each holding the number of the frame drawn into it, and a
// copy that takes a few milliseconds, or that a test holds until it lets it go (or,
// with `until_stopping`, until that presenter's stop has begun).
class SlowCopier final : public PresentThread::Copier {
 public:
  PresentThread* until_stopping = nullptr;
  std::array<std::vector<std::uint64_t>, 2> buffers{std::vector<std::uint64_t>(64),
                                                    std::vector<std::uint64_t>(64)};
  std::chrono::microseconds copy_time{3000};
  std::atomic<bool> held{false};  // copies wait until this is false (or the limit passes)
  // The buffer whose copy is running, or -1.
  std::atomic<int> copying{-1};
  std::atomic<int> started{0};
  std::atomic<int> copies{0};

  void copy_to_window(unsigned buffer) noexcept override {
    copying = static_cast<int>(buffer);
    ++started;
    // Reads the whole buffer, as a real copy would; ThreadSanitizer sees any write
    // made to it meanwhile.
    const std::vector<std::uint64_t>& pixels = buffers[buffer];
    const std::uint64_t frame = pixels.front();
    const auto held_until = std::chrono::steady_clock::now() + HELD_COPY_LIMIT;
    while (held.load() && std::chrono::steady_clock::now() < held_until) {
      if (until_stopping != nullptr && until_stopping->stopping()) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::this_thread::sleep_for(copy_time);
    bool whole = true;
    for (const std::uint64_t pixel : pixels) whole = whole && pixel == frame;
    {
      const std::lock_guard lock(mutex);
      shown.push_back(whole ? frame : ~std::uint64_t{0});
    }
    copying = -1;
    ++copies;
  }

  std::vector<std::uint64_t> shown_frames() {
    const std::lock_guard lock(mutex);
    return shown;
  }

 private:
  std::mutex mutex;
  std::vector<std::uint64_t> shown;
};

// Draws frame `number` as the driver would: borrow, fill, present.
void draw(PresentThread& presenter, SlowCopier& copier, std::uint64_t number) {
  const unsigned lent = presenter.borrow();
  EXPECT_NE(copier.copying.load(), static_cast<int>(lent)) << "frame " << number;
  for (std::uint64_t& pixel : copier.buffers[lent]) pixel = number;
  presenter.present();
}

TEST(PresentThread, NeverLendsTheBufferBeingCopiedAndKeepsTheFrameOrder) {
  SlowCopier copier;
  PresentThread presenter(copier);
  constexpr std::uint64_t frames = 40;
  for (std::uint64_t number = 1; number <= frames; ++number) {
    draw(presenter, copier, number);
    // Drawing faster than, as fast as and slower than the copy.
    if (number % 3 == 1) std::this_thread::sleep_for(std::chrono::milliseconds(number % 9));
  }
  presenter.wait_until_idle();
  std::vector<std::uint64_t> expected;
  for (std::uint64_t number = 1; number <= frames; ++number) expected.push_back(number);
  EXPECT_EQ(copier.shown_frames(), expected);
}

TEST(PresentThread, PresentReturnsWhileTheCopyRuns) {
  SlowCopier copier;
  copier.held = true;
  PresentThread presenter(copier);
  draw(presenter, copier, 1);
  // The other buffer is free: lent at once, while the first is still being copied.
  draw(presenter, copier, 2);
  // Had either waited for a copy, the held copy would have run out its limit first.
  EXPECT_EQ(copier.copies.load(), 0);
  copier.held = false;
  presenter.wait_until_idle();
  EXPECT_EQ(copier.shown_frames(), (std::vector<std::uint64_t>{1, 2}));
}

TEST(PresentThread, AResizeInTheMiddleOfACopyWaitsForItThenReplacesTheBuffers) {
  SlowCopier copier;
  PresentThread presenter(copier);
  draw(presenter, copier, 1);
  draw(presenter, copier, 2);
  // As a backend resizes: nothing may be reading the buffers it replaces.
  presenter.wait_until_idle();
  EXPECT_EQ(copier.copying.load(), -1);
  EXPECT_EQ(copier.copies.load(), 2);
  for (std::vector<std::uint64_t>& buffer : copier.buffers) buffer.assign(256, 0);
  draw(presenter, copier, 3);
  draw(presenter, copier, 4);
  presenter.wait_until_idle();
  EXPECT_EQ(copier.shown_frames(), (std::vector<std::uint64_t>{1, 2, 3, 4}));
}

TEST(PresentThread, StoppingInTheMiddleOfACopyEndsItAndCopiesNothingAfter) {
  SlowCopier copier;
  copier.held = true;
  PresentThread presenter(copier);
  // The copy in flight is held until the stop that waits for it has begun.
  copier.until_stopping = &presenter;
  draw(presenter, copier, 1);
  draw(presenter, copier, 2);  // waits its turn behind frame 1
  // Frame 1's copy has begun and cannot end before the stop has: it comes in the middle.
  while (copier.started.load() == 0) std::this_thread::yield();
  presenter.stop();
  // The copy in flight has finished; the frame waiting behind it is dropped.
  EXPECT_EQ(copier.copying.load(), -1);
  EXPECT_EQ(copier.shown_frames(), (std::vector<std::uint64_t>{1}));
  // A frame presented after the release reaches nothing: neither a copy made inside
  // present, as a presenter without a thread makes it, nor one still running on a
  // thread that outlived the stop, which the wait would see through.
  draw(presenter, copier, 3);
  EXPECT_EQ(copier.copies.load(), 1);
  presenter.wait_until_idle();
  EXPECT_EQ(copier.copies.load(), 1);
  EXPECT_EQ(copier.started.load(), 1);
}

}  // namespace
