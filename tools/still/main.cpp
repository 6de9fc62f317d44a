// lumabreeze-still: a developer tool that renders scenes, frames and prepared
// pictures without a window, for inspection and for comparing against references.
#include <exception>
#include <new>
#include <span>
#include <string>
#include <string_view>

#include "arguments.h"
#include "commands.h"
#include "endings.h"

namespace {

int run(int argc, char** argv) {
  const std::span<char* const> args(argv, static_cast<std::size_t>(argc));
  if (args.size() < 2) return usage_error("missing subcommand");
  const std::string_view subcommand = args[1];
  const auto rest = args.subspan(2);
  if (subcommand == "scene") return run_scene_command(rest);
  if (subcommand == "frame") return run_frame_command(rest);
  if (subcommand == "sprite") return run_sprite_command(rest);
  return usage_error("unknown subcommand " + std::string(subcommand));
}

}  // namespace

// Anything thrown ends the tool with its one line, never an abort.
int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::bad_alloc&) {
    return end_still(StillEnding::Failed, "out of memory");
  } catch (const std::exception& failure) {
    return end_still(StillEnding::Failed, failure.what());
  } catch (...) {
    return end_still(StillEnding::Failed, "failed");
  }
}
