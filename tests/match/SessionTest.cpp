// The session's own duties: one world tick per frame, pacing against a real clock, the
// celebration hook and the red side's input source.
#include <gtest/gtest.h>

#include <limits>

#include "base/Log.h"
#include "control/GestureQueue.h"
#include "match/FramePacer.h"
#include "match/MatchSession.h"
#include "players/PlayerBase.h"
#include "world/PitchStates.h"
#include "world/SoccerBall.h"
#include "world/SoccerPitch.h"
#include "world/SoccerTeam.h"

namespace {

TEST(FramePacer, RealTimeBecomesWholeFramesWithTheBacklogClamped) {
    FramePacer pacer;
    int frames = 0;
    for (int i = 0; i < 60; ++i)
        frames += pacer.Add(kTickSeconds);
    EXPECT_EQ(frames, 60) << "a frame of exactly one tick is exactly one frame";
    // Uneven frames add up.
    frames = 0;
    for (int i = 0; i < 40; ++i)
        frames += pacer.Add(i % 2 ? 0.01f : 0.03f);
    EXPECT_NEAR(frames, 48, 1);
    // A stall is dropped, not caught up in a burst; what is not a time adds nothing.
    EXPECT_LE(pacer.Add(10.0f), static_cast<int>(FramePacer::kMaxBacklogSeconds * 60.0f) + 1);
    for (float bad : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
        EXPECT_EQ(pacer.Add(bad), 0) << bad;
    EXPECT_GE(pacer.Backlog(), 0.0f);
    EXPECT_LT(pacer.Backlog(), kTickSeconds);
}

TEST(MatchSession, EveryFrameIsOneTickAndAdvancePacesFrames) {
    SetLogSink(nullptr);
    GameParam game;
    MatchSession s(game, 3);
    s.StartMatch();
    for (int i = 0; i < 90; ++i)
        ASSERT_TRUE(s.Frame());
    EXPECT_EQ(s.Pitch().TickCount(), 90u);
    EXPECT_EQ(s.FrameCount(), 90u);
    EXPECT_EQ(s.Advance(0.2f), 12);
    EXPECT_EQ(s.Advance(0.5f), 15) << "a long frame is clamped";
    EXPECT_EQ(s.Pitch().TickCount(), 117u);
}

// The scene ends the celebration when its overlay is done, however long that takes.
TEST(MatchSession, WithAHookTheCelebrationLastsUntilTheSceneEndsIt) {
    SetLogSink(nullptr);
    GameParam game;
    MatchSession s(game, 5);
    int begun = 0;
    s.SetCelebrationHook([&] { ++begun; });
    SoccerPitch& pitch = s.Pitch();
    s.StartMatch();
    ASSERT_TRUE(s.Frame());
    pitch.Ball()->SetDribblingPlayer(nullptr);
    pitch.Ball()->PlaceAtPosition(Vector2(3300.0f, 487.0f));
    pitch.Ball()->Kick(nullptr, Vector2(1.0f, 0.0f), 9.5f);
    for (int i = 0; i < 60 && !pitch.GetFSM()->IsInState(*PitchMatchScored::Instance()); ++i)
        ASSERT_TRUE(s.Frame());
    ASSERT_TRUE(pitch.GetFSM()->IsInState(*PitchMatchScored::Instance()));
    const int long_ = MatchSession::kRedCelebrationFrames * 2;
    for (int i = 0; i < long_; ++i)
        ASSERT_TRUE(s.Frame());
    EXPECT_EQ(begun, 1);
    EXPECT_TRUE(s.Celebrating());
    EXPECT_TRUE(pitch.GetFSM()->IsInState(*PitchMatchScored::Instance())) << "twice the fixed length, still scored";
    s.EndCelebration();
    ASSERT_TRUE(s.Frame());
    EXPECT_FALSE(s.Celebrating());
    EXPECT_FALSE(pitch.GetFSM()->IsInState(*PitchMatchScored::Instance()));
}

// Queued gestures take effect in their frame, and only then.
TEST(MatchSession, AQueuedTapActsInItsFrame) {
    SetLogSink(nullptr);
    GameParam game;
    MatchSession s(game, 8);
    GestureQueue queue;
    ASSERT_TRUE(queue.Push(120, Gesture::Tap(Vector2(600, 200))));
    EXPECT_FALSE(queue.Push(119, Gesture::Tap(Vector2(600, 200)))) << "frames never go back";
    s.SetInput(&queue);
    s.StartMatch();
    for (int i = 0; i < 120; ++i)
        ASSERT_TRUE(s.Frame());
    EXPECT_EQ(s.Gestures().CommandsSent(), 0);
    ASSERT_TRUE(s.Frame());
    EXPECT_EQ(queue.Pending(), 0u);
    EXPECT_EQ(s.Gestures().CommandsSent(), 1);
    PlayerBase* c = s.Pitch().ControlledPlayer();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->SteerTarget(), Vector2(600, 200));
}

} // namespace
