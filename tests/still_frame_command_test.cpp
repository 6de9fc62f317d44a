// lumabreeze-still frame, run as a program: the file it writes is the same whatever the
// number of threads that draw it, a frame after a night is the next night's, and a bad
// thread count is a usage error.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

const std::string STILL = LUMABREEZE_BINARY_DIR "/bin/lumabreeze-still";

// The exit status of the tool run with the given arguments, its output discarded.
int run_still(const std::string& arguments) {
  const int status = std::system((STILL + " " + arguments + " >/dev/null 2>&1").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string file_bytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(StillFrameCommand, WritesTheSameFileForAnyNumberOfThreads) {
  // Large enough for the bands the tool draws by size, and not a multiple of their height.
  const std::string frame = "frame --size 2561x1441 --clock-bits 0x2a --frames 3 --out ";
  const std::string folder = testing::TempDir();
  const std::string default_path = folder + "still_frame_default.png";
  ASSERT_EQ(run_still(frame + default_path), 0);
  const std::string expected = file_bytes(default_path);
  ASSERT_FALSE(expected.empty());
  for (const char* threads : {"1", "2", "3", "7"}) {
    const std::string path = folder + "still_frame_" + threads + ".png";
    ASSERT_EQ(run_still(frame + path + " --threads " + threads), 0) << threads;
    EXPECT_TRUE(file_bytes(path) == expected) << threads << " threads";
    std::remove(path.c_str());
  }
  std::remove(default_path.c_str());
}

TEST(StillFrameCommand, DrawsTheNextNightsSceneOnceANightHasPassed) {
  // The second night's third frame is the third frame of a run seeded as that night is.
  const std::string folder = testing::TempDir();
  const std::string night_path = folder + "still_frame_second_night.png";
  const std::string fresh_path = folder + "still_frame_fresh.png";
  ASSERT_EQ(run_still("frame --size 33x19 --clock-bits 7 --frames 3932085 --out " + night_path), 0);
  ASSERT_EQ(run_still("frame --size 33x19 --clock-bits 0x9E3779C0 --frames 3 --out " + fresh_path),
            0);
  const std::string fresh = file_bytes(fresh_path);
  ASSERT_FALSE(fresh.empty());
  EXPECT_TRUE(file_bytes(night_path) == fresh);
  std::remove(night_path.c_str());
  std::remove(fresh_path.c_str());
}

TEST(StillFrameCommand, RejectsABadThreadCount) {
  for (const char* threads : {"0", "two", "-1", "257", ""}) {
    EXPECT_EQ(run_still(std::string("frame --size 8x8 --clock-bits 0 --frames 1 --out ") +
                        testing::TempDir() + "unused.png --threads '" + threads + "'"),
              2)
        << threads;
  }
}

}  // namespace
