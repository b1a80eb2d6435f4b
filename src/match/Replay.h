#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "control/GestureCommands.h"
#include "control/GestureQueue.h"
#include "match/MatchSwitches.h"

class MatchSession;

// A recording of headless matches: per match its seed and switches, every gesture the red side
// made with its frame number, and the final world's frame count and state hash. Stored as JSON
// lines (the format is in docs/formats.md); version kReplayVersion.
constexpr int kReplayVersion = 1;

struct RecordedMatch {
    long seed = 0;
    int matchSeconds = 0;
    std::string items = "none";   // as ItemSwitchList gives them
    std::string hazards = "none"; // as HazardSwitchList gives them
    std::string input = "none";   // what made the gestures: "autopilot" or "none"; informative only
    std::vector<GestureQueue::Entry> gestures;
    uint64_t frames = 0;
    uint64_t stateHash = 0;

    MatchSetup Setup() const;
};

// Writes the gestures a session's commands see, stamped with the session's current frame.
class GestureRecorder : public GestureObserver {
  public:
    GestureRecorder(MatchSession& session, std::vector<GestureQueue::Entry>& into) : session_(session), into_(into) {}
    void OnGesture(const Gesture& g) override;

  private:
    MatchSession& session_;
    std::vector<GestureQueue::Entry>& into_;
};

// Writing: a header line, then each match as it is finished.
void WriteReplayHeader(std::ostream& out);
void WriteRecordedMatch(std::ostream& out, const RecordedMatch& m);

// Reads a whole recording. False with a one-line reason ("line N: ...") for anything that is not
// a recording this build can play: a missing or other version, a truncated file or match, an
// unknown record or gesture, frames out of order or past the match's end, numbers out of range.
bool ReadReplay(std::istream& in, std::vector<RecordedMatch>& matches, std::string& error);

// Plays a recorded match headless with its gestures and returns its summary.
struct MatchSummary;
MatchSummary PlayRecordedMatch(const RecordedMatch& m);
