// The meaning of the system's facts about usable CPUs: counted bits, and the text of the
// cgroup files, read strictly so that anything unexpected means "no limit" rather than
// a pool of a wrong size.
#include "base/usable_cpus.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <limits>

namespace {

// A whole decimal number and nothing else; absent for anything else.
std::optional<std::uint64_t> parse_count(std::string_view text) {
  std::uint64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc{} || stop != end) return std::nullopt;
  return value;
}

}  // namespace

unsigned usable_cpus(const CpuFacts& facts) {
  unsigned count = std::numeric_limits<unsigned>::max();
  if (facts.affinity) count = std::min(count, *facts.affinity);
  if (facts.quota) count = std::min(count, *facts.quota);
  if (!facts.affinity && !facts.quota) count = facts.hardware_threads;
  return std::max(count, 1u);
}

unsigned cpus_in_mask(std::span<const std::uint8_t> mask) {
  unsigned count = 0;
  for (const std::uint8_t byte : mask) count += static_cast<unsigned>(std::popcount(byte));
  return count;
}

std::optional<unsigned> cgroup_cpu_limit(std::string_view cpu_max) {
  // One line: two fields separated by one space, the line's end optional.
  if (cpu_max.ends_with('\n')) cpu_max.remove_suffix(1);
  const std::size_t space = cpu_max.find(' ');
  if (space == std::string_view::npos) return std::nullopt;
  const std::string_view quota_text = cpu_max.substr(0, space);
  const std::optional<std::uint64_t> period = parse_count(cpu_max.substr(space + 1));
  if (!period || *period == 0) return std::nullopt;
  if (quota_text == "max") return std::nullopt;
  const std::optional<std::uint64_t> quota = parse_count(quota_text);
  if (!quota || *quota == 0) return std::nullopt;
  // The quota may allow a share of one CPU's time, or several CPUs' worth.
  const std::uint64_t cpus = *quota / *period + (*quota % *period != 0 ? 1 : 0);
  return static_cast<unsigned>(std::min<std::uint64_t>(cpus, std::numeric_limits<unsigned>::max()));
}

std::optional<std::string_view> own_cgroup_path(std::string_view proc_self_cgroup) {
  while (!proc_self_cgroup.empty()) {
    const std::size_t end = std::min(proc_self_cgroup.find('\n'), proc_self_cgroup.size());
    const std::string_view line = proc_self_cgroup.substr(0, end);
    // cgroup v2's one line: hierarchy 0, no controllers named.
    if (line.starts_with("0::/")) return line.substr(3);
    proc_self_cgroup.remove_prefix(std::min(end + 1, proc_self_cgroup.size()));
  }
  return std::nullopt;
}

std::optional<std::string_view> parent_cgroup(std::string_view path) {
  if (path.ends_with('/')) path.remove_suffix(1);
  if (path.empty()) return std::nullopt;
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return std::nullopt;
  return slash == 0 ? std::string_view("/") : path.substr(0, slash);
}

unsigned usable_cpu_count() {
  return usable_cpus(read_cpu_facts());
}
