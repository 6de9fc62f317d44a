// The running program's choice of bands from measured drawing times, on machines of 2
// to 64 threads modelled by what a frame costs them on one thread and how much of that
// sharing wins back: it draws each size on the fewest threads that keep the frame under
// the thresholds, wakes no others, settles on that count through noisy frames and slow
// outliers, takes threads in a slow spell and gives them back after it, and a few slow
// frames or a cost between the thresholds change nothing.
#include "app/banding_by_cost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "scene/xorshift32.h"

namespace {

constexpr std::int64_t US = 1'000;
constexpr std::int64_t MS = 1'000'000;

// What drawing one frame takes (wall time): the one-thread cost, of which a part does
// not shrink with more threads (the memory's bandwidth, the waking, the uneven bands;
// Amdahl's model). With frames 12 ms apart on a 15-thread Xeon (Ice Lake) machine, two
// threads drew a 3840 x 2160 frame in 52 % of one thread's time, and nine threads a
// 7680 x 4320 frame in 20 %, where 1/9 would be 11 %
// (docs/performance.md#bands-by-measured-cost).
struct FrameCost {
  std::int64_t one_thread_ns;
  double unshared = 0.0;

  std::int64_t on(std::uint64_t threads) const {
    const double share = unshared + (1.0 - unshared) / static_cast<double>(threads);
    return static_cast<std::int64_t>(static_cast<double>(one_thread_ns) * share);
  }
};

// Frames of one cost, and the count of threads the choice should have settled on by
// the end of them.
struct Spell {
  FrameCost cost;
  int frames;
  unsigned settled_threads;
};

struct MachineCase {
  const char* name;
  unsigned threads;
  std::uint32_t width;
  std::uint32_t height;
  std::vector<Spell> spells;
};

// Noise on every frame's time, from a fixed seed so that a failure can be replayed:
// within 5 % either way, and one frame in 40 twice as slow (a page fault, a neighbour).
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : random_{seed} {}
  std::int64_t apply(std::int64_t ns) {
    const std::uint32_t draw = random_.next_u32();
    if (draw % 40 == 0) return 2 * ns;
    const double within = static_cast<double>(draw % 1001) / 1000.0;  // 0 to 1
    return static_cast<std::int64_t>(static_cast<double>(ns) * (0.95 + 0.1 * within));
  }

 private:
  XorShift32 random_;
};

constexpr std::uint32_t NOISE_SEED = 0x9E3779B9u;

// Twenty seconds of frames at 60 a second: several samples on one thread fewer.
constexpr int TWENTY_SECONDS = 1200;

TEST(BandingByCost, EachSizeSettlesOnTheFewestThreadsThatKeepItUnderTheThresholds) {
  // One-thread costs as machines like the one above draw them: 3-5 ms at 1080p, 12-22
  // ms at 4K (22 in a slow spell), 50-60 ms at 8K.
  constexpr FrameCost hd_4ms{4 * MS, 0.05};
  constexpr FrameCost hd_5ms{5 * MS, 0.05};
  constexpr FrameCost hd_busy{12 * MS, 0.05};
  constexpr FrameCost uhd_12ms{12 * MS, 0.04};
  constexpr FrameCost uhd_16ms{16 * MS, 0.04};
  constexpr FrameCost uhd_busy{22 * MS, 0.04};
  constexpr FrameCost eight_k_50ms{50 * MS, 0.05};
  constexpr FrameCost eight_k_60ms{60 * MS, 0.05};
  std::vector<MachineCase> cases;
  for (const unsigned threads : {2u, 4u, 8u, 16u, 64u}) {
    // 1080p stays on one thread: bands would only cost CPU.
    cases.push_back({"1080p, 4 ms", threads, 1920, 1080, {{hd_4ms, TWENTY_SECONDS, 1}}});
    cases.push_back({"1080p, 5 ms", threads, 1920, 1080, {{hd_5ms, TWENTY_SECONDS, 1}}});
    // Two threads' shares of 12 and 16 ms are 6.2 and 8.3 ms; three threads do 22 ms in
    // 7.9, and two would take 11.4, over the 9 that a thread fewer must meet.
    const unsigned up_to_3 = std::min(threads, 3u);
    cases.push_back({"2160p, 12 ms", threads, 3840, 2160, {{uhd_12ms, TWENTY_SECONDS, 2}}});
    cases.push_back({"2160p, 16 ms", threads, 3840, 2160, {{uhd_16ms, TWENTY_SECONDS, 2}}});
    cases.push_back({"2160p, 22 ms", threads, 3840, 2160, {{uhd_busy, TWENTY_SECONDS, up_to_3}}});
    // 50 ms: seven threads, 9.3 ms, where six would take 10.4. 60 ms: eight threads,
    // 10.1 ms. Fewer threads than that can only all take part.
    cases.push_back({"4320p, 50 ms",
                     threads,
                     7680,
                     4320,
                     {{eight_k_50ms, TWENTY_SECONDS, std::min(threads, 7u)}}});
    cases.push_back({"4320p, 60 ms",
                     threads,
                     7680,
                     4320,
                     {{eight_k_60ms, TWENTY_SECONDS, std::min(threads, 8u)}}});
    // A slow spell takes threads, and they are given back after it, one sample at a time.
    cases.push_back({"1080p after a slow spell",
                     threads,
                     1920,
                     1080,
                     {{hd_busy, TWENTY_SECONDS, 2}, {hd_4ms, TWENTY_SECONDS, 1}}});
    cases.push_back({"2160p after a slow spell",
                     threads,
                     3840,
                     2160,
                     {{uhd_busy, TWENTY_SECONDS, up_to_3}, {uhd_12ms, TWENTY_SECONDS, 2}}});
    // A spell that comes while in bands adds threads a step at a time.
    cases.push_back({"2160p, a slow spell in bands",
                     threads,
                     3840,
                     2160,
                     {{uhd_12ms, TWENTY_SECONDS, 2},
                      {{30 * MS, 0.04}, TWENTY_SECONDS, std::min(threads, 3u)}}});
  }
  for (const MachineCase& c : cases) {
    WorkerPool pool(c.threads);
    const FrameBuffer frame{{}, c.width, c.height};
    BandingByCost choice;
    Noise noise(NOISE_SEED);
    for (std::size_t s = 0; s < c.spells.size(); ++s) {
      const Spell& spell = c.spells[s];
      unsigned most_woken = 0;
      int changes_late = 0;
      for (int i = 0; i < spell.frames; ++i) {
        const ChosenBanding chosen = choose_banding(choice, pool, fastest_instruction_set());
        const std::uint64_t sharing = sharing_threads(frame, chosen.banding);
        // The sample, and only the sample, is drawn on fewer threads than the count.
        ASSERT_EQ(chosen.fewer_threads_sample, chosen.banding.max_threads < choice.threads)
            << c.name << ", frame " << i;
        const unsigned before = choice.threads;
        record_drawing_time(choice, chosen, frame, noise.apply(spell.cost.on(sharing)));
        // The second half of the spell: settled, with no thread woken beyond the count.
        if (2 * i >= spell.frames) {
          if (choice.threads != before) ++changes_late;
          most_woken = std::max(most_woken, static_cast<unsigned>(sharing - 1));
        }
      }
      const std::string where = std::string(c.name) + " on " + std::to_string(c.threads) +
                                " threads, spell " + std::to_string(s) + ", noise seed " +
                                std::to_string(NOISE_SEED);
      EXPECT_EQ(choice.threads, spell.settled_threads) << where;
      EXPECT_EQ(changes_late, 0) << where;
      EXPECT_EQ(most_woken, spell.settled_threads - 1) << where;
    }
  }
}

TEST(BandingByCost, TakesBandsWhereTheyPayAndLeavesThemAfterASlowSpell) {
  // 1080p on a shared 2-core machine: 2.86 ms on one thread; a slow spell (a compile
  // beside it, a slow clock) more than triples it.
  constexpr FrameCost two_core_1080p{2'860 * US, 0.17};
  constexpr FrameCost two_core_1080p_busy{10 * MS, 0.17};
  // 1080p on 16 threads: nine bands of 128 rows, each thread's share tiny.
  constexpr FrameCost sixteen_1080p{2'500 * US, 0.05};
  struct Case {
    const char* name;
    unsigned threads;
    std::vector<Spell> spells;
  };
  const std::vector<Case> cases = {
      {"2 threads, cheap: one thread", 2, {{two_core_1080p, 600, 1}}},
      {"2 threads, a slow spell: bands", 2, {{two_core_1080p_busy, 60, 2}}},
      {"16 threads, a slow spell: the two threads that do", 16, {{{10 * MS, 0.05}, 60, 2}}},
      {"2 threads, after a slow spell: one thread again",
       2,
       {{two_core_1080p_busy, 600, 2}, {two_core_1080p, 121, 1}}},
      {"16 threads, after a slow spell: one thread again",
       16,
       {{{10 * MS, 0.05}, 600, 2}, {sixteen_1080p, 121, 1}}},
      {"between the thresholds one thread stays", 2, {{{7 * MS, 0.4}, 600, 1}}},
      {"between the thresholds bands stay",
       2,
       {{two_core_1080p_busy, 60, 2}, {{7 * MS, 0.4}, 600, 2}}},
  };
  for (const Case& c : cases) {
    WorkerPool pool(c.threads);
    const FrameBuffer frame{{}, 1920, 1080};
    BandingByCost choice;
    for (std::size_t s = 0; s < c.spells.size(); ++s) {
      const Spell& spell = c.spells[s];
      for (int i = 0; i < spell.frames; ++i) {
        const ChosenBanding chosen = choose_banding(choice, pool, fastest_instruction_set());
        record_drawing_time(choice, chosen, frame,
                            spell.cost.on(sharing_threads(frame, chosen.banding)));
      }
      EXPECT_EQ(choice.threads, spell.settled_threads) << c.name << ", spell " << s;
    }
  }
}

TEST(BandingByCost, AFewSlowFramesAmongCheapOnesDecideNothing) {
  WorkerPool pool(2);
  const FrameBuffer frame{{}, 1920, 1080};
  BandingByCost choice;
  const std::vector<std::int64_t> drawing_ns = {2 * MS, 40 * MS, 2 * MS, 2 * MS,  40 * MS,
                                                2 * MS, 40 * MS, 2 * MS, 40 * MS, 2 * MS};
  for (const std::int64_t ns : drawing_ns) {
    const ChosenBanding chosen = choose_banding(choice, pool, fastest_instruction_set());
    EXPECT_EQ(sharing_threads(frame, chosen.banding), 1u);
    record_drawing_time(choice, chosen, frame, ns);
  }
  EXPECT_EQ(choice.threads, 1u);
}

TEST(BandingByCost, AFrameThatFewerThreadsWouldDrawTooSlowlyIsNeverTriedOnThem) {
  // 4K in bands on two threads at 8 ms a frame: one thread would take twice that, over
  // the interval, so no frame is drawn on one thread to learn it.
  WorkerPool pool(16);
  const FrameBuffer frame{{}, 3840, 2160};
  constexpr FrameCost uhd{16 * MS, 0.04};
  BandingByCost choice;
  for (int i = 0; i < 6000; ++i) {
    const ChosenBanding chosen = choose_banding(choice, pool, fastest_instruction_set());
    const std::uint64_t sharing = sharing_threads(frame, chosen.banding);
    if (i >= 60) {
      ASSERT_EQ(sharing, 2u) << "frame " << i;
    }
    record_drawing_time(choice, chosen, frame, uhd.on(sharing));
  }
}

}  // namespace
