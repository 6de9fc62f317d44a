// A fixed set of threads that share the parts of one job with the thread that hands it
// over: started once, parked between jobs, and ended with the pool. Frames and scene
// builds split their work into parts that any thread may take, in any order, so the
// result never depends on which thread did what.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

// One part of a job. Parts never run twice, and two parts may run at the same time.
using WorkerTask = void (*)(void* context, std::uint64_t part);

// A job's limit of threads that lets every thread of the pool take part.
inline constexpr unsigned ALL_POOL_THREADS = std::numeric_limits<unsigned>::max();

class WorkerPool;
// Starts one worker thread running body(pool); throws std::system_error when the system
// refuses a thread. Tests pass one that fails.
using WorkerStarter = std::thread (*)(void (*body)(WorkerPool&), WorkerPool& pool);

std::thread start_worker_thread(void (*body)(WorkerPool&), WorkerPool& pool);

class WorkerPool {
 public:
  // threads counts the caller: threads - 1 workers are started. Workers the system
  // refuses are simply not there, down to none, when the caller does everything. Any
  // other failure to start one (no memory) is thrown, once the workers already started
  // have been joined.
  explicit WorkerPool(unsigned threads, WorkerStarter starter = start_worker_thread);
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;
  // Wakes the parked workers and waits for them to return, which they do at once
  // since no job outlives run.
  ~WorkerPool();

  // The threads that take parts of a job: the caller and the workers that started.
  unsigned thread_count() const { return static_cast<unsigned>(workers_.size()) + 1; }

  // Runs task(context, part) for every part in [0, parts) and returns when all have
  // finished; parts must be below 2^32. The caller takes parts too, and with no workers
  // (or one part, or a limit of one thread) it takes them all, in order, without
  // touching the lock. At most threads - 1 and parts - 1 workers are woken for a job
  // and join it: a frame of a few bands, or one that needs only a few threads, on a
  // machine of many threads leaves the others asleep. Never
  // allocates; the lock is taken a few times per job, never per part. If parts throw,
  // the others still run and the first exception is thrown here once all are done.
  // Not re-entrant: one job at a time, handed over by one thread, and a part must not
  // run another job on the same pool (debug builds check).
  void run(std::uint64_t parts, WorkerTask task, void* context,
           unsigned threads = ALL_POOL_THREADS);

  // How many times a worker has joined a job since the pool started (for the tests of
  // the bound above).
  std::uint64_t workers_joined() const;

 private:
  struct Job {
    std::uint64_t number = 0;
    WorkerTask task = nullptr;
    void* context = nullptr;
    std::uint64_t parts = 0;
  };
  // Whether a parked worker may join the latest job: it has not seen it yet and a seat
  // is left. Called with mutex_ held.
  bool may_join(std::uint64_t seen) const;

  static void work(WorkerPool& pool);
  // Asks the workers to return and joins them.
  void stop_workers() noexcept;
  // Takes and runs parts of the job until none are left.
  void take_parts(const Job& job);

  mutable std::mutex mutex_;
  std::condition_variable job_posted_;
  std::condition_variable job_finished_;
  // Guarded by mutex_: the latest job posted (number 0: none yet) and the order to stop.
  Job job_;
  // Workers that may still join the latest job: parts - 1 at most, each one woken.
  unsigned seats_ = 0;
  std::uint64_t joined_ = 0;
  bool stopping_ = false;
  std::exception_ptr failure_;
  // The job number in the high 32 bits and the next part to take in the low 32: a
  // worker that wakes late for a job already over cannot take a part of the next one.
  std::atomic<std::uint64_t> next_part_{0};
  std::atomic<std::uint64_t> parts_done_{0};
  std::vector<std::thread> workers_;
  // Whether a job is being run, for the debug builds' check that run is not re-entered.
  std::atomic<bool> running_{false};
};
