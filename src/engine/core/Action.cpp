/*
 * Turns frame time into progress from 0 to 1 and returns the unused time at the end.
 */
#include "engine/core/Action.h"

namespace engine {

void FiniteTimeAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
    done_ = false;
}

float FiniteTimeAction::step(float dt) {
    if (done_)
        return dt;
    elapsed_ += dt;
    if (duration_ <= 0 || elapsed_ >= duration_ - kTimeEpsilon) {
        done_ = true;
        update(1.0f);
        // Ending within the epsilon makes this slightly negative, which a caller would read as
        // still running.
        const float left = elapsed_ - duration_;
        return left > 0 ? left : 0.0f;
    }
    update(elapsed_ / duration_);
    return -1.0f;
}

} // namespace engine
