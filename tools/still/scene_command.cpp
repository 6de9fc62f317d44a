// lumabreeze-still scene: builds a scene for a size and clock bits, runs it through
// frames of the ideal 60 Hz clock (a new night's scene after every night, as the program
// builds it) and prints its whole state as one JSON object.
#include <array>
#include <cinttypes>
#include <cstdio>
#include <string>
#include <string_view>

#include "arguments.h"
#include "commands.h"
#include "common/ideal_run.h"
#include "raster/sky.h"
#include "scene/scene.h"
#include "sprites/scene_pictures.h"

namespace {

// %.9g reads back as the very same single.
void print_float(const char* key, float value) {
  std::printf("\"%s\":%.9g", key, static_cast<double>(value));
}

// Serves the drifters and the visitor alike, so both have the same JSON shape. The commas are
// written between the calls because print_float adds none.
void print_drifter(const Drifter& drifter) {
  std::printf("{\"kind\":%" PRIu64 ",", drifter.kind);
  print_float("x", drifter.x);
  std::printf(",");
  print_float("y", drifter.y);
  std::printf(",");
  print_float("size", drifter.size);
  std::printf(",");
  print_float("vx", drifter.vx);
  std::printf(",");
  print_float("vy", drifter.vy);
  std::printf(",");
  print_float("angle", drifter.angle);
  std::printf(",");
  print_float("spin", drifter.spin);
  std::printf(",");
  print_float("bob_rate", drifter.bob_rate);
  std::printf(",");
  print_float("phase", drifter.phase);
  std::printf(",");
  print_float("pulse", drifter.pulse);
  std::printf(",");
  print_float("pulse_rate", drifter.pulse_rate);
  std::printf(",");
  print_float("pulse_depth", drifter.pulse_depth);
  std::printf("}");
}

void print_star(const Star& star) {
  std::printf("{");
  print_float("x", star.x);
  std::printf(",");
  print_float("y", star.y);
  std::printf(",");
  print_float("size", star.size);
  std::printf(",");
  print_float("twinkle_rate", star.twinkle_rate);
  std::printf(",");
  print_float("spin_rate", star.spin_rate);
  std::printf(",");
  print_float("phase", star.phase);
  // The colour is an array in the order red, green, blue, at the same nine digits as print_float,
  // so it too reads back exactly.
  std::printf(",\"colour\":[%.9g,%.9g,%.9g]}", static_cast<double>(star.colour.red),
              static_cast<double>(star.colour.green), static_cast<double>(star.colour.blue));
}

void print_sparkle(const Sparkle& sparkle) {
  std::printf("{");
  print_float("x", sparkle.x);
  std::printf(",");
  print_float("y", sparkle.y);
  std::printf(",");
  print_float("radius", sparkle.radius);
  std::printf(",");
  print_float("twinkle_rate", sparkle.twinkle_rate);
  std::printf(",");
  print_float("phase", sparkle.phase);
  std::printf("}");
}

// Writes its own leading comma, so it must follow a complete member of the enclosing object and
// never come first in it.
template <typename Item, std::size_t count, typename Print>
void print_list(const char* key, const std::array<Item, count>& items, Print print) {
  std::printf(",\"%s\":[", key);
  for (std::size_t i = 0; i < count; ++i) {
    // The comma goes before every item but the first, as JSON allows none after the last; an empty
    // array gives [].
    if (i > 0) std::printf(",");
    print(items[i]);
  }
  std::printf("]");
}

// pictures: the widths the scene's pictures are prepared at, which follow its height.
void print_scene(const Scene& scene, PictureSizes pictures, const SkyLayer& sky) {
  std::printf("{\"width\":%" PRIu64 ",\"height\":%" PRIu64 ",", scene.width, scene.height);
  print_float("scale", scene.scale);
  std::printf(",\"sprite_size\":%" PRIu32 ",\"visitor_size\":%" PRIu32, pictures.sprite,
              pictures.visitor);
  std::printf(",\"sky_width\":%" PRIu64 ",\"sky_height\":%" PRIu64 ",", sky.width, sky.height);
  print_float("next_visitor_at", scene.next_visitor_at);
  // The generator's state is a quoted string, since JSON has no hex numbers, padded to eight
  // digits: 31 is written as "0x0000001f".
  std::printf(",\"rng\":\"0x%08" PRIx32 "\"", scene.rng.state);
  print_list("drifters", scene.drifters, print_drifter);
  std::printf(",\"visitor\":");
  // The key is written either way, so a reader finds null rather than a missing member when there
  // is no visitor.
  if (scene.visitor) {
    print_drifter(*scene.visitor);
  } else {
    std::printf("null");
  }
  print_list("stars", scene.stars, print_star);
  print_list("sparkles", scene.sparkles, print_sparkle);
  std::printf("}\n");
}

}  // namespace

int run_scene_command(std::span<char* const> args) {
  constexpr std::array<std::string_view, 3> allowed = {"--size", "--clock-bits", "--frames"};
  const auto options = parse_options(args, allowed);
  // parse_options has printed its line by now, so only the status is taken; usage_error here would
  // print a second one.
  if (!options) return still_status(StillEnding::UsageError);  // already told
  if (!options->contains("--size")) return usage_error("scene: missing --size");
  if (!options->contains("--clock-bits")) return usage_error("scene: missing --clock-bits");

  const auto size = parse_size(options->at("--size"));
  if (!size) return usage_error("scene: bad --size " + options->at("--size"));
  const auto clock_bits = parse_unsigned(options->at("--clock-bits"), 0xFFFFFFFFu);
  if (!clock_bits) return usage_error("scene: bad --clock-bits " + options->at("--clock-bits"));
  std::uint64_t frames = 0;
  if (options->contains("--frames")) {
    const auto parsed = parse_unsigned(options->at("--frames"), 0xFFFFFFFFu);
    // Zero is accepted, unlike in the frame subcommand: it prints the scene as built, before any
    // step.
    if (!parsed) return usage_error("scene: bad --frames " + options->at("--frames"));
    frames = *parsed;
  }

  // The scene of the night that holds the last frame, run through that night's frames up
  // to it. Nothing is drawn, so no picture is prepared.
  const IdealNight night =
      frames == 0 ? IdealNight{static_cast<std::uint32_t>(*clock_bits), 0}
                  : ideal_night_of(static_cast<std::uint32_t>(*clock_bits), frames - 1);
  // Turns the index of the last frame into a count of frames. Were a night 1000 frames long,
  // --frames 1000 would run all 1000 of the first night, and --frames 1001 just one frame of the
  // second. Zero is handled apart, here and above, because frames - 1 would wrap to the largest
  // 64-bit value.
  const std::uint64_t night_frames = frames == 0 ? 0 : night.frame + 1;
  Scene scene = Scene::build(size->width, size->height, night.clock_bits);
  SkyLayer sky = make_sky_layer(size->width, size->height);
  // With drawn_from equal to end, no index reaches the drawing branch, so the empty pictures and
  // frame buffer are never used. The sky layer is there for the signature and for the dimensions
  // printed below.
  run_ideal_frames(scene, ScenePictures{}, sky, FrameBuffer{}, {0, night_frames, night_frames});
  print_scene(scene, picture_sizes_for_height(size->height), sky);
  // The printf results are not checked one by one. Output may sit in the buffer until this flush,
  // which shows a late failure such as a full disk, while ferror keeps any earlier one; either way
  // the run does not end as Done.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) return output_error("standard output");
  return end_still(StillEnding::Done);
}
