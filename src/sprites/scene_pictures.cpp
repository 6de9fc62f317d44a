// Preparing a scene's pictures on several threads: each thread takes the next picture
// not yet taken, largest first, so that the last one to finish is a small one.
#include "sprites/scene_pictures.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include "sprites/decode_png.h"
#include "sprites/sprite_asset.h"

namespace {

// Width times height from the PNG header; only the order of the work depends on it.
std::uint64_t source_pixels(std::span<const std::uint8_t> png) {
  const PngHeaderSize size = png_header_size(png);
  return size.width * size.height;
}

}  // namespace

// A pool of 16 threads gives 9 and a pool of 4 gives 4: a tenth thread would find the queue
// already empty.
std::size_t picture_threads(const WorkerPool& pool) {
  return std::min<std::size_t>(pool.thread_count(), SCENE_PICTURE_COUNT);
}

void set_out_scene_pictures(PicturePreparation& preparation, std::uint32_t sprite_size,
                            std::uint32_t visitor_size, PictureWorkers workers) {
  for (std::size_t row = 0; row < sprite_table.size(); ++row) {
    preparation.queue[row] = {&sprite_table[row], sprite_size, &preparation.pictures.images[row],
                              source_pixels(sprite_table[row].png)};
  }
  preparation.queue[DRIFTER_PICTURE_COUNT] = {&visitor_asset, visitor_size,
                                              &preparation.pictures.visitor_image,
                                              source_pixels(visitor_asset.png)};
  // Sorting moves only the queue entries. Each carries the address of its own image, so results
  // still land by table row, and ties may fall in either order.
  std::sort(preparation.queue.begin(), preparation.queue.end(),
            [](const PictureInQueue& a, const PictureInQueue& b) {
              return a.source_pixels > b.source_pixels;
            });
  const std::size_t threads = workers.pool != nullptr ? picture_threads(*workers.pool) : 1;
  // first() must not be asked for more than the span holds, hence the min: 6 threads with 4
  // scratches keep 4.
  preparation.scratches = workers.scratches.first(std::min(threads, workers.scratches.size()));
  preparation.instruction_set = workers.instruction_set;
  preparation.next.store(0, std::memory_order_relaxed);
}

// Threads joining at the same time need different parts, each below scratches.size(), since
// nothing guards a scratch against sharing.
void join_picture_preparation(PicturePreparation& preparation, std::size_t part) {
  SpriteScratch& scratch = preparation.scratches[part];
  // fetch_add returns the value before the increment, so no two threads get the same index. Each
  // thread overshoots once before stopping: 4 threads that finish normally leave next at 13.
  for (std::size_t i = preparation.next.fetch_add(1, std::memory_order_relaxed);
       i < SCENE_PICTURE_COUNT; i = preparation.next.fetch_add(1, std::memory_order_relaxed)) {
    const PictureInQueue& picture = preparation.queue[i];
    *picture.image = prepare_sprite(picture.asset->png, picture.size, picture.asset->glow_colour,
                                    preparation.instruction_set, scratch);
  }
}

void join_picture_preparation_on(PicturePreparation& preparation, WorkerPool* pool,
                                 std::size_t parts) {
  if (pool == nullptr || parts == 1) {
    join_picture_preparation(preparation, 0);
    return;
  }
  // The lambda captures nothing, so the preparation travels as the context pointer.
  pool->run(
      parts,
      [](void* context, std::uint64_t part) {
        join_picture_preparation(*static_cast<PicturePreparation*>(context),
                                 static_cast<std::size_t>(part));
      },
      &preparation);
}

ScenePictures prepare_scene_pictures(std::uint32_t sprite_size, std::uint32_t visitor_size,
                                     PictureWorkers workers) {
  SpriteScratch own_scratch;
  // Part 0 needs a scratch even without a pool. own_scratch is declared at function scope so that
  // it outlives the span pointing at it.
  if (workers.scratches.empty()) workers.scratches = {&own_scratch, 1};
  PicturePreparation preparation;
  set_out_scene_pictures(preparation, sprite_size, visitor_size, workers);
  join_picture_preparation_on(preparation, workers.pool, preparation.scratches.size());
  // A member is not moved implicitly on return; without std::move every bitmap would be copied.
  return std::move(preparation.pictures);
}
