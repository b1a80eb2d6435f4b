#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "harness/ItemWorld.h"
#include "players/FieldPlayer.h"
#include "world/PitchStates.h"
#include "world/items/PitchItemGunmu.h"
#include "world/items/PitchItemSandian.h"
#include "world/items/PitchItemShuriken.h"
#include "world/items/PitchItemYanjiang.h"

namespace {

using PB = PlayerBase;
constexpr float kDt = SoccerPitch::kTickSeconds;
constexpr int kRed = SoccerTeam::team_red;
constexpr int kBlue = SoccerTeam::team_blue;

// What a view was told, with the tick it was told in.
struct Event {
    std::string what;
    int arg;
    int tick;
};
struct Recorder {
    std::vector<Event> events;
    int tick = 0;
    void Add(const char* what, int arg = 0) { events.push_back({what, arg, tick}); }
    std::vector<Event> Of(const std::string& what, int arg = -1) const {
        std::vector<Event> out;
        for (const Event& e : events)
            if (e.what == what && (arg < 0 || e.arg == arg))
                out.push_back(e);
        return out;
    }
    // Seconds between two ticks.
    static float Seconds(int from, int to) { return static_cast<float>(to - from) * kDt; }
};

struct GunmuView : PitchItemGunmuDelegate, Recorder {
    void onSpawn(int i) override { Add("spawn", i); }
    void onDestroy(int i) override { Add("destroy", i); }
    void onMove(int i) override { Add("move", i); }
};
struct SandianView : PitchItemSandianDelegate, Recorder {
    float warmUp = -1.0f;
    void onSpawn(float w) override {
        warmUp = w;
        Add("spawn");
    }
    void onDestroy() override { Add("destroy"); }
    void onMove() override { Add("move"); }
    void onStartHitting() override { Add("start"); }
    void onStopHitting() override { Add("stop"); }
};
struct ShurikenView : PitchItemShurikenDelegate, Recorder {
    void onSpawn() override { Add("spawn"); }
    void onDestroy() override { Add("destroy"); }
    void onMove() override { Add("move"); }
};
struct YanjiangView : PitchItemYanjiangDelegate, Recorder {
    void onActived() override { Add("erupt"); }
    void onSpawn() override { Add("spawn"); }
    void onDestroy() override { Add("destroy"); }
};

ItemWorld Empty(const std::function<void(GameParam&)>& setup, long seed = 11) {
    return ItemWorld(
        [&](GameParam& g) {
            g.red_keeper = g.blue_keeper = false;
            g.red_field_players = g.blue_field_players = 0;
            setup(g);
        },
        seed);
}

// ---- rolling logs ----

TEST(Gunmu, TwoLogsNeverShareALane) {
    ItemWorld iw([](GameParam& g) { g.pitch.item_gunmu = true; });
    PitchItemGunmu* logs = iw.pitch->Gunmu();
    ASSERT_NE(logs, nullptr);
    const float unit = 873.0f / 4.0f; // the lanes follow the height the parameters were built with
    std::set<std::pair<int, int>> pairs;
    for (int n = 0; n < 300; ++n) {
        // The draws, read ahead: direction, lane of log 0 out of four, of log 1 out of the three
        // left (the drawn slot takes the last lane), then the next wait.
        Random48 copy = iw.w.rng;
        const bool right = copy.RandInt(2) == 0;
        int lanes[4] = {0, 1, 2, 3};
        const int k0 = copy.RandInt(4);
        const int lane0 = lanes[k0];
        lanes[k0] = lanes[3];
        const int lane1 = lanes[copy.RandInt(3)];
        const float wait = static_cast<float>(60.0 + (2.0 * copy.RandFloat() - 1.0) * 10.0);

        logs->Spawn();
        ASSERT_EQ(logs->IsRollingRight(), right);
        ASSERT_EQ(logs->LaneOf(0), lane0);
        ASSERT_EQ(logs->LaneOf(1), lane1);
        ASSERT_NE(lane0, lane1);
        EXPECT_FLOAT_EQ(logs->RespawnCountdown(), wait);
        EXPECT_GE(wait, 50.0f);
        EXPECT_LT(wait, 70.0f);
        for (int i = 0; i < 2; ++i) {
            const PitchItemGunmu::Log& log = logs->GetLog(i);
            const int lane = i == 0 ? lane0 : lane1;
            EXPECT_TRUE(log.active);
            EXPECT_FLOAT_EQ(log.startDelay, i * 100.0f * 4.0f / 300.0f);
            EXPECT_FLOAT_EQ(log.position.y, lane * unit + unit / 2.0f - 72.5f);
            EXPECT_EQ(log.target.y, log.position.y);
            EXPECT_EQ(log.position.x, right ? 0.0f : 3420.0f);
            EXPECT_EQ(log.target.x, right ? 3420.0f : 0.0f);
        }
        pairs.emplace(lane0, lane1);
    }
    EXPECT_EQ(pairs.size(), 12u); // every ordered pair of different lanes turns up
}

// From construction: the first wait, log 0 enters, log 1 enters 1.33 s later, each rolls across
// the pitch at 300 units/s and is destroyed at the far end; then the next wait, which runs only
// once both logs are gone. Told to a view, or to nobody, the world is the same.
TEST(Gunmu, TheSecondLogStartsLaterAndBothRollAcross) {
    struct Run {
        std::vector<Vector2> positions;
        uint64_t rng;
    };
    auto run = [](GunmuView* view) {
        ItemWorld iw([](GameParam& g) { g.pitch.item_gunmu = true; });
        PitchItemGunmu* logs = iw.pitch->Gunmu();
        logs->SetDelegate(view);
        const float firstWait = logs->RespawnCountdown();
        Run r;
        int spawnTick = -1;
        for (int t = 0; t < 60 * 150; ++t) {
            if (view)
                view->tick = t;
            const bool before = logs->AnyLogActive();
            logs->update(kDt);
            if (!before && logs->AnyLogActive() && spawnTick < 0) {
                spawnTick = t;
                EXPECT_NEAR(t * kDt, firstWait, 2 * kDt);
            }
            r.positions.push_back(logs->LogPosition(0));
            r.positions.push_back(logs->LogPosition(1));
        }
        r.rng = iw.w.rng.State();
        return r;
    };
    GunmuView view;
    const Run told = run(&view);
    const Run untold = run(nullptr);
    EXPECT_EQ(told.positions, untold.positions);
    EXPECT_EQ(told.rng, untold.rng);

    const auto s0 = view.Of("spawn", 0), s1 = view.Of("spawn", 1);
    const auto d0 = view.Of("destroy", 0), d1 = view.Of("destroy", 1);
    ASSERT_GE(s0.size(), 2u);
    ASSERT_GE(s1.size(), 2u);
    ASSERT_GE(d0.size(), 1u);
    ASSERT_GE(d1.size(), 1u);
    EXPECT_NEAR(Recorder::Seconds(s0[0].tick, s1[0].tick), 4.0f / 3.0f, 2 * kDt);
    EXPECT_NEAR(Recorder::Seconds(s0[0].tick, d0[0].tick), 3420.0f / 300.0f, 2 * kDt);
    EXPECT_NEAR(Recorder::Seconds(s1[0].tick, d1[0].tick), 3420.0f / 300.0f, 2 * kDt);
    // A log is moved on every tick from its entry to its end, never before it enters.
    int moves0 = 0;
    for (const Event& e : view.Of("move", 0))
        if (e.tick >= s0[0].tick && e.tick <= d0[0].tick)
            ++moves0;
    EXPECT_EQ(moves0, d0[0].tick - s0[0].tick + 1);
    for (const Event& e : view.Of("move", 1))
        if (e.tick < s1[0].tick)
            ADD_FAILURE() << "log 1 moved at tick " << e.tick << " before entering";
    // The next pair comes 50 to 70 s after the last log is gone.
    const float gap = Recorder::Seconds(d1[0].tick, s0[1].tick);
    EXPECT_GE(gap, 50.0f - kDt);
    EXPECT_LT(gap, 70.0f + kDt);
}

// A footballer in a log's path gets the knock-down on every tick the log covers him, but the
// hit action is not restarted and the hit counts once; a shielded one is never hit, and nobody
// is while the match is not running.
TEST(Gunmu, APlayerInThePathIsHitOnceNotOnEveryTick) {
    for (bool running : {true, false}) {
        SCOPED_TRACE(running ? "running" : "not running");
        ItemWorld iw([](GameParam& g) { g.pitch.item_gunmu = true; });
        if (!running)
            iw.pitch->SetGameOff();
        PitchItemGunmu* logs = iw.pitch->Gunmu();
        logs->Spawn();
        PlayerBase* victim = iw.Blue(0);
        PlayerBase* shielded = iw.Red(0);
        const Vector2 size = logs->LogSize();
        Put(victim, Vector2(1710.0f, logs->GetLog(0).position.y + size.y / 2.0f));
        Put(shielded, Vector2(1710.0f, logs->GetLog(1).position.y + size.y / 2.0f));
        shielded->SetBuffer(PB::buff_shield, 1000.0f);

        int covered = 0;
        while (logs->AnyLogActive()) {
            victim->steeringArriveOn();
            logs->update(kDt);
            const Vector2 at = logs->GetLog(0).position;
            const bool inBox = logs->GetLog(0).active && std::fabs(victim->Pos().x - at.x) <= size.x / 2.0f;
            if (!inBox)
                continue;
            ++covered;
            // The telegram arrives on every covered tick: each one switches the steering off.
            EXPECT_EQ(victim->Steering(), running ? PB::steer_off : PB::steer_arrive);
            if (running) {
                EXPECT_TRUE(victim->CurrentAction() == PB::action_hit_a || victim->CurrentAction() == PB::action_hit_b);
                EXPECT_FALSE(HitAction(victim->PreviousAction()));
            }
        }
        EXPECT_GE(covered, 19);
        EXPECT_LE(covered, 21);
        EXPECT_EQ(shielded->CurrentAction(), PB::action_stand);
        EXPECT_EQ(iw.Stats().hazardHits[kBlue], running ? 1 : 0);
        EXPECT_EQ(iw.Stats().hazardHits[kRed], 0);
        if (!running) {
            EXPECT_EQ(victim->CurrentAction(), PB::action_stand);
        }
    }
}

// ---- shuriken ----

// The walls as the rule reads: one bounce at a time until inside.
void ReferenceBounce(double& v, double& d, double lo, double hi) {
    for (;;) {
        if (v < lo) {
            v = 2 * lo - v;
        } else if (v > hi) {
            v = 2 * hi - v;
        } else {
            return;
        }
        d = -d;
    }
}

TEST(Shuriken, StaysInsideItsBoxForAnyStep) {
    ItemWorld iw = Empty([](GameParam& g) {
        g.pitch.item_shuriken = true;
        g.pitch.shuriken.lifetime = 1e30f;
    });
    PitchItemShuriken* s = iw.pitch->Shuriken();
    s->Spawn();
    const Rect2 box = s->Bounds();
    EXPECT_EQ(box.MinX(), 100.0f);
    EXPECT_EQ(box.MaxX(), 3320.0f);
    EXPECT_EQ(box.MinY(), 100.0f);
    EXPECT_EQ(box.MaxY(), 770.0f);
    const Vector2 d0 = s->Direction();
    for (float dt : {kDt, 0.7f, 13.0f, 100.0f, 100.0f, 3600.0f, 1e7f, 1e12f}) {
        SCOPED_TRACE(dt);
        const Vector2 from = s->Position();
        double x = from.x, y = from.y, dx = s->Direction().x, dy = s->Direction().y;
        const double step = static_cast<double>(dt) * 500.0;
        x += dx * step;
        y += dy * step;
        const bool compare = dt <= 3600.0f;
        if (compare) {
            ReferenceBounce(x, dx, 100.0, 3320.0);
            ReferenceBounce(y, dy, 100.0, 770.0);
        }
        s->update(dt);
        EXPECT_TRUE(box.Contains(s->Position())) << s->Position().x << ", " << s->Position().y;
        EXPECT_EQ(s->PreviousPosition(), from);
        EXPECT_EQ(std::fabs(s->Direction().x), d0.x);
        EXPECT_EQ(std::fabs(s->Direction().y), d0.y);
        if (compare) {
            // The blade moves in floats, the reference in doubles.
            const double tolerance = 0.01 + 1e-6 * step;
            EXPECT_NEAR(s->Position().x, x, tolerance);
            EXPECT_NEAR(s->Position().y, y, tolerance);
            EXPECT_EQ(s->Direction().x > 0.0f, dx > 0.0);
            EXPECT_EQ(s->Direction().y > 0.0f, dy > 0.0);
        }
    }
    // A step that is not a time at all changes nothing, and returns.
    const Vector2 at = s->Position();
    for (float dt : {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(), -1.0f}) {
        s->update(dt);
        EXPECT_EQ(s->Position(), at);
    }
}

// Scans a copy of the generator for the first offset where `fits` holds for the draws that
// follow, so the shuriken can be launched from it.
template <class F> int FindOffset(Random48 g, int look, F fits) {
    std::vector<double> window;
    for (int i = 0; i < look; ++i)
        window.push_back(g.RandFloat());
    for (int offset = 0; offset < 5000000; ++offset) {
        if (fits(window))
            return offset;
        window.erase(window.begin());
        window.push_back(g.RandFloat());
    }
    return -1;
}

TEST(Shuriken, DirectionComponentsAreRedrawnWhileTooSmall) {
    ItemWorld iw = Empty([](GameParam& g) { g.pitch.item_shuriken = true; });
    // x, y, then a first direction draw at or below 0.001 and a usable one after it.
    const int offset = FindOffset(
        iw.w.rng, 5, [](const std::vector<double>& v) { return v[2] <= 0.001 && v[3] > 0.001 && v[4] > 0.001; });
    ASSERT_GE(offset, 0);
    for (int i = 0; i < offset; ++i)
        iw.w.rng.Next();
    Random48 copy = iw.w.rng;
    std::vector<double> draws;
    for (int i = 0; i < 5; ++i)
        draws.push_back(copy.RandFloat());
    ShurikenView view;
    iw.pitch->Shuriken()->SetDelegate(&view);
    iw.pitch->Shuriken()->Spawn();
    EXPECT_EQ(iw.pitch->Shuriken()->Direction(), Vector2(static_cast<float>(draws[3]), static_cast<float>(draws[4])));
    EXPECT_EQ(iw.w.rng.State(), copy.State());
    EXPECT_EQ(view.Of("spawn").size(), 1u);
}

TEST(Shuriken, ANearlyFlatLaunchBouncesOffTheSidesAndDriftsSlowlyInY) {
    ItemWorld iw = Empty([](GameParam& g) {
        g.pitch.item_shuriken = true;
        g.pitch.shuriken.lifetime = 1000.0f;
    });
    // Launched about (0.9, 0.002).
    const int offset = FindOffset(iw.w.rng, 4, [](const std::vector<double>& v) {
        return v[2] > 0.89 && v[2] < 0.91 && v[3] > 0.001 && v[3] < 0.003;
    });
    ASSERT_GE(offset, 0);
    for (int i = 0; i < offset; ++i)
        iw.w.rng.Next();
    PitchItemShuriken* s = iw.pitch->Shuriken();
    ShurikenView view;
    s->SetDelegate(&view);
    s->Spawn();
    ASSERT_NEAR(s->Direction().x, 0.9f, 0.011f);
    ASSERT_LT(s->Direction().y, 0.003f);
    const float y0 = s->Position().y;
    // Side bounces expected: the first at the right wall, then one every box width.
    const double travel = s->Direction().x * 500.0 * 30.0, toWall = 3320.0 - s->Position().x;
    const int expected = travel > toWall ? 1 + static_cast<int>(std::floor((travel - toWall) / 3220.0)) : 0;
    int flips = 0;
    float lastSign = 1.0f;
    for (int t = 0; t < 60 * 30; ++t) {
        s->update(kDt);
        const float sign = s->Direction().x > 0.0f ? 1.0f : -1.0f;
        flips += sign != lastSign;
        lastSign = sign;
        ASSERT_TRUE(s->Bounds().Contains(s->Position()));
    }
    // 30 s at about 450 units/s across a 3220-unit box: four or five side bounces, while y moves
    // only 15 to 45 units.
    EXPECT_GE(expected, 4);
    EXPECT_EQ(flips, expected);
    EXPECT_GT(std::fabs(s->Position().y - y0), 10.0f);
    EXPECT_LT(std::fabs(s->Position().y - y0), 100.0f);
    EXPECT_EQ(view.Of("move").size(), 60u * 30u);
}

TEST(Shuriken, HitsEverybodyUnderIt) {
    ItemWorld iw([](GameParam& g) { g.pitch.item_shuriken = true; });
    PitchItemShuriken* s = iw.pitch->Shuriken();
    s->Spawn();
    PlayerBase* under = iw.Blue(0);
    PlayerBase* keeper = ItemWorld::Keeper(iw.pitch->RedTeam());
    PlayerBase* beside = iw.Red(0);
    const Vector2 c = s->Position();
    Put(under, c + Vector2(60.0f, -60.0f));
    Put(keeper, c + Vector2(-60.0f, 60.0f));
    Put(beside, c + Vector2(0.0f, 130.0f));
    s->update(kDt); // moves under 12 units
    EXPECT_TRUE(HitAction(under->CurrentAction()));
    EXPECT_TRUE(HitAction(keeper->CurrentAction()));
    EXPECT_EQ(beside->CurrentAction(), PB::action_stand);
    EXPECT_EQ(iw.Stats().hazardHits[kBlue], 1);
    EXPECT_EQ(iw.Stats().hazardHits[kRed], 1);
    s->update(kDt);
    EXPECT_EQ(iw.Stats().hazardHits[kBlue], 1);
}

// ---- lava ----

TEST(Lava, EruptsOnItsIntervalWithNobodyInside) {
    ItemWorld iw([](GameParam& g) {
        g.pitch.item_yanjiang = true;
        g.pitch.yanjiang.lifetime = 23.0f;
    });
    PitchItemYanjiang* lava = iw.pitch->Yanjiang();
    EXPECT_FLOAT_EQ(lava->EruptionTimer(), 5.0f);
    YanjiangView view;
    lava->SetDelegate(&view);
    for (int t = 0; t < 60 * 150; ++t) {
        view.tick = t;
        lava->update(kDt);
    }
    const auto spawns = view.Of("spawn"), destroys = view.Of("destroy"), eruptions = view.Of("erupt");
    ASSERT_GE(spawns.size(), 2u);
    ASSERT_GE(destroys.size(), 2u);
    // Every appearance erupts 5, 10, 15 and 20 s after it began, also the second one: the timer
    // starts full at every spawn.
    for (size_t a = 0; a < 2; ++a) {
        std::vector<float> at;
        for (const Event& e : eruptions)
            if (e.tick >= spawns[a].tick && e.tick <= destroys[a].tick)
                at.push_back(Recorder::Seconds(spawns[a].tick, e.tick));
        ASSERT_EQ(at.size(), 4u) << "appearance " << a;
        EXPECT_NEAR(at[0], 5.0f, 2 * kDt);
        for (size_t k = 1; k < 4; ++k)
            EXPECT_NEAR(at[k] - at[k - 1], 5.0f, 2 * kDt);
        EXPECT_NEAR(Recorder::Seconds(spawns[a].tick, destroys[a].tick), 23.0f, 2 * kDt);
    }
    EXPECT_EQ(iw.Stats().hazardHits[kRed] + iw.Stats().hazardHits[kBlue], 0);
}

TEST(Lava, EruptsTwoSecondsAfterSomeoneStepsIn) {
    ItemWorld iw([](GameParam& g) { g.pitch.item_yanjiang = true; });
    PitchItemYanjiang* lava = iw.pitch->Yanjiang();
    YanjiangView view;
    lava->SetDelegate(&view);
    lava->Spawn();
    for (int t = 0; t < 60; ++t)
        lava->update(kDt);
    EXPECT_NEAR(lava->EruptionTimer(), 4.0f, 1e-3);

    const Rect2 pit = lava->PitBox();
    PlayerBase* in = iw.Blue(0);
    PlayerBase* shielded = iw.Red(0);
    PlayerBase* out = iw.Red(1);
    Put(in, lava->Position() + Vector2(20.0f, 10.0f));
    Put(shielded, Vector2(pit.MinX(), pit.MinY()));
    shielded->SetBuffer(PB::buff_shield, 100.0f);
    Put(out, Vector2(pit.MaxX() + 1.0f, pit.MaxY()));
    int ticks = 0;
    while (view.Of("erupt").empty() && ticks < 600) {
        lava->update(kDt);
        ++ticks;
    }
    EXPECT_NEAR(ticks * kDt, 2.0f, 3 * kDt);
    EXPECT_EQ(in->CurrentAction(), PB::action_blown_away);
    EXPECT_EQ(shielded->CurrentAction(), PB::action_stand);
    EXPECT_EQ(out->CurrentAction(), PB::action_stand);
    EXPECT_EQ(iw.Stats().hazardHits[kBlue], 1);
    EXPECT_EQ(iw.Stats().hazardHits[kRed], 0);
    // Still inside: the next one comes 2 s later again.
    EXPECT_FLOAT_EQ(lava->EruptionTimer(), 5.0f);
    lava->update(kDt);
    EXPECT_FLOAT_EQ(lava->EruptionTimer(), 2.0f);
}

// ---- lightning ----

TEST(Lightning, WithNoTargetWandersToRandomPointsOfItsArea) {
    ItemWorld iw = Empty([](GameParam& g) {
        g.pitch.item_sandian = true;
        g.pitch.sandian.lifetime = 1000.0f;
    });
    PitchItemSandian* storm = iw.pitch->Sandian();
    SandianView view;
    storm->SetDelegate(&view);
    const Rect2 area = storm->Area();
    const Vector2 start = iw.NextPointIn(area);
    const Vector2 firstTarget = iw.NextPointIn(area, 2);
    storm->Spawn();
    EXPECT_EQ(storm->Position(), start);
    EXPECT_EQ(storm->TargetPlayer(), nullptr);
    EXPECT_EQ(storm->TargetPoint(), firstTarget);
    EXPECT_EQ(storm->Phase(), PitchItemSandian::phase_warming_up);
    EXPECT_FLOAT_EQ(view.warmUp, 3.0f);

    std::vector<Vector2> targets{firstTarget};
    for (int t = 0; t < 60 * 120; ++t) {
        view.tick = t;
        const Vector2 before = storm->Position();
        const size_t stops = view.Of("stop").size();
        storm->update(kDt);
        // It stands still while warming up and in the tick a strike ends.
        if (t < 179 || view.Of("stop").size() != stops) {
            EXPECT_EQ(storm->Position(), before) << t;
        }
        EXPECT_LE(Vec2DDistance(before, storm->Position()), 100.0f * kDt + 1e-3f);
        ASSERT_TRUE(area.Contains(storm->Position()));
        if (storm->TargetPoint() != targets.back())
            targets.push_back(storm->TargetPoint());
    }
    EXPECT_GE(targets.size(), 4u);
    for (const Vector2& p : targets)
        EXPECT_TRUE(area.Contains(p));
    // Strikes of 2 s after the warm-up, with pauses of 3 s between them.
    const auto starts = view.Of("start"), stops = view.Of("stop");
    ASSERT_GE(starts.size(), 3u);
    ASSERT_GE(stops.size(), 2u);
    EXPECT_NEAR(starts[0].tick * kDt, 3.0f, 2 * kDt);
    EXPECT_NEAR(Recorder::Seconds(starts[0].tick, stops[0].tick), 2.0f, 2 * kDt);
    EXPECT_NEAR(Recorder::Seconds(stops[0].tick, starts[1].tick), 3.0f, 2 * kDt);
    EXPECT_NEAR(Recorder::Seconds(starts[1].tick, stops[1].tick), 2.0f, 2 * kDt);
}

TEST(Lightning, ChasesTheNearestFieldPlayerAndStrikesEverybodyUnderIt) {
    ItemWorld iw([](GameParam& g) { g.pitch.item_sandian = true; });
    PitchItemSandian* storm = iw.pitch->Sandian();
    const Vector2 at = iw.NextPointIn(storm->Area());
    PlayerBase* keeper = ItemWorld::Keeper(iw.pitch->BlueTeam());
    PlayerBase* red = iw.Red(0);
    PlayerBase* blue = iw.Blue(0);
    PlayerBase* shielded = iw.Blue(1);
    // The keeper is nearest but never chased; red and blue tie and red, listed first, wins over
    // blue and over the shielded footballer a little further away.
    Put(keeper, at + Vector2(0.0f, 50.0f));
    Put(red, at + Vector2(200.0f, 0.0f));
    Put(blue, at + Vector2(200.0f, 0.0f));
    Put(shielded, at + Vector2(-220.0f, 0.0f));
    shielded->SetBuffer(PB::buff_shield, 100.0f);
    storm->Spawn();
    ASSERT_EQ(storm->Position(), at);
    EXPECT_EQ(storm->TargetPlayer(), red);

    // Warm-up: still, nobody struck.
    for (int t = 0; t < 179; ++t)
        storm->update(kDt);
    EXPECT_EQ(storm->Position(), at);
    EXPECT_EQ(red->CurrentAction(), PB::action_stand);
    int t = 0;
    while (storm->Phase() != PitchItemSandian::phase_hitting && t++ < 10)
        storm->update(kDt);
    ASSERT_EQ(storm->Phase(), PitchItemSandian::phase_hitting);
    EXPECT_EQ(storm->Position(), at); // the first strike falls where it warmed up
    for (PlayerBase* p : {red, blue, keeper})
        EXPECT_EQ(p->CurrentAction(), PB::action_struck_by_lightning);
    EXPECT_EQ(shielded->CurrentAction(), PB::action_stand);
    EXPECT_EQ(iw.Stats().hazardHits[kRed], 1);
    EXPECT_EQ(iw.Stats().hazardHits[kBlue], 2);
    // Its target was struck: it turns to the nearest field player not reeling from a hit, and
    // the shielded one, also under it, is that one.
    EXPECT_FLOAT_EQ(storm->RetargetCountdown(), 10.0f);
    EXPECT_EQ(storm->TargetPlayer(), shielded);

    // Striking on for the rest of the 2 s restarts the struck actions but counts nothing new.
    for (int k = 0; k < 60; ++k)
        storm->update(kDt);
    EXPECT_EQ(iw.Stats().hazardHits[kRed], 1);
    EXPECT_EQ(iw.Stats().hazardHits[kBlue], 2);
}

// A footballer that leaves the pitch while the storm follows it is forgotten, and the storm goes
// on without touching it.
TEST(Lightning, ForgetsATargetThatLeavesThePitch) {
    ItemWorld iw([](GameParam& g) { g.pitch.item_sandian = true; });
    PitchItemSandian* storm = iw.pitch->Sandian();
    const Vector2 at = iw.NextPointIn(storm->Area());
    FieldPlayer* guest = iw.pitch->RedTeam()->addTutorialPlayer(at + Vector2(10.0f, 0.0f), 8, iw.w.game.red, true);
    ASSERT_NE(guest, nullptr);
    storm->Spawn();
    ASSERT_EQ(storm->TargetPlayer(), guest);
    iw.pitch->RedTeam()->removeTutorialPlayer(guest);
    EXPECT_EQ(storm->TargetPlayer(), nullptr);
    for (int k = 0; k < 60 * 20; ++k)
        storm->update(kDt);
}

// ---- all four, driven by the pitch ----

// Each hazard through a real match, once with a view and once without: the view hears about
// every appearance, and what the world does is the same either way.
TEST(Hazards, RunWithAndWithoutAView) {
    enum Kind { lava, log, storm, blade };
    for (Kind kind : {lava, log, storm, blade}) {
        SCOPED_TRACE(kind);
        struct Outcome {
            uint64_t rng;
            std::vector<Vector2> players;
            int hits[2];
        };
        int spawns = 0, destroys = 0;
        auto run = [&](bool withView) {
            GunmuView gv;
            SandianView sv;
            ShurikenView kv;
            YanjiangView yv;
            ItemWorld iw(
                [&](GameParam& g) {
                    g.pitch.item_yanjiang = kind == lava;
                    g.pitch.item_gunmu = kind == log;
                    g.pitch.item_sandian = kind == storm;
                    g.pitch.item_shuriken = kind == blade;
                },
                31);
            SoccerPitch& pitch = *iw.pitch;
            pitch.SetGameOff();
            StartPitchMatch(pitch);
            if (withView) {
                if (pitch.Yanjiang())
                    pitch.Yanjiang()->SetDelegate(&yv);
                if (pitch.Gunmu())
                    pitch.Gunmu()->SetDelegate(&gv);
                if (pitch.Sandian())
                    pitch.Sandian()->SetDelegate(&sv);
                if (pitch.Shuriken())
                    pitch.Shuriken()->SetDelegate(&kv);
            }
            for (int t = 0; t < 60 * 50; ++t)
                pitch.Tick();
            Outcome o{iw.w.rng.State(), {}, {pitch.Stats().hazardHits[0], pitch.Stats().hazardHits[1]}};
            for (SoccerTeam* team : {pitch.RedTeam(), pitch.BlueTeam()})
                for (PlayerBase* p : team->Members())
                    o.players.push_back(p->Pos());
            if (withView) {
                for (const Recorder* r : {static_cast<const Recorder*>(&gv), static_cast<const Recorder*>(&sv),
                                          static_cast<const Recorder*>(&kv), static_cast<const Recorder*>(&yv)}) {
                    spawns += static_cast<int>(r->Of("spawn").size());
                    destroys += static_cast<int>(r->Of("destroy").size());
                }
            }
            return o;
        };
        const Outcome told = run(true);
        const Outcome untold = run(false);
        EXPECT_EQ(told.rng, untold.rng);
        EXPECT_EQ(told.players, untold.players);
        EXPECT_EQ(told.hits[0], untold.hits[0]);
        EXPECT_EQ(told.hits[1], untold.hits[1]);
        EXPECT_GE(spawns, 1);
        EXPECT_GE(destroys, 1);
        EXPECT_LE(destroys, spawns);
    }
}

} // namespace
