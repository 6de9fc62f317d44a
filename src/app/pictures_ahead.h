// The first scene's pictures, prepared on a thread of their own while the platform
// creates the window: the costliest step of the first frame, moved to a time when the
// program is mostly waiting on the window system. The first frame takes them if its
// scene asks for the same sizes, and prepares its own otherwise.
#pragma once

#include <future>
#include <optional>

#include "scene/scene.h"
#include "sprites/scene_pictures.h"

struct PicturesAhead {
  PictureSizes sizes;
  std::future<ScenePictures> pictures;
};

// Starts preparing the pictures of these sizes on a new thread, which hands the pool
// (and the scratches) its parts: until take_pictures_ahead, or until the result is
// destroyed, which waits, no other thread may use either. None when the system refuses
// a thread; then nothing runs.
std::optional<PicturesAhead> start_pictures_ahead(PictureSizes sizes, PictureWorkers workers);

// Waits for the preparation and lets go of it. The pictures if they are of these sizes,
// none otherwise (or if none was started). A preparation of these sizes that failed
// throws its failure here, as preparing them now would; one of other sizes is dropped
// whatever became of it.
std::optional<ScenePictures> take_pictures_ahead(std::optional<PicturesAhead>& ahead,
                                                 PictureSizes sizes);
