// Turns one window message into the core's event, or into nothing when the core has
// no use for the message.
#pragma once

#include <windows.h>

#include <optional>

#include "app/event.h"

std::optional<Event> translate_message(UINT message, WPARAM wparam, LPARAM lparam);

// Raw mouse data as the system reports it. Only relative reports with some movement
// are motion; absolute reports (tablets, remote desktop) say where the pointer is,
// not how far the mouse moved.
Event translate_raw_mouse(const RAWMOUSE& mouse);
