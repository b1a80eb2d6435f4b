#pragma once

#include "base/Tick.h"

// The whole frames a number of seconds lasts at the one tick length, rounded to the nearest: what a
// test runs to let an animation, a delay or a piece of play take its time.
inline int Frames(double seconds) {
    return static_cast<int>(seconds / double(kTickSeconds) + 0.5);
}
