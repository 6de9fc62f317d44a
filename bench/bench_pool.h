// The benchmarks' worker pool: one thread per CPU the process may use, as the running
// program has, started at first use and kept for the whole run.
#pragma once

#include "base/usable_cpus.h"
#include "base/worker_pool.h"

inline WorkerPool& bench_pool() {
  static WorkerPool pool(usable_cpu_count());
  return pool;
}
