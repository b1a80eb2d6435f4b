/*
 * Sorts one finger's contact into a tap, a line or nothing, from points and elapsed time alone. A
 * touch runs through press(), some move() calls and then release() or cancel(), while advance()
 * supplies the time that the tap limits are measured against. The memory of the last tap outlives
 * the touch, which is how two separate touches become a double tap.
 */
#include "match_view/TouchGestures.h"

#include <cfloat>
#include <cmath>

#include "base/Geometry.h"

void TouchGestures::press() {
    gestureState_ = gesture_pressed;
    holdTime_ = 0;
}

TouchGestures::Preview TouchGestures::move(const Vector2& start, const Vector2& now, bool linesEnabled) {
    const float d = Vec2DDistance(start, now);
    if (gestureState_ == gesture_pressed && (holdTime_ > kTapSeconds || d > kTapSlop))
        gestureState_ = gesture_ignored;
    if (gestureState_ == gesture_pressed || !linesEnabled)
        return {};
    // On every move: a line dragged back under its length loses its preview again.
    if (d < kLineLength) {
        gestureState_ = gesture_ignored;
        return {Preview::hide, 0};
    }
    gestureState_ = gesture_line;
    const Vector2 a = start - now;
    double angle = std::atan2(-a.y, a.x);
    // Clears tiny angles of either sign. Example: a finger 100 above the start gives a = (0,
    // -100), atan2(100, 0) = 90 degrees, and a rotation of 270.
    if (std::fabs(angle) < FLT_EPSILON)
        angle = 0;
    return {Preview::show, static_cast<float>(angle * 180.0 / M_PI + 180.0)};
}

TouchGestures::Release TouchGestures::release(const Vector2& start, const Vector2& end) {
    const float d = Vec2DDistance(start, end);
    if (gestureState_ == gesture_pressed) {
        if (holdTime_ < kTapSeconds)
            gestureState_ = gesture_tap;
        else if (d > kTapSlop)
            gestureState_ = gesture_ignored;
    }
    // Distance alone decides here, so a touch already marked ignored still becomes a line when it
    // ends 100 or more from its start.
    if (gestureState_ != gesture_tap)
        gestureState_ = d < kLineLength ? gesture_ignored : gesture_line;
    Release out;
    if (gestureState_ == gesture_tap) {
        out.kind = Release::tap;
        out.doubleTap = tapIsDouble(end);
    } else if (gestureState_ == gesture_line) {
        out.kind = Release::line;
        lastTapTimer_ = -1;
    }
    gestureState_ = gesture_idle;
    holdTime_ = 0;
    return out;
}

void TouchGestures::cancel() {
    gestureState_ = gesture_idle;
    holdTime_ = 0;
}

bool TouchGestures::tapIsDouble(const Vector2& at) {
    if (lastTapTimer_ >= 0 && lastTapTimer_ < kDoubleTapSeconds && Vec2DDistance(lastTapPos_, at) <= kDoubleTapSlop) {
        // Forgetting the pair makes a quick third tap single again.
        lastTapTimer_ = -1;
        return true;
    }
    lastTapTimer_ = 0;
    lastTapPos_ = at;
    return false;
}

void TouchGestures::advance(double dt) {
    // The double-tap window counts only the time no finger is down.
    if (gestureState_ != gesture_idle) {
        holdTime_ += dt;
    } else if (lastTapTimer_ >= 0) {
        lastTapTimer_ += dt;
        if (lastTapTimer_ > kDoubleTapSeconds)
            lastTapTimer_ = -1;
    }
}
