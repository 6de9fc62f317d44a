// The table of endings, one row per way a run can end, one column per program.
#include "launch/run_ending.h"

#include <array>
#include <cstddef>

#include "sprites/decode_png.h"

namespace {

constexpr EndingRule QUIET{};
constexpr EndingRule QUIET_WITH_1{1, false, {}, {}};

struct EndingRow {
  RunEnding ending;
  // Indexed by Program. The Windows screensaver has nowhere to write to and nobody who
  // reads its status, so it ends with 0 and says nothing, whatever ended it: a crash
  // dialog or a message over the desktop would be worse than a screensaver that ends.
  std::array<EndingRule, 3> rules;
};

// Status 2 is for what the daemon or the user asked that cannot be: a command line that
// does not parse, a window that is not there. Status 1 is for what the machine or the
// build could not do that a script or a daemon's log should learn of. A failure inside
// the run of the screensaver ends it as the user would, quietly: on a screen that was
// blank a moment ago there is nobody to tell.
constexpr std::array<EndingRow, 9> ENDINGS = {{
    {RunEnding::Finished, {QUIET, QUIET, QUIET}},
    {RunEnding::OutputLost, {QUIET, QUIET_WITH_1, QUIET_WITH_1}},
    {RunEnding::MalformedOptions,
     {QUIET, {2, true, "lumabreeze: ", ""}, {2, true, "lumabreeze: ", ""}}},
    {RunEnding::NoSignalDescriptor,
     {QUIET, {1, true, "lumabreeze: signalfd: ", ""}, {1, true, "lumabreeze: signalfd: ", ""}}},
    // The full-screen window has nowhere to go without a display, and ends as quietly
    // as after any other failure; the display program was started by a daemon that
    // logs what it says.
    {RunEnding::NoDisplay,
     {QUIET, QUIET, {1, true, "lumabreeze: cannot open the X display '", "'"}}},
    {RunEnding::NoSuchWindow,
     {QUIET,
      {2, true, "lumabreeze: the X display has no window ", ""},
      {2, true, "lumabreeze: the X display has no window ", ""}}},
    {RunEnding::PictureDoesNotDecode, {QUIET, {1, true, "", ""}, {1, true, "", ""}}},
    // Nothing can be drawn or read without the server: the run is over, as if the user
    // had ended it (Xlib's own handler would print and end with 1).
    {RunEnding::ConnectionLost, {QUIET, QUIET, QUIET}},
    // A window too large to build a scene or a buffer for, say, ends quietly, as the
    // daemon or the user would end it.
    {RunEnding::FailedInsideTheRun, {QUIET, QUIET, QUIET}},
}};

// Every row in the order of the enumeration, so that a row is found by its index.
constexpr bool rows_in_order() {
  for (std::size_t i = 0; i < ENDINGS.size(); ++i) {
    if (static_cast<std::size_t>(ENDINGS[i].ending) != i) return false;
  }
  return static_cast<std::size_t>(RunEnding::FailedInsideTheRun) + 1 == ENDINGS.size();
}
static_assert(rows_in_order(), "one row per ending, in the enumeration's order");

}  // namespace

EndingRule ending_rule(Program program, RunEnding ending) {
  return ENDINGS[static_cast<std::size_t>(ending)].rules[static_cast<std::size_t>(program)];
}

int end_by_rule(const EndingRule& rule, std::string_view detail, std::FILE* errors) {
  if (rule.speaks && errors != nullptr) {
    std::fwrite(rule.said_before.data(), 1, rule.said_before.size(), errors);
    std::fwrite(detail.data(), 1, detail.size(), errors);
    std::fwrite(rule.said_after.data(), 1, rule.said_after.size(), errors);
    std::fputc('\n', errors);
  }
  return rule.status;
}

int end_run(Program program, RunEnding ending, std::string_view detail, std::FILE* errors) {
  return end_by_rule(ending_rule(program, ending), detail, errors);
}

int end_run_after(Program program, std::exception_ptr failure, std::FILE* errors) {
  if (!failure) return end_run(program, RunEnding::Finished, {}, errors);
  try {
    std::rethrow_exception(failure);
  } catch (const EmbeddedPictureError& error) {
    return end_run(program, RunEnding::PictureDoesNotDecode, error.what(), errors);
  } catch (...) {
    return end_run(program, RunEnding::FailedInsideTheRun, {}, errors);
  }
}
