// A whole run of the program on one backend: the state made with its threads, the one
// event loop, and the release in order, with nothing thrown let out.
#pragma once

#include <exception>
#include <optional>
#include <string>

#include "app/loop_shell.h"
#include "app/shell.h"

// threads: how many threads draw frames and prepare pictures, this one included.
// Returns what ended the run if something was thrown (the state could not be made, the
// loop failed, a release failed); the shell has been released either way. The caller
// decides what, if anything, to say about it: the screensaver itself ends quietly.
std::exception_ptr run_app(LoopShell& shell, MonotonicClock& clock, unsigned threads) noexcept;

// The one failure the Linux programs speak of: a picture built into the program that
// does not decode, a defect of the build rather than of the machine, which is worth a
// line on the standard error stream ("embedded sprite failed to decode: ..."). Absent
// for every other failure and for none.
std::optional<std::string> embedded_picture_failure(std::exception_ptr failure);
