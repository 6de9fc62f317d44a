// The sky gradient's colour stops, from the centre (0) to the edge (1): one table for
// the scalar rule and the vector rows. Plain constants with internal linkage, so files
// built for AVX2 can read them without sharing any code.
#pragma once

#include <cstddef>

#include "base/colour.h"

struct SkyStop {
  float position;
  Colour colour;
};

constexpr std::size_t SKY_STOP_COUNT = 4;

constexpr SkyStop SKY_STOPS[SKY_STOP_COUNT] = {
    {0.0f, {255.0f, 179.0f, 217.0f}},
    {0.4f, {232.0f, 179.0f, 240.0f}},
    {0.75f, {179.0f, 223.0f, 255.0f}},
    {1.0f, {140.0f, 200.0f, 252.0f}},
};
