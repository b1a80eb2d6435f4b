// The autopilot's skill levels: each plays through the gesture commands alone, at a person's pace
// for its level, with its own generator; the levels are ordered in how well they play.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/Log.h"
#include "control/Autopilot.h"
#include "match/MatchSession.h"
#include "match/Replay.h"

namespace {

// Frames of every gesture a match's commands saw, and what the match ended as.
struct Played {
    std::vector<uint64_t> frames;
    int lines = 0;
    int gestures = 0;
    int commands = 0;
    MatchSummary summary;
};

class FrameLog : public GestureObserver {
  public:
    FrameLog(MatchSession& s, Played& p) : session_(s), played_(p) {}
    void OnGesture(const Gesture& g) override {
        played_.frames.push_back(session_.CurrentFrame());
        played_.lines += g.kind == Gesture::Kind::line ? 1 : 0;
    }

  private:
    MatchSession& session_;
    Played& played_;
};

Played Play(autopilot_level level, long seed, int seconds) {
    SetLogSink(nullptr);
    GameParam game;
    game.reset();
    game.match_time = seconds;
    MatchSession session(game, seed, true, level);
    Played p;
    FrameLog log(session, p);
    session.Gestures().SetObserver(&log);
    p.summary = session.Run();
    session.Gestures().SetObserver(nullptr);
    p.gestures = session.GetAutopilot()->GesturesMade();
    p.commands = session.Gestures().CommandsSent();
    return p;
}

} // namespace

TEST(AutopilotLevels, NamesRoundTrip) {
    for (autopilot_level level : {autopilot_novice, autopilot_casual, autopilot_expert})
        EXPECT_EQ(AutopilotLevelForName(AutopilotLevelName(level)), level);
    for (const char* bad : {"", "Expert", "pro", "expert "})
        EXPECT_FALSE(AutopilotLevelForName(bad).has_value()) << bad;
}

TEST(AutopilotLevels, EachKeepsAPersonsPaceForItsLevel) {
    struct Case {
        autopilot_level level;
        uint64_t minGapFrames; // the shortest time a person of that level needs between two gestures
    };
    const std::vector<Case> cases = {
        {autopilot_novice, 42}, // 0.4 s to decide, 0.3 s to react
        {autopilot_casual, 25}, // 0.25 s and 0.18 s
        {autopilot_expert, 9},  // 0.15 s, at once
    };
    std::vector<int> counts;
    for (const Case& c : cases) {
        SCOPED_TRACE(AutopilotLevelName(c.level));
        const Played p = Play(c.level, 8, 90);
        ASSERT_GT(p.frames.size(), 20u);
        EXPECT_EQ(static_cast<int>(p.frames.size()), p.gestures) << "every gesture goes through the commands";
        EXPECT_LE(p.commands, p.gestures);
        uint64_t minGap = UINT64_MAX;
        for (size_t i = 1; i < p.frames.size(); ++i)
            minGap = std::min(minGap, p.frames[i] - p.frames[i - 1]);
        EXPECT_GE(minGap, c.minGapFrames);
        counts.push_back(p.gestures);
    }
    EXPECT_LT(counts[0], counts[1]);
    EXPECT_LT(counts[1], counts[2]);
}

TEST(AutopilotLevels, TheirGesturesAloneReplayTheMatch) {
    // Replayed through a queue, without the autopilot, the gestures give the same final world:
    // the autopilot's hesitations, reactions and errors draw nothing from the world's generator.
    for (autopilot_level level : {autopilot_novice, autopilot_casual}) {
        SetLogSink(nullptr);
        RecordedMatch m;
        m.seed = 31;
        m.matchSeconds = 40;
        GameParam game;
        std::string error;
        ASSERT_TRUE(PrepareMatch(m.Setup(), game, error));
        MatchSession session(game, m.seed, true, level);
        GestureRecorder recorder(session, m.gestures);
        session.Gestures().SetObserver(&recorder);
        const MatchSummary s = session.Run();
        session.Gestures().SetObserver(nullptr);
        ASSERT_FALSE(m.gestures.empty());
        m.frames = s.frames;
        const MatchSummary replay = PlayRecordedMatch(m);
        EXPECT_EQ(replay.stateHash, s.stateHash) << AutopilotLevelName(level);
        EXPECT_EQ(replay.frames, s.frames);
    }
}

TEST(AutopilotLevels, TheSameSeedPlaysTheSameMatch) {
    for (autopilot_level level : {autopilot_novice, autopilot_casual, autopilot_expert}) {
        const Played a = Play(level, 12, 30);
        const Played b = Play(level, 12, 30);
        EXPECT_EQ(a.summary.stateHash, b.summary.stateHash) << AutopilotLevelName(level);
        EXPECT_EQ(a.frames, b.frames);
    }
}

TEST(AutopilotLevels, BetterLevelsScoreMoreAndConcedeLessAtEqualStrength) {
    // A handful of fixed seeds: deterministic, and wide apart enough that a level that stopped
    // meaning anything would show.
    std::vector<int> margin;
    for (autopilot_level level : {autopilot_novice, autopilot_casual, autopilot_expert}) {
        int diff = 0;
        for (long seed = 1; seed <= 6; ++seed) {
            const MatchSummary s = Play(level, seed, 120).summary;
            diff += s.redGoals - s.blueGoals;
        }
        margin.push_back(diff);
    }
    EXPECT_LT(margin[0], margin[1]);
    EXPECT_LT(margin[1], margin[2]);
    EXPECT_LT(margin[0], 0) << "a novice loses to an equal side";
    EXPECT_GT(margin[2], 0);
}
