// The draw order of one frame: each step draws over the result of the ones before.
#include "raster/render_frame.h"

#include "raster/glows.h"
#include "raster/sky.h"
#include "raster/sparkles.h"
#include "raster/sprite_drawing.h"
#include "raster/stars.h"

void render_frame(FrameBuffer frame, Scene& scene, float t) {
  refresh_sky(scene, t);
  // Writes every pixel, so it is also the frame's clear.
  upscale_sky(scene, frame);
  draw_glows(frame, scene, t);
  draw_stars(frame, scene, t);
  for (const Drifter& drifter : scene.drifters) {
    draw_sprite(frame, scene.images[drifter.kind], drifter, scene.scale);
  }
  if (scene.visitor) draw_sprite(frame, scene.visitor_image, *scene.visitor, scene.scale);
  // Sparkles show on top of the drifters and the visitor.
  draw_sparkles(frame, scene, t);
}
