// The table of endings: every program's exit status and line for every way a run can
// end, as the manual page, the display program's tests and the end-to-end suites know
// them, and the failures of a run read for their kind.
#include "launch/run_ending.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "sprites/decode_png.h"

namespace {

// Whatever `end` writes to a stream of its own, with the status it returns.
struct Ended {
  int status = -1;
  std::string written;
};

template <typename End>
Ended capture(End end) {
  Ended ended;
  std::FILE* errors = std::tmpfile();
  if (errors == nullptr) return ended;
  ended.status = end(errors);
  std::rewind(errors);
  for (int character = std::fgetc(errors); character != EOF; character = std::fgetc(errors)) {
    ended.written.push_back(static_cast<char>(character));
  }
  std::fclose(errors);
  return ended;
}

constexpr Program LINUX_PROGRAMS[] = {Program::LinuxScreensaver, Program::DisplayProgram};
constexpr RunEnding ENDINGS[] = {
    RunEnding::Finished,
    RunEnding::OutputLost,
    RunEnding::MalformedOptions,
    RunEnding::NoSignalDescriptor,
    RunEnding::NoDisplay,
    RunEnding::NoSuchWindow,
    RunEnding::PictureDoesNotDecode,
    RunEnding::ConnectionLost,
    RunEnding::FailedInsideTheRun,
};

TEST(RunEnding, EachLinuxProgramEndsWithTheStatusAndLineItsUsersKnow) {
  struct Case {
    Program program;
    RunEnding ending;
    std::string_view detail;
    int status;
    std::string written;
  };
  const std::vector<Case> cases = {
      {Program::LinuxScreensaver, RunEnding::Finished, "", 0, ""},
      {Program::DisplayProgram, RunEnding::Finished, "", 0, ""},
      {Program::LinuxScreensaver, RunEnding::OutputLost, "", 1, ""},
      {Program::DisplayProgram, RunEnding::MalformedOptions, "--window-id needs a window ID", 2,
       "lumabreeze: --window-id needs a window ID\n"},
      {Program::DisplayProgram, RunEnding::NoSignalDescriptor, "Too many open files", 1,
       "lumabreeze: signalfd: Too many open files\n"},
      // The full-screen window ends quietly without a display; the daemon's program says so.
      {Program::LinuxScreensaver, RunEnding::NoDisplay, "No available video device", 0, ""},
      {Program::DisplayProgram, RunEnding::NoDisplay, ":99", 1,
       "lumabreeze: cannot open the X display ':99'\n"},
      {Program::DisplayProgram, RunEnding::NoSuchWindow, "0x3a00005", 2,
       "lumabreeze: the X display has no window 0x3a00005\n"},
      {Program::LinuxScreensaver, RunEnding::PictureDoesNotDecode,
       "embedded sprite failed to decode: bad CRC", 1,
       "embedded sprite failed to decode: bad CRC\n"},
      {Program::DisplayProgram, RunEnding::PictureDoesNotDecode,
       "embedded sprite failed to decode: bad CRC", 1,
       "embedded sprite failed to decode: bad CRC\n"},
      {Program::LinuxScreensaver, RunEnding::ConnectionLost, "", 0, ""},
      {Program::DisplayProgram, RunEnding::ConnectionLost, "", 0, ""},
      {Program::LinuxScreensaver, RunEnding::FailedInsideTheRun, "", 0, ""},
      {Program::DisplayProgram, RunEnding::FailedInsideTheRun, "", 0, ""},
  };
  for (const Case& c : cases) {
    const Ended ended =
        capture([&](std::FILE* errors) { return end_run(c.program, c.ending, c.detail, errors); });
    const std::string where = "program " + std::to_string(static_cast<int>(c.program)) +
                              ", ending " + std::to_string(static_cast<int>(c.ending));
    EXPECT_EQ(ended.status, c.status) << where;
    EXPECT_EQ(ended.written, c.written) << where;
  }
}

// The command line is read before either Linux mode starts, and the X server can go away
// under either: those endings cannot depend on which mode it would have been.
TEST(RunEnding, BothLinuxModesEndTheSameWayButForTheDisplay) {
  for (const RunEnding ending : ENDINGS) {
    if (ending == RunEnding::NoDisplay) continue;
    const EndingRule screensaver = ending_rule(Program::LinuxScreensaver, ending);
    const EndingRule display_program = ending_rule(Program::DisplayProgram, ending);
    EXPECT_EQ(screensaver.status, display_program.status) << static_cast<int>(ending);
    EXPECT_EQ(screensaver.speaks, display_program.speaks) << static_cast<int>(ending);
    EXPECT_EQ(screensaver.said_before, display_program.said_before) << static_cast<int>(ending);
    EXPECT_EQ(screensaver.said_after, display_program.said_after) << static_cast<int>(ending);
  }
}

// Nobody reads the Windows screensaver's status, and it has nowhere to write: whatever
// ended it, 0 and nothing said, even when handed a stream.
TEST(RunEnding, TheWindowsScreensaverEndsWithZeroAndSaysNothing) {
  for (const RunEnding ending : ENDINGS) {
    const Ended ended = capture([&](std::FILE* errors) {
      return end_run(Program::WindowsScreensaver, ending, "a detail", errors);
    });
    EXPECT_EQ(ended.status, 0) << static_cast<int>(ending);
    EXPECT_EQ(ended.written, "") << static_cast<int>(ending);
  }
  EXPECT_EQ(end_run(Program::WindowsScreensaver, RunEnding::PictureDoesNotDecode, "x", nullptr), 0);
}

// Only a picture that does not decode is spoken of; every other failure ends as quietly as
// the user would end the run.
TEST(RunEnding, AFailureIsReadForItsKind) {
  struct Case {
    const char* name;
    std::exception_ptr failure;
    int status;
    std::string written;
  };
  const std::vector<Case> cases = {
      {"a picture that does not decode", std::make_exception_ptr(EmbeddedPictureError("bad CRC")),
       1, "embedded sprite failed to decode: bad CRC\n"},
      {"no memory", std::make_exception_ptr(std::bad_alloc()), 0, ""},
      {"anything thrown", std::make_exception_ptr(42), 0, ""},
      {"no failure", nullptr, 0, ""},
  };
  for (const Program program : LINUX_PROGRAMS) {
    for (const Case& c : cases) {
      const Ended ended =
          capture([&](std::FILE* errors) { return end_run_after(program, c.failure, errors); });
      EXPECT_EQ(ended.status, c.status) << c.name;
      EXPECT_EQ(ended.written, c.written) << c.name;
    }
  }
  const Ended windows = capture([&](std::FILE* errors) {
    return end_run_after(Program::WindowsScreensaver,
                         std::make_exception_ptr(EmbeddedPictureError("bad CRC")), errors);
  });
  EXPECT_EQ(windows.status, 0);
  EXPECT_EQ(windows.written, "");
}

}  // namespace
