/*
 * Checks a SoccerPitch through its public calls: the layout of regions and goals, the opening and
 * closing of skill windows, the freeze while paused, and whether a seed alone decides how a match
 * runs. Each test builds its own TestWorld, which supplies the pitch and the random generator
 * `rng`, and then drives the pitch with Tick or with single skill calls. The skill tests predict
 * results by copying the generator before a call and drawing from the copy, so the number and the
 * order of draws are part of what they pin down. Players are also registered in the EntityManager
 * singleton, which outlives a world, so teardown is tested as well.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "harness/TestWorld.h"
#include "players/FieldPlayer.h"
#include "players/PlayerBase.h"
#include "simulation/EntityManager.h"
#include "world/PitchStates.h"
#include "world/SoccerBall.h"
#include "world/SoccerTeam.h"

namespace {

using S = SoccerPitch::skill_type;

TEST(PitchBuild, RegionsGoalsAndControlledPlayer) {
    TestWorld w;
    SoccerPitch& pitch = w.Build();
    EXPECT_EQ(pitch.cxClient(), 3420);
    EXPECT_EQ(pitch.cyClient(), 870);
    // Column by column from the left, rows upward; id 17 - (3c + r).
    const double cw = 3420.0 / 6, ch = 870.0 / 3;
    // With cells of 570 by 290, id 15 is 17 - (3*0 + 2), so column 0, row 2 and a top of 580. Id
    // 10 is 17 - (3*2 + 1), so column 2 and a left edge of 1140, and id 7 is one column further
    // right at 1710.
    EXPECT_DOUBLE_EQ(pitch.GetRegionFromIndex(17)->Left(), 0.0);
    EXPECT_DOUBLE_EQ(pitch.GetRegionFromIndex(17)->Top(), 0.0);
    EXPECT_DOUBLE_EQ(pitch.GetRegionFromIndex(15)->Top(), 2 * ch);
    EXPECT_DOUBLE_EQ(pitch.GetRegionFromIndex(0)->Left(), 5 * cw);
    EXPECT_DOUBLE_EQ(pitch.GetRegionFromIndex(10)->Left(), 2 * cw);
    EXPECT_DOUBLE_EQ(pitch.GetRegionFromIndex(7)->Left(), 3 * cw);
    // The goals are centred on y = 485, which is not half the pitch height of 435, so code that
    // aims at a goal has to ask it for its centre.
    EXPECT_EQ(pitch.LeftGoal()->Center(), Vector2(0, 485));
    EXPECT_EQ(pitch.RightGoal()->Center(), Vector2(3420, 485));
    EXPECT_EQ(pitch.LeftGoal()->Facing(), Vector2(1, 0));
    // Both sides field a keeper and three field players; the red one nearest the ball is steered
    // by the user and waits for a command.
    EXPECT_EQ(pitch.RedTeam()->Members().size(), 4u);
    EXPECT_EQ(pitch.BlueTeam()->Members().size(), 4u);
    // The cast yields null for a keeper as well as for a missing player, and the ASSERT ends the
    // test before `c` is dereferenced.
    auto* c = dynamic_cast<FieldPlayer*>(pitch.ControlledPlayer());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Team(), pitch.RedTeam());
    EXPECT_EQ(c->HomeRegionId(), 10);
    EXPECT_EQ(c->GetNameOfCurrentState(), "Ctrl_Wait");
    EXPECT_TRUE(pitch.GetFSM()->IsInState(*PitchStartMatch::Instance()));
    for (PlayerBase* p : pitch.RedTeam()->Members())
        EXPECT_EQ(EntityManager::Instance()->GetEntityFromID(p->ID()), p);
}

TEST(PitchBuild, EveryPlayerLeavesTheRegistryWithThePitch) {
    // Ids are kept instead of pointers because the players are gone once the inner scope closes.
    std::vector<int> ids;
    {
        TestWorld w;
        SoccerPitch& pitch = w.Build();
        for (SoccerTeam* t : {pitch.RedTeam(), pitch.BlueTeam()})
            for (PlayerBase* p : t->Members())
                ids.push_back(p->ID());
    }
    // Two sides of four give eight ids. Without this check an empty list would let the loop below
    // pass without testing anything.
    ASSERT_EQ(ids.size(), 8u);
    for (int id : ids)
        EXPECT_EQ(EntityManager::Instance()->GetEntityFromID(id), nullptr);
}

TEST(PitchBallRegion, StrictCellsElseTheCentreAtRandom) {
    TestWorld w;
    SoccerPitch& pitch = w.NoPlayers().Build();
    // Both corner points lie strictly inside one cell, so the answer is fixed: (10, 10) is column
    // 0, row 0, and (3410, 860) is column 5, row 2, which gives 17 - 17 = 0.
    pitch.Ball()->PlaceAtPosition(Vector2(10, 10));
    EXPECT_EQ(pitch.GetSoccerBallRegion(), 17);
    pitch.Ball()->PlaceAtPosition(Vector2(3410, 860));
    EXPECT_EQ(pitch.GetSoccerBallRegion(), 0);
    // The centre lies on a cell border.
    pitch.Ball()->PlaceAtPosition(Vector2(1710, 435));
    // x = 1710 is exactly 3 * 570, the border of columns 2 and 3, while y = 435 lies inside row 1.
    // That leaves ids 10 and 7, and an even choice gives about 100 of each in 200 calls, so a
    // bound of 50 leaves wide room for chance.
    int tens = 0, sevens = 0;
    for (int i = 0; i < 200; ++i) {
        const int r = pitch.GetSoccerBallRegion();
        ASSERT_TRUE(r == 10 || r == 7) << r;
        (r == 10 ? tens : sevens)++;
    }
    EXPECT_GT(tens, 50);
    EXPECT_GT(sevens, 50);
}

TEST(PitchUpdate, PausedChangesNothing) {
    TestWorld w;
    SoccerPitch& pitch = w.Build();
    // The match is started, a window opened and the ball kicked before the pause, so that each
    // later comparison watches something that would otherwise change.
    StartPitchMatch(pitch);
    pitch.setSkillEnabled(SoccerPitch::skill_rush, 1.0f);
    pitch.Ball()->Kick(nullptr, Vector2(1, 0.3f), 5.0f);
    pitch.SetPaused(true);
    // Comparing the generator's state shows that paused ticks use up no draws either. A single
    // extra draw would shift every random decision after the pause.
    const uint64_t rng = w.rng.State();
    const Vector2 ball = pitch.Ball()->Pos();
    const Vector2 p0 = pitch.RedTeam()->Members()[1]->Pos();
    for (int i = 0; i < 30; ++i)
        pitch.Tick();
    EXPECT_EQ(pitch.MatchTime(), 0.0f);
    EXPECT_EQ(pitch.SkillWindow(SoccerPitch::skill_rush), 1.0f);
    EXPECT_EQ(w.rng.State(), rng);
    EXPECT_EQ(pitch.Ball()->Pos(), ball);
    EXPECT_EQ(pitch.RedTeam()->Members()[1]->Pos(), p0);
    EXPECT_EQ(pitch.TickCount(), 0u);
}

// Counts the draws a call makes by replaying the generator.
int DrawsMadeBy(Random48& rng, const std::function<void()>& call) {
    // The copy must be taken before the call. Afterwards it is stepped until its state equals that
    // of `rng`, and the number of steps is the number of draws: after four draws the states meet
    // at n = 4. From 64 draws on the loop gives up and returns -1.
    Random48 twin = rng;
    call();
    for (int n = 0; n < 64; ++n) {
        if (twin.State() == rng.State())
            return n;
        twin.Next();
    }
    return -1;
}

TEST(PitchSkills, WindowsFollowTheHolderAndDrawInOrder) {
    TestWorld w;
    SoccerPitch& pitch = w.Build();
    PlayerBase* c = pitch.ControlledPlayer();
    ASSERT_TRUE(c && c->IsFieldPlayer());
    // Not holding, middle third, no window open: 4/5 (two draws), rush and defence (one each).
    Random48 replay = w.rng;
    EXPECT_EQ(DrawsMadeBy(w.rng, [&] { pitch.updateSkillChance(1.0f / 60.0f); }), 4);
    // Declarators in one declaration are evaluated from left to right, so r1 to r4 are the
    // update's draws in order: r1 picks the candidate, r2 decides whether it opens, r3 belongs to
    // the rush and r4 to the defence chance.
    const double r1 = replay.RandFloat(), r2 = replay.RandFloat(), r3 = replay.RandFloat(), r4 = replay.RandFloat();
    const S candidate = 0.5 > r1 ? SoccerPitch::skill_saber : SoccerPitch::skill_qiaoba;
    EXPECT_EQ(pitch.isSkillEnabled(candidate), 0.5 > r2);
    EXPECT_FALSE(pitch.isSkillEnabled(candidate == SoccerPitch::skill_saber ? SoccerPitch::skill_qiaoba
                                                                            : SoccerPitch::skill_saber));
    EXPECT_EQ(pitch.isSkillEnabled(SoccerPitch::skill_rush), 1.0 > r3);
    EXPECT_EQ(pitch.isSkillEnabled(SoccerPitch::skill_chance_defence), 0.5 > r4);

    // Holding the ball in the middle third: 4 and 5 and 3 close; 6 and 0 may open; 7 and 1 stay shut.
    pitch.Ball()->SetDribblingPlayer(c);
    pitch.updateSkillChance(1.0f / 60.0f);
    for (S s : {SoccerPitch::skill_qiaoba, SoccerPitch::skill_saber, SoccerPitch::skill_chance_defence,
                SoccerPitch::skill_gangtiexia, SoccerPitch::skill_chance_attack})
        EXPECT_FALSE(pitch.isSkillEnabled(s)) << s;
    // In the attacking third 7 and 1 may open and 6 and 0 close.
    c->SetPos(Vector2(3000, 435));
    // The window is opened for a full second, but the 20 updates below take only a third of a
    // second. If it is shut afterwards, the holder's place on the pitch closed it, not the
    // countdown.
    pitch.setSkillEnabled(SoccerPitch::skill_mingren, 1.0f);
    for (int i = 0; i < 20; ++i)
        pitch.updateSkillChance(1.0f / 60.0f);
    EXPECT_FALSE(pitch.isSkillEnabled(SoccerPitch::skill_mingren));
    EXPECT_TRUE(pitch.isSkillEnabled(SoccerPitch::skill_gangtiexia));
    EXPECT_TRUE(pitch.isSkillEnabled(SoccerPitch::skill_chance_attack));
}

TEST(PitchSkills, EdgeCases) {
    struct Case {
        const char* name;
        // Each check receives a world whose pitch has already been built, so it can dereference
        // `w.pitch` at once.
        std::function<void(TestWorld&)> check;
    };
    const Case cases[] = {
        {"a keeper as controlled player opens and closes nothing but windows count down",
         [](TestWorld& w) {
             SoccerPitch& p = *w.pitch;
             p.SetControlledPlayer(p.RedTeam()->GoalKeeper());
             p.setSkillEnabled(SoccerPitch::skill_saber, 1.0f);
             const uint64_t s = w.rng.State();
             p.updateSkillChance(0.25f);
             EXPECT_EQ(w.rng.State(), s);
             EXPECT_FLOAT_EQ(p.SkillWindow(SoccerPitch::skill_saber), 0.75f);
             EXPECT_FALSE(p.isSkillEnabled(SoccerPitch::skill_rush));
         }},
        {"tutorial refresh closes every window including the rush",
         [](TestWorld& w) {
             SoccerPitch& p = *w.pitch;
             for (int s = 0; s < 8; ++s)
                 p.setSkillEnabled(static_cast<S>(s), 2.0f);
             // The flag is raised after the pitch was built, so the refresh has to look at the
             // current match description and not at a value remembered from Build.
             w.game.tutorial_mode = true;
             p.refreshSkillChance();
             for (int s = 0; s < 8; ++s)
                 EXPECT_FALSE(p.isSkillEnabled(static_cast<S>(s))) << s;
             EXPECT_EQ(p.SkillChance(SoccerPitch::skill_saber), 0.0f);
             EXPECT_EQ(p.SkillChance(SoccerPitch::skill_rush), 1.0f) << "the rush chance is left alone";
         }},
        {"outside tutorials refresh keeps the rush window and alternates the chance level",
         [](TestWorld& w) {
             SoccerPitch& p = *w.pitch;
             EXPECT_EQ(p.ChanceLevel(), 0.5f) << "1.0 always beats the first draw";
             p.setSkillEnabled(SoccerPitch::skill_rush, 2.0f);
             p.refreshSkillChance();
             EXPECT_TRUE(p.isSkillEnabled(SoccerPitch::skill_rush));
         }},
        {"a new controlled player makes the rush certain",
         [](TestWorld& w) {
             SoccerPitch& p = *w.pitch;
             p.setSkillCasted(SoccerPitch::skill_rush);
             EXPECT_EQ(p.SkillChance(SoccerPitch::skill_rush), 0.0f);
             p.SetControlledPlayer(p.RedTeam()->Members().back());
             EXPECT_EQ(p.SkillChance(SoccerPitch::skill_rush), 1.0f);
         }},
        {"cooldowns run down and restart on a cast",
         [](TestWorld& w) {
             SoccerPitch& p = *w.pitch;
             p.addCooldownSkills(SoccerPitch::skill_qiaoba, 30.0f, 1.0f);
             EXPECT_FALSE(p.isSkillCooldown(SoccerPitch::skill_qiaoba));
             EXPECT_FLOAT_EQ(p.getCooldownSkillTime(SoccerPitch::skill_qiaoba), 1.0f);
             // Two steps of 0.6 overshoot the remaining 1.0 by 0.2. The time must stop at exactly
             // 0 and not go negative, because -1 is the answer for a skill that has no cooldown.
             p.updateCooldownSkills(0.6f);
             p.updateCooldownSkills(0.6f);
             EXPECT_TRUE(p.isSkillCooldown(SoccerPitch::skill_qiaoba));
             EXPECT_EQ(p.getCooldownSkillTime(SoccerPitch::skill_qiaoba), 0.0f);
             EXPECT_TRUE(p.isSkillCooldownEnabled(SoccerPitch::skill_qiaoba));
             p.setCooldownSkillCasted(SoccerPitch::skill_qiaoba);
             // A cast restarts at the full 30 seconds, not at the shorter first wait of 1 second
             // given when the skill was added.
             EXPECT_FLOAT_EQ(p.getCooldownSkillTime(SoccerPitch::skill_qiaoba), 30.0f);
             EXPECT_FLOAT_EQ(p.getCooldownSkillCD(SoccerPitch::skill_qiaoba), 30.0f);
         }},
        {"a skill without a cooldown is never ready and reports -1",
         [](TestWorld& w) {
             SoccerPitch& p = *w.pitch;
             // Casting an unregistered skill must not create a cooldown entry as a side effect,
             // which the -1 answers below would reveal.
             p.setCooldownSkillCasted(SoccerPitch::skill_saber);
             EXPECT_FALSE(p.isSkillCooldown(SoccerPitch::skill_saber));
             EXPECT_EQ(p.getCooldownSkillTime(SoccerPitch::skill_saber), -1.0f);
             EXPECT_EQ(p.getCooldownSkillCD(SoccerPitch::skill_saber), -1.0f);
         }},
        {"the ball-holder skill needs the ball even when ready",
         [](TestWorld& w) {
             SoccerPitch& p = *w.pitch;
             p.addCooldownSkills(SoccerPitch::skill_gangtiexia, 30.0f, 0.0f);
             EXPECT_FALSE(p.isSkillCooldownEnabled(SoccerPitch::skill_gangtiexia));
             p.Ball()->SetDribblingPlayer(p.ControlledPlayer());
             EXPECT_TRUE(p.isSkillCooldownEnabled(SoccerPitch::skill_gangtiexia));
             // The ball stays with the former controlled player, so this shows that the holder
             // must be the controlled player and not just any member of the side.
             p.SetControlledPlayer(p.RedTeam()->GoalKeeper());
             EXPECT_FALSE(p.isSkillCooldownEnabled(SoccerPitch::skill_gangtiexia));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh world with the same seed for every case keeps windows, chances and draws of one
        // case from leaking into the next.
        TestWorld w(3);
        w.Build();
        c.check(w);
    }
}

// Two pitches built one after the other behave the same: nothing carries over.
uint64_t PlayAndHash(long seed) {
    TestWorld w(seed);
    SoccerPitch& pitch = w.Build();
    StartPitchMatch(pitch);
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](float f) {
        uint32_t bits;
        // Copying the bits makes the hash exact: two positions that differ only in the last bit of
        // a float already give different results.
        std::memcpy(&bits, &f, sizeof bits);
        h = (h ^ bits) * 1099511628211ull;
    };
    for (int t = 0; t < 1200; ++t) {
        pitch.Tick();
        // Samples fall on ticks 0, 60 and so on up to 1140, which makes 20 samples of 18 floats:
        // two for the ball and two for each of eight players.
        if (t % 60 == 0) {
            mix(pitch.Ball()->Pos().x);
            mix(pitch.Ball()->Pos().y);
            for (SoccerTeam* team : {pitch.RedTeam(), pitch.BlueTeam()})
                for (PlayerBase* p : team->Members()) {
                    mix(p->Pos().x);
                    mix(p->Pos().y);
                }
        }
    }
    // Mixing in the final generator state also catches runs whose sampled positions agree but
    // which used a different number of draws.
    return h ^ w.rng.State();
}

TEST(PitchDeterminism, PitchesInSequenceMatch) {
    const uint64_t a = PlayAndHash(11);
    const uint64_t b = PlayAndHash(11);
    EXPECT_EQ(a, b);
    // A different seed must change the hash. Otherwise a hash that ignored the match would pass
    // the equality above.
    EXPECT_NE(PlayAndHash(12), a);
}

} // namespace
