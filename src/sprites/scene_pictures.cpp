// Preparing a scene's pictures on several threads: each thread takes the next picture
// not yet taken, largest first, so that the last one to finish is a small one.
#include "sprites/scene_pictures.h"

#include <algorithm>
#include <atomic>

#include "sprites/sprite_asset.h"

namespace {

struct Picture {
  const SpriteAsset* asset = nullptr;
  std::uint32_t size = 0;
  SpriteImage* image = nullptr;
  std::uint64_t source_pixels = 0;  // what decoding and resampling cost goes by
};

// Width times height from the PNG header (big-endian, at bytes 16 and 20), or 0 for a
// file too short to hold one; only the order of the work depends on it.
std::uint64_t source_pixels(std::span<const std::uint8_t> png) {
  if (png.size() < 24) return 0;
  const auto word = [&](std::size_t at) {
    return std::uint64_t{png[at]} << 24 | std::uint64_t{png[at + 1]} << 16 |
           std::uint64_t{png[at + 2]} << 8 | std::uint64_t{png[at + 3]};
  };
  return word(16) * word(20);
}

struct SharedPreparation {
  std::array<Picture, SCENE_PICTURE_COUNT> pictures;  // largest first
  std::span<SpriteScratch> scratches;                 // one per part
  InstructionSet instruction_set = InstructionSet::Scalar;
  std::atomic<std::size_t> next{0};
};

void prepare_taken_pictures(void* context, std::uint64_t part) {
  auto& shared = *static_cast<SharedPreparation*>(context);
  SpriteScratch& scratch = shared.scratches[part];
  for (std::size_t i = shared.next.fetch_add(1, std::memory_order_relaxed); i < SCENE_PICTURE_COUNT;
       i = shared.next.fetch_add(1, std::memory_order_relaxed)) {
    const Picture& picture = shared.pictures[i];
    *picture.image = prepare_sprite(picture.asset->png, picture.size, picture.asset->glow_colour,
                                    shared.instruction_set, scratch);
  }
}

}  // namespace

std::size_t picture_threads(const WorkerPool& pool) {
  return std::min<std::size_t>(pool.thread_count(), SCENE_PICTURE_COUNT);
}

ScenePictures prepare_scene_pictures(std::uint32_t sprite_size, std::uint32_t visitor_size,
                                     PictureWorkers workers) {
  ScenePictures prepared;
  SpriteScratch own_scratch;
  if (workers.scratches.empty()) workers.scratches = {&own_scratch, 1};
  SharedPreparation shared;
  shared.instruction_set = workers.instruction_set;
  for (std::size_t row = 0; row < sprite_table.size(); ++row) {
    shared.pictures[row] = {&sprite_table[row], sprite_size, &prepared.images[row],
                            source_pixels(sprite_table[row].png)};
  }
  shared.pictures[DRIFTER_PICTURE_COUNT] = {&visitor_asset, visitor_size, &prepared.visitor_image,
                                            source_pixels(visitor_asset.png)};
  std::sort(shared.pictures.begin(), shared.pictures.end(),
            [](const Picture& a, const Picture& b) { return a.source_pixels > b.source_pixels; });
  const std::size_t threads = workers.pool != nullptr ? picture_threads(*workers.pool) : 1;
  shared.scratches = workers.scratches.first(std::min(threads, workers.scratches.size()));
  if (workers.pool == nullptr) {
    prepare_taken_pictures(&shared, 0);
  } else {
    workers.pool->run(shared.scratches.size(), prepare_taken_pictures, &shared);
  }
  return prepared;
}
