// The still tool's table of endings: status 2 for a command line it cannot follow, 1 for
// work it could not finish, each with one line naming the tool.
#include "endings.h"

#include <array>
#include <cstddef>
#include <cstdio>

#include "launch/run_ending.h"

namespace {

struct StillEndingRow {
  StillEnding ending;
  EndingRule rule;
};

constexpr std::array<StillEndingRow, 4> ENDINGS = {{
    {StillEnding::Done, {}},
    // A usage error shows the usage after its reason.
    {StillEnding::UsageError,
     {2, true, "lumabreeze-still: ",
      " (usage: lumabreeze-still scene --size WxH --clock-bits N [--frames F] | "
      "frame --size WxH --clock-bits N --frames F --out FILE.png [--threads T] | "
      "sprite --picture I --size N --out PREFIX)"}},
    {StillEnding::CannotWrite, {1, true, "lumabreeze-still: cannot write ", ""}},
    {StillEnding::Failed, {1, true, "lumabreeze-still: ", ""}},
}};

constexpr bool rows_in_order() {
  for (std::size_t i = 0; i < ENDINGS.size(); ++i) {
    if (static_cast<std::size_t>(ENDINGS[i].ending) != i) return false;
  }
  return static_cast<std::size_t>(StillEnding::Failed) + 1 == ENDINGS.size();
}
static_assert(rows_in_order(), "one row per ending, in the enumeration's order");

}  // namespace

int still_status(StillEnding ending) {
  return ENDINGS[static_cast<std::size_t>(ending)].rule.status;
}

int end_still(StillEnding ending, std::string_view detail) {
  return end_by_rule(ENDINGS[static_cast<std::size_t>(ending)].rule, detail, stderr);
}
