// The scene of the window's current size with all that drawing it takes: its pictures
// and its sky layer, built together for one size and replaced whole, so that none of
// them is ever there without the others.
#pragma once

#include <cstdint>

#include "app/presenter.h"
#include "raster/sky.h"
#include "scene/scene.h"
#include "sprites/scene_pictures.h"

struct WindowScene {
  Scene scene;
  ScenePictures pictures;
  SkyLayer sky;
  // What it was built for and with: the client size, and the clock bits that seeded it
  // (the wall clock's for a new size; after each night those of the night before,
  // stepped).
  ClientSize size;
  std::uint32_t clock_bits = 0;
  // Whether a frame of it has been drawn: the first writes into fresh memory from cold
  // caches.
  bool drawn = false;
};

// A new scene for the size, seeded with the clock bits, drawn with the given pictures
// (those of the size) and a sky layer not yet refreshed.
WindowScene make_window_scene(ClientSize size, std::uint32_t clock_bits, ScenePictures pictures);

// The next night of the same window: a scene seeded from the night before's clock bits,
// with a sky layer afresh; the pictures depend only on the size, so they stay.
void start_next_night(WindowScene& window_scene);
