// The hand-over of drawn buffers to the presenter's thread: a queue of at most two
// buffers under one lock, in the order they were drawn.
#include "platform/kit/present_thread.h"

#include <system_error>

PresentThread::PresentThread(Copier& copier) : copier_(copier) {
  try {
    thread_ = std::thread(&PresentThread::run, this);
  } catch (const std::system_error&) {
    // No thread: present copies on the caller's thread.
  }
}

PresentThread::~PresentThread() {
  stop();
}

bool PresentThread::busy(unsigned buffer) const {
  if (copying_ == buffer) return true;
  for (unsigned i = 0; i < waiting_count_; ++i) {
    if (waiting_[i] == buffer) return true;
  }
  return false;
}

unsigned PresentThread::borrow() {
  if (lent_) return *lent_;
  const unsigned buffer = next_to_lend_;
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return !busy(buffer); });
  lent_ = buffer;
  return buffer;
}

void PresentThread::present() {
  if (!lent_) return;
  const unsigned buffer = *lent_;
  lent_.reset();
  next_to_lend_ = 1 - buffer;
  if (!thread_.joinable()) {
    if (!stopping_) copier_.copy_to_window(buffer);
    return;
  }
  {
    const std::lock_guard lock(mutex_);
    if (stopping_) return;
    // Two buffers, and borrow waited until this one was out of the queue.
    waiting_[waiting_count_++] = buffer;
  }
  changed_.notify_all();
}

void PresentThread::wait_until_idle() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return waiting_count_ == 0 && !copying_; });
}

void PresentThread::stop() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
  const std::lock_guard lock(mutex_);
  waiting_count_ = 0;
}

bool PresentThread::stopping() {
  const std::lock_guard lock(mutex_);
  return stopping_;
}

void PresentThread::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return stopping_ || waiting_count_ > 0; });
    if (stopping_) return;
    const unsigned buffer = waiting_[0];
    waiting_[0] = waiting_[1];
    --waiting_count_;
    copying_ = buffer;
    lock.unlock();
    copier_.copy_to_window(buffer);
    lock.lock();
    copying_.reset();
    changed_.notify_all();
  }
}
