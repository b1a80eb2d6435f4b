#pragma once

// Turns the real length of frames into whole fixed frames, for whoever runs a match against a
// clock (a window without a director of its own, a test of pacing). The world never sees a frame
// length: each frame it is given is one fixed tick.
class FramePacer {
  public:
    // A longer backlog than this is dropped instead of being caught up in one burst.
    static constexpr float kMaxBacklogSeconds = 0.25f;

    // Adds a frame's real length and returns how many fixed frames are due now. A length that is
    // not a positive finite time adds nothing.
    int Add(float seconds);
    float Backlog() const { return backlog_; }

  private:
    float backlog_ = 0.0f;
};
