// The draw order of a whole frame on hand-made scenes.
#include "raster/render_frame.h"

#include <gtest/gtest.h>

#include <vector>

#include "render_test_frame.h"

namespace {

SpriteImage opaque_square(std::uint8_t grey) {
  SpriteImage image;
  image.width = 4;
  image.height = 4;
  for (int i = 0; i < 16; ++i) image.pixels.insert(image.pixels.end(), {grey, grey, grey, 255});
  image.shadow_mask.assign(16, 0);
  image.content_width = 4.0f;
  return image;
}

TEST(RenderFrame, DrawsEveryPixelOfAOneByOneFrame) {
  const Scene scene = empty_scene(1, 1, 1.0f / 1080.0f);
  SkyLayer sky = make_sky_layer(1, 1);
  TestFrame frame(1, 1, 0xFFFFFFFFu);
  render_frame(frame.view(), scene, ScenePictures{}, sky, 0.0f);
  // The single sky cell, evaluated at (2, 2); no glow reaches the pixel's centre.
  EXPECT_EQ(frame.at(0, 0), 0x006D9CC4u);
  EXPECT_EQ(sky.refreshed_at, 0.0f);
}

// A star under drifter 5, the visitor overlapping it, a sparkle on top: each later
// layer replaces or blends over the earlier ones.
ScenePictures layered_pictures() {
  ScenePictures pictures;
  pictures.images[3] = opaque_square(0);
  pictures.visitor_image = opaque_square(90);
  return pictures;
}

Scene layered_scene() {
  Scene scene = empty_scene(32, 32, 32.0f / 1080.0f);
  Drifter& drifter = scene.drifters[5];
  drifter.kind = 3;
  drifter.x = 16.0f;  // fully covers pixels 14 to 16 in both directions
  drifter.y = 16.0f;
  drifter.size = 4.0f;
  Drifter visitor = drifter;
  visitor.kind = 0;
  visitor.x = 18.0f;  // fully covers columns 16 to 18
  scene.visitor = visitor;
  scene.stars[0] = {15.0f, 15.0f, 40.0f, 1.0f, 0.0f, 1.5707964f, {255.0f, 255.0f, 0.0f}};
  scene.sparkles[21] = {14.5f, 15.5f, 0.0f, 1.0f, 1.5707964f};
  return scene;
}

TEST(RenderFrame, DrawsStarsThenDriftersThenTheVisitorThenSparkles) {
  Scene scene = layered_scene();
  const ScenePictures pictures = layered_pictures();
  SkyLayer sky = make_sky_layer(32, 32);
  TestFrame frame(32, 32, 0u);
  render_frame(frame.view(), scene, pictures, sky, 0.0f);
  EXPECT_EQ(frame.at(14, 14), 0x00000000u);  // drifter over the star
  EXPECT_EQ(frame.at(14, 15), 0x00E5E5E5u);  // sparkle at 90 % white over the drifter
  EXPECT_EQ(frame.at(16, 15), 0x005A5A5Au);  // visitor over the drifter

  // Without the drifter and the visitor the star shows there, 70 % toward yellow.
  scene.drifters[5].size = 0.0f;
  scene.visitor.reset();
  render_frame(frame.view(), scene, pictures, sky, 0.0f);
  EXPECT_LT(frame.at(14, 14) & 0xFFu, 0x80u);
  EXPECT_GT(frame.at(14, 14) >> 16, 0xF0u);
}

}  // namespace
