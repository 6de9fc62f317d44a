// The system's own facts about the CPUs this process may use: the one place in the core
// that asks the operating system directly, once at start, as the standard library's
// hardware_concurrency does. Linux: the affinity mask (sched_getaffinity, any number of
// CPUs) and the cgroup v2 quota of the process's cgroup and those above it. Windows: the
// process's affinity mask, or every active processor where its threads span processor
// groups (Windows 11's default on machines of more than 64 threads; a process kept to
// one group, as Windows 10 keeps it, counts that group's mask). Elsewhere: the hardware
// threads alone.
#include <thread>

#include "base/usable_cpus.h"

#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#elif defined(__linux__)
#include <sched.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#endif

namespace {

#if defined(_WIN32)

std::optional<unsigned> affinity_cpus() {
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) == 0) return std::nullopt;
  // Both masks are 0 when the process's threads run in more than one processor group.
  if (process == 0) {
    const DWORD active = GetActiveProcessorCount(ALL_PROCESSOR_GROUPS);
    return active > 0 ? std::optional<unsigned>(active) : std::nullopt;
  }
  return cpus_in_mask({reinterpret_cast<const std::uint8_t*>(&process), sizeof process});
}

std::optional<unsigned> quota_cpus() {
  return std::nullopt;
}

#elif defined(__linux__)

std::optional<unsigned> affinity_cpus() {
  // A mask for as many CPUs as the kernel was built for: grown until it takes the
  // kernel's whole mask, which it refuses (EINVAL) while the mask is too small.
  constexpr std::size_t MOST_CPUS = std::size_t{1} << 20;
  for (std::size_t cpus = 1024; cpus <= MOST_CPUS; cpus *= 2) {
    std::vector<std::uint8_t> mask(CPU_ALLOC_SIZE(cpus));
    if (sched_getaffinity(0, mask.size(), reinterpret_cast<cpu_set_t*>(mask.data())) == 0) {
      return cpus_in_mask(mask);
    }
    if (errno != EINVAL) return std::nullopt;
  }
  return std::nullopt;
}

std::optional<std::string> file_text(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (file.bad()) return std::nullopt;
  return text;
}

// The tightest quota of the process's cgroup and the ones above it, where cgroup v2 is
// mounted where systemd and container runtimes mount it.
std::optional<unsigned> quota_cpus() {
  const std::optional<std::string> membership = file_text("/proc/self/cgroup");
  if (!membership) return std::nullopt;
  std::optional<std::string_view> cgroup = own_cgroup_path(*membership);
  std::optional<unsigned> tightest;
  for (; cgroup; cgroup = parent_cgroup(*cgroup)) {
    const std::string folder = "/sys/fs/cgroup" + std::string(*cgroup);
    const std::optional<std::string> cpu_max = file_text(folder + "/cpu.max");
    if (!cpu_max) continue;
    const std::optional<unsigned> limit = cgroup_cpu_limit(*cpu_max);
    if (limit && (!tightest || *limit < *tightest)) tightest = limit;
  }
  return tightest;
}

#else

std::optional<unsigned> affinity_cpus() {
  return std::nullopt;
}

std::optional<unsigned> quota_cpus() {
  return std::nullopt;
}

#endif

}  // namespace

CpuFacts read_cpu_facts() {
  return {affinity_cpus(), quota_cpus(), std::thread::hardware_concurrency()};
}
