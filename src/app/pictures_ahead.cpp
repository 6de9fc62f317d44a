// Picture preparation on a thread of its own, for the first scene.
#include "app/pictures_ahead.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace {

// The pool's threads that prepare ahead: all but the one kept for the window system, which
// is the one the creating thread brings when it joins.
std::size_t parts_ahead(const PicturePreparation& preparation) {
  return std::max<std::size_t>(preparation.scratches.size(), 2) - 1;
}

}  // namespace

std::optional<PicturesAhead> start_pictures_ahead(PictureSizes sizes, PictureWorkers workers) {
  PicturesAhead ahead{sizes, std::make_unique<PicturePreparation>(), {}};
  set_out_scene_pictures(*ahead.preparation, sizes.sprite, sizes.visitor, workers);
  if (ahead.preparation->scratches.empty()) return std::nullopt;
  try {
    ahead.preparing =
        std::async(std::launch::async, join_picture_preparation_on, std::ref(*ahead.preparation),
                   workers.pool, parts_ahead(*ahead.preparation));
  } catch (const std::system_error&) {
    // No thread to spare: the first frame prepares the pictures itself, as any rebuild.
    return std::nullopt;
  }
  return ahead;
}

std::optional<ScenePictures> take_pictures_ahead(std::optional<PicturesAhead>& ahead,
                                                 PictureSizes sizes) {
  if (!ahead) return std::nullopt;
  PicturesAhead taken = std::move(*ahead);
  ahead.reset();
  if (taken.sizes != sizes) {
    // Done with the pool and the scratches before the caller prepares its own.
    taken.preparing.wait();
    return std::nullopt;
  }
  PicturePreparation& preparation = *taken.preparation;
  if (preparation.scratches.size() > parts_ahead(preparation)) {
    try {
      join_picture_preparation(preparation, preparation.scratches.size() - 1);
    } catch (...) {
      // The other threads still use the preparation: they finish before it goes.
      taken.preparing.wait();
      throw;
    }
  }
  taken.preparing.get();
  return std::move(preparation.pictures);
}
