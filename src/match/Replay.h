#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "control/GestureCommands.h"
#include "control/GestureQueue.h"
#include "match/MatchSwitches.h"
#include "simulation/RaceParams.h"

class MatchSession;

// A recording of matches: per match its seed and switches, every gesture the red side made with
// its frame number, and the final world's frame count and state hash. A match played through the
// match scene also holds its career setup (the stage, the footballer, the buff, the item and the
// skills taken in) and the presses that changed the match besides gestures (skill casts, item
// uses, lesson cards closed), each with the frame it came before. A versus match holds blue's
// gestures too. Stored as JSON lines (the format is in docs/formats.md); version kReplayVersion,
// and versions 1 (gestures only) and 2 (no versus) are still read.
constexpr int kReplayVersion = 3;

// What a match of the career was set up from.
struct RecordedRace {
    int mode = 0;
    RaceStage stage;
    RaceProfile profile;
    int levelBuff = 0;
    std::string itemId; // "" for none
    int itemCount = 0;
    std::vector<std::string> skills; // the catalogue ids of the skills owned
    RaceParams Params() const;
};

// A press that changes the match besides a gesture, given before the frame numbered `frame` runs.
struct SceneEvent {
    enum class Kind { cast, item, card };
    uint64_t frame = 0;
    Kind kind = Kind::cast;
    int value = 0; // a cast's skill_type; a card's step
};

struct RecordedMatch {
    long seed = 0;
    int matchSeconds = 0;
    std::string items = "none";   // as ItemSwitchList gives them
    std::string hazards = "none"; // as HazardSwitchList gives them
    std::string input = "none";   // what made the gestures: "autopilot" or "none"; informative only
    std::vector<GestureQueue::Entry> gestures;
    bool versus = false;            // two people: blue's gestures follow
    std::string blueInput = "none"; // as `input`, for blue
    std::vector<GestureQueue::Entry> blueGestures;
    std::optional<RecordedRace> race;
    std::vector<SceneEvent> events;
    uint64_t frames = 0;
    uint64_t stateHash = 0;

    MatchSetup Setup() const;
    // Played through the match scene: it needs the scene to be played again.
    bool IsScene() const { return race.has_value() || !events.empty(); }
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
