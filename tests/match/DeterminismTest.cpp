// The same seed plays the same match, bit for bit, however many matches ran before it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/Log.h"
#include "match/MatchSession.h"
#include "players/FieldPlayer.h"
#include "players/GoalKeeper.h"
#include "world/SoccerBall.h"
#include "world/SoccerPitch.h"
#include "world/SoccerTeam.h"

namespace {

class Fnv1a {
  public:
    void Bytes(const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) {
            h_ ^= p[i];
            h_ *= 1099511628211ull;
        }
    }
    void Float(float f) {
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        Bytes(&bits, sizeof bits);
    }
    void Vec(Vector2 v) {
        Float(v.x);
        Float(v.y);
    }
    void Int(int32_t i) { Bytes(&i, sizeof i); }
    void Text(const std::string& s) {
        Bytes(s.data(), s.size());
        Bytes("", 1); // so "ab"+"c" and "a"+"bc" differ
    }
    uint64_t Value() const { return h_; }

  private:
    uint64_t h_ = 14695981039346656037ull;
};

std::string StateName(const PlayerBase* p) {
    if (const auto* fp = dynamic_cast<const FieldPlayer*>(p))
        return fp->GetNameOfCurrentState();
    if (const auto* gk = dynamic_cast<const GoalKeeper*>(p))
        return gk->GetNameOfCurrentState();
    return "?";
}

// Entity ids are left out on purpose: they keep growing over the process, so a later match has
// other ids and must still hash the same.
uint64_t StateHash(const SoccerPitch& pitch) {
    Fnv1a h;
    for (const SoccerTeam* team : {pitch.RedTeam(), pitch.BlueTeam()}) {
        for (const PlayerBase* p : team->Members()) {
            h.Vec(p->Pos());
            h.Int(p->CurrentAction());
            h.Text(StateName(p));
        }
    }
    const SoccerBall* ball = pitch.Ball();
    h.Vec(ball->Pos());
    h.Float(ball->Height());
    h.Vec(ball->Velocity());
    h.Int(pitch.RightGoal()->NumGoalsScored());
    h.Int(pitch.LeftGoal()->NumGoalsScored());
    return h.Value();
}

struct Trace {
    std::vector<uint64_t> hashes; // every 60 pitch ticks
    uint64_t finalHash = 0;
    MatchSummary summary;
};

Trace Play(long seed, int matchSeconds = 180, bool autopilot = true) {
    GameParam game;
    game.reset();
    game.match_time = matchSeconds;
    MatchSession driver(game, seed, autopilot);
    driver.StartMatch();
    Trace t;
    uint64_t lastSampled = 0;
    while (driver.Frame()) {
        const uint64_t tick = driver.Pitch().TickCount();
        if (tick % 60 == 0 && tick != lastSampled) {
            lastSampled = tick;
            t.hashes.push_back(StateHash(driver.Pitch()));
        }
    }
    t.finalHash = StateHash(driver.Pitch());
    t.summary = driver.Summary();
    return t;
}

class Determinism : public ::testing::Test {
  protected:
    void SetUp() override { SetLogSink(nullptr); }
};

TEST_F(Determinism, SameSeedSameMatchOneAfterTheOther) {
    for (bool autopilot : {true, false}) {
        const Trace a = Play(11, 60, autopilot);
        const Trace b = Play(11, 60, autopilot);
        ASSERT_GE(a.hashes.size(), 55u);
        ASSERT_EQ(a.hashes.size(), b.hashes.size());
        for (size_t i = 0; i < a.hashes.size(); ++i)
            ASSERT_EQ(a.hashes[i], b.hashes[i])
                << "autopilot " << autopilot << ", first difference at second " << i + 1;
        EXPECT_EQ(a.finalHash, b.finalHash);
        EXPECT_EQ(a.summary.ticks, b.summary.ticks);
    }
}

TEST_F(Determinism, DifferentSeedsDiffer) {
    const Trace a = Play(11, 60);
    const Trace b = Play(12, 60);
    EXPECT_NE(a.hashes, b.hashes);
    EXPECT_NE(a.finalHash, b.finalHash);
}

// Pinned from a run of the full match. A deliberate change of the match's behaviour moves these
// values: update them in the same commit and say why in its message.
TEST_F(Determinism, GoldenMatchOfSeedSeven) {
    const Trace t = Play(7);
    EXPECT_EQ(t.summary.redGoals, 4) << "blue " << t.summary.blueGoals << " hash " << t.finalHash;
    EXPECT_EQ(t.summary.blueGoals, 0);
    EXPECT_EQ(t.finalHash, 12913168463311219119ull);
}

} // namespace
