/*
 * Decides whether the ball scored, first by crossing the goal line, then by lying behind it. Every
 * true result adds one to the count, so a ball left in the box scores again on the next call.
 */
#include "simulation/Goal.h"

#include <algorithm>

float Goal::ScoringBoxLowY() const {
    // The posts may come in either y order.
    return std::min(leftPost_.y, rightPost_.y) - 10.0f;
}

float Goal::ScoringBoxHighY() const {
    return std::max(leftPost_.y, rightPost_.y) + 10.0f;
}

bool Goal::Scored(const Vector2& A, const Vector2& B) {
    const Vector2 C = leftPost_;
    const Vector2 D = rightPost_;
    const float den = (B.x - A.x) * (D.y - C.y) - (B.y - A.y) * (D.x - C.x);
    // Zero means a parallel step or no movement. Below, r is the fraction along the ball's step, s
    // along the goal line.
    if (den != 0.0f) {
        const float r = ((A.y - C.y) * (D.x - C.x) - (A.x - C.x) * (D.y - C.y)) / den;
        const float s = ((A.y - C.y) * (B.x - A.x) - (A.x - C.x) * (B.y - A.y)) / den;
        if (r > 0.0f && r < 1.0f && s > 0.0f && s < 1.0f) {
            ++goalsScored_;
            return true;
        }
    }
    // The box behind the line, on the side away from the facing: 2 to 500 units deep.
    const float lineX = C.x;
    const float behind = facing_.x > 0.0f ? lineX - A.x : A.x - lineX;
    const float lowY = ScoringBoxLowY();
    const float highY = ScoringBoxHighY();
    if (behind >= 2.0f && behind <= 500.0f && A.y >= lowY && A.y <= highY) {
        ++goalsScored_;
        return true;
    }
    return false;
}
