#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "control/Gesture.h"
#include "control/InputSource.h"

// Gestures stamped with the frame they belong to, given in order when that frame comes. A
// recording plays back through one; the touch layer fills one between frames (stamped with the
// session's next frame) so that a touch takes effect at the same point of the frame as in a replay.
class GestureQueue : public InputSource {
  public:
    struct Entry {
        uint64_t frame = 0;
        Gesture gesture;
    };

    // Frames must not go backwards; an entry for an earlier frame than the last is refused (false).
    bool Push(uint64_t frame, const Gesture& g);
    // Gives every queued gesture whose frame has come, oldest first.
    void Frame(uint64_t frame, GestureCommands& commands) override;

    size_t Pending() const { return entries_.size() - next_; }
    size_t Given() const { return next_; }

  private:
    std::vector<Entry> entries_;
    size_t next_ = 0;
};
