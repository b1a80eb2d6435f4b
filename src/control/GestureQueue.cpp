/*
 * Holds gestures in frame order and plays them by moving next_ along the list; entries stay stored
 * after they are given.
 */
#include "control/GestureQueue.h"

#include "control/GestureCommands.h"

bool GestureQueue::Push(uint64_t frame, const Gesture& g) {
    if (!entries_.empty() && frame < entries_.back().frame)
        return false;
    entries_.push_back({frame, g});
    return true;
}

void GestureQueue::Frame(uint64_t frame, GestureCommands& commands) {
    // Entries for a frame that was passed over are given late, not dropped.
    while (next_ < entries_.size() && entries_[next_].frame <= frame)
        commands.Give(entries_[next_++].gesture);
}
