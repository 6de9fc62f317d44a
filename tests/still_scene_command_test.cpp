// lumabreeze-still scene, run as a program: the JSON it prints and its usage errors.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Starts the built binary through the shell, captures what reaches the pipe and compares it with
// recorded text and numbers. A command line goes in through run_still, which hands back exit
// status and output; count and first_value then pick facts out of that output by plain string
// search, with no JSON parser between. The tests share no mutable state, so their order doesn't
// matter.
const std::string STILL = LUMABREEZE_BINARY_DIR "/bin/lumabreeze-still";

struct StillRun {
  // Stays -1 when the pipe can't be opened or the shell doesn't exit normally, which matches
  // neither of the statuses expected below, 0 and 2.
  int exit_status = -1;
  std::string output;
};

// Runs the tool with the given arguments; the shell redirection picks the stream.
StillRun run_still(const std::string& arguments_and_redirection) {
  StillRun run;
  FILE* pipe = popen((STILL + " " + arguments_and_redirection).c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  std::size_t read = 0;
  while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, read);
  // Waits for the child, so it follows the loop that reads to the end of the stream; closing
  // earlier could cut off a tool still writing.
  const int status = pclose(pipe);
  if (WIFEXITED(status)) run.exit_status = WEXITSTATUS(status);
  return run;
}

std::size_t count(const std::string& text, const std::string& part) {
  std::size_t found = 0;
  // Moves on by one character, not by the length of part, so overlapping matches count: "aa" is
  // found twice in "aaa".
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++found;
  return found;
}

// The float printed after "key": in the first object that has it.
float first_value(const std::string& json, const std::string& key) {
  const auto at = json.find("\"" + key + "\":");
  EXPECT_NE(at, std::string::npos) << key;
  // The 3 covers two quotes and a colon: for size, the number starts 4 + 3 = 7 characters after
  // the match. The opening quote also keeps size from matching inside sprite_size.
  return std::strtof(json.c_str() + at + key.size() + 3, nullptr);
}

TEST(StillSceneCommand, PrintsTheBuiltSceneAsOneJsonObject) {
  const StillRun run = run_still("scene --size 1920x1080 --clock-bits 0");
  ASSERT_EQ(run.exit_status, 0);
  const std::string& json = run.output;
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(
      json.rfind("{\"width\":1920,\"height\":1080,\"scale\":1,\"sprite_size\":220,"
                 "\"visitor_size\":99,\"sky_width\":480,\"sky_height\":270,"
                 "\"next_visitor_at\":56.533699,\"rng\":\"0xe9d0d008\",\"drifters\":[{\"kind\":0,"
                 "\"x\":400.345581,\"y\":301.332581,\"size\":145.798889,\"vx\":20.6150703,"
                 "\"vy\":-15.6457605,\"angle\":-0.235193342,\"spin\":0.187434047,"
                 "\"bob_rate\":1.88615155,\"phase\":4.82330322,\"pulse\":1,"
                 "\"pulse_rate\":2.39554858,\"pulse_depth\":0.106935129},",
                 0),
      0u)
      << json;
  EXPECT_EQ(json.back(), '\n');
  EXPECT_EQ(count(json, "\n"), 1u);
  EXPECT_EQ(count(json, "{\"kind\":"), 16u);
  EXPECT_EQ(count(json, "],\"visitor\":null,\"stars\":[{"), 1u);
  EXPECT_EQ(count(json, "\"colour\":["), 14u);
  EXPECT_EQ(count(json, "\"radius\":"), 22u);
  EXPECT_NE(json.find("\"colour\":[179,240,255]}"), std::string::npos);
  EXPECT_NE(json.find("}]}\n"), std::string::npos);

  // Every value reads back as the very single that the scene holds.
  EXPECT_EQ(first_value(json, "next_visitor_at"), 56.5337f);
  EXPECT_EQ(first_value(json, "pulse_depth"), 0.10693513f);
  EXPECT_EQ(first_value(json, "twinkle_rate"), 0.7584501f);
  EXPECT_EQ(first_value(json, "radius"), 4.9363375f);
}

TEST(StillSceneCommand, RunsTheIdealClockUntilTheVisitorIsIn) {
  // At about sixty frames a second, 3400 frames are some 56.7 s, just past the next_visitor_at of
  // 56.53 that the same seed prints above.
  const StillRun run = run_still("scene --size 1920x1080 --clock-bits 0x0 --frames 3400");
  ASSERT_EQ(run.exit_status, 0);
  EXPECT_NE(run.output.find("\"rng\":\"0x40cbf051\""), std::string::npos);
  const auto visitor = run.output.find("\"visitor\":{\"kind\":0,");
  ASSERT_NE(visitor, std::string::npos);
  // Searches from the visitor on, because the drifters printed before it have a size too.
  EXPECT_EQ(first_value(run.output.substr(visitor), "size"), 76.28229f);
  EXPECT_EQ(count(run.output, "{\"kind\":"), 17u);
}

TEST(StillSceneCommand, FollowsTheProgramIntoItsNextNight) {
  // Frame 3 932 082 (18 h 12 min 16 s in) is the second night's first: a new scene, seeded
  // from the first night's clock bits stepped once (7 + 0x9E3779B9), at its t = 0.
  const StillRun last_of_first = run_still("scene --size 64x36 --clock-bits 7 --frames 3932082");
  const StillRun second_night = run_still("scene --size 64x36 --clock-bits 7 --frames 3932084");
  // Two frames, since 3932084 - 3932082 = 2 of the longer run's frames belong to the second night.
  const StillRun fresh = run_still("scene --size 64x36 --clock-bits 0x9E3779C0 --frames 2");
  ASSERT_EQ(last_of_first.exit_status, 0);
  ASSERT_EQ(second_night.exit_status, 0);
  ASSERT_EQ(fresh.exit_status, 0);
  EXPECT_EQ(second_night.output, fresh.output);
  EXPECT_NE(last_of_first.output, fresh.output);
}

TEST(StillSceneCommand, RejectsBadArgumentsWithOneLineAndStatusTwo) {
  const char* bad_arguments[] = {
      "",
      "scene",
      "paint --size 10x10",
      "scene --size 0x10 --clock-bits 0",
      "scene --size 10x0 --clock-bits 0",
      "scene --size 10 --clock-bits 0",
      "scene --size 10x10",
      "scene --clock-bits 0",
      "scene --size 10x10 --clock-bits",
      "scene --size 10x10 --clock-bits 0x100000000",
      "scene --size 10x10 --clock-bits 0 --frames ten",
      "scene --size 10x10 --clock-bits 0 --speed 2",
  };
  for (const char* arguments : bad_arguments) {
    // The order matters: stderr is first pointed at the pipe, then stdout alone is thrown away, so
    // output holds just the error text.
    const StillRun run = run_still(std::string(arguments) + " 2>&1 >/dev/null");
    EXPECT_EQ(run.exit_status, 2) << arguments;
    EXPECT_EQ(run.output.rfind("lumabreeze-still: ", 0), 0u) << arguments;
    EXPECT_EQ(count(run.output, "\n"), 1u) << arguments;
  }
}

}  // namespace
