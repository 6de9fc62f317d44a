// Which set of pixel loops draws frames: the portable scalar ones, which are the rule,
// or the AVX2 or AVX-512 ones, which give the same bits faster on processors that have
// them.
#pragma once

enum class RenderPath {
  Scalar,
  Avx2,
  Avx512,  // AVX-512 F, BW, VL and DQ; the loops that have no 16-lane version use AVX2
};

// Whether this processor can run the path.
bool render_path_runs(RenderPath path);

// The fastest path this processor can run.
RenderPath fastest_render_path();

// The path frames are drawn with: the fastest one unless a test or benchmark chose
// another through select_render_path.
RenderPath active_render_path();

// For tests and benchmarks that compare the paths. A path the processor cannot run is
// replaced by the fastest one it can.
void select_render_path(RenderPath path);
