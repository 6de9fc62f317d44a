// The nine pictures of one window size, prepared together and only read after: on the
// threads of a pool when there is one, each thread taking whole pictures, with the same
// bitmaps as when one thread prepares them in order.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>

#include "base/instruction_set.h"
#include "base/worker_pool.h"
#include "sprites/prepare_sprite.h"
#include "sprites/sprite_asset.h"
#include "sprites/sprite_image.h"

// The drifters' table and the visitor.
inline constexpr std::size_t SCENE_PICTURE_COUNT = DRIFTER_PICTURE_COUNT + 1;

// Up to scratches.size() threads of the pool prepare at once, each in a scratch of its
// own (kept by the caller from one build to the next). No pool, or no scratch: the
// calling thread prepares every picture, in a scratch of the span's or a fresh one. The
// instruction set is the one the loops of every thread run.
struct PictureWorkers {
  WorkerPool* pool = nullptr;
  std::span<SpriteScratch> scratches{};
  InstructionSet instruction_set = fastest_instruction_set();
};

// The threads of the pool that share a build's pictures, at most one per picture: the
// scratches worth keeping for it.
std::size_t picture_threads(const WorkerPool& pool);

// Prepared once for a window size and shared, unchanged, by every frame drawn at it.
struct ScenePictures {
  std::array<SpriteImage, DRIFTER_PICTURE_COUNT> images;  // by row of the sprite table
  SpriteImage visitor_image;
};

// Rows 0 to 7 of the sprite table at sprite_size, the visitor picture at visitor_size.
// A failure on any thread (std::bad_alloc, EmbeddedPictureError) is thrown here once the
// other threads are done.
ScenePictures prepare_scene_pictures(std::uint32_t sprite_size, std::uint32_t visitor_size,
                                     PictureWorkers workers);

// The same work for threads that join it as they come, each with a scratch of its own:
// every one takes the next picture not yet taken, largest first, until none are left.
struct PictureInQueue {
  const SpriteAsset* asset = nullptr;
  std::uint32_t size = 0;
  SpriteImage* image = nullptr;
  std::uint64_t source_pixels = 0;  // what decoding and resampling cost goes by
};
struct PicturePreparation {
  ScenePictures pictures;
  std::array<PictureInQueue, SCENE_PICTURE_COUNT> queue;  // largest first
  std::span<SpriteScratch> scratches;                     // one per thread that joins
  InstructionSet instruction_set = InstructionSet::Scalar;
  std::atomic<std::size_t> next{0};
};

// Lays out the queue of the nine pictures in `preparation`, which must stay where it is
// until every thread that joins it is done, with a scratch for each of the threads of
// the workers that would prepare the pictures (none if they have no scratch).
void set_out_scene_pictures(PicturePreparation& preparation, std::uint32_t sprite_size,
                            std::uint32_t visitor_size, PictureWorkers workers);
// Prepares pictures of the queue in scratches[part] until none are left untaken; throws
// what preparing one throws, leaving the rest to the other threads.
void join_picture_preparation(PicturePreparation& preparation, std::size_t part);
// Parts 0 to parts - 1 joined on the pool's threads, or by the calling thread alone
// without a pool or with one part; returns when they are done, throwing the first
// failure.
void join_picture_preparation_on(PicturePreparation& preparation, WorkerPool* pool,
                                 std::size_t parts);
