// The still tool's table of endings: status 2 for a command line it cannot follow, 1 for
// work it could not finish, each with one line naming the tool.
#include "endings.h"

#include <array>
#include <cstddef>
#include <cstdio>

namespace {

struct StillEndingRule {
  StillEnding ending;
  int status;
  bool speaks;
  std::string_view said_before;
  std::string_view said_after;
};

constexpr std::array<StillEndingRule, 4> ENDINGS = {{
    {StillEnding::Done, 0, false, {}, {}},
    // A usage error shows the usage after its reason.
    {StillEnding::UsageError, 2, true, "lumabreeze-still: ",
     " (usage: lumabreeze-still scene --size WxH --clock-bits N [--frames F] | "
     "frame --size WxH --clock-bits N --frames F --out FILE.png [--threads T] | "
     "sprite --picture I --size N --out PREFIX)"},
    {StillEnding::CannotWrite, 1, true, "lumabreeze-still: cannot write ", ""},
    {StillEnding::Failed, 1, true, "lumabreeze-still: ", ""},
}};

constexpr bool rows_in_order() {
  for (std::size_t i = 0; i < ENDINGS.size(); ++i) {
    if (static_cast<std::size_t>(ENDINGS[i].ending) != i) return false;
  }
  return static_cast<std::size_t>(StillEnding::Failed) + 1 == ENDINGS.size();
}
static_assert(rows_in_order(), "one row per ending, in the enumeration's order");

void write(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
}

}  // namespace

int still_status(StillEnding ending) {
  return ENDINGS[static_cast<std::size_t>(ending)].status;
}

int end_still(StillEnding ending, std::string_view detail) {
  const StillEndingRule& rule = ENDINGS[static_cast<std::size_t>(ending)];
  if (rule.speaks) {
    write(rule.said_before);
    write(detail);
    write(rule.said_after);
    write("\n");
  }
  return rule.status;
}
