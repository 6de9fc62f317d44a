// A whole run of the program on one backend: the state made with its threads, the one
// event loop, and the release in order, with nothing thrown let out.
#pragma once

#include <exception>

#include "app/loop_shell.h"
#include "app/shell.h"

// threads: how many threads draw frames and prepare pictures, this one included.
// Returns what ended the run if something was thrown (the state could not be made, the
// loop failed, a release failed); the shell has been released either way. What that
// makes of the exit status is the table of endings' to say (run_ending.h).
std::exception_ptr run_app(LoopShell& shell, MonotonicClock& clock, unsigned threads) noexcept;
