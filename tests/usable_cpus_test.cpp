// The count of CPUs the pool is sized by: the affinity mask and a cgroup quota, the
// fewer of them, the hardware threads only where neither is known; the cgroup files'
// text as the kernel writes it and as it must not be misread; and this process's own
// count, which taskset and a container's quota lower.
#include "base/usable_cpus.h"

#include <gtest/gtest.h>

#if defined(__linux__)
#include <sched.h>
#endif

#include <cstdint>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

namespace {

TEST(UsableCpus, TheFewerOfAffinityAndQuotaElseTheHardwareThreads) {
  struct Case {
    CpuFacts facts;
    unsigned usable;
  };
  const std::vector<Case> cases = {
      {{std::nullopt, std::nullopt, 15}, 15},  // nothing known but the processor
      {{3, std::nullopt, 15}, 3},              // taskset -c 12-14
      {{std::nullopt, 2, 15}, 2},              // a container's quota of two CPUs
      {{15, 2, 15}, 2},
      {{3, 8, 64}, 3},
      {{64, 64, 16}, 64},  // the mask is the system's own word over hardware_concurrency
      {{std::nullopt, std::nullopt, 0}, 1},  // the processor unknown: the caller alone
      {{0, std::nullopt, 8}, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(usable_cpus(c.facts), c.usable)
        << c.facts.affinity.value_or(0) << " in the mask, " << c.facts.quota.value_or(0)
        << " by quota, " << c.facts.hardware_threads << " hardware threads";
  }
}

TEST(UsableCpus, CountsTheBitsOfAMaskOfAnySize) {
  EXPECT_EQ(cpus_in_mask({}), 0u);
  const std::vector<std::uint8_t> fifteen = {0xFF, 0x7F, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(cpus_in_mask(fifteen), 15u);
  const std::vector<std::uint8_t> three_high = {0, 0x70, 0, 0, 0, 0, 0, 0};  // CPUs 12-14
  EXPECT_EQ(cpus_in_mask(three_high), 3u);
  // A machine of 4096 CPUs, beyond the 1024 of a plain cpu_set_t: all, and the last.
  std::vector<std::uint8_t> large(512, 0xFF);
  EXPECT_EQ(cpus_in_mask(large), 4096u);
  large.assign(512, 0);
  large.back() = 0x80;
  EXPECT_EQ(cpus_in_mask(large), 1u);
}

TEST(UsableCpus, ReadsACgroupQuotaAsWholeCpusRoundedUp) {
  struct Case {
    std::string_view cpu_max;
    std::optional<unsigned> cpus;
  };
  const std::vector<Case> cases = {
      {"max 100000\n", std::nullopt},  // the default: no limit
      {"max 100000", std::nullopt},
      {"200000 100000\n", 2},
      {"150000 100000\n", 2},  // one and a half CPUs: two threads share it
      {"50000 100000\n", 1},
      {"1 1000000\n", 1},
      {"100000 100000\n", 1},
      {"6400000 100000\n", 64},
      {"18446744073709551615 1\n", 4294967295u},  // more than a count can hold
      // Anything else is no limit, rather than a pool of a wrong size.
      {"", std::nullopt},
      {"\n", std::nullopt},
      {"200000\n", std::nullopt},
      {"0 100000\n", std::nullopt},
      {"200000 0\n", std::nullopt},
      {"-200000 100000\n", std::nullopt},
      {"200000  100000\n", std::nullopt},
      {"200000 100000 7\n", std::nullopt},
      {"2e5 100000\n", std::nullopt},
      {"max\n", std::nullopt},
      {"99999999999999999999 100000\n", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cgroup_cpu_limit(c.cpu_max), c.cpus) << '"' << c.cpu_max << '"';
  }
}

TEST(UsableCpus, FindsTheProcesssCgroupAndTheOnesAboveIt) {
  struct Case {
    std::string_view proc_self_cgroup;
    std::optional<std::string_view> path;
  };
  const std::vector<Case> cases = {
      {"0::/user.slice/user-1000.slice/session-2.scope\n",
       "/user.slice/user-1000.slice/session-2.scope"},
      {"0::/\n", "/"},  // inside a container's own cgroup namespace
      {"0::/system.slice/docker-1a2b.scope", "/system.slice/docker-1a2b.scope"},
      // A hybrid system: the v1 controllers' lines, then v2's.
      {"12:cpu,cpuacct:/user.slice\n1:name=systemd:/user.slice/session-2.scope\n0::/user.slice/"
       "session-2.scope\n",
       "/user.slice/session-2.scope"},
      // cgroup v1 alone: no quota read from v2's files.
      {"4:cpu,cpuacct:/\n1:name=systemd:/init.scope\n", std::nullopt},
      {"", std::nullopt},
      {"10::/not-hierarchy-zero\n", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(own_cgroup_path(c.proc_self_cgroup), c.path) << c.proc_self_cgroup;
  }
  const std::vector<std::pair<std::string_view, std::optional<std::string_view>>> parents = {
      {"/user.slice/user-1000.slice", "/user.slice"},
      {"/user.slice", "/"},
      {"/user.slice/", "/"},
      {"/", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [path, parent] : parents) EXPECT_EQ(parent_cgroup(path), parent) << path;
}

TEST(UsableCpus, ThisProcessMayUseAtLeastOneAndNoMoreThanTheSystemSays) {
  const CpuFacts facts = read_cpu_facts();
  const unsigned count = usable_cpu_count();
  EXPECT_GE(count, 1u);
  EXPECT_LE(count, facts.affinity.value_or(count));
  EXPECT_LE(count, facts.quota.value_or(count));
#if defined(__linux__) || defined(_WIN32)
  // Every system the program runs on has an affinity mask for it.
  ASSERT_TRUE(facts.affinity.has_value());
  EXPECT_GE(*facts.affinity, 1u);
#endif
#if defined(__linux__)
  // On Linux the mask is what taskset gives; the processor's count is every online CPU.
  const unsigned hardware = std::thread::hardware_concurrency();
  EXPECT_LE(*facts.affinity, hardware > 0 ? hardware : *facts.affinity);
#endif
}

#if defined(__linux__)
TEST(UsableCpus, ATaskSetToOneCpuCountsOne) {
  // The mask of this thread, which is the one that asks, cut to its first CPU as
  // `taskset -c N` would, and then given back.
  cpu_set_t allowed;
  ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
  int first = 0;
  while (!CPU_ISSET(first, &allowed)) ++first;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  const CpuFacts facts = read_cpu_facts();
  const unsigned count = usable_cpu_count();
  ASSERT_EQ(sched_setaffinity(0, sizeof allowed, &allowed), 0);
  EXPECT_EQ(facts.affinity, 1u);
  EXPECT_EQ(count, 1u);
}
#endif

}  // namespace
