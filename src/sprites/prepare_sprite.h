// Turns one embedded PNG into a SpriteImage: decode, fit to the wanted width,
// resample, premultiply into a padded grid and blur the alpha into a silhouette.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "base/colour.h"
#include "base/instruction_set.h"
#include "sprites/decoder_memory.h"
#include "sprites/sprite_image.h"
#include "sprites/triangle_taps.h"

// Working memory that preparations reuse, within a scene build and from one build to
// the next, because fresh pages cost more than the work done in them.
struct SpriteScratch {
  DecoderMemory decoder_memory;           // the decoder's buffers and the decoded picture
  TriangleTaps row_taps;                  // source rows behind each output row
  TriangleTaps column_taps;               // source columns behind each output column
  std::vector<float> resampled_row;       // one output row of the vertical pass, unrounded RGBA
  std::vector<float> pixel_sums;          // the same row after the horizontal pass, unrounded
  std::vector<std::uint8_t> rounded_row;  // that row rounded, before premultiplication
  std::vector<std::uint8_t> blur;         // the box passes' intermediate mask
};

// Throws what decode_png throws (std::bad_alloc, EmbeddedPictureError) and std::bad_alloc
// for memory it cannot have itself.
// Every instruction set gives the same bitmaps.
SpriteImage prepare_sprite(std::span<const std::uint8_t> png, std::uint32_t size,
                           Colour glow_colour, InstructionSet set, SpriteScratch& scratch);
SpriteImage prepare_sprite(std::span<const std::uint8_t> png, std::uint32_t size,
                           Colour glow_colour, InstructionSet set);
