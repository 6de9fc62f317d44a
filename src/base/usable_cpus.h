// How many CPUs this process may actually run on, which sizes the worker pool: the
// processor's hardware threads count every online CPU, but a process confined to a few
// of them (an affinity mask, a container's CPU quota) that starts a thread for each
// would only have them take turns. The system's facts are read in usable_cpus_system.cpp;
// what they mean is decided here, by pure functions over their text and bits.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

// What the system says about the CPUs this process may use; each is absent where the
// system does not say (no such call, no such file, nothing readable in it).
struct CpuFacts {
  // The CPUs in the process's affinity mask.
  std::optional<unsigned> affinity;
  // The CPUs' worth of time a cgroup quota allows per period (rounded up).
  std::optional<unsigned> quota;
  // The processor's hardware threads (std::thread::hardware_concurrency; 0: unknown).
  unsigned hardware_threads = 0;
};

// The fewest of the affinity and the quota where either is known, else the hardware
// threads; at least 1.
unsigned usable_cpus(const CpuFacts& facts);

// The CPUs set in an affinity mask of any size, one bit per CPU.
unsigned cpus_in_mask(std::span<const std::uint8_t> mask);

// The CPUs a cgroup v2 `cpu.max` file's text allows: "max PERIOD" (no limit) or
// "QUOTA PERIOD" in microseconds, ceil(QUOTA / PERIOD). Absent for no limit and for
// text that is neither.
std::optional<unsigned> cgroup_cpu_limit(std::string_view cpu_max);

// The process's cgroup v2 path ("/user.slice/..."), from the text of /proc/self/cgroup:
// the path of its "0::" line. Absent where there is no such line (cgroup v1 alone).
std::optional<std::string_view> own_cgroup_path(std::string_view proc_self_cgroup);

// The cgroup above this one ("/a/b" -> "/a", "/a" -> "/"); absent for the root "/". A
// quota on any of them limits the ones below.
std::optional<std::string_view> parent_cgroup(std::string_view path);

// What the system says for this process, and the count that follows from it.
CpuFacts read_cpu_facts();
unsigned usable_cpu_count();
