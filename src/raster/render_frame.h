// Draws one complete frame from the scene at frame-clock time t, in a fixed order:
// sky refresh and upscale, glows, stars, drifters, visitor, sparkles.
#pragma once

#include <cstdint>

#include "base/instruction_set.h"
#include "base/worker_pool.h"
#include "raster/frame_buffer.h"
#include "raster/sky.h"
#include "scene/scene.h"
#include "sprites/scene_pictures.h"

// How the drawing of a frame is shared among threads, and the instruction set every
// thread's loops run. The pool's threads first refresh the sky layer together (when it
// is due), then take bands of band_rows frame rows one at a time, each drawing every
// layer in order into its band's rows; at most max_threads of them take part, and the
// others stay asleep. A frame of fewer than min_banded_pixels pixels, no pool or a limit
// of one thread is drawn by the calling thread alone, in bands of ONE_THREAD_BAND_ROWS.
struct FrameBanding {
  WorkerPool* pool = nullptr;
  std::uint64_t band_rows = 0;
  std::uint64_t min_banded_pixels = 0;
  InstructionSet instruction_set = fastest_instruction_set();
  unsigned max_threads = ALL_POOL_THREADS;
};

// Rows per band: a few bands per thread, so that the threads come out even on the uneven
// layers of a frame, yet tall ones, since every band starts its sprite rows without the
// texels and frame rows that the loops ask for ahead, and its edges share cache lines
// with the neighbouring bands. Measured at 3840 x 2160 on two threads: 5 ms a frame with
// bands of 96 to 544 rows, 7 ms with 32 rows, 7.3 ms with 16.
inline constexpr std::uint64_t BAND_ROWS = 128;

// Rows per band when one thread draws the whole frame: every layer is drawn into a band
// before the next band is begun, so that the band's rows stay in the core's own cache
// from the sky's enlargement, which writes them all, through the sprite passes, which
// read and write most of them, instead of each layer fetching the whole frame from
// memory again. A band of 64 rows of 1920 pixels is 480 KiB, which leaves the cache room
// for the pictures. Measured at 1920 x 1080 on one CPU of a Xeon (Ice Lake) beside the
// whole frame drawn layer by layer: 3.50 ms against 3.84 back to back, 3.96 against 4.40
// one interval apart (medians of seven interleaved runs); bands of 32 rows did about as
// well, of 128 rows less well.
inline constexpr std::uint64_t ONE_THREAD_BAND_ROWS = 64;

// Bands save drawing time at every size measured (640 x 360 included), but the running
// program pays for waking the other threads every frame: at 1920 x 1080 on two threads
// that raised its CPU use from 25 % to 30 % of a core, for a frame that one thread draws
// in under 3 ms of the 16.7 available. They pay once one thread needs a sizeable part of
// the frame's time, about 5 ms: from 2560 x 1440 up on the vector paths, and from
// 640 x 360 up on the scalar path, which is about 18 times slower. Smaller frames are
// drawn by the calling thread alone.
inline constexpr std::uint64_t MIN_BANDED_PIXELS = 2560 * 1440;
inline constexpr std::uint64_t MIN_BANDED_PIXELS_SCALAR = 640 * 360;

// Bands on the pool's threads where they pay on the instruction set it draws with,
// judged by the frame's size: the still tool's and the benchmarks' choice. The running
// program judges by its measured drawing time instead (app/banding_by_cost.h).
FrameBanding program_banding(WorkerPool& pool, InstructionSet set);

// How many threads render_frame shares this frame among: 1 when it draws it whole.
std::uint64_t sharing_threads(const FrameBuffer& frame, const FrameBanding& banding);

// Draws the scene with its pictures over the whole frame, a frame of the scene's size.
// Changes only the frame's pixels and the sky layer (made for that size). Every pixel
// receives the same value whatever the banding and the instruction set.
void render_frame(FrameBuffer frame, const Scene& scene, const ScenePictures& pictures,
                  SkyLayer& sky, float t, const FrameBanding& banding = {});
