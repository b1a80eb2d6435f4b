/*
 * Checks a footballer's own arithmetic and queries (contest rolls, dizzy times, buffs, action
 * lengths, ranges, regions) against values worked out by hand. The fixture cases stand hand-built
 * footballers on an empty pitch, where they act only when a case calls them; the PlayerBaseTeam
 * cases build full sides, because their questions are about team-mates and opponents. The rolls
 * share the match's random stream, so a case must peek at the next draw before it rolls, and then
 * check how far the stream moved. Much of the rest is driven by the ball: its place, its speed,
 * and how long it has been held or free.
 */
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <memory>
#include <string>
#include <vector>

#include "base/SoundId.h"
#include "harness/TestWorld.h"
#include "players/PlayerBase.h"
#include "simulation/EntityManager.h"
#include "simulation/ParamLoader.h"
#include "world/SoccerBall.h"
#include "world/SoccerPitch.h"
#include "world/SoccerTeam.h"

namespace {

using PB = PlayerBase;

// Keeps the sound ids in the order they were played. The pitch holds only a pointer to it, so a
// case that installs one on its stack must uninstall it before returning.
struct RecordingSound : SoundSink {
    std::vector<sound_id> played;
    void playEffect(sound_id id) override { played.push_back(id); }
};

// The draw the next roll will see, read from a copy so the match stream is untouched.
double PeekDraw(const Random48& rng) {
    Random48 copy = rng;
    return copy.RandFloat();
}

// Exactly one draw has been taken from `rng` since `before` was copied from it.
bool OneDrawSince(Random48 before, const Random48& rng) {
    // `before` came in by value, so stepping it leaves the caller's copy alone. Equal states mean
    // the roll moved the stream by one step; a roll that drew nothing or drew twice would leave
    // the two apart.
    before.Next();
    return before.State() == rng.State();
}

// Sets the raw abilities first and calls prepareData last, so that whatever it works out from them
// sees the final values. A field assigned after that call would not be taken into account.
PlayerParam ParamWith(float body, float shoot = 100.0f, float tech = 100.0f, std::string bodyId = "01") {
    PlayerParam p;
    p.body = body;
    p.shoot = shoot;
    p.tech = tech;
    p.body_id = std::move(bodyId);
    p.prepareData();
    return p;
}

// A pitch with no players of its own: the footballers under test are built by hand on its sides,
// so no state machine or team brain moves them behind the test's back.
class PlayerBaseTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The pitch must be told to go without players before it is built. The four pointers taken
        // here are borrowed and stay good for as long as `world` does.
        pitch = &world.NoPlayers().Build();
        ball = pitch->Ball();
        red = pitch->RedTeam();
        blue = pitch->BlueTeam();
    }

    // The returned pointer is borrowed: the fixture owns the footballer until the case ends. Each
    // one sits behind its own unique_ptr, so earlier pointers stay valid when the vector grows.
    PB* Make(SoccerTeam* team, const PlayerParam& param = ParamWith(100.0f), int region = 10,
             PB::player_role role = PB::role_field_player) {
        owned.push_back(std::make_unique<PB>(team, region, Vector2(0.0f, -1.0f), role, param));
        return owned.back().get();
    }

    TestWorld world{11};
    SoccerPitch* pitch = nullptr;
    SoccerBall* ball = nullptr;
    SoccerTeam* red = nullptr;
    SoccerTeam* blue = nullptr;
    // Declared after `world` on purpose: members are destroyed in reverse order, so the
    // footballers go before the world whose pitch and teams they were built on.
    std::vector<std::unique_ptr<PB>> owned;
};

TEST_F(PlayerBaseTest, ConstructionStandsAtHomeCentreAndStaysOutOfTheRegistry) {
    PlayerParam param = ParamWith(100.0f);
    PB* r = Make(red, param, 12);
    PB* b = Make(blue, param, 3, PB::role_goal_keeper);
    const Vector2 centre = pitch->GetRegionFromIndex(12)->Center();
    EXPECT_EQ(r->Pos(), centre);
    EXPECT_EQ(r->PrevPos(), centre);
    EXPECT_EQ(r->BRadius(), 10.0);
    EXPECT_EQ(r->MaxSpeed(), static_cast<double>(param.max_speed));
    // The velocity starts as the vector Make hands to the constructor, not as zero, although the
    // footballer is standing with its steering off.
    EXPECT_EQ(r->Velocity(), Vector2(0.0f, -1.0f));
    EXPECT_EQ(r->Face(), PB::face_right);
    EXPECT_EQ(b->Face(), PB::face_left);
    EXPECT_EQ(r->HomeRegionId(), 12);
    EXPECT_EQ(r->DefaultRegion(), 12);
    EXPECT_EQ(r->CurrentAction(), PB::action_stand);
    EXPECT_EQ(r->Steering(), PB::steer_off);
    // Ids grow in order of construction, and `b` was built second.
    EXPECT_GT(b->ID(), r->ID());
    // The team registers its players; a footballer never does it by itself.
    EXPECT_EQ(EntityManager::Instance()->GetEntityFromID(r->ID()), nullptr);
}

// Body contest: equal bodies go to a blue attacker by 10 and to the victim of a red attacker.
TEST_F(PlayerBaseTest, DizzyTimeFollowsTheBodyContestAndTheAttackersRemainingSwing) {
    struct Case {
        float victimBody;
        float attackerBody;
        bool attackerBlue;
        PB::player_action attackerAction;
        float attackerLeft;
        float expected;
    };
    // With d the gap in body (10 on a tie), the rows follow 1 + 2/(8d) when the attacker wins and
    // 4.5 - 2/(8d) when the victim wins, capped at 4. A gap of 0.25 gives 2/2, hence 2.0 and 3.5;
    // a gap of 100 gives 2/800, hence 1.0025 and 4.4975, which the cap cuts to 4.
    const Case cases[] = {
        {100.0f, 100.0f, true, PB::action_stand, 0.0f, 1.025f},   // attacker wins the tie: 1 + 2/80
        {100.0f, 100.0f, false, PB::action_stand, 0.0f, 4.0f},    // victim wins the tie: 4.475 clamped
        {100.0f, 100.25f, false, PB::action_stand, 0.0f, 2.0f},   // 1 + 2/2
        {100.0f, 100.05f, false, PB::action_stand, 0.0f, 4.0f},   // 1 + 5, clamped
        {100.25f, 100.0f, true, PB::action_stand, 0.0f, 3.5f},    // 4.5 - 2/2
        {200.0f, 100.0f, true, PB::action_stand, 0.0f, 4.0f},     // 4.4975 clamped
        {100.0f, 200.0f, true, PB::action_stand, 0.0f, 1.0025f},  // strong attacker, short stay
        {100.0f, 200.0f, true, PB::action_attack, 0.9f, 1.9025f}, // still swinging: its rest adds on
        {100.0f, 200.0f, true, PB::action_fly_attack, 1.1f, 2.1025f},
        {100.0f, 100.0f, false, PB::action_attack, 0.3f, 4.3f}, // the clamp comes before the addition
        {100.0f, 200.0f, true, PB::action_pass, 0.6f, 1.0025f}, // other actions add nothing
        {100.0f, 200.0f, true, PB::action_attack, -0.2f, 1.0025f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "victim " << c.victimBody << " attacker " << c.attackerBody
                                        << (c.attackerBlue ? " blue" : " red") << " action " << c.attackerAction);
        // The victim goes on the side opposite the attacker, since the colour of the attacker
        // decides who wins a tie.
        PB* victim = Make(c.attackerBlue ? red : blue, ParamWith(c.victimBody));
        PB* attacker = Make(c.attackerBlue ? blue : red, ParamWith(c.attackerBody));
        // Must come before the dizzy time is asked for, because the rest of the swing is read from
        // the attacker's current action. The length is given outright, so the action's usual
        // length plays no part; the negative one shows that an overrun swing takes nothing off.
        attacker->StartAction(c.attackerAction, c.attackerLeft);
        EXPECT_NEAR(victim->UnderAttackDizzyTime(attacker), c.expected, 1e-5);
    }
}

TEST_F(PlayerBaseTest, UnderAttackRollDrawsOnceAgainstTheContestedChance) {
    struct Case {
        float victimBody;
        float attackerBody;
        bool attackerBlue;
        double standChance; // p: the victim stays up when the draw is below it
    };
    // When the victim wins by d (10 on a tie) its chance to stay up is 0.7 - 1/(48d): a gap of 50
    // gives 1/2400, and one of 0.01 gives 1/0.48, about 2.08, which drives the result below zero.
    // When the attacker wins, the rows expect the 0.1 floor whatever the gap.
    const Case cases[] = {
        {100.0f, 100.0f, true, 0.1},                // attacker wins the tie: the floor
        {100.0f, 100.0f, false, 0.7 - 1.0 / 480.0}, // victim wins the tie
        {150.0f, 100.0f, true, 0.7 - 1.0 / 2400.0},
        {100.01f, 100.0f, true, 0.1}, // 0.7 - 1/0.48 is negative: raised to the floor
        {100.0f, 300.0f, false, 0.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "victim " << c.victimBody << " attacker " << c.attackerBody);
        PB* victim = Make(c.attackerBlue ? red : blue, ParamWith(c.victimBody));
        PB* attacker = Make(c.attackerBlue ? blue : red, ParamWith(c.attackerBody));
        int down = 0;
        for (int i = 0; i < 300; ++i) {
            // Both the copy and the peek have to be taken before the roll. Afterwards the stream
            // has moved on, and the peek would show the draw of the next round.
            const Random48 before = world.rng;
            const double r = PeekDraw(world.rng);
            const bool knocked = victim->RollUnderAttack(attacker);
            ASSERT_TRUE(OneDrawSince(before, world.rng));
            // A draw equal to the chance knocks the victim down, so the comparison has to be >=
            // and not >.
            ASSERT_EQ(knocked, r >= c.standChance) << "draw " << r;
            down += knocked;
        }
        // Guards against a roll that never knocks anyone down. Even at the highest chance to stay
        // up, just under 0.7, about 90 of the 300 draws should fell the victim.
        EXPECT_GT(down, 0);
    }
}

TEST_F(PlayerBaseTest, OtherRollsDrawOnceAndCompareWithTheirChance) {
    PB* shooter = Make(red, ParamWith(100.0f, 315.0f, 1500.0f));
    PB* keeper = Make(blue, ParamWith(100.0f, 115.0f), 1, PB::role_goal_keeper);
    PB* mate = Make(red, ParamWith(100.0f, 115.0f));
    const PlayerParam& sp = shooter->Param();
    // The pass and shot chances scale with the ball's speed, so it is set on the physics body
    // before any roll. The components 3 and 4 make a speed of exactly 5.
    ball->GroundBody()->SetLinearVelocity(b2Vec2(3.0f, 4.0f)); // 5 m/s

    for (int i = 0; i < 100; ++i) {
        Random48 before = world.rng;
        double r = PeekDraw(world.rng);
        ASSERT_EQ(shooter->RollDodge(), r < sp.dodge_chance);
        ASSERT_TRUE(OneDrawSince(before, world.rng));

        before = world.rng;
        r = PeekDraw(world.rng);
        ASSERT_EQ(shooter->RollShootFireBall(), r < sp.fire_shot_chance);
        ASSERT_TRUE(OneDrawSince(before, world.rng));

        before = world.rng;
        r = PeekDraw(world.rng);
        // The speed ratio works out at 1 here, which leaves the plain pass chance as the
        // threshold.
        ASSERT_EQ(shooter->RollSuccessPassBall(), r < 5.0 / 5.0 * sp.pass_success_chance);
        ASSERT_TRUE(OneDrawSince(before, world.rng));

        // Shoot 315 against 115: k = 0.9 - 16/1000; ratio = 5 / ShootForce.
        const double p = (0.9 - 16.0 / 1000.0) * (5.0 / sp.shoot_scale);
        // The 1000 is five times the shoot gap of 315 - 115 = 200, which makes k 0.884. The same
        // rule turns a tie's gap of 10 into 0.9 - 16/50 = 0.58, the figure used in the next case.
        before = world.rng;
        r = PeekDraw(world.rng);
        ASSERT_EQ(shooter->RollSuccessShootBall(keeper), r < p);
        ASSERT_TRUE(OneDrawSince(before, world.rng));
    }

    // No contest at all: no draw.
    const Random48 before = world.rng;
    // With nobody to beat the shot succeeds, and against a team-mate it fails. It is the side that
    // matters, not the role: in the next case a field player of the other team does contest the
    // shot and costs a draw.
    EXPECT_TRUE(shooter->RollSuccessShootBall(nullptr));
    EXPECT_FALSE(shooter->RollSuccessShootBall(mate));
    EXPECT_EQ(before.State(), world.rng.State());
}

TEST_F(PlayerBaseTest, ShotContestTieGoesToTheBlueSideAndIsClampedAfterTheRatio) {
    PB* redShooter = Make(red, ParamWith(100.0f, 100.0f));
    PB* blueShooter = Make(blue, ParamWith(100.0f, 100.0f));
    // The high speed makes the order of ratio and clamp visible. Were the 0.1 floor applied before
    // the ratio, the red chance would be scaled above 0.1; were the 0.9 ceiling applied first,
    // 0.58 would pass under it and then grow beyond it.
    ball->GroundBody()->SetLinearVelocity(b2Vec2(50.0f, 0.0f)); // far faster than any shot
    // Red shooter against the blue keeper: the keeper gets the 10, k < 0, p is the 0.1 floor.
    // Blue shooter against the red keeper: the shooter gets the 10, k = 0.58, times a ratio > 1.
    int redScores = 0, blueScores = 0;
    for (int i = 0; i < 400; ++i) {
        double r = PeekDraw(world.rng);
        const bool redWins = redShooter->RollSuccessShootBall(blueShooter);
        ASSERT_EQ(redWins, r < 0.1);
        redScores += redWins;
        // Peeked afresh, because the red roll has just used up the previous draw.
        r = PeekDraw(world.rng);
        const bool blueWins = blueShooter->RollSuccessShootBall(redShooter);
        ASSERT_EQ(blueWins, r < 0.9);
        blueScores += blueWins;
    }
    EXPECT_LT(redScores, blueScores);
}

TEST_F(PlayerBaseTest, NullAttackerNeitherDrawsNorKnocksDown) {
    PB* p = Make(red);
    const Random48 before = world.rng;
    EXPECT_FALSE(p->RollUnderAttack(nullptr));
    EXPECT_EQ(before.State(), world.rng.State());
    // Without an attacker there is no contest to work out, so the time is the knock-down parameter
    // as it stands.
    EXPECT_FLOAT_EQ(p->UnderAttackDizzyTime(nullptr), Prm().knock_down_time);
}

TEST_F(PlayerBaseTest, BuffsNeverShortenAndRunDownOnlyInUpdate) {
    PB* p = Make(red);
    EXPECT_FALSE(p->HasBuffer(PB::buff_shield));
    // Asking for a buff that was never granted reads as zero time.
    EXPECT_EQ(p->BufferTime(PB::buff_shield), 0.0f);

    // A grant keeps the longer of the time left and the time offered: 2 against a remaining 5
    // changes nothing, while 6 replaces it.
    p->SetBuffer(PB::buff_shield, 5.0f);
    p->SetBuffer(PB::buff_shield, 2.0f);
    EXPECT_FLOAT_EQ(p->BufferTime(PB::buff_shield), 5.0f);
    p->SetBuffer(PB::buff_shield, 6.0f);
    EXPECT_FLOAT_EQ(p->BufferTime(PB::buff_shield), 6.0f);

    p->SetRunFastOn();
    p->SetBuffer(PB::buff_frozen, 0.5f);
    // One update runs all three buffs down together: the shield from 6 to 5.5, the fast run from 3
    // to 2.5 and the freeze from 0.5 to 0. The next one, of 3 seconds, leaves the shield 2.5 and
    // takes the fast run to -0.5.
    p->Update(0.5f);
    EXPECT_FALSE(p->HasBuffer(PB::buff_frozen)); // exactly 0 left is over
    EXPECT_TRUE(p->HasBuffer(PB::buff_run_fast));
    EXPECT_FLOAT_EQ(p->BufferTime(PB::buff_run_fast), 2.5f);
    p->Update(3.0f);
    EXPECT_FALSE(p->HasBuffer(PB::buff_run_fast)); // run down below 0
    EXPECT_TRUE(p->HasBuffer(PB::buff_shield));
    // A spent buff keeps its entry and stops counting; a new grant starts it again.
    const float spent = p->BufferTime(PB::buff_run_fast);
    p->Update(1.0f);
    EXPECT_EQ(p->BufferTime(PB::buff_run_fast), spent);
    // The entry stands at -0.5, so even a short grant is the longer one and takes over.
    p->SetBuffer(PB::buff_run_fast, 1.0f);
    EXPECT_TRUE(p->HasBuffer(PB::buff_run_fast));
    // Shield, frozen and fast run: the spent freeze is still counted, so the size of the map says
    // nothing about which buffs are active.
    EXPECT_EQ(p->Buffers().size(), 3u);
}

TEST_F(PlayerBaseTest, ActionsTakeTheirLengthAndSoundAndRecordThePreviousOne) {
    RecordingSound sound;
    pitch->SetSoundSink(&sound);
    struct Case {
        PB::player_action action;
        const char* body;
        float seconds;
        int sound; // -1: silent
    };
    // The attack is the action whose length and sound depend on the body id: 02, 03 and 04 have
    // their own rows, while 01 and 05 share the 0.5 second one. A zero length means the action
    // counts as done at once. The last row passes a bare number and expects no length and no
    // sound.
    const Case cases[] = {
        {PB::action_none, "01", 0.0f, -1},
        {PB::action_stand, "01", 0.0f, -1},
        {PB::action_save, "01", 0.7f, sound_intercept},
        {PB::action_save_missed, "01", 1.0f, -1},
        {PB::action_run, "01", 0.0f, -1},
        {PB::action_dodge, "01", 0.5f, sound_dodge},
        {PB::action_pass, "01", 0.6f, sound_kick},
        {PB::action_run_alt, "01", 0.0f, -1},
        {PB::action_shoot, "01", 1.1f, sound_shoot},
        {PB::action_attack, "02", 1.3f, sound_attack01},
        {PB::action_attack, "03", 0.9f, sound_attack03},
        {PB::action_attack, "04", 0.9f, sound_attack03},
        {PB::action_attack, "05", 0.5f, sound_attack01},
        {PB::action_attack, "01", 0.5f, sound_attack01},
        {PB::action_fly_attack, "01", 1.1f, sound_attack02},
        {PB::action_skill_kick, "01", 0.5f, sound_kick},
        {PB::action_avoid_attack, "01", 0.0f, -1},
        {PB::action_knocked_down, "01", 2.0f, sound_underattack01_01},
        {PB::action_hit_a, "01", 1.6f, sound_underattack01_02},
        {PB::action_hit_b, "01", 1.6f, -1},
        {PB::action_struck_by_lightning, "01", 2.9f, -1},
        {PB::action_frozen, "01", 5.0f, -1},
        {PB::action_blown_away, "01", 1.6f, -1},
        {static_cast<PB::player_action>(19), "01", 0.0f, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "action " << c.action << " body " << c.body);
        PB* p = Make(red, ParamWith(100.0f, 100.0f, 100.0f, c.body));
        // Gives each row the same previous action to find. The sound list is cleared after it, so
        // that only the action under test can fill it.
        p->StartAction(PB::action_run, 0.0f);
        sound.played.clear();
        p->StartAction(c.action);
        EXPECT_EQ(p->CurrentAction(), c.action);
        EXPECT_EQ(p->PreviousAction(), PB::action_run);
        EXPECT_FLOAT_EQ(p->getActionReleaseTime(), c.seconds);
        EXPECT_EQ(p->isActionDone(), c.seconds == 0.0f);
        if (c.sound < 0) {
            EXPECT_TRUE(sound.played.empty());
        } else {
            ASSERT_EQ(sound.played.size(), 1u);
            EXPECT_EQ(sound.played[0], c.sound);
        }
    }
    // The attack handlers give the sidestep its own length; running down never reports below 0.
    PB* p = Make(red);
    p->StartAction(PB::action_avoid_attack, 0.1f);
    EXPECT_FALSE(p->isActionDone());
    // The update overshoots the 0.1 second action by 0.15, yet the time left reads exactly 0. This
    // differs from a buff, whose time may go negative.
    p->Update(0.25f);
    EXPECT_TRUE(p->isActionDone());
    EXPECT_EQ(p->getActionReleaseTime(), 0.0f);
    // The recorder dies with this function while the pitch lives on until the fixture is gone, so
    // the pointer must be taken back.
    pitch->SetSoundSink(nullptr);
}

TEST_F(PlayerBaseTest, KickingRangeGrowsBackOverTheFirstInstantAfterTheOpponentsRelease) {
    PB* me = Make(red);
    PB* holder = Make(blue);
    const Vector2 at(1000.0f, 400.0f);
    Put(me, at);
    Put(holder, at + Vector2(300.0f, 0.0f));
    // Moves the ball and asks at once, without an update in between, so the time since the release
    // stays as the case left it.
    auto ballAt = [&](float dx) {
        ball->PlaceAtPosition(at + Vector2(dx, 0.0f));
        return me->BallWithinKickingRange();
    };

    // Two things together shrink the reach: the other side has a controlling player, and the ball
    // was released moments ago. The holder has to take the ball first, so that letting it go is a
    // real release that restarts the clock.
    blue->SetControllingPlayer(holder);
    ball->SetDribblingPlayer(holder);
    ball->SetDribblingPlayer(nullptr); // released: the free-ball time starts at 0
    ASSERT_EQ(ball->DribbleTime(), 0.0f);
    EXPECT_FALSE(ballAt(1.0f));
    EXPECT_FALSE(ballAt(0.01f));

    // The reach grows evenly from 0 to 59 units over 0.15 seconds, so 0.075 gives 59 / 2 = 29.5.
    // The second step completes it, and a ball at exactly 59 is still out of reach.
    ball->Update(0.075f); // halfway: a quarter of the squared range, 29.5 units
    EXPECT_TRUE(ballAt(29.0f));
    EXPECT_FALSE(ballAt(30.0f));

    ball->Update(0.075f);
    EXPECT_TRUE(ballAt(58.9f));
    EXPECT_FALSE(ballAt(59.0f));

    // The user's footballer reaches 69 units.
    PlayerBase* controlled = pitch->ControlledPlayer();
    // The longer reach goes with being the pitch's controlled player, not with the footballer
    // itself, so the former one is put back before the 59 unit checks go on.
    pitch->SetControlledPlayer(me);
    EXPECT_TRUE(ballAt(68.9f));
    EXPECT_FALSE(ballAt(69.0f));
    pitch->SetControlledPlayer(controlled);

    // The same release with nobody of the other side in control: full range at once.
    blue->ClearControllingPlayer();
    ball->SetDribblingPlayer(holder);
    ball->SetDribblingPlayer(nullptr);
    EXPECT_TRUE(ballAt(58.9f));

    // A ball the opponents still hold counts as just released.
    blue->SetControllingPlayer(holder);
    ball->SetDribblingPlayer(holder);
    // Half a second in the opponent's hold is not free time and earns no reach, although it is far
    // longer than the 0.15 seconds a released ball needs.
    ball->Update(0.5f);
    EXPECT_FALSE(ballAt(10.0f));
}

TEST_F(PlayerBaseTest, HesitationGrowsWhileNearTheAnchorAndResetsBeyond260) {
    PB* p = Make(red);
    const Vector2 start = p->Pos();
    for (int i = 0; i < 50; ++i)
        p->Update(1.0f);
    EXPECT_FLOAT_EQ(p->HesitationTime(), 50.0f);

    Put(p, start + Vector2(200.0f, 0.0f));
    p->Update(1.0f);
    EXPECT_FLOAT_EQ(p->HesitationTime(), 51.0f);
    // Distance is taken from the anchor and not from the last position: this spot is about 328
    // units from the previous one, but 260 from the anchor. Moves within the limit therefore leave
    // the anchor where it was.
    Put(p, start + Vector2(0.0f, 260.0f)); // exactly 260 is still near
    p->Update(1.0f);
    EXPECT_FLOAT_EQ(p->HesitationTime(), 52.0f);

    // One unit too far: the time drops to 0, without counting this update's second, and the anchor
    // jumps here. The next spot at 461 is 200 from it, though far beyond 260 from the old one.
    Put(p, start + Vector2(261.0f, 0.0f));
    p->Update(1.0f);
    EXPECT_EQ(p->HesitationTime(), 0.0f);
    // The anchor moved with it: 200 units further on is near the new anchor.
    Put(p, start + Vector2(461.0f, 0.0f));
    p->Update(0.5f);
    EXPECT_FLOAT_EQ(p->HesitationTime(), 0.5f);
}

TEST_F(PlayerBaseTest, RangeQueries) {
    PB* me = Make(red);
    PB* opp = Make(blue);
    PB* oppKeeper = Make(blue, ParamWith(100.0f), 1, PB::role_goal_keeper);
    const Vector2 at(1200.0f, 400.0f);
    Put(me, at);
    // The keeper stands nearer than the field player and is still refused, which shows that its
    // role rules it out and not the distance.
    Put(oppKeeper, at + Vector2(50.0f, 0.0f));
    Put(opp, at + Vector2(99.0f, 0.0f));

    EXPECT_FALSE(me->PlayerWithinAttackingRange(nullptr));
    EXPECT_FALSE(me->PlayerWithinAttackingRange(oppKeeper));
    EXPECT_TRUE(me->PlayerWithinAttackingRange(opp));
    Put(opp, at + Vector2(0.0f, 100.0f));
    EXPECT_FALSE(me->PlayerWithinAttackingRange(opp));

    // The carrier is a target only after holding the ball for a second.
    Put(opp, at + Vector2(60.0f, 0.0f));
    ball->SetDribblingPlayer(opp);
    ball->Update(0.99f);
    EXPECT_FALSE(me->BallControllerWithinAttackingRange());
    ball->Update(0.02f);
    EXPECT_TRUE(me->BallControllerWithinAttackingRange());
    ball->SetDribblingPlayer(nullptr);
    EXPECT_FALSE(me->BallControllerWithinAttackingRange());

    ball->PlaceAtPosition(at + Vector2(58.9f, 0.0f));
    EXPECT_TRUE(me->BallWithinKeeperRange());
    ball->PlaceAtPosition(at + Vector2(59.0f, 0.0f));
    EXPECT_FALSE(me->BallWithinKeeperRange());
    EXPECT_TRUE(me->BallWithinReceivingRange());
    ball->PlaceAtPosition(at + Vector2(100.0f, 0.0f));
    EXPECT_FALSE(me->BallWithinReceivingRange());

    // arrive sets the target that AtTarget measures against. The footballer itself does not move,
    // since no update runs between the two calls.
    me->arrive(at + Vector2(17.9f, 0.0f));
    EXPECT_TRUE(me->AtTarget());
    me->arrive(at + Vector2(0.0f, 18.0f));
    EXPECT_FALSE(me->AtTarget());
}

TEST_F(PlayerBaseTest, HomeRegionIsTheWholeCellForKeepersAndItsInnerHalfForFieldPlayers) {
    PB* field = Make(red, ParamWith(100.0f), 10);
    PB* keeper = Make(red, ParamWith(100.0f), 10, PB::role_goal_keeper);
    const Region* r = pitch->GetRegionFromIndex(10);
    // Quarter sizes measured from the centre mark out the inner half. One unit more leaves it but
    // stays inside the cell, whose edge is two quarters away, so such a spot tells the two roles
    // apart.
    const float qx = static_cast<float>(r->Width() / 4), qy = static_cast<float>(r->Height() / 4);
    const Vector2 c = r->Center();
    struct Case {
        Vector2 at;
        bool keeperIn;
        bool fieldIn;
    };
    const Case cases[] = {
        {c, true, true},
        {c + Vector2(qx + 1.0f, 0.0f), true, false},
        {c + Vector2(0.0f, -(qy + 1.0f)), true, false},
        {Vector2(static_cast<float>(r->Left()), c.y), false, false}, // the edge is outside
        {Vector2(static_cast<float>(r->Right()) + 1.0f, c.y), false, false},
    };
    for (const Case& k : cases) {
        Put(field, k.at);
        Put(keeper, k.at);
        EXPECT_EQ(keeper->InHomeRegion(), k.keeperIn) << k.at.x << "," << k.at.y;
        EXPECT_EQ(field->InHomeRegion(), k.fieldIn) << k.at.x << "," << k.at.y;
    }
}

TEST_F(PlayerBaseTest, PitchThirdIsSeenFromTheOwnSide) {
    PB* r = Make(red);
    PB* b = Make(blue);
    const float w = static_cast<float>(pitch->cxClient());
    struct Case {
        float x;
        int red;
        int blue;
    };
    // 1 stands for the own end third, 2 for the middle and 0 for the far end. Red counts from the
    // left and blue from the right, so their end values mirror each other. Both dividing lines
    // belong to the middle.
    const Case cases[] = {{10.0f, 1, 0},        {w / 3.0f - 1.0f, 1, 0},     {w / 3.0f, 2, 2}, {w / 2.0f, 2, 2},
                          {w - w / 3.0f, 2, 2}, {w - w / 3.0f + 1.0f, 0, 1}, {w - 10.0f, 0, 1}};
    for (const Case& c : cases) {
        Put(r, Vector2(c.x, 400.0f));
        Put(b, Vector2(c.x, 400.0f));
        EXPECT_EQ(r->getPitchPos(), c.red) << c.x;
        EXPECT_EQ(b->getPitchPos(), c.blue) << c.x;
    }
}

TEST(PlayerBaseTeam, ClosestAIMemberSkipsKeepersAndTheUsersFootballerAndKeepsTheFirstOnTies) {
    TestWorld world(3);
    SoccerPitch& pitch = world.Build();
    SoccerTeam* red = pitch.RedTeam();
    PlayerBase* keeper = nullptr;
    std::vector<PlayerBase*> ai;
    for (PlayerBase* p : red->Members()) {
        if (p->IsGoalKeeper())
            keeper = p;
        else if (p != pitch.ControlledPlayer())
            ai.push_back(p);
    }
    ASSERT_NE(keeper, nullptr);
    ASSERT_NE(pitch.ControlledPlayer(), nullptr);
    ASSERT_EQ(ai.size(), 2u);
    const Vector2 k(300.0f, 450.0f);
    keeper->SetPos(k);
    // Far nearer to the keeper than the AI players, so it would be chosen if the user's footballer
    // were not skipped.
    pitch.ControlledPlayer()->SetPos(k + Vector2(5.0f, 0.0f));
    ai[0]->SetPos(k + Vector2(0.0f, 300.0f));
    ai[1]->SetPos(k + Vector2(0.0f, -300.0f));
    // Both AI players are 300 units away, so the earlier one in the team's member list is kept.
    // One unit less is enough to change the choice.
    EXPECT_EQ(keeper->ClosestAIMemberPlayer(), ai[0]);
    ai[1]->SetPos(k + Vector2(0.0f, -299.0f));
    EXPECT_EQ(keeper->ClosestAIMemberPlayer(), ai[1]);
    // A field player never picks itself.
    EXPECT_EQ(ai[1]->ClosestAIMemberPlayer(), ai[0]);

    TestWorld alone(3);
    alone.game.red_field_players = 1; // the one field player is the user's
    SoccerPitch& p2 = alone.Build();
    ASSERT_EQ(p2.RedTeam()->Members().size(), 2u);
    int keepers = 0;
    for (PlayerBase* p : p2.RedTeam()->Members()) {
        if (!p->IsGoalKeeper())
            continue;
        // Counted because the check sits behind a `continue`: in a team without a keeper the loop
        // would pass having checked nothing.
        ++keepers;
        EXPECT_EQ(p->ClosestAIMemberPlayer(), nullptr);
    }
    EXPECT_EQ(keepers, 1);
}

TEST(PlayerBaseTeam, ThreatComesFromAnyOpponentWithin108) {
    TestWorld world(4);
    SoccerPitch& pitch = world.Build();
    PlayerBase* me = pitch.RedTeam()->Members().back();
    std::vector<PlayerBase*> opponents = pitch.BlueTeam()->Members();
    // The front member has to be the keeper, so that the first and last members tried below cover
    // a keeper as well as another opponent.
    ASSERT_TRUE(opponents.front()->IsGoalKeeper());
    float x = 200.0f;
    for (PlayerBase* o : opponents) {
        // Parked along y = 60, at least 540 units from the spot at y = 600, so each opponent
        // brought over later is the sole possible threat.
        o->SetPos(Vector2(x, 60.0f));
        x += 300.0f;
    }
    const Vector2 at(1500.0f, 600.0f);
    me->SetPos(at);
    EXPECT_FALSE(me->isThreatened());
    for (PlayerBase* o : {opponents.front(), opponents.back()}) {
        const Vector2 parked = o->Pos();
        o->SetPos(at + Vector2(0.0f, 108.0f));
        EXPECT_FALSE(me->isThreatened());
        o->SetPos(at + Vector2(-107.9f, 0.0f));
        EXPECT_TRUE(me->isThreatened()) << (o->IsGoalKeeper() ? "keeper" : "field player");
        // Sent back before the next one is tried, and also so that the team-mate check at the end
        // runs with no opponent near.
        o->SetPos(parked);
    }
    // Team-mates never threaten.
    for (PlayerBase* m : pitch.RedTeam()->Members()) {
        if (m != me)
            m->SetPos(at + Vector2(5.0f, 0.0f));
    }
    EXPECT_FALSE(me->isThreatened());
}

TEST(PlayerBaseTeam, ClosestOnPitchNeedsTheTeamsClosestAndAStrictlySmallerDistance) {
    TestWorld world(5);
    SoccerPitch& pitch = world.Build();
    // Each team remembers its closest player from the last calculation, so this has to run again
    // whenever the ball has been moved by hand.
    auto recount = [&] {
        pitch.RedTeam()->CalculateClosestPlayerToBall();
        pitch.BlueTeam()->CalculateClosestPlayerToBall();
    };
    // At kick-off the nearest footballers of both sides stand equally far from the centre spot.
    recount();
    PlayerBase* r = pitch.RedTeam()->PlayerClosestToBall();
    PlayerBase* b = pitch.BlueTeam()->PlayerClosestToBall();
    ASSERT_NE(r, nullptr);
    ASSERT_NE(b, nullptr);
    // The tie is what the next checks rest on: with equal distances neither side's player is
    // strictly nearer, so neither counts as closest on the pitch.
    ASSERT_EQ(r->DistSqToBall(), b->DistSqToBall());
    EXPECT_TRUE(r->isClosestTeamMemberToBall());
    EXPECT_FALSE(r->isClosestPlayerOnPitchToBall());
    EXPECT_FALSE(b->isClosestPlayerOnPitchToBall());

    // Ten units to the left break the tie in red's favour, yet are too few to make another red
    // player the team's closest, as the assertion after the recount confirms.
    pitch.Ball()->PlaceAtPosition(pitch.Ball()->Pos() + Vector2(-10.0f, 0.0f));
    recount();
    ASSERT_EQ(pitch.RedTeam()->PlayerClosestToBall(), r);
    EXPECT_TRUE(r->isClosestPlayerOnPitchToBall());
    EXPECT_FALSE(b->isClosestPlayerOnPitchToBall());
    for (PlayerBase* p : pitch.RedTeam()->Members())
        if (p != r) {
            // Being on the nearer side is not enough: the other red members fail because they are
            // not their own team's closest.
            EXPECT_FALSE(p->isClosestPlayerOnPitchToBall());
        }
}

} // namespace
