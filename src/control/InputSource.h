#pragma once

#include <cstdint>

class GestureCommands;

// Where the red side's gestures come from: the autopilot, a recording, a queue the touch layer
// fills between frames. The match session asks its source once per frame, at the point of the
// frame where the scene's gestures take effect, just before the world advances.
class InputSource {
  public:
    virtual ~InputSource() = default;
    // `frame` counts the session's frames from 0; the source gives any gestures of this frame.
    virtual void Frame(uint64_t frame, GestureCommands& commands) = 0;
};
