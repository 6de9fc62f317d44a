// The benchmarks' worker pool: one thread per hardware thread, as the running program
// has, started at first use and kept for the whole run.
#pragma once

#include "base/worker_pool.h"

inline WorkerPool& bench_pool() {
  static WorkerPool pool(hardware_thread_count());
  return pool;
}
