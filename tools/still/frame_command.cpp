// lumabreeze-still frame: builds a scene for a size and clock bits, runs it through
// frames 0 to F - 1 of the ideal 60 Hz clock, drawing each one as the program would,
// and writes the last frame as an RGB PNG.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/ideal_run.h"
#include "arguments.h"
#include "commands.h"
#include "common/png_file.h"
#include "scene/scene.h"

int run_frame_command(std::span<char* const> args) {
  constexpr std::array<std::string_view, 4> allowed = {"--size", "--clock-bits", "--frames",
                                                       "--out"};
  const auto options = parse_options(args, allowed);
  if (!options) return EXIT_USAGE;
  for (const std::string_view name : allowed) {
    if (!options->contains(std::string(name))) {
      return usage_error("frame: missing " + std::string(name));
    }
  }

  const auto size = parse_size(options->at("--size"));
  if (!size) return usage_error("frame: bad --size " + options->at("--size"));
  const auto clock_bits = parse_unsigned(options->at("--clock-bits"), 0xFFFFFFFFu);
  if (!clock_bits) return usage_error("frame: bad --clock-bits " + options->at("--clock-bits"));
  const auto frames = parse_unsigned(options->at("--frames"), 0xFFFFFFFFu);
  if (!frames || *frames == 0) return usage_error("frame: bad --frames " + options->at("--frames"));
  const std::string& out = options->at("--out");
  if (out.empty()) return usage_error("frame: empty --out");

  Scene scene = Scene::build_with_clock_bits(size->width, size->height,
                                             static_cast<std::uint32_t>(*clock_bits));
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size->width) * size->height);
  const FrameBuffer frame{pixels, size->width, size->height};
  run_ideal_frames(scene, frame, {0, *frames, 0});
  if (!write_frame_png(out, pixels, size->width, size->height)) return output_error(out);
  return 0;
}
