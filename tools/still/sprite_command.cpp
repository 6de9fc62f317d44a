#include "arguments.h"
#include "commands.h"

int run_sprite_command(std::span<char* const>) { return usage_error("sprite: not built yet"); }
