// Runs of frames on the ideal 60 Hz clock, stepped as the running program steps them:
// the still tool, the tests and the benchmarks all reach a frame this one way.
#pragma once

#include <cstdint>

#include "raster/frame_buffer.h"
#include "raster/render_frame.h"
#include "raster/sky.h"
#include "scene/scene.h"
#include "sprites/scene_pictures.h"

// Frames [first, end) of the ideal clock; those from drawn_from on are drawn.
struct IdealFrames {
  std::uint64_t first = 0;
  std::uint64_t end = 0;
  std::uint64_t drawn_from = 0;
};

// Advances the scene to each frame's time and draws the frames from drawn_from on into
// `frame` with the pictures (one buffer for all of them, as the presenter lends the same
// surface each time; the sky layer carries over from frame to frame), shared among
// threads as the banding says. Returns the time of the last frame stepped, or 0 when
// there is none.
float run_ideal_frames(Scene& scene, const ScenePictures& pictures, SkyLayer& sky,
                       const FrameBuffer& frame, IdealFrames frames,
                       const FrameBanding& banding = {});
