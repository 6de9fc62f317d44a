// The first scene's pictures, prepared while the platform creates the window: the
// costliest step of the first frame, moved to a time when the program is mostly waiting
// on the window system. The preparation leaves one of the pool's threads to that window
// system (under Wine, creating the window takes two other processes' work), and the
// thread that creates the window joins the preparation at the first frame if pictures
// are left. The first frame takes them if its scene asks for the same sizes, and
// prepares its own otherwise.
#pragma once

#include <future>
#include <memory>
#include <optional>

#include "scene/scene.h"
#include "sprites/scene_pictures.h"

struct PicturesAhead {
  PictureSizes sizes;
  // Shared with the thread that prepares; declared before it, so that it outlives it.
  std::unique_ptr<PicturePreparation> preparation;
  std::future<void> preparing;
};

// Starts preparing the pictures of these sizes on a new thread, which hands all but one
// of the pool's threads their parts: until take_pictures_ahead, or until the result is
// destroyed, which waits, no other thread may use the pool or the scratches. None when
// the system refuses a thread; then nothing runs.
std::optional<PicturesAhead> start_pictures_ahead(PictureSizes sizes, PictureWorkers workers);

// Joins the preparation with the last scratch, waits for it and lets go of it. The
// pictures if they are of these sizes, none otherwise (or if none was started). A
// preparation of these sizes that failed throws its failure here, as preparing them now
// would; one of other sizes is dropped whatever became of it.
std::optional<ScenePictures> take_pictures_ahead(std::optional<PicturesAhead>& ahead,
                                                 PictureSizes sizes);
