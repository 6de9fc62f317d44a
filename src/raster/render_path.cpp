// The processor's instruction sets, asked once, and the path chosen from them.
#include "raster/render_path.h"

bool render_path_runs(RenderPath path) {
  switch (path) {
    case RenderPath::Scalar:
      return true;
    case RenderPath::Avx2:
#if defined(__x86_64__) || defined(__i386__)
      return __builtin_cpu_supports("avx2");
#else
      return false;
#endif
    case RenderPath::Avx512:
#if defined(__x86_64__) || defined(__i386__)
      // AVX2 is asked for too, since this path uses the AVX2 loops where no 16-lane one exists.
      return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("avx512f") &&
             __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl") &&
             __builtin_cpu_supports("avx512dq");
#else
      return false;
#endif
  }
  return false;
}

namespace {

// Starts as the fastest path on the first call, and the reference lets select_render_path
// overwrite it. That write is not synchronised, so choose a path before other threads read it.
RenderPath& chosen_path() {
  static RenderPath path = fastest_render_path();
  return path;
}

}  // namespace

RenderPath fastest_render_path() {
  // Tried from widest to narrowest, so the first supported path wins; the static keeps the answer
  // for later calls.
  static const RenderPath fastest = render_path_runs(RenderPath::Avx512) ? RenderPath::Avx512
                                    : render_path_runs(RenderPath::Avx2) ? RenderPath::Avx2
                                                                         : RenderPath::Scalar;
  return fastest;
}

RenderPath active_render_path() {
  return chosen_path();
}

void select_render_path(RenderPath path) {
  chosen_path() = render_path_runs(path) ? path : fastest_render_path();
}
