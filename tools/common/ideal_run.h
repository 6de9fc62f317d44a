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
// threads as the banding says. The frames are those of one night (end at most
// ideal_night_frames()). Returns the time of the last frame stepped, or 0 when there is
// none.
float run_ideal_frames(Scene& scene, const ScenePictures& pictures, SkyLayer& sky,
                       const FrameBuffer& frame, IdealFrames frames,
                       const FrameBanding& banding = {});

// Where a frame of a whole run on the ideal clock falls, the run's nights counted: the
// clock bits its night's scene is built with, and its index within that night.
struct IdealNight {
  std::uint32_t clock_bits = 0;
  std::uint64_t frame = 0;
};
// Frame frame_index of a run whose first scene is built with first_clock_bits.
IdealNight ideal_night_of(std::uint32_t first_clock_bits, std::uint64_t frame_index);

// The last of a night's frames [0, end) on which the sky layer refreshes when every
// frame is drawn (end at least 1). The sky layer is all that drawing carries from one
// frame to the next, and a layer never refreshed refreshes on the first frame drawn, so
// drawing only from this frame on gives the same frames from it on as drawing them all.
std::uint64_t last_sky_refresh_frame(std::uint64_t end);
