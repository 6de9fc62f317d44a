// The subcommands of lumabreeze-still; each takes the arguments after its name and
// returns the exit status.
#pragma once

#include <span>

int run_scene_command(std::span<char* const> args);
int run_frame_command(std::span<char* const> args);
int run_sprite_command(std::span<char* const> args);
