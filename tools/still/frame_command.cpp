// lumabreeze-still frame: builds a scene for a size and clock bits, runs it through
// frames 0 to F - 1 of the ideal 60 Hz clock (a new night's scene after every night, as
// the program builds it), drawing them as the program would (on as many threads as the
// running program, unless --threads says otherwise; the file is the same for any
// number), and writes the last frame as an RGB PNG.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "arguments.h"
#include "base/allocation_count.h"
#include "base/instruction_set.h"
#include "base/usable_cpus.h"
#include "base/worker_pool.h"
#include "commands.h"
#include "common/ideal_run.h"
#include "common/png_file.h"
#include "raster/render_frame.h"
#include "raster/sky.h"
#include "scene/scene.h"
#include "sprites/scene_pictures.h"

namespace {

// Far more than any processor has threads; a bound against mistyped counts.
constexpr std::uint64_t MAX_THREADS = 256;

}  // namespace

int run_frame_command(std::span<char* const> args) {
  constexpr std::array<std::string_view, 4> required = {"--size", "--clock-bits", "--frames",
                                                        "--out"};
  constexpr std::array<std::string_view, 5> allowed = {"--size", "--clock-bits", "--frames",
                                                       "--out", "--threads"};
  const auto options = parse_options(args, allowed);
  if (!options) return still_status(StillEnding::UsageError);  // already told
  for (const std::string_view name : required) {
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
  std::uint64_t threads = usable_cpu_count();
  if (options->contains("--threads")) {
    const auto chosen = parse_unsigned(options->at("--threads"), MAX_THREADS);
    if (!chosen || *chosen == 0)
      return usage_error("frame: bad --threads " + options->at("--threads"));
    threads = *chosen;
  }

  WorkerPool pool(static_cast<unsigned>(threads));
  std::vector<SpriteScratch> scratches(picture_threads(pool));
  const InstructionSet instruction_set = fastest_instruction_set();
  // Frame F - 1 of the run, in the night that holds it; the frames before the last
  // refresh of the sky layer do not change it, so they are advanced but not drawn.
  const IdealNight night = ideal_night_of(static_cast<std::uint32_t>(*clock_bits), *frames - 1);
  Scene scene = Scene::build(size->width, size->height, night.clock_bits);
  const PictureSizes sizes = picture_sizes_for_height(size->height);
  const ScenePictures pictures = prepare_scene_pictures(
      sizes.sprite, sizes.visitor,
      PictureWorkers{.pool = &pool, .scratches = scratches, .instruction_set = instruction_set});
  SkyLayer sky = make_sky_layer(size->width, size->height);
  std::vector<std::uint32_t> pixels(allocation_count(std::uint64_t{size->width} * size->height));
  const FrameBuffer frame{pixels, size->width, size->height};
  run_ideal_frames(scene, pictures, sky, frame,
                   {0, night.frame + 1, last_sky_refresh_frame(night.frame + 1)},
                   banding_by_size(pool, instruction_set));
  if (!write_frame_png(out, pixels, size->width, size->height)) return output_error(out);
  return end_still(StillEnding::Done);
}
