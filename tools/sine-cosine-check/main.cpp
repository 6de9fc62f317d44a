// Checks the program's sine and cosine against MPFR for every one of the 2^32 floats.
// The double-precision C library sine, good to a unit or two in its last place, decides
// the rounding wherever it lies clearly away from a point halfway between two floats;
// MPFR decides the rest. Prints the mismatches, the run time and the inputs whose exact
// values lie closest to halfway.
#include <mpfr.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

#include "base/sine_cosine.h"

namespace {

constexpr int HARDEST_KEPT = 12;
constexpr std::uint64_t INPUT_COUNT = std::uint64_t{1} << 32;
// The threads take the inputs in pieces of this size, 4,096 in all. The stride must divide it, so
// that a piece starts on a multiple of the stride.
constexpr std::uint64_t CHUNK = std::uint64_t{1} << 20;

struct HardInput {
  std::uint32_t bits = 0;
  float result = 0.0f;
  // 0 would be an exact tie, and 0.5 means that the exact value is itself a float.
  double distance_ulps = 0.0;  // of the exact value from the nearest halfway point
};

// Each thread fills its own tally, so counting needs no lock; check() adds them up after the
// threads have ended.
struct Tally {
  std::uint64_t checked_with_mpfr = 0;
  std::uint64_t mismatches = 0;
  std::vector<std::uint32_t> first_mismatches;
  std::vector<HardInput> hardest;
};

enum class Function { Sine, Cosine };

// The list stays sorted, nearest to halfway first, and grows by one per call, so dropping the last
// entry is enough to keep it at 12.
void keep_hardest(std::vector<HardInput>& hardest, HardInput input) {
  hardest.push_back(input);
  std::sort(hardest.begin(), hardest.end(), [](const HardInput& a, const HardInput& b) {
    return a.distance_ulps < b.distance_ulps;
  });
  if (hardest.size() > HARDEST_KEPT) hardest.pop_back();
}

// The double reference decides when both halfway points around its rounding lie further
// from it than 2^-40 of its size, far beyond the library's error.
bool reference_decides(double reference, float& rounded) {
  // Written even when the answer is false; the caller then replaces it with MPFR's result.
  rounded = static_cast<float>(reference);
  // The neighbours are found as floats and widened to double, where the midpoints are exact. For a
  // reference of 1.0 they are 1 - 2^-25 and 1 + 2^-24; both lie further away than the margin of
  // 2^-40, so the reference decides.
  const double below = std::nextafter(rounded, -std::numeric_limits<float>::infinity());
  const double above = std::nextafter(rounded, std::numeric_limits<float>::infinity());
  const double margin = std::fabs(reference) * 0x1p-40;
  const double lower_halfway = (below + rounded) * 0.5;
  const double upper_halfway = (above + rounded) * 0.5;
  return std::fabs(reference - lower_halfway) > margin &&
         std::fabs(reference - upper_halfway) > margin;
}

class MpfrReference {
 public:
  MpfrReference() {
    // MPFR's significands lie in [0.5, 1), so the smallest float, 2^-149, has exponent -148, and
    // the largest lies below 2^128. mpfr_subnormalize relies on this range. In a thread-safe MPFR
    // the range belongs to the calling thread, so the object must be built in the thread that uses
    // it.
    mpfr_set_emin(-148);
    mpfr_set_emax(128);
    // 24 bits is a float's precision; the 200 bits below serve to measure the distance from
    // halfway. The typed null pointer ends the argument list.
    mpfr_inits2(24, input_, rounded_, static_cast<mpfr_ptr>(nullptr));
    mpfr_inits2(200, exact_, halfway_, spacing_, static_cast<mpfr_ptr>(nullptr));
  }
  ~MpfrReference() {
    mpfr_clears(input_, rounded_, exact_, halfway_, spacing_, static_cast<mpfr_ptr>(nullptr));
  }
  // The numbers own memory that the destructor frees, so a copy would free it twice.
  MpfrReference(const MpfrReference&) = delete;
  MpfrReference& operator=(const MpfrReference&) = delete;

  // The correctly rounded float, and how far the exact value lies from halfway.
  HardInput evaluate(Function function, float x) {
    mpfr_set_flt(input_, x, MPFR_RNDN);
    int ternary = function == Function::Sine ? mpfr_sin(rounded_, input_, MPFR_RNDN)
                                             : mpfr_cos(rounded_, input_, MPFR_RNDN);
    // Subnormal floats have fewer than 24 bits, so the value is rounded again. The ternary value
    // tells which way the first rounding went, which keeps the second from going wrong on an
    // apparent tie.
    ternary = mpfr_subnormalize(rounded_, ternary, MPFR_RNDN);
    const float result = mpfr_get_flt(rounded_, MPFR_RNDN);
    if (function == Function::Sine) {
      mpfr_sin(exact_, input_, MPFR_RNDN);
    } else {
      mpfr_cos(exact_, input_, MPFR_RNDN);
    }
    // The neighbour on the side of the exact value bounds the halfway point that matters.
    const bool exact_above = mpfr_cmp_d(exact_, result) > 0;
    const float neighbour =
        std::nextafter(result, exact_above ? std::numeric_limits<float>::infinity()
                                           : -std::numeric_limits<float>::infinity());
    // From here on: (exact - midpoint) / (neighbour - result). With a result of 1 and an exact
    // value of 1 - 2^-26, the neighbour is 1 - 2^-24 and the midpoint 1 - 2^-25, which gives 2^-26
    // / -2^-24, a distance of 0.25 without its sign.
    mpfr_set_d(halfway_, result, MPFR_RNDN);
    mpfr_add_d(halfway_, halfway_, neighbour, MPFR_RNDN);
    mpfr_div_2ui(halfway_, halfway_, 1, MPFR_RNDN);
    mpfr_set_d(spacing_, neighbour, MPFR_RNDN);
    mpfr_sub_d(spacing_, spacing_, result, MPFR_RNDN);
    mpfr_sub(halfway_, exact_, halfway_, MPFR_RNDN);
    mpfr_div(halfway_, halfway_, spacing_, MPFR_RNDN);
    return {std::bit_cast<std::uint32_t>(x), result, std::fabs(mpfr_get_d(halfway_, MPFR_RNDN))};
  }

 private:
  mpfr_t input_, rounded_, exact_, halfway_, spacing_;
};

// Any NaN equals any other. All else is compared by bits, so 0 and -0 differ, which == would miss.
bool same_result(float a, float b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

void check_range(Function function, std::uint64_t stride, std::atomic<std::uint64_t>& next_chunk,
                 Tally& tally) {
  MpfrReference mpfr;
  for (;;) {
    // Claims a piece in one atomic step, so no two threads check the same inputs. The counter runs
    // past 2^32 at the end, which its 64 bits can hold.
    const std::uint64_t start = next_chunk.fetch_add(CHUNK);
    if (start >= INPUT_COUNT) return;
    for (std::uint64_t bits = start; bits < start + CHUNK; bits += stride) {
      const float x = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
      const float ours = function == Function::Sine ? sine(x) : cosine(x);
      // For a NaN input any NaN will do, and neither reference is needed.
      if (std::isnan(x)) {
        if (!std::isnan(ours)) ++tally.mismatches;
        continue;
      }
      const double reference = function == Function::Sine ? std::sin(static_cast<double>(x))
                                                          : std::cos(static_cast<double>(x));
      float expected = 0.0f;
      // An infinite input goes straight to MPFR, whose result is NaN. It has no distance from
      // halfway, so it is left out of the hardest list below.
      if (!std::isfinite(x) || !reference_decides(reference, expected)) {
        ++tally.checked_with_mpfr;
        const HardInput hard = mpfr.evaluate(function, x);
        expected = hard.result;
        if (std::isfinite(x)) keep_hardest(tally.hardest, hard);
      }
      if (!same_result(ours, expected)) {
        ++tally.mismatches;
        if (tally.first_mismatches.size() < 10) {
          tally.first_mismatches.push_back(static_cast<std::uint32_t>(bits));
        }
      }
    }
  }
}

int check(Function function, const char* name, std::uint64_t stride, unsigned thread_count) {
  const auto started = std::chrono::steady_clock::now();
  std::atomic<std::uint64_t> next_chunk{0};
  // Sized before the threads start and not resized, so their references into it stay valid.
  std::vector<Tally> tallies(thread_count);
  std::vector<std::thread> threads;
  for (unsigned i = 0; i < thread_count; ++i) {
    // The index is captured by value, because the loop changes it while the threads run.
    threads.emplace_back([&, i] { check_range(function, stride, next_chunk, tallies[i]); });
  }
  for (std::thread& thread : threads) thread.join();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

  Tally total;
  for (const Tally& tally : tallies) {
    total.checked_with_mpfr += tally.checked_with_mpfr;
    total.mismatches += tally.mismatches;
    for (std::uint32_t bits : tally.first_mismatches) total.first_mismatches.push_back(bits);
    // Merging the short lists loses nothing: an input among the nearest 12 overall is also among
    // the nearest 12 of its own thread.
    for (const HardInput& hard : tally.hardest) keep_hardest(total.hardest, hard);
  }
  std::printf("%s: %" PRIu64 " inputs in %.1f s on %u threads, %" PRIu64
              " decided by MPFR, %" PRIu64 " mismatches\n",
              name, INPUT_COUNT / stride, seconds, thread_count, total.checked_with_mpfr,
              total.mismatches);
  for (std::uint32_t bits : total.first_mismatches) {
    const float x = std::bit_cast<float>(bits);
    std::printf("  mismatch: 0x%08" PRIX32 " (%a)\n", bits, static_cast<double>(x));
  }
  std::printf("  exact values closest to halfway between two floats:\n");
  for (const HardInput& hard : total.hardest) {
    std::printf("  0x%08" PRIX32 " %-16a -> 0x%08" PRIX32 " %-16a %.3e ulp from halfway\n",
                hard.bits, static_cast<double>(std::bit_cast<float>(hard.bits)),
                std::bit_cast<std::uint32_t>(hard.result), static_cast<double>(hard.result),
                hard.distance_ulps);
  }
  return total.mismatches == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Zero or text that is not a number is read as 0 and raised to 1, which checks all the floats.
  const std::uint64_t stride =
      argc > 1 ? std::max<std::uint64_t>(1, std::strtoull(argv[1], nullptr, 10)) : 1;
  // This leaves the powers of two up to 2^20. A stride of 4,096, for example, checks 1,048,576
  // inputs.
  if (CHUNK % stride != 0) {
    std::fprintf(stderr, "the stride must divide 2^20\n");
    return 2;
  }
  // hardware_concurrency() may return 0 when the number is not known.
  const unsigned thread_count = std::max(1u, std::thread::hardware_concurrency());
  const int sine_status = check(Function::Sine, "sine", stride, thread_count);
  const int cosine_status = check(Function::Cosine, "cosine", stride, thread_count);
  // Both checks have run by now, and the exit status is 1 if either found a mismatch.
  return sine_status | cosine_status;
}
