#pragma once

#include <cstdint>
#include <optional>

union SDL_Event;

namespace engine {

// The window system's own stamp on a press: the millisecond, on its clock, at which the left button
// was let go of or a key went down. SDL hands it over in the window-system message it sends just
// before the event it makes of the press (once those messages are switched on).
struct ServerPress {
    bool key = false; // a key went down; otherwise the left button was let go of
    uint32_t ms = 0;
};

// The press a window-system message stamps, when it is one (an X server's; nothing elsewhere).
std::optional<ServerPress> ServerPressOf(const SDL_Event& e);

// A window-system stamp `ms` of an event read at steady-clock time `readAt` (seconds), as a
// steady-clock time: an X server on this machine counts the monotonic clock's whole milliseconds,
// modulo 2^32, and so does the steady clock here; the moment is taken as the middle of the stamp's
// millisecond (within half a millisecond). Nothing when the stamp lies after the reading or more
// than `maxAge` seconds before it: then it is some other clock's.
std::optional<double> ServerStampToSteady(uint32_t ms, double readAt, double maxAge = 1.0);

} // namespace engine
