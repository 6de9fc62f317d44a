// The worker pool: every part of every job runs exactly once whatever the number of
// threads, jobs follow one another without mixing, a pool whose threads the system
// refuses does everything on the calling thread, and a part's exception reaches the
// caller after the other parts have run; a job wakes no more workers than it has
// parts for, nor more than its limit of threads allows.
#include "base/worker_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

namespace {

struct Counts {
  std::vector<std::atomic<int>> runs;
  explicit Counts(std::size_t parts) : runs(parts) {}
};

void count_part(void* context, std::uint64_t part) {
  static_cast<Counts*>(context)->runs[static_cast<std::size_t>(part)].fetch_add(
      1, std::memory_order_relaxed);
}

TEST(WorkerPool, RunsEveryPartOnceForAnyNumberOfThreads) {
  for (const unsigned threads : {0u, 1u, 2u, 3u, 7u}) {
    WorkerPool pool(threads);
    EXPECT_EQ(pool.thread_count(), threads == 0 ? 1u : threads);
    // Fewer, as many and more parts than threads, job after job.
    for (const std::size_t parts : {0u, 1u, 2u, 3u, 7u, 8u, 100u}) {
      for (int job = 0; job < 20; ++job) {
        Counts counts(parts);
        pool.run(parts, count_part, &counts);
        for (std::size_t part = 0; part < parts; ++part) {
          ASSERT_EQ(counts.runs[part].load(), 1)
              << threads << " threads, part " << part << " of " << parts << ", job " << job;
        }
      }
    }
  }
}

// A job whose first part waits (up to a bound) until another part has begun: the caller
// takes one part at a time, so only a worker can begin the second, and every job of two
// or more parts shows that at least one worker joined it.
struct Company {
  Counts counts;
  std::atomic<int> begun{0};
  // Whether the first part saw another begin, rather than giving up waiting.
  std::atomic<bool> kept_company{false};
  explicit Company(std::size_t parts) : counts(parts) {}
};

void wait_for_company(void* context, std::uint64_t part) {
  auto& company = *static_cast<Company*>(context);
  count_part(&company.counts, part);
  if (company.begun.fetch_add(1) > 0) return;
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (company.begun.load() < 2 && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  company.kept_company = company.begun.load() >= 2;
}

TEST(WorkerPool, AJobOfNPartsWakesAtMostNMinusOneWorkers) {
  WorkerPool pool(8);
  constexpr std::uint64_t jobs = 30;
  for (const std::size_t parts : {2u, 3u, 17u}) {
    const std::uint64_t joined_before = pool.workers_joined();
    for (std::uint64_t job = 0; job < jobs; ++job) {
      Company company(parts);
      pool.run(parts, wait_for_company, &company);
      for (const std::atomic<int>& runs : company.counts.runs) ASSERT_EQ(runs.load(), 1) << parts;
      ASSERT_TRUE(company.kept_company.load()) << "no worker joined a job of " << parts << " parts";
    }
    const std::uint64_t joined = pool.workers_joined() - joined_before;
    EXPECT_LE(joined, jobs * std::min<std::uint64_t>(parts - 1, 7)) << parts << " parts";
  }
  // A job of one part is the caller's alone: no worker is woken for it.
  const std::uint64_t joined_before = pool.workers_joined();
  for (std::uint64_t job = 0; job < jobs; ++job) {
    Counts counts(1);
    pool.run(1, count_part, &counts);
  }
  EXPECT_EQ(pool.workers_joined(), joined_before);
}

// The thread that ran each part, and the order in which the parts ran.
struct PartsSeen {
  std::vector<std::thread::id> threads;
  std::vector<std::uint64_t> order;
};

void note_part(void* context, std::uint64_t part) {
  auto& seen = *static_cast<PartsSeen*>(context);
  seen.threads[static_cast<std::size_t>(part)] = std::this_thread::get_id();
  seen.order.push_back(part);
}

TEST(WorkerPool, AJobLimitedToTThreadsWakesAtMostTMinusOneWorkers) {
  WorkerPool pool(8);
  constexpr std::uint64_t jobs = 30;
  constexpr std::uint64_t parts = 17;
  for (const unsigned threads : {2u, 3u, 8u, 20u}) {
    const std::uint64_t joined_before = pool.workers_joined();
    for (std::uint64_t job = 0; job < jobs; ++job) {
      Company company(parts);
      pool.run(parts, wait_for_company, &company, threads);
      for (const std::atomic<int>& runs : company.counts.runs) ASSERT_EQ(runs.load(), 1) << threads;
      ASSERT_TRUE(company.kept_company.load())
          << "no worker joined a job of " << threads << " threads";
    }
    const std::uint64_t joined = pool.workers_joined() - joined_before;
    EXPECT_LE(joined, jobs * (std::min(threads, 8u) - 1)) << threads << " threads";
  }
  // A limit of one thread (or none) leaves the job to the caller alone, in order.
  for (const unsigned threads : {0u, 1u}) {
    const std::uint64_t joined_before = pool.workers_joined();
    PartsSeen seen{std::vector<std::thread::id>(parts), {}};
    seen.order.reserve(parts);
    pool.run(parts, note_part, &seen, threads);
    for (const std::thread::id id : seen.threads) EXPECT_EQ(id, std::this_thread::get_id());
    ASSERT_EQ(seen.order.size(), parts);
    for (std::size_t part = 0; part < seen.order.size(); ++part) EXPECT_EQ(seen.order[part], part);
    EXPECT_EQ(pool.workers_joined(), joined_before) << threads << " threads";
  }
}

[[noreturn]] void refuse_thread() {
  throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
}

std::thread refuse_every_thread(void (*)(WorkerPool&), WorkerPool&) {
  refuse_thread();
}

// Starts the first worker asked for and refuses the rest.
int workers_started = 0;
std::thread refuse_after_one(void (*body)(WorkerPool&), WorkerPool& pool) {
  if (workers_started++ >= 1) refuse_thread();
  return start_worker_thread(body, pool);
}

TEST(WorkerPool, WithoutThreadsTheCallerRunsEveryPartInOrder) {
  WorkerPool pool(8, refuse_every_thread);
  EXPECT_EQ(pool.thread_count(), 1u);
  PartsSeen seen{std::vector<std::thread::id>(16), {}};
  seen.order.reserve(16);
  pool.run(16, note_part, &seen);
  for (const std::thread::id id : seen.threads) EXPECT_EQ(id, std::this_thread::get_id());
  for (std::size_t part = 0; part < 16; ++part) EXPECT_EQ(seen.order[part], part);
}

TEST(WorkerPool, KeepsTheThreadsThatStartedWhenLaterOnesAreRefused) {
  workers_started = 0;
  WorkerPool pool(8, refuse_after_one);
  EXPECT_EQ(pool.thread_count(), 2u);
  Counts counts(50);
  pool.run(50, count_part, &counts);
  for (const std::atomic<int>& runs : counts.runs) EXPECT_EQ(runs.load(), 1);
}

// Starts the first worker asked for, then has no memory for the next.
std::thread run_out_of_memory_after_one(void (*body)(WorkerPool&), WorkerPool& pool) {
  if (workers_started++ >= 1) throw std::bad_alloc();
  return start_worker_thread(body, pool);
}

TEST(WorkerPool, AFailureOtherThanARefusalJoinsTheStartedThreadsAndIsThrown) {
  // Unjoined, the worker already running would end the process here.
  workers_started = 0;
  EXPECT_THROW(WorkerPool(4, run_out_of_memory_after_one), std::bad_alloc);
  EXPECT_EQ(workers_started, 2);
}

#ifndef NDEBUG
void run_a_job_inside(void* context, std::uint64_t) {
  static_cast<WorkerPool*>(context)->run(2, count_part, nullptr);
}

TEST(WorkerPoolDeathTest, DebugBuildsStopAJobRunFromInsideAJob) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        WorkerPool pool(1);
        pool.run(1, run_a_job_inside, &pool);
      },
      "not re-entrant");
}
#endif

void fail_on_part_three(void* context, std::uint64_t part) {
  count_part(context, part);
  if (part == 3) throw std::runtime_error("part three");
}

TEST(WorkerPool, PassesAPartsExceptionOnAfterTheOtherPartsHaveRun) {
  for (const unsigned threads : {1u, 3u}) {
    WorkerPool pool(threads);
    Counts counts(10);
    EXPECT_THROW(pool.run(10, fail_on_part_three, &counts), std::runtime_error) << threads;
    for (const std::atomic<int>& runs : counts.runs) EXPECT_EQ(runs.load(), 1) << threads;
    // The pool goes on working after a failure.
    Counts next(10);
    pool.run(10, count_part, &next);
    for (const std::atomic<int>& runs : next.runs) EXPECT_EQ(runs.load(), 1) << threads;
  }
}

}  // namespace
