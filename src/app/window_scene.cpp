// Building the window's scene, and its nights.
#include "app/window_scene.h"

#include <utility>

#include "scene/scene_seed.h"

WindowScene make_window_scene(ClientSize size, std::uint32_t clock_bits, ScenePictures pictures) {
  // The values follow the members' declaration order; drawn is left out, so it starts false.
  return {Scene::build(size.width, size.height, clock_bits), std::move(pictures),
          make_sky_layer(size.width, size.height), size, clock_bits};
}

void start_next_night(WindowScene& window_scene) {
  // Stepped first because the build below reads the stored bits; in the other order it would reuse
  // the seed of the night just ended.
  window_scene.clock_bits = next_night_clock_bits(window_scene.clock_bits);
  window_scene.scene =
      Scene::build(window_scene.size.width, window_scene.size.height, window_scene.clock_bits);
  window_scene.sky = make_sky_layer(window_scene.size.width, window_scene.size.height);
}
