#include "arguments.h"
#include "commands.h"

int run_scene_command(std::span<char* const>) { return usage_error("scene: not built yet"); }
