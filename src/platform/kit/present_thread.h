// Presenting beside drawing: a presenter keeps two pixel buffers and copies the last
// drawn one to the window on a thread of its own while the next one is drawn. This is
// the hand-over between the frame driver's thread and that copying thread, written once
// for every backend; the backend owns the two buffers and says how one is copied.
#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>

class PresentThread {
 public:
  // How a backend copies one of its two buffers (0 or 1) to the window. Called on the
  // presenter's thread, one copy at a time and never for the buffer that is lent; it
  // returns once the window system has done with the buffer's memory.
  class Copier {
   public:
    virtual void copy_to_window(unsigned buffer) noexcept = 0;

   protected:
    ~Copier() = default;
  };

  // Starts the thread. Where the system refuses one, each copy is made inside present
  // instead, as if the presenter had no thread: slower, never wrong.
  explicit PresentThread(Copier& copier);
  PresentThread(const PresentThread&) = delete;
  PresentThread& operator=(const PresentThread&) = delete;
  ~PresentThread();

  // The buffer to draw the next frame into: the one not handed over last. Waits only
  // while that buffer is still being copied (or waits its turn to be).
  unsigned borrow();
  // Hands the buffer lent by borrow over to be copied, after any handed over before it,
  // and returns without waiting for the copy. Without a lent buffer it does nothing.
  void present();
  // Returns once nothing is being copied or waiting to be: before a backend replaces
  // its buffers or changes anything the copy uses (a resize, a display change).
  void wait_until_idle();
  // Waits for the copy in flight, drops what was handed over and not yet begun, and
  // ends the thread: nothing is copied after it returns. Later presents copy nothing.
  void stop();
  // Whether stop has begun, asked from any thread: a copy that waits on something can
  // tell from it that nothing will be copied after it.
  bool stopping();

 private:
  void run();
  bool busy(unsigned buffer) const;  // with mutex_ held

  Copier& copier_;
  std::mutex mutex_;
  std::condition_variable changed_;
  // Guarded by mutex_. Buffers handed over and not yet begun, oldest first (at most
  // two, since there are two buffers), and the one being copied.
  std::array<unsigned, 2> waiting_{};
  unsigned waiting_count_ = 0;
  std::optional<unsigned> copying_;
  bool stopping_ = false;
  // The driver's side only.
  std::optional<unsigned> lent_;
  unsigned next_to_lend_ = 0;
  std::thread thread_;
};
