// A whole run of the program on one backend: the state made with its threads, the one
// event loop, and the release in order, with nothing thrown let out.
#pragma once

#include <cstdio>
#include <exception>

#include "app/loop_shell.h"
#include "app/shell.h"

// threads: how many threads draw frames and prepare pictures, this one included.
// Returns what ended the run if something was thrown (the state could not be made, the
// loop failed, a release failed); the shell has been released either way. The caller
// decides what, if anything, to say about it: the screensaver itself ends quietly.
std::exception_ptr run_app(LoopShell& shell, MonotonicClock& clock, unsigned threads) noexcept;

// How the Linux program ends after a run that `failure` ended (null: none), or after a
// failure before any run: the exit status, once at most one line has gone to `errors`.
// Only one failure is spoken of: a picture built into the program that does not decode,
// a defect of the build rather than of the machine ("embedded sprite failed to decode:
// ...", status 1). Every other one ends quietly with status 0, as a user would end the
// run. (The Windows program writes nothing and ends with 0 in every outcome.)
int exit_status_after(std::exception_ptr failure, std::FILE* errors);
