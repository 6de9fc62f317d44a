// lumabreeze-still: a developer tool that renders scenes, frames and prepared
// pictures without a window, for inspection and for comparing against references.
#include <span>
#include <string>
#include <string_view>

#include "arguments.h"
#include "commands.h"

int main(int argc, char** argv) {
  const std::span<char* const> args(argv, static_cast<std::size_t>(argc));
  if (args.size() < 2) return usage_error("missing subcommand");
  const std::string_view subcommand = args[1];
  const auto rest = args.subspan(2);
  if (subcommand == "scene") return run_scene_command(rest);
  if (subcommand == "frame") return run_frame_command(rest);
  if (subcommand == "sprite") return run_sprite_command(rest);
  return usage_error("unknown subcommand " + std::string(subcommand));
}
