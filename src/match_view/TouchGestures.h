#pragma once

#include "base/Vector2.h"

// One finger's recogniser: sorts presses, moves and releases into a tap, a double tap, a line (a
// swipe) or nothing, and says when a line's preview shows. It knows only points (window points)
// and time; what a gesture does, and whether the match takes one at all, is the scene's.
//
// A press that is let go of within kTapSeconds, with no move beyond kTapSlop reported, is a tap;
// a second tap within kDoubleTapSeconds of the first's release (counting only the time no finger is
// down) and within kDoubleTapSlop of it is a double tap. A release at kLineLength or more from the
// press, once the press stopped being a tap, is a line; anything else is nothing.
class TouchGestures {
  public:
    static constexpr float kTapSeconds = 0.5f;
    static constexpr float kTapSlop = 40.0f;
    static constexpr float kLineLength = 100.0f;
    static constexpr float kDoubleTapSeconds = 0.5f;
    static constexpr float kDoubleTapSlop = 40.0f;

    // What a move asks of the line's preview.
    struct Preview {
        enum Kind { keep, hide, show };
        Kind kind = keep;
        float rotation = 0; // degrees, clockwise from +x toward the finger, in (0, 360]
    };
    // What a release was.
    struct Release {
        enum Kind { nothing, tap, line };
        Kind kind = nothing;
        bool doubleTap = false;
    };

    void press();
    Preview move(const Vector2& start, const Vector2& now, bool linesEnabled);
    Release release(const Vector2& start, const Vector2& end);
    void cancel();
    // A tap made without a press (a key's): single or double by the same memory as a finger's.
    bool tapIsDouble(const Vector2& at);
    // The next tap is a single one whatever came before (a line or a key's move came between).
    void forgetTap() { lastTapTimer_ = -1; }
    // The frame's time: the hold of a press, the double-tap window between two taps.
    void advance(double dt);

    // The state of the touch being tracked (3 is not used).
    enum gesture_state {
        gesture_idle = 0,
        gesture_pressed = 1,
        gesture_tap = 2,
        gesture_ignored = 4,
        gesture_line = 5,
    };
    gesture_state state() const { return gestureState_; }

  private:
    gesture_state gestureState_ = gesture_idle;
    double holdTime_ = 0;      // seconds the current touch has been down
    double lastTapTimer_ = -1; // seconds since the last single tap was let go of; -1: none
    Vector2 lastTapPos_;       // where it was let go of
};
