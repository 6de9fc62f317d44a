// The running program's choice of bands from measured drawing times, on machines
// modelled by what a frame costs them on one thread and in bands: it takes bands in a
// slow spell, leaves them after it on two threads and on sixteen, keeps them where they
// pay, and a few slow frames or a cost between the thresholds change nothing.
#include "app/banding_by_cost.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

constexpr std::int64_t US = 1'000;
constexpr std::int64_t MS = 1'000'000;

// What drawing one frame takes (wall time) on one thread and in bands.
struct FrameCost {
  std::int64_t one_thread_ns;
  std::int64_t banded_ns;
};

struct Spell {
  FrameCost cost;
  int frames;
};

struct MachineCase {
  const char* name;
  unsigned threads;
  std::uint32_t width;
  std::uint32_t height;
  std::vector<Spell> spells;
  bool banded_after;
};

// Two seconds of frames at 60 a second: one sample drawn on one thread.
constexpr int TWO_SECONDS = static_cast<int>(ONE_THREAD_SAMPLE_EVERY_FRAMES) + 1;

TEST(BandingByCost, TakesBandsWhereTheyPayAndLeavesThemAfterASlowSpell) {
  // 1080p on a shared 2-core machine: 2.86 ms on one thread, 3.35 ms in bands; a slow
  // spell (a compile beside it, a slow clock) more than triples both.
  constexpr FrameCost two_core_1080p{2'860 * US, 3'350 * US};
  constexpr FrameCost two_core_1080p_busy{10 * MS, 11'700 * US};
  // 1080p on 16 threads: nine bands of 128 rows, each thread's share tiny.
  constexpr FrameCost sixteen_1080p{2'500 * US, 400 * US};
  constexpr FrameCost sixteen_1080p_busy{10 * MS, 1'700 * US};
  const std::vector<MachineCase> cases = {
      {"2 threads, 1080p, cheap: one thread", 2, 1920, 1080, {{two_core_1080p, 600}}, false},
      {"2 threads, 1080p, a slow spell: bands", 2, 1920, 1080, {{two_core_1080p_busy, 60}}, true},
      {"2 threads, 1080p, after a slow spell: one thread again",
       2,
       1920,
       1080,
       {{two_core_1080p_busy, 600}, {two_core_1080p, TWO_SECONDS}},
       false},
      {"16 threads, 1080p, after a slow spell: one thread again",
       16,
       1920,
       1080,
       {{sixteen_1080p_busy, 600}, {sixteen_1080p, TWO_SECONDS}},
       false},
      {"2 threads, 2160p: bands, and they stay",
       2,
       3840,
       2160,
       {{{12'900 * US, 12'500 * US}, 6000}},
       true},
      {"between the thresholds one thread stays", 2, 1920, 1080, {{{7 * MS, 4 * MS}, 600}}, false},
      {"between the thresholds bands stay",
       2,
       1920,
       1080,
       {{two_core_1080p_busy, 60}, {{7 * MS, 4 * MS}, 600}},
       true},
  };
  for (const MachineCase& c : cases) {
    WorkerPool pool(c.threads);
    const FrameBuffer frame{{}, c.width, c.height};
    BandingByCost choice;
    for (const Spell& spell : c.spells) {
      for (int i = 0; i < spell.frames; ++i) {
        const FrameBanding banding = choose_banding(choice, pool, fastest_instruction_set());
        const bool banded = sharing_threads(frame, banding) > 1;
        record_drawing_time(choice, banding, frame,
                            banded ? spell.cost.banded_ns : spell.cost.one_thread_ns);
      }
    }
    EXPECT_EQ(choice.banded, c.banded_after) << c.name;
  }
}

TEST(BandingByCost, AFewSlowFramesAmongCheapOnesDecideNothing) {
  WorkerPool pool(2);
  const FrameBuffer frame{{}, 1920, 1080};
  BandingByCost choice;
  const std::vector<std::int64_t> drawing_ns = {2 * MS, 40 * MS, 2 * MS, 2 * MS,  40 * MS,
                                                2 * MS, 40 * MS, 2 * MS, 40 * MS, 2 * MS};
  for (const std::int64_t ns : drawing_ns) {
    const FrameBanding banding = choose_banding(choice, pool, fastest_instruction_set());
    EXPECT_EQ(sharing_threads(frame, banding), 1u);
    record_drawing_time(choice, banding, frame, ns);
  }
  EXPECT_FALSE(choice.banded);
}

}  // namespace
