#include "arguments.h"
#include "commands.h"

int run_frame_command(std::span<char* const>) { return usage_error("frame: not built yet"); }
