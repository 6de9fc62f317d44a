// What ended a run of lumabreeze-still, and what that makes of its exit status and its
// one line to the standard error stream: the tool's table of endings, used by every
// subcommand and by the guard around them.
#pragma once

#include <cstdint>
#include <string_view>

enum class StillEnding : std::uint8_t {
  // The scene, frame or pictures were written.
  Done,
  // The command line asks for something the tool does not do; the detail says what.
  UsageError,
  // A file (or the standard output) could not be written; the detail names it.
  CannotWrite,
  // Anything else: no memory for what was asked, or anything thrown; the detail says
  // what.
  Failed,
};

// Writes the ending's line, if it has one, and returns the exit status.
int end_still(StillEnding ending, std::string_view detail = {});
// The exit status alone, for an ending whose line has been written already.
int still_status(StillEnding ending);
