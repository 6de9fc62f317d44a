// What ended a run of each program, and what that makes of its exit status and its one
// line to the standard error stream: decided here, in one table, for the Windows
// screensaver, the Linux screensaver (its full-screen window) and the Linux display
// program (drawing into a screensaver daemon's window). Every entry point ends through
// it, the handler of a lost X connection included.
#pragma once

#include <cstdint>
#include <cstdio>
#include <exception>
#include <string_view>

enum class Program : std::uint8_t { WindowsScreensaver, LinuxScreensaver, DisplayProgram };

enum class RunEnding : std::uint8_t {
  // The user, the daemon or a signal ended it, or the command line asked for nothing to
  // be shown (/c, /p) or only for the help or the version.
  Finished,
  // The help or the version could not be written (a closed pipe, a full disk).
  OutputLost,
  // The display program's options are malformed; the detail says how.
  MalformedOptions,
  // The display program cannot turn the ending signals into a descriptor; the detail is
  // the system's reason.
  NoSignalDescriptor,
  // No X display could be opened; the detail is its name.
  NoDisplay,
  // The display has no window of the number the daemon gave; the detail is the number.
  NoSuchWindow,
  // A picture built into the program does not decode, a defect of the build rather than
  // of the machine; the detail is the decoder's message.
  PictureDoesNotDecode,
  // The connection to the X server was lost (the server killed or gone).
  ConnectionLost,
  // Anything else thrown or refused inside the run: no memory, a window or a presenter
  // the platform would not make, a window too large to build a scene for.
  FailedInsideTheRun,
};

// What one ending makes of one program's run: the exit status, and whether a line is
// written, said_before, then the detail, then said_after.
struct EndingRule {
  int status = 0;
  bool speaks = false;
  std::string_view said_before;
  std::string_view said_after;
};

EndingRule ending_rule(Program program, RunEnding ending);

// Ends as one rule says: writes its line with the detail (if the rule speaks) to
// `errors` and returns its exit status. Shared with the still tool's own table.
int end_by_rule(const EndingRule& rule, std::string_view detail, std::FILE* errors);

// Ends a run the way the table says: writes its line (if the rule speaks) to `errors`
// and returns the exit status.
int end_run(Program program, RunEnding ending, std::string_view detail, std::FILE* errors);
// The same for a run that `failure` ended (null: none): what was thrown is read for its
// kind, and a picture that does not decode for its message.
int end_run_after(Program program, std::exception_ptr failure, std::FILE* errors);
