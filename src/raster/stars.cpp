// Stars: a ten-vertex outline per star and frame, sampled four times per pixel.
#include "raster/stars.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "base/blend.h"
#include "base/sine_cosine.h"
#include "raster/pixel_box.h"

namespace {

constexpr float QUARTER_TURN = 1.5707964f;
constexpr float VERTEX_STEP = 0.62831855f;  // 2 pi / 10

float star_alpha(const Star& star, float t) {
  const float w = star.twinkle_rate * t;
  return std::max(sine(w + star.phase) * 0.35f + 0.35f, 0.0f);
}

// Where the edges of an outline cross one horizontal line, in edge order: the even-odd
// test of a point on that line counts the crossings right of it. The crossings depend
// only on the line, so a row of pixels shares them.
struct LineCrossings {
  std::array<float, 10> x{};
  std::size_t count = 0;
};

LineCrossings line_crossings(const StarOutline& outline, float py) {
  LineCrossings crossings;
  std::size_t j = outline.size() - 1;
  for (std::size_t i = 0; i < outline.size(); ++i) {
    const StarVertex& a = outline[i];
    const StarVertex& b = outline[j];
    if ((a.y > py) != (b.y > py)) {
      crossings.x[crossings.count++] = (py - a.y) * (b.x - a.x) / (b.y - a.y) + a.x;
    }
    j = i;
  }
  return crossings;
}

// The even-odd test of a point on the crossings' line: 1 inside, 0 outside.
int inside(const LineCrossings& crossings, float px) {
  bool odd = false;
  for (std::size_t k = 0; k < crossings.count; ++k) {
    if (crossings.x[k] > px) odd = !odd;
  }
  return static_cast<int>(odd);
}

}  // namespace

StarOutline star_outline(const Star& star, float t) {
  const float w = star.twinkle_rate * t;
  const float outer = (sine((w + w) + star.phase) * 0.2f + 0.8f) * star.size;
  const float inner = outer * 0.45f;
  // The angle advances by repeated addition, as each vertex is reached.
  float angle = (star.phase + star.spin_rate * t) + (-QUARTER_TURN);
  StarOutline outline;
  for (std::size_t k = 0; k < outline.size(); ++k) {
    const float r = k % 2 == 0 ? outer : inner;
    outline[k] = {cosine(angle) * r + star.x, r * sine(angle) + star.y};
    angle += VERTEX_STEP;
  }
  return outline;
}

bool star_contains(const StarOutline& outline, float px, float py) {
  return inside(line_crossings(outline, py), px) != 0;
}

void draw_stars(FrameBuffer frame, const Scene& scene, float t, RowBand rows) {
  std::uint32_t* pixels = frame.pixels.data();
  for (const Star& star : scene.stars) {
    // At any breath and turn every vertex lies within the star's size of its centre.
    if (!may_reach(star.y, star.size, rows)) continue;
    const StarOutline outline = star_outline(star, t);
    const float alpha = star_alpha(star, t);
    if (alpha <= 0.0f) continue;
    float min_x = outline[0].x;
    float max_x = outline[0].x;
    float min_y = outline[0].y;
    float max_y = outline[0].y;
    for (const StarVertex& v : outline) {
      min_x = std::min(min_x, v.x);
      max_x = std::max(max_x, v.x);
      min_y = std::min(min_y, v.y);
      max_y = std::max(max_y, v.y);
    }
    const PixelBox box = within_rows(frame_box(frame, std::floor(min_x), std::ceil(max_x) + 1.0f,
                                               std::floor(min_y), std::ceil(max_y) + 1.0f),
                                     rows);
    if (box.empty()) continue;
    for (std::int64_t y = box.y0; y < box.y1; ++y) {
      std::uint32_t* row = pixels + static_cast<std::uint64_t>(y) * frame.width;
      const auto yf = static_cast<float>(y);
      // Four samples per pixel, at a quarter and three quarters of its width and height.
      const LineCrossings top = line_crossings(outline, yf + 0.25f);
      const LineCrossings bottom = line_crossings(outline, yf + 0.75f);
      for (std::int64_t x = box.x0; x < box.x1; ++x) {
        const auto xf = static_cast<float>(x);
        const float left = xf + 0.25f;
        const float right = xf + 0.75f;
        const int n =
            inside(top, left) + inside(top, right) + inside(bottom, left) + inside(bottom, right);
        if (n == 0) continue;
        blend_toward(row[x], star.colour, (static_cast<float>(n) * 0.25f) * alpha);
      }
    }
  }
}
