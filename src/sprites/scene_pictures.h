// The nine pictures of one scene build, prepared together: on the threads of a pool
// when there is one, each thread taking whole pictures, with the same bitmaps as when
// one thread prepares them in order.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "base/worker_pool.h"
#include "sprites/prepare_sprite.h"
#include "sprites/sprite_image.h"

// Up to scratches.size() threads of the pool prepare at once, each in a scratch of its
// own (kept by the caller from one build to the next). No pool, or no scratch: the
// calling thread prepares every picture, in a scratch of the span's or a fresh one.
struct PictureWorkers {
  WorkerPool* pool = nullptr;
  std::span<SpriteScratch> scratches;
};

// The most threads that can share a build's pictures.
inline constexpr std::size_t MAX_PICTURE_THREADS = 9;

// Rows 0 to 7 of the sprite table at sprite_size into images, the visitor picture at
// visitor_size into visitor.
void prepare_scene_pictures(std::uint32_t sprite_size, std::uint32_t visitor_size,
                            PictureWorkers workers, std::array<SpriteImage, 8>& images,
                            SpriteImage& visitor);
