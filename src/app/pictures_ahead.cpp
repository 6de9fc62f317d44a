// Picture preparation on a thread of its own, for the first scene.
#include "app/pictures_ahead.h"

#include <system_error>
#include <utility>

std::optional<PicturesAhead> start_pictures_ahead(PictureSizes sizes, PictureWorkers workers) {
  try {
    return PicturesAhead{sizes, std::async(std::launch::async, [sizes, workers] {
                           return prepare_scene_pictures(sizes.sprite, sizes.visitor, workers);
                         })};
  } catch (const std::system_error&) {
    // No thread to spare: the first frame prepares the pictures itself, as any rebuild.
    return std::nullopt;
  }
}

std::optional<ScenePictures> take_pictures_ahead(std::optional<PicturesAhead>& ahead,
                                                 PictureSizes sizes) {
  if (!ahead) return std::nullopt;
  PicturesAhead taken = std::move(*ahead);
  ahead.reset();
  if (taken.sizes != sizes) {
    // Done with the pool and the scratches before the caller prepares its own.
    taken.pictures.wait();
    return std::nullopt;
  }
  return taken.pictures.get();
}
