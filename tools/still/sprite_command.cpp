// lumabreeze-still sprite: prepares one embedded picture at a given size and writes its
// premultiplied pixels and its shadow mask as PNG files, for inspection and comparison.
#include <array>
#include <cstddef>
#include <cstdio>
#include <new>
#include <string>
#include <string_view>

#include "arguments.h"
#include "commands.h"
#include "common/png_file.h"
#include "sprites/prepare_sprite.h"
#include "sprites/sprite_asset.h"
#include "sprites/sprite_fit.h"

namespace {

// Numbered after the drifters' table.
constexpr std::uint64_t VISITOR_PICTURE = DRIFTER_PICTURE_COUNT;

// Does no range check of its own, so the caller must first refuse anything above VISITOR_PICTURE.
// With the 0 to 8 range given in the usage message, 8 picks visitor_asset and 0 to 7 index the
// table.
const SpriteAsset& embedded_picture(std::uint64_t index) {
  return index == VISITOR_PICTURE ? visitor_asset : sprite_table[static_cast<std::size_t>(index)];
}

}  // namespace

int run_sprite_command(std::span<char* const> args) {
  constexpr std::array<std::string_view, 3> allowed = {"--picture", "--size", "--out"};
  const auto options = parse_options(args, allowed);
  if (!options) return still_status(StillEnding::UsageError);  // already told
  // All three options are required, and the first one absent in the order of the array is
  // reported. Past this loop the at() lookups below cannot throw.
  for (const std::string_view name : allowed) {
    if (!options->contains(std::string(name))) {
      return usage_error("sprite: missing " + std::string(name));
    }
  }
  const auto picture = parse_unsigned(options->at("--picture"), 0xffffffffu);
  // The parse limit is only the 32-bit maximum, so 9 parses and is refused by this second test.
  if (!picture || *picture > VISITOR_PICTURE)
    return usage_error("sprite: --picture must be 0 to 8");
  // The limit keeps the later casts to std::uint32_t lossless.
  const auto size = parse_unsigned(options->at("--size"), 0xffffffffu);
  if (!size) return usage_error("sprite: --size must be an unsigned 32-bit number");
  const std::string& prefix = options->at("--out");

  const SpriteAsset& asset = embedded_picture(*picture);
  SpriteImage image;
  // A very large size passes the parse, so running out of memory here ends as Failed instead of an
  // escaping exception.
  try {
    image = prepare_sprite(asset.png, static_cast<std::uint32_t>(*size), asset.glow_colour,
                           fastest_instruction_set());
  } catch (const std::bad_alloc&) {
    return end_still(StillEnding::Failed,
                     "sprite: not enough memory for size " + options->at("--size"));
  }

  const std::string pixels_path = prefix + "-pixels.png";
  const std::string mask_path = prefix + "-mask.png";
  if (!write_png_file(pixels_path, image.pixels, image.width, image.height, 4)) {
    return output_error(pixels_path);
  }
  if (!write_png_file(mask_path, image.shadow_mask, image.width, image.height, 1)) {
    // Removes the pixels file already written, so a failed mask does not leave half a pair behind.
    std::remove(pixels_path.c_str());
    return output_error(mask_path);
  }
  const std::uint32_t blur_radius =
      sprite_blur_radius(sprite_content_width(static_cast<std::uint32_t>(*size)));
  // Reached only once both files are written. Nine significant digits are enough to tell any two
  // 32-bit floats apart.
  std::printf("%llu %llu %.9g %llu\n", static_cast<unsigned long long>(image.width),
              static_cast<unsigned long long>(image.height),
              static_cast<double>(image.content_width),
              static_cast<unsigned long long>(blur_radius));
  return end_still(StillEnding::Done);
}
