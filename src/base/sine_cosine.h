// Single-precision sine and cosine, correctly rounded: the exact value rounded to the
// nearest float, ties to even, for every input. Computed with integer and double
// arithmetic in a fixed order and no C library call, so every build and processor
// gives the same bits. +-0 keep their sign in the sine; infinities and NaN give NaN.
#pragma once

float sine(float angle);
float cosine(float angle);
