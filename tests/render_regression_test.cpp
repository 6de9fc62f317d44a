// Whole frames pinned by hash, so that work on the renderer's speed cannot change a pixel
// unnoticed. Each case builds the scene from fixed clock bits, runs the ideal 60 Hz clock
// for a number of frames into one buffer, and hashes the last frame's words.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "base/instruction_set.h"
#include "base/worker_pool.h"
#include "raster/render_frame.h"
#include "render_test_frame.h"

namespace {

// FNV-1a, 64 bits, over each word's four bytes, least significant first.
std::uint64_t fnv1a_64(const std::vector<std::uint32_t>& words) {
  std::uint64_t hash = 0xCBF29CE484222325u;
  for (const std::uint32_t word : words) {
    for (int shift = 0; shift < 32; shift += 8) {
      hash ^= (word >> shift) & 0xFFu;
      hash *= 0x100000001B3u;
    }
  }
  return hash;
}

std::uint64_t frame_hash(std::uint32_t width, std::uint32_t height, std::uint32_t clock_bits,
                         std::uint64_t frames, const FrameBanding& banding) {
  return fnv1a_64(rendered_run(width, height, clock_bits, frames, banding));
}

struct FrameCase {
  std::uint32_t width, height, clock_bits;
  std::uint64_t frames;
  std::uint64_t hash;
};

void expect_recorded_hashes(const FrameBanding& banding = {}) {
  const std::vector<FrameCase> cases = {
      {64, 48, 0, 1, 0x522C91CF02E35652u},
      {1, 1, 7, 2, 0x2F9C4558713FC430u},
      {333, 201, 0x12345678u, 30, 0x135628F072EC6C93u},
      {160, 90, 6, 1500, 0x7AE2E741F57F6934u},  // the visitor is crossing
      {1366, 768, 0xCAFEF00Du, 3, 0x60456871245323E7u},
  };
  for (const FrameCase& c : cases) {
    EXPECT_EQ(frame_hash(c.width, c.height, c.clock_bits, c.frames, banding), c.hash)
        << c.width << "x" << c.height << " clock bits " << c.clock_bits << " after " << c.frames
        << " frames";
  }
}

TEST(RenderRegression, FramesKeepTheirRecordedHashes) {
  expect_recorded_hashes();
}

// The scalar loops are the rule the faster ones are held to; they must keep the hashes too.
TEST(RenderRegression, FramesKeepTheirRecordedHashesOnTheScalarPath) {
  expect_recorded_hashes({.instruction_set = InstructionSet::Scalar});
}

// Frames cut into bands of an odd height, shared among three threads, are the same frames.
TEST(RenderRegression, FramesKeepTheirRecordedHashesInBands) {
  WorkerPool pool(3);
  expect_recorded_hashes(FrameBanding{.pool = &pool, .band_rows = 13});
}

}  // namespace
