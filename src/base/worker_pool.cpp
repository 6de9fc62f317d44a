// The worker pool: parked workers wait on a condition variable for the next job, and
// every thread of a job takes parts from one atomic counter until none are left.
#include "base/worker_pool.h"

#include <algorithm>
#include <cassert>
#include <system_error>
#include <utility>

namespace {

constexpr std::uint64_t PART_BITS = 32;
constexpr std::uint64_t PART_MASK = (std::uint64_t{1} << PART_BITS) - 1;

// The counter's value before any part of job `number` has been taken.
std::uint64_t first_claim(std::uint64_t number) {
  return (number & PART_MASK) << PART_BITS;
}

}  // namespace

std::thread start_worker_thread(void (*body)(WorkerPool&), WorkerPool& pool) {
  return std::thread(body, std::ref(pool));
}

WorkerPool::WorkerPool(unsigned threads, WorkerStarter starter) {
  if (threads <= 1) return;
  workers_.reserve(threads - 1);
  for (unsigned i = 1; i < threads; ++i) {
    try {
      workers_.push_back(starter(&WorkerPool::work, *this));
    } catch (const std::system_error&) {
      // The threads that did start share the work; the caller always takes part.
      break;
    } catch (...) {
      // Anything else (no memory for the thread's start, say) fails the whole pool, but
      // not before the threads already running have returned: a running std::thread
      // destroyed unjoined would end the process.
      stop_workers();
      throw;
    }
  }
}

WorkerPool::~WorkerPool() {
  stop_workers();
}

void WorkerPool::stop_workers() noexcept {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  job_posted_.notify_all();
  for (std::thread& worker : workers_) worker.join();
  workers_.clear();
}

void WorkerPool::run(std::uint64_t parts, WorkerTask task, void* context, unsigned threads) {
  // A part that ran another job on its own pool would wait for itself.
  [[maybe_unused]] const bool was_running = running_.exchange(true, std::memory_order_relaxed);
  assert(!was_running && "WorkerPool::run is not re-entrant");
  struct Finished {
    std::atomic<bool>& running;
    ~Finished() { running.store(false, std::memory_order_relaxed); }
  } finished{running_};
  if (workers_.empty() || parts <= 1 || threads <= 1) {
    std::exception_ptr failure;
    for (std::uint64_t part = 0; part < parts; ++part) {
      try {
        task(context, part);
      } catch (...) {
        if (!failure) failure = std::current_exception();
      }
    }
    if (failure) std::rethrow_exception(failure);
    return;
  }
  Job job;
  // The caller takes a part itself, so a job of N parts has work for N - 1 workers at
  // most; waking more would only cost them a trip through the lock, every frame.
  const auto seats = static_cast<unsigned>(
      std::min<std::uint64_t>({parts - 1, workers_.size(), std::uint64_t{threads} - 1}));
  {
    const std::lock_guard lock(mutex_);
    job = {job_.number + 1, task, context, parts};
    job_ = job;
    seats_ = seats;
    parts_done_.store(0, std::memory_order_relaxed);
    next_part_.store(first_claim(job.number), std::memory_order_relaxed);
  }
  // Each call wakes a different parked worker; a worker still on its way back from the
  // previous job may take a seat first, and the one woken for it then sleeps again.
  for (unsigned seat = 0; seat < seats; ++seat) job_posted_.notify_one();
  take_parts(job);
  // The workers may still be finishing the parts they took.
  std::unique_lock lock(mutex_);
  job_finished_.wait(lock,
                     [&] { return parts_done_.load(std::memory_order_acquire) == job.parts; });
  // A worker woken for this job that comes only now finds no seat left, and waits for
  // the next job instead of joining one that is over.
  seats_ = 0;
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

void WorkerPool::take_parts(const Job& job) {
  const std::uint64_t tag = first_claim(job.number);
  for (;;) {
    std::uint64_t claim = next_part_.load(std::memory_order_relaxed);
    do {
      // Another job's counter, or every part taken.
      if ((claim & ~PART_MASK) != tag || (claim & PART_MASK) >= job.parts) return;
    } while (!next_part_.compare_exchange_weak(claim, claim + 1, std::memory_order_relaxed));
    try {
      job.task(job.context, claim & PART_MASK);
    } catch (...) {
      const std::lock_guard lock(mutex_);
      if (!failure_) failure_ = std::current_exception();
    }
    if (parts_done_.fetch_add(1, std::memory_order_acq_rel) + 1 == job.parts) {
      // Under the lock, so that the caller cannot check, miss this and then sleep.
      const std::lock_guard lock(mutex_);
      job_finished_.notify_one();
    }
  }
}

bool WorkerPool::may_join(std::uint64_t seen) const {
  return job_.number != seen && seats_ > 0;
}

std::uint64_t WorkerPool::workers_joined() const {
  const std::lock_guard lock(mutex_);
  return joined_;
}

void WorkerPool::work(WorkerPool& pool) {
  std::uint64_t seen = 0;
  for (;;) {
    Job job;
    {
      std::unique_lock lock(pool.mutex_);
      pool.job_posted_.wait(lock, [&] { return pool.stopping_ || pool.may_join(seen); });
      if (pool.stopping_) return;
      job = pool.job_;
      --pool.seats_;
      ++pool.joined_;
    }
    seen = job.number;
    pool.take_parts(job);
  }
}
