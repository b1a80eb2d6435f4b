#include "match/FramePacer.h"

#include <cmath>

#include "base/Tick.h"

int FramePacer::Add(float seconds) {
    if (!(seconds > 0.0f) || !std::isfinite(seconds))
        return 0;
    backlog_ += seconds;
    if (backlog_ > kMaxBacklogSeconds)
        backlog_ = kMaxBacklogSeconds;
    // A frame of exactly one tick must give exactly one frame, whatever the rounding of the sum.
    constexpr float kSlack = kTickSeconds * 1e-3f;
    int due = 0;
    while (backlog_ + kSlack >= kTickSeconds) {
        ++due;
        backlog_ -= kTickSeconds;
    }
    if (backlog_ < 0.0f)
        backlog_ = 0.0f;
    return due;
}
