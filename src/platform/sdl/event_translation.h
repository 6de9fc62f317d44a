// Turns one SDL event into the core's events (at most two: a pointer move is both raw
// motion and a cursor position).
#pragma once

#include <SDL.h>

#include <array>
#include <cstddef>
#include <utility>

#include "app/event.h"

struct TranslatedEvents {
  std::array<Event, 2> events;
  std::size_t count = 0;
};

// cursor_scale: physical pixels per window coordinate in x and y.
TranslatedEvents translate_event(const SDL_Event& sdl_event,
                                 std::pair<double, double> cursor_scale);
