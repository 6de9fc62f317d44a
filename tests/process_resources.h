// What the test process holds from the system, read from /proc where there is one: its
// open file descriptors, its threads and its resident memory (not under a sanitizer).
// Elsewhere (the Windows build's tests under Wine) every reading is absent and a
// comparison of them holds.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>

#ifdef __linux__
#include <dirent.h>
#include <unistd.h>
#endif

namespace process_resources_detail {

// Entries of a folder of /proc, "." and ".." left out.
inline std::optional<int> entries_of(const char* folder) {
#ifdef __linux__
  DIR* directory = opendir(folder);
  if (directory == nullptr) return std::nullopt;
  // The descriptor that reads the folder counts among them, in every reading alike.
  int entries = 0;
  while (const dirent* entry = readdir(directory)) {
    if (entry->d_name[0] != '.') ++entries;
  }
  closedir(directory);
  return entries;
#else
  (void)folder;
  return std::nullopt;
#endif
}

}  // namespace process_resources_detail

struct ProcessResources {
  std::optional<int> descriptors;
  std::optional<int> threads;
  std::optional<std::int64_t> resident_bytes;
};

inline ProcessResources process_resources() {
  ProcessResources now;
  now.descriptors = process_resources_detail::entries_of("/proc/self/fd");
  now.threads = process_resources_detail::entries_of("/proc/self/task");
  // A sanitizer's allocator holds freed memory back for a while to catch late uses, so
  // what is resident then says nothing about what the program keeps.
#if defined(__linux__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
  if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
    long long size_pages = 0;
    long long resident_pages = 0;
    if (std::fscanf(statm, "%lld %lld", &size_pages, &resident_pages) == 2) {
      now.resident_bytes = resident_pages * sysconf(_SC_PAGESIZE);
    }
    std::fclose(statm);
  }
#endif
  return now;
}
