// The sine and cosine against correctly rounded values: the special and boundary inputs,
// the inputs whose exact values lie closest to halfway between two floats (found by the
// exhaustive check against MPFR), and millions of inputs spread over every exponent,
// where the double-precision library sine rounded once must agree wherever it lies
// clearly away from halfway.
#include "base/sine_cosine.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

std::uint32_t bits_of(float value) {
  return std::bit_cast<std::uint32_t>(value);
}

float float_of(std::uint32_t bits) {
  return std::bit_cast<float>(bits);
}

struct KnownCase {
  const char* name;
  std::uint32_t angle_bits, sine_bits, cosine_bits;
};

TEST(SineCosine, SpecialAndBoundaryInputs) {
  const std::vector<KnownCase> cases = {
      {"+0", 0x00000000u, 0x00000000u, 0x3F800000u},
      {"-0", 0x80000000u, 0x80000000u, 0x3F800000u},
      {"smallest subnormal", 0x00000001u, 0x00000001u, 0x3F800000u},
      {"negative smallest subnormal", 0x80000001u, 0x80000001u, 0x3F800000u},
      {"largest subnormal", 0x007FFFFFu, 0x007FFFFFu, 0x3F800000u},
      {"smallest normal", 0x00800000u, 0x00800000u, 0x3F800000u},
      {"just below 2^-12", 0x397FFFFFu, 0x397FFFFFu, 0x3F800000u},
      {"2^-12", 0x39800000u, 0x39800000u, 0x3F800000u},
      {"largest below pi/4", 0x3F490FDAu, 0x3F3504F3u, 0x3F3504F4u},
      {"nearest pi/4", 0x3F490FDBu, 0x3F3504F3u, 0x3F3504F3u},
      {"one", 0x3F800000u, 0x3F576AA4u, 0x3F0A5140u},
      {"negative one", 0xBF800000u, 0xBF576AA4u, 0x3F0A5140u},
      {"nearest pi/2", 0x3FC90FDBu, 0x3F800000u, 0xB33BBD2Eu},
      {"nearest pi", 0x40490FDBu, 0xB3BBBD2Eu, 0xBF800000u},
      {"nearest 2 pi", 0x40C90FDBu, 0x343BBD2Eu, 0x3F800000u},
      {"just below 2^20", 0x497FFFFFu, 0x3E8AB32Cu, 0x3F766D7Au},
      {"2^20", 0x49800000u, 0x3EA93666u, 0x3F719D6Du},
      {"2^24", 0x4B800000u, 0xBF47917Cu, 0x3F2056B4u},
      {"largest float", 0x7F7FFFFFu, 0xBF0599B3u, 0x3F5A5F96u},
      {"negative largest float", 0xFF7FFFFFu, 0x3F0599B3u, 0x3F5A5F96u},
  };
  for (const KnownCase& c : cases) {
    const float angle = float_of(c.angle_bits);
    EXPECT_EQ(bits_of(sine(angle)), c.sine_bits) << "sine of " << c.name;
    EXPECT_EQ(bits_of(cosine(angle)), c.cosine_bits) << "cosine of " << c.name;
  }
}

TEST(SineCosine, InfinitiesAndNanGiveNan) {
  const float infinity = std::numeric_limits<float>::infinity();
  for (const float angle : {infinity, -infinity, std::numeric_limits<float>::quiet_NaN(),
                            -std::numeric_limits<float>::quiet_NaN(), float_of(0x7F800001u)}) {
    EXPECT_TRUE(std::isnan(sine(angle))) << angle;
    EXPECT_TRUE(std::isnan(cosine(angle))) << angle;
  }
}

struct HardCase {
  std::uint32_t angle_bits, result_bits;
};

// The exact values closest to halfway over all floats, as the exhaustive check found them:
// within a few 10^-10 units in the last place, closer than a double-precision evaluation
// can resolve.
TEST(SineCosine, InputsClosestToHalfwayBetweenTwoFloats) {
  const std::vector<HardCase> sine_cases = {
      {0x73243F06u, 0x3E943A84u},  // 0x1.487e0cp+103: 4.7e-10 ulp
      {0xF3243F06u, 0xBE943A84u},  // -0x1.487e0cp+103: 4.7e-10 ulp
      {0xC6199998u, 0x3EB1FA5Du},  // -0x1.33333p+13: 6.6e-10 ulp
      {0x46199998u, 0xBEB1FA5Du},  // 0x1.33333p+13: 6.6e-10 ulp
      {0x55CAFB2Au, 0xBF7E7A17u},  // 0x1.95f654p+44: 1.3e-09 ulp
      {0xD5CAFB2Au, 0x3F7E7A17u},  // -0x1.95f654p+44: 1.3e-09 ulp
      {0x67A9242Bu, 0xBF7FAB81u},  // 0x1.524856p+80: 1.4e-09 ulp
      {0xE7A9242Bu, 0x3F7FAB81u},  // -0x1.524856p+80: 1.4e-09 ulp
      {0x4371ADE3u, 0x3E62DA56u},  // 0x1.e35bc6p+7: 2.1e-09 ulp
      {0xC371ADE3u, 0xBE62DA56u},  // -0x1.e35bc6p+7: 2.1e-09 ulp
      {0x5F208D82u, 0x3F2C7688u},  // 0x1.411b04p+63: 2.3e-09 ulp
      {0xDF208D82u, 0xBF2C7688u},  // -0x1.411b04p+63: 2.3e-09 ulp
  };
  const std::vector<HardCase> cosine_cases = {
      {0x6115CB11u, 0x3F78142Fu},  // 0x1.2b9622p+67: 2.4e-10 ulp
      {0xE115CB11u, 0x3F78142Fu},  // -0x1.2b9622p+67: 2.4e-10 ulp
      {0x59443C0Au, 0x3F425F62u},  // 0x1.887814p+51: 2.5e-10 ulp
      {0xD9443C0Au, 0x3F425F62u},  // -0x1.887814p+51: 2.5e-10 ulp
      {0x5F18B878u, 0x3F7F14BBu},  // 0x1.3170fp+63: 3.1e-10 ulp
      {0xDF18B878u, 0x3F7F14BBu},  // -0x1.3170fp+63: 3.1e-10 ulp
      {0x7A4B1A27u, 0x3F7C54DAu},  // 0x1.96344ep+117: 6.0e-10 ulp
      {0xFA4B1A27u, 0x3F7C54DAu},  // -0x1.96344ep+117: 6.0e-10 ulp
      {0x5922AA80u, 0x3F08AEBFu},  // 0x1.4555p+51: 1.3e-09 ulp
      {0xD922AA80u, 0x3F08AEBFu},  // -0x1.4555p+51: 1.3e-09 ulp
      {0x7908CD73u, 0x3F798BB5u},  // 0x1.119ae6p+115: 1.4e-09 ulp
      {0xF908CD73u, 0x3F798BB5u},  // -0x1.119ae6p+115: 1.4e-09 ulp
  };
  for (const HardCase& c : sine_cases) {
    EXPECT_EQ(bits_of(sine(float_of(c.angle_bits))), c.result_bits)
        << "sine of " << std::hex << c.angle_bits;
  }
  for (const HardCase& c : cosine_cases) {
    EXPECT_EQ(bits_of(cosine(float_of(c.angle_bits))), c.result_bits)
        << "cosine of " << std::hex << c.angle_bits;
  }
}

// The library's double sine rounded once is the correctly rounded float unless its value
// lies within its own error of halfway; 2^-40 of the value leaves a wide margin.
bool clearly_rounded(double reference) {
  const float rounded = static_cast<float>(reference);
  const double below = std::nextafter(rounded, -std::numeric_limits<float>::infinity());
  const double above = std::nextafter(rounded, std::numeric_limits<float>::infinity());
  const double margin = std::fabs(reference) * 0x1p-40;
  return std::fabs(reference - (below + rounded) * 0.5) > margin &&
         std::fabs(reference - (above + rounded) * 0.5) > margin;
}

// 2^22 angles of either sign at a fixed stride through the bit patterns of the magnitudes
// below 2^12, every exponent among them. Beyond that the double sine of some C libraries
// (mingw-w64's among them) reduces with too short a pi to be a reference; the exhaustive
// check covers those angles.
TEST(SineCosine, AgreesWithTheDoubleLibrarySineRoundedOnceOnSpreadInputs) {
  constexpr std::uint32_t STRIDE = 555;
  constexpr std::uint32_t COUNT = 1u << 21;
  static_assert(std::uint64_t{STRIDE} * COUNT < 0x45800000u);  // 2^12
  std::uint32_t undecided = 0;
  std::uint32_t sine_mismatches = 0;
  std::uint32_t cosine_mismatches = 0;
  for (std::uint32_t i = 0; i < COUNT; ++i) {
    const float magnitude = float_of(i * STRIDE);
    for (const float angle : {magnitude, -magnitude}) {
      const double sine_reference = std::sin(static_cast<double>(angle));
      const double cosine_reference = std::cos(static_cast<double>(angle));
      if (clearly_rounded(sine_reference)) {
        sine_mismatches += bits_of(sine(angle)) != bits_of(static_cast<float>(sine_reference));
      } else {
        ++undecided;
      }
      if (clearly_rounded(cosine_reference)) {
        cosine_mismatches +=
            bits_of(cosine(angle)) != bits_of(static_cast<float>(cosine_reference));
      } else {
        ++undecided;
      }
    }
  }
  EXPECT_EQ(sine_mismatches, 0u);
  EXPECT_EQ(cosine_mismatches, 0u);
  EXPECT_LT(undecided, 1000u);
}

}  // namespace
