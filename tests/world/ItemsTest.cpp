/*
 * Checks how pitch items spawn, get taken, expire and act on footballers, and how the pitch
 * creates them. The item tests build a fresh world with chosen items switched on and call an
 * item's update directly with hand-picked seconds, so time passes for the item while the
 * footballers stay where Put left them. The usual order is to run the respawn countdown nearly
 * out, ask NextPointIn for the coming spawn point, place footballers around it, and then make the
 * update that crosses zero. Results are read from the item, from the footballers' buffers and
 * actions, and from the pick-up counts in Stats(). Tutorial items skip the drawn point and use
 * fixed spots, and a few tests let the pitch run its own ticks instead.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "harness/ItemWorld.h"
#include "players/FieldPlayer.h"
#include "players/GoalKeeper.h"
#include "players/PlayerBase.h"
#include "simulation/MessageDispatcher.h"
#include "simulation/Telegram.h"
#include "simulation/TutorialSteps.h"
#include "world/PitchStates.h"
#include "world/SoccerTeam.h"
#include "world/items/PitchItemGunmu.h"
#include "world/items/PitchItemSandian.h"
#include "world/items/PitchItemShuriken.h"
#include "world/items/PitchItemYanjiang.h"
#include "world/items/PropsItem.h"

namespace {

using PB = PlayerBase;

// Both constants index the per-side counters in Stats(), such as itemsTaken and hazardHits.
constexpr int kRed = SoccerTeam::team_red;
constexpr int kBlue = SoccerTeam::team_blue;

// One row of the table that the ItemTable tests loop over. The member pointer names the PitchParam
// switch of a single item, so the same test body can turn on a different item for each row through
// g.pitch.*(c.on).
struct ItemCase {
    const char* name;
    bool PitchParam::*on;
    int kind;
    // What the taker (and, for the ice bomb, the footballer of the other side standing on the
    // item) shows afterwards.
    std::function<void(const PlayerBase* taker, const PlayerBase* other)> effect;
};

// The table is a function-local static: it is built on the first call and shared by reference
// afterwards, so the rows and their names outlive each loop that uses them.
const std::vector<ItemCase>& ItemCases() {
    static const std::vector<ItemCase> cases = {
        {"fly shoes", &PitchParam::item_fly_shoes, item_effect_fly_shoes,
         [](const PlayerBase* t, const PlayerBase* o) {
             // The full 5 seconds are still there because the test updates the item and not the
             // footballer, so nothing has been counted off the buff yet.
             EXPECT_FLOAT_EQ(t->BufferTime(PB::buff_run_fast), 5.0f);
             EXPECT_FALSE(o->HasBuffer(PB::buff_run_fast));
         }},
        {"ice bomb", &PitchParam::item_ice_bomb, item_effect_ice_bomb,
         [](const PlayerBase* t, const PlayerBase* o) {
             // The ice bomb works the other way round from the buffs: the taker is spared and the
             // footballer of the other side gets the effect.
             EXPECT_FALSE(Frozen(t));
             EXPECT_TRUE(Frozen(o));
         }},
        {"combo ball", &PitchParam::item_lianqiu, item_effect_lianqiu,
         [](const PlayerBase* t, const PlayerBase* o) {
             EXPECT_FLOAT_EQ(t->BufferTime(PB::buff_lianqiu), 5.0f);
             EXPECT_FALSE(o->HasBuffer(PB::buff_lianqiu));
         }},
        {"shield", &PitchParam::item_shield, item_effect_shield,
         [](const PlayerBase* t, const PlayerBase* o) {
             EXPECT_FLOAT_EQ(t->BufferTime(PB::buff_shield), 5.0f);
             EXPECT_FALSE(o->HasBuffer(PB::buff_shield));
         }},
    };
    return cases;
}

// Each pick-up: it waits out its first respawn delay, spawns under a blue footballer with a red
// one 50 units away, and red takes it in that very tick; the next time blue is alone and takes it.
TEST(ItemTable, SpawnsUnderAPlayerAndRedIsServedFirst) {
    for (const ItemCase& c : ItemCases()) {
        SCOPED_TRACE(c.name);
        ItemWorld iw([&](GameParam& g) { g.pitch.*(c.on) = true; });
        ASSERT_EQ(iw.pitch->PropsItems().size(), 1u);
        PropsItem* item = iw.Item(0);
        EXPECT_EQ(item->Kind(), c.kind);
        EXPECT_FALSE(item->isLiving());
        EXPECT_FLOAT_EQ(item->RespawnCountdown(), 30.0f);
        EXPECT_FLOAT_EQ(item->LifeLeft(), 15.0f);

        // Leaves 0.5 s on the 30 s countdown, so the update(1.0f) further down is the one that
        // spawns the item.
        item->update(29.5f);
        EXPECT_FALSE(item->isLiving());

        // Read before the spawning update, because both footballers must already be in place when
        // the item appears and looks for a taker.
        const Vector2 at = iw.NextPointIn(item->Area());
        PlayerBase* red = iw.Red(0);
        PlayerBase* blue = iw.Blue(0);
        Put(blue, at);
        // The offset (30, 40) is 50 units long, inside the 70-unit reach. Blue stands on the very
        // spot, so distance does not decide who gets the item.
        Put(red, at + Vector2(30.0f, 40.0f));
        item->update(1.0f);
        EXPECT_EQ(item->Position(), at);
        // Spawning and taking both happened inside the one update, so the item is already gone
        // when the call returns.
        EXPECT_FALSE(item->isLiving());
        // The countdown restarts at the full delay. The 0.5 s by which the update overshot zero is
        // not carried over, otherwise this would read 29.5.
        EXPECT_FLOAT_EQ(item->RespawnCountdown(), 30.0f);
        EXPECT_EQ(iw.Stats().itemsTaken[kRed], 1);
        EXPECT_EQ(iw.Stats().itemsTaken[kBlue], 0);
        c.effect(red, blue);

        // Red out of the way: blue is alone at the next spawn point.
        iw.Park();
        // 0.1 s of the new countdown remains, and the 0.2 s update below crosses zero.
        item->update(29.9f);
        ASSERT_FALSE(item->isLiving());
        const Vector2 next = iw.NextPointIn(item->Area());
        PlayerBase* blue2 = iw.Blue(1);
        // 69 units is just inside the 70-unit reach, so this also pins the reach from within; the
        // next test pins it from outside with 70.5.
        Put(blue2, next + Vector2(-69.0f, 0.0f));
        item->update(0.2f);
        EXPECT_EQ(item->Position(), next);
        EXPECT_FALSE(item->isLiving());
        EXPECT_EQ(iw.Stats().itemsTaken[kRed], 1);
        EXPECT_EQ(iw.Stats().itemsTaken[kBlue], 1);
    }
}

// A footballer a little further than 70 units away does not take it; the item stays until its
// life runs out, vanishes, and comes back elsewhere after the respawn delay.
TEST(ItemTable, AnUnclaimedItemVanishesAndReturnsElsewhere) {
    for (const ItemCase& c : ItemCases()) {
        SCOPED_TRACE(c.name);
        ItemWorld iw([&](GameParam& g) { g.pitch.*(c.on) = true; });
        PropsItem* item = iw.Item(0);
        const Vector2 first = iw.NextPointIn(item->Area());
        item->update(30.0f); // the countdown reaching exactly 0 spawns
        ASSERT_TRUE(item->isLiving());
        EXPECT_EQ(item->Position(), first);
        EXPECT_TRUE(item->Area().Contains(first));
        // Half a unit beyond the reach. The item has already spawned, so this footballer is near
        // it through the whole of its life without taking it.
        Put(iw.Red(0), first + Vector2(0.0f, 70.5f));

        item->update(15.0f); // life left exactly 0: still there
        EXPECT_TRUE(item->isLiving());
        // The life is now below zero, which ends it; zero itself did not. The respawn countdown
        // differs here, as reaching exactly zero is enough to spawn.
        item->update(0.01f);
        EXPECT_FALSE(item->isLiving());
        EXPECT_FLOAT_EQ(item->RespawnCountdown(), 30.0f);

        item->update(29.9f);
        EXPECT_FALSE(item->isLiving());
        const Vector2 second = iw.NextPointIn(item->Area());
        item->update(0.2f);
        ASSERT_TRUE(item->isLiving());
        EXPECT_EQ(item->Position(), second);
        EXPECT_NE(second, first);
        EXPECT_TRUE(item->Area().Contains(second));
        // A respawn restores the whole life, and the update that spawns the item takes nothing off
        // it.
        EXPECT_FLOAT_EQ(item->LifeLeft(), 15.0f);
        EXPECT_EQ(iw.Stats().itemsTaken[kRed] + iw.Stats().itemsTaken[kBlue], 0);
    }
}

// While the match is not running nobody takes anything (the effect would be ignored and the
// item lost); as soon as it runs again the footballer standing there takes it.
TEST(ItemTable, NothingIsTakenWhileTheMatchIsNotRunning) {
    for (const ItemCase& c : ItemCases()) {
        SCOPED_TRACE(c.name);
        ItemWorld iw([&](GameParam& g) { g.pitch.*(c.on) = true; });
        // Switched off before the first update, so the item spawns with red already on its spot
        // and the match still stopped.
        iw.pitch->SetGameOff();
        PropsItem* item = iw.Item(0);
        const Vector2 at = iw.NextPointIn(item->Area());
        PlayerBase* red = iw.Red(0);
        Put(red, at);
        // Spawns the item. The next update gives it a second chance to be taken, in case only the
        // spawning update were guarded.
        item->update(30.0f);
        item->update(1.0f);
        EXPECT_TRUE(item->isLiving());
        EXPECT_EQ(iw.Stats().itemsTaken[kRed], 0);
        EXPECT_TRUE(red->Buffers().empty());

        iw.pitch->SetGameOn();
        // A single tick is enough: an item that is already lying there looks for a taker on each
        // running update, not just when it spawns.
        item->update(SoccerPitch::kTickSeconds);
        EXPECT_FALSE(item->isLiving());
        EXPECT_EQ(iw.Stats().itemsTaken[kRed], 1);
    }
}

// Drives the item through SoccerPitch::Tick instead of calling update by hand, with the delay cut
// to 0.5 s to keep the run short. It also shows that a keeper can take an item. The limit of 60
// ticks ends the loop if the item is not taken.
TEST(ItemTable, SpawnedAndTakenInTheSameTickOfTheRealPitch) {
    ItemWorld iw([](GameParam& g) {
        g.pitch.item_shield = true;
        g.pitch.shield.respawn_delay = 0.5f;
    });
    PropsItem* item = iw.Item(0);
    PlayerBase* keeper = ItemWorld::Keeper(iw.pitch->BlueTeam());
    int ticks = 0;
    // The pitch's own ticks move the footballers; the keeper is put back on the item's next spot
    // before every tick until the item has come and gone.
    while (iw.Stats().itemsTaken[kBlue] == 0 && ticks < 60) {
        Put(keeper, iw.NextPointIn(item->Area()));
        // Checked before every tick: if the item had spawned without being taken at once, it would
        // be found living here and the test would stop.
        ASSERT_FALSE(item->isLiving());
        iw.pitch->Tick();
        ++ticks;
    }
    EXPECT_EQ(ticks, 30); // 0.5 s in ticks of 1/60 s
    EXPECT_FALSE(item->isLiving());
    EXPECT_TRUE(keeper->HasBuffer(PB::buff_shield));
}

// Checks the shape of the blast and who is spared, once with a delegate attached and once without,
// since freezing must not depend on anybody showing the effect.
TEST(IceBomb, FreezesOnlyTheOtherSideInsideTheSquare) {
    for (bool withDelegate : {false, true}) {
        SCOPED_TRACE(withDelegate ? "delegate" : "no delegate");
        ItemWorld iw([](GameParam& g) { g.pitch.item_ice_bomb = true; });
        RecordingPitchDelegate view;
        if (withDelegate)
            iw.pitch->SetDelegate(&view);
        PropsItem* item = iw.Item(0);
        // Leaves 1 s on the countdown; the 1.5 s update spawns the bomb after the footballers are
        // placed.
        item->update(29.0f);
        const Vector2 at = iw.NextPointIn(item->Area());
        PlayerBase* taker = iw.Red(0);
        PlayerBase* mate = iw.Red(1);
        PlayerBase* inside = iw.Blue(0);
        PlayerBase* corner = iw.Blue(1);
        PlayerBase* outside = iw.Blue(2);
        Put(taker, at);
        // Inside the blast but beyond the 70-unit reach, so the mate cannot be the taker and is
        // spared purely for being on the same side.
        Put(mate, at + Vector2(100.0f, 0.0f));
        Put(inside, at + Vector2(-200.0f, 100.0f));
        // This offset is about 423 units from the centre, so a circle of radius 300 would miss it.
        // Each axis is below 300, which puts it inside the square.
        Put(corner, at + Vector2(299.0f, -299.0f));
        // One unit past the edge on the x axis alone, which is enough to be left out.
        Put(outside, at + Vector2(301.0f, 0.0f));
        item->update(1.5f);
        ASSERT_EQ(iw.Stats().itemsTaken[kRed], 1);

        EXPECT_FALSE(Frozen(taker));
        EXPECT_FALSE(Frozen(mate));
        EXPECT_TRUE(Frozen(inside));
        EXPECT_TRUE(Frozen(corner));
        EXPECT_FALSE(Frozen(outside));
        EXPECT_EQ(outside->CurrentAction(), PB::action_stand);
        if (withDelegate) {
            ASSERT_EQ(view.iceBombs.size(), 1u);
            EXPECT_EQ(view.iceBombs[0].first, at);
            // The size handed to the delegate is half the side of the square, the same 300 that
            // separates the corner footballer from the outside one.
            EXPECT_FLOAT_EQ(view.iceBombs[0].second, 300.0f);
        }
    }
}

// Calls castIceBomb directly, without any item, through its two overloads. Red and blue stand 50
// units either side of the centre, so the blast size decides whether they are hit. The null caster
// needs its static_cast because a bare nullptr would fit both pointer overloads.
TEST(IceBomb, CastByTeamOrByPlayer) {
    ItemWorld iw([](GameParam&) {});
    RecordingPitchDelegate view;
    iw.pitch->SetDelegate(&view);
    const Vector2 centre(1700.0f, 400.0f);
    PlayerBase* red = iw.Red(0);
    PlayerBase* blue = iw.Blue(0);
    Put(red, centre + Vector2(50.0f, 0.0f));
    Put(blue, centre - Vector2(50.0f, 0.0f));

    // A missing caster is an impossible request: nothing is shown, nobody freezes.
    PitchItemIceBomb::castIceBomb(iw.pitch, static_cast<const PlayerBase*>(nullptr), centre, 300.0f);
    EXPECT_TRUE(view.iceBombs.empty());
    EXPECT_FALSE(Frozen(red));
    EXPECT_FALSE(Frozen(blue));

    // The caster's form spares the caster's side.
    PitchItemIceBomb::castIceBomb(iw.pitch, blue, centre, 100.0f);
    EXPECT_TRUE(Frozen(red));
    EXPECT_FALSE(Frozen(blue));
    // The team's form likewise; a small blast misses footballers 50 units off its centre.
    PitchItemIceBomb::castIceBomb(iw.pitch, iw.pitch->RedTeam(), centre, 40.0f);
    // Blue is 50 units off, outside a blast of 40. The following cast of 60 does reach it, so the
    // earlier miss came from the size and not from the side.
    EXPECT_FALSE(Frozen(blue));
    PitchItemIceBomb::castIceBomb(iw.pitch, iw.pitch->RedTeam(), centre, 60.0f);
    EXPECT_TRUE(Frozen(blue));
    // Blue's cast and the two red ones. The blast of 40 that froze nobody is still shown, while
    // the cast without a caster is not.
    EXPECT_EQ(view.iceBombs.size(), 3u);
    // Casting is not taking an item.
    EXPECT_EQ(iw.Stats().itemsTaken[kRed] + iw.Stats().itemsTaken[kBlue], 0);
}

// A footballer who took the shield item ignores knock-downs, lightning, ice and shurikens but
// still gains fly shoes, another shield and the combo ball; without it every hit lands. Run for
// an AI footballer, the user's footballer and a keeper, through their own telegram handling.
TEST(Shield, BlocksHitsButNotBuffs) {
    // The blocked flag says whether a shield is expected to stop this kind; it decides below when
    // the footballer's action must stay unchanged.
    struct KindCase {
        int kind;
        bool blocked;
    };
    const KindCase kinds[] = {{item_effect_knock_down, true}, {item_effect_lightning, true},
                              {item_effect_ice_bomb, true},   {item_effect_shuriken, true},
                              {item_effect_fly_shoes, false}, {item_effect_shield, false},
                              {item_effect_lianqiu, false}};
    // Left unscoped so that the value converts to an integer and prints in the trace message.
    enum Who { ai_red, controlled_red, blue_keeper };
    for (Who who : {ai_red, controlled_red, blue_keeper}) {
        for (const KindCase& k : kinds) {
            for (bool shielded : {true, false}) {
                SCOPED_TRACE(testing::Message() << "player " << who << " kind " << k.kind << " shielded " << shielded);
                // A new world for each of the 3 x 7 x 2 = 42 combinations, so a buff or hit action
                // from one cannot influence the next.
                ItemWorld iw([](GameParam& g) { g.pitch.item_shield = true; });
                PlayerBase* p = nullptr;
                if (who == blue_keeper) {
                    p = ItemWorld::Keeper(iw.pitch->BlueTeam());
                } else {
                    // The two comparisons must agree: for controlled_red this picks the user's
                    // footballer, for ai_red any field player who is not. The loop does not stop
                    // at a match, so the last one found is used.
                    for (PlayerBase* q : ItemWorld::Field(iw.pitch->RedTeam()))
                        if ((q == iw.pitch->ControlledPlayer()) == (who == controlled_red))
                            p = q;
                }
                ASSERT_NE(p, nullptr);
                PropsItem* shield = iw.Item(0);
                if (shielded) {
                    // The shield is gained by really picking up the item, not by setting the
                    // buffer, so the pick-up path is covered as well.
                    Put(p, iw.NextPointIn(shield->Area()));
                    shield->update(30.0f);
                    ASSERT_TRUE(p->HasBuffer(PB::buff_shield));
                }
                const PB::player_action before = p->CurrentAction();
                SendItemEffect(p, k.kind);
                const PB::player_action after = p->CurrentAction();
                switch (k.kind) {
                case item_effect_knock_down:
                case item_effect_shuriken:
                    // A hit may show either of two actions, so the test accepts both and compares
                    // the result with the absence of a shield.
                    EXPECT_EQ(after == PB::action_hit_a || after == PB::action_hit_b, !shielded);
                    break;
                case item_effect_lightning:
                    EXPECT_EQ(after == PB::action_struck_by_lightning, !shielded);
                    break;
                case item_effect_ice_bomb:
                    EXPECT_EQ(Frozen(p), !shielded);
                    break;
                case item_effect_fly_shoes:
                    EXPECT_FLOAT_EQ(p->BufferTime(PB::buff_run_fast), 5.0f);
                    break;
                case item_effect_shield:
                    // Holds with and without an earlier shield: a second one leaves the time at 5
                    // s and does not add up to 10.
                    EXPECT_FLOAT_EQ(p->BufferTime(PB::buff_shield), 5.0f);
                    break;
                case item_effect_lianqiu:
                    EXPECT_FLOAT_EQ(p->BufferTime(PB::buff_lianqiu), 5.0f);
                    break;
                }
                // Buffs must leave the action alone for everybody, and blocked hits must leave it
                // alone for a shielded footballer. The one case skipped is a hit on an unshielded
                // footballer, where the action is meant to change.
                if (!k.blocked || shielded) {
                    EXPECT_EQ(after, before);
                }
            }
        }
    }
}

// ---- tutorial items ----

struct TutorialWorld : ItemWorld {
    // Both switches are set: one asks for the tutorial items, the other puts the game itself in
    // tutorial mode.
    TutorialWorld()
        : ItemWorld([](GameParam& g) {
              g.pitch.item_tutorial = true;
              g.tutorial_mode = true;
          }) {}
    // Gives null when the item is of another class, which the first tutorial test checks before it
    // relies on the result.
    PitchItemTutorial* Tut(size_t i) const { return dynamic_cast<PitchItemTutorial*>(Item(i)); }
    // Advances the items by one tick without ticking the pitch, so footballers stay exactly where
    // the test put them.
    void Update() const {
        for (PropsItem* i : pitch->PropsItems())
            i->update(SoccerPitch::kTickSeconds);
    }
};

// The pitch makes two groups of four. The second repeats the first shifted by 1230 in x, for
// example 420 to 1650 and 2460 from 1230, and is held back until the tutorial releases it.
TEST(TutorialItems, EightAtFixedSpotsTheLastFourWaiting) {
    TutorialWorld tw;
    const Vector2 spots[] = {{420, 580},  {710, 680},  {1040, 420}, {1230, 240},
                             {1650, 580}, {1940, 680}, {2270, 420}, {2460, 240}};
    ASSERT_EQ(tw.pitch->PropsItems().size(), 8u);
    for (size_t i = 0; i < 8; ++i) {
        ASSERT_NE(tw.Tut(i), nullptr);
        EXPECT_EQ(tw.Tut(i)->FixedPosition(), spots[i]);
        EXPECT_EQ(tw.Tut(i)->Kind(), i < 4 ? item_effect_tutorial : item_effect_fly_shoes);
        EXPECT_EQ(tw.Tut(i)->IsWaiting(), i >= 4);
        EXPECT_FALSE(tw.Tut(i)->isLiving());
    }
    // One update is enough for the first group: tutorial items have no long respawn countdown to
    // wait out, and only the waiting flag holds the others back.
    tw.Update();
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(tw.Tut(i)->isLiving(), i < 4) << i;
        if (i < 4) {
            EXPECT_EQ(tw.Tut(i)->Position(), spots[i]);
        }
    }
    // Released by the tutorial: they appear on the next update.
    tw.pitch->addTutorialPropsItems();
    for (size_t i = 4; i < 8; ++i)
        EXPECT_FALSE(tw.Tut(i)->IsWaiting());
    tw.Update();
    for (size_t i = 0; i < 8; ++i)
        EXPECT_TRUE(tw.Tut(i)->isLiving()) << i;
}

// Walks one footballer over two markers with the counter at 2, for each of the two pick-up
// lessons. Counting follows the current step and not the item's kind, since the shoes lesson is
// counted down here with plain markers too.
TEST(TutorialItems, TakenOnceNeverReturnAndCountTheTutorialDown) {
    const std::pair<tutorial_step, tutorial_step> lessons[] = {
        {tutorial_step_pick_up_items, tutorial_step_items_taken},
        {tutorial_step_pick_up_shoes, tutorial_step_shoes_taken},
    };
    for (const auto& [step, taken] : lessons) {
        SCOPED_TRACE(step);
        TutorialWorld tw;
        GameParam& game = tw.w.game;
        game.tutorial_step = step;
        game.tutorial_counter = 2;
        // Makes the markers appear first, with nobody yet placed on them, so the pick-up below
        // happens in an update of its own.
        tw.Update();

        PlayerBase* p = tw.pitch->ControlledPlayer();
        ASSERT_NE(p, nullptr);
        Put(p, tw.Tut(0)->FixedPosition());
        // Gives the footballer a steering behaviour whose fate can be observed: it must survive
        // the first pick-up and be switched off by the last one.
        p->steeringArriveOn();
        tw.Update();
        EXPECT_FALSE(tw.Tut(0)->isLiving());
        // The counter goes from 2 to 1. The step changes only when it reaches 0, so the lesson is
        // still the same.
        EXPECT_EQ(game.tutorial_counter, 1);
        EXPECT_EQ(game.tutorial_step, step);
        EXPECT_EQ(p->Steering(), PB::steer_arrive);
        // A marker has no effect on the footballer.
        EXPECT_TRUE(p->Buffers().empty());
        EXPECT_EQ(tw.Stats().itemsTaken[kRed], 1);

        // Standing on the spot for a long time brings nothing back.
        for (int i = 0; i < 600; ++i)
            tw.Update();
        // 600 updates of 1/60 s are ten seconds of standing on the spot, and the count of items
        // taken must stay at one.
        EXPECT_FALSE(tw.Tut(0)->isLiving());
        EXPECT_EQ(tw.Stats().itemsTaken[kRed], 1);

        Put(p, tw.Tut(1)->FixedPosition());
        tw.Update();
        EXPECT_EQ(game.tutorial_counter, 0);
        EXPECT_EQ(game.tutorial_step, taken);
        // Finishing the lesson also stops the footballer, so it does not run on while the tutorial
        // moves to its next step.
        EXPECT_EQ(p->Steering(), PB::steer_off);
        EXPECT_EQ(p->CurrentAction(), PB::action_stand);

        // The released fly shoes give their buff; counting stops outside the pick-up steps.
        tw.pitch->addTutorialPropsItems();
        // This update makes the released shoes appear; the footballer moves onto them afterwards
        // and takes them in the next one.
        tw.Update();
        Put(p, tw.Tut(4)->FixedPosition());
        tw.Update();
        EXPECT_FALSE(tw.Tut(4)->isLiving());
        EXPECT_FLOAT_EQ(p->BufferTime(PB::buff_run_fast), 5.0f);
        // The step is no longer a pick-up step, so the counter stays at 0 instead of dropping to
        // -1.
        EXPECT_EQ(game.tutorial_counter, 0);
        EXPECT_EQ(game.tutorial_step, taken);
    }
}

// The tutorial item still appears while the match is stopped and survives ten updates under a
// footballer. It goes in the first update after the match runs again.
TEST(TutorialItems, NotTakenWhileTheMatchIsNotRunning) {
    TutorialWorld tw;
    tw.pitch->SetGameOff();
    PlayerBase* p = tw.Red(0);
    Put(p, tw.Tut(2)->FixedPosition());
    for (int i = 0; i < 10; ++i)
        tw.Update();
    EXPECT_TRUE(tw.Tut(2)->isLiving());
    tw.pitch->SetGameOn();
    tw.Update();
    EXPECT_FALSE(tw.Tut(2)->isLiving());
}

// Builds tutorial items directly on the stack, outside the pitch's own list, so they move on only
// when updated here. Blue stands 100 units off, well inside a 300 blast, and must still not
// freeze, unlike with the real ice bomb.
TEST(TutorialItems, AnIceBombKindOnlyShowsTheBlast) {
    TutorialWorld tw;
    RecordingPitchDelegate view;
    const Vector2 at(1500.0f, 400.0f);
    PitchItemTutorial bomb(tw.pitch, PitchItemTutorialParam{at, item_effect_ice_bomb}, false);
    PlayerBase* red = tw.Red(0);
    PlayerBase* blue = tw.Blue(0);
    Put(red, at);
    Put(blue, at + Vector2(100.0f, 0.0f));
    bomb.update(SoccerPitch::kTickSeconds); // no delegate: nothing to show, nothing breaks
    EXPECT_FALSE(bomb.isLiving());
    EXPECT_FALSE(Frozen(blue));

    tw.pitch->SetDelegate(&view);
    // A second item is needed because the first has been taken and a tutorial item does not come
    // back.
    PitchItemTutorial again(tw.pitch, PitchItemTutorialParam{at, item_effect_ice_bomb}, false);
    again.update(SoccerPitch::kTickSeconds);
    ASSERT_EQ(view.iceBombs.size(), 1u);
    EXPECT_EQ(view.iceBombs[0].first, at);
    EXPECT_FLOAT_EQ(view.iceBombs[0].second, 300.0f);
    EXPECT_FALSE(Frozen(blue));
    EXPECT_FALSE(Frozen(red));
}

// ---- the pitch's part ----

TEST(PitchItems, CreatedInOrderWithTheirFirstDrawsInOrder) {
    TestWorld w(5);
    PitchParam& pp = w.game.pitch;
    pp.item_gunmu = pp.item_sandian = pp.item_fly_shoes = pp.item_ice_bomb = pp.item_shield = pp.item_shuriken =
        pp.item_lianqiu = pp.item_yanjiang = pp.item_tutorial = true;
    // Copied before Build, which draws from w.rng. Replaying the copy gives the test the same
    // numbers, so the expected waits can be worked out independently.
    Random48 copy = w.rng;
    SoccerPitch& pitch = w.Build();

    std::vector<int> kinds;
    for (PropsItem* i : pitch.PropsItems())
        kinds.push_back(i->Kind());
    // Hazards are not in this list and are reached through their own accessors. The four ordinary
    // items come first, followed by the eight tutorial ones: 10 for the markers, then 3 for the
    // fly shoes.
    EXPECT_EQ(kinds, (std::vector<int>{3, 4, 6, 5, 10, 10, 10, 10, 3, 3, 3, 3}));
    ASSERT_NE(pitch.Yanjiang(), nullptr);
    ASSERT_NE(pitch.Gunmu(), nullptr);
    ASSERT_NE(pitch.Sandian(), nullptr);
    ASSERT_NE(pitch.Shuriken(), nullptr);

    // The skill-chance refresh draws once before the items; then lava, log, lightning and
    // shuriken each draw their first wait.
    copy.RandFloat();
    // Maps a draw r to 20 s plus or minus 10: 0 gives 10, 0.5 gives 20, 0.75 gives 25. Each call
    // uses up one draw, so the checks below must stay in the order lava, log, lightning, shuriken.
    auto first = [&] { return static_cast<float>(20.0 + (2.0 * copy.RandFloat() - 1.0) * 10.0); };
    EXPECT_FLOAT_EQ(pitch.Yanjiang()->RespawnCountdown(), first());
    EXPECT_FLOAT_EQ(pitch.Gunmu()->RespawnCountdown(), first());
    EXPECT_FLOAT_EQ(pitch.Sandian()->RespawnCountdown(), first());
    EXPECT_FLOAT_EQ(pitch.Shuriken()->RespawnCountdown(), first());
    for (float c : {pitch.Yanjiang()->RespawnCountdown(), pitch.Gunmu()->RespawnCountdown(),
                    pitch.Sandian()->RespawnCountdown(), pitch.Shuriken()->RespawnCountdown()}) {
        EXPECT_GE(c, 10.0f);
        // The upper bound is strict because the draw stays below 1, so 30 itself is not reached.
        EXPECT_LT(c, 30.0f);
    }
}

// With the default parameters there are no items and the hazard accessors return null; releasing
// tutorial items and ticking a running match must cope with that.
TEST(PitchItems, NoneUnlessSwitchedOn) {
    TestWorld w;
    SoccerPitch& pitch = w.Build();
    EXPECT_TRUE(pitch.PropsItems().empty());
    EXPECT_EQ(pitch.Yanjiang(), nullptr);
    EXPECT_EQ(pitch.Gunmu(), nullptr);
    EXPECT_EQ(pitch.Sandian(), nullptr);
    EXPECT_EQ(pitch.Shuriken(), nullptr);
    pitch.addTutorialPropsItems(); // nothing to release
    pitch.SetGameOn();
    w.Ticks(10);
}

// Everything switched on, the match played by the pitch itself for a while: items and hazards
// come and go, and the counters only ever count footballers of the two sides.
TEST(PitchItems, AFullMatchWithEverythingOn) {
    // The fixed seed makes the run repeatable, which the final check that something was taken
    // relies on. The tutorial items are left off here.
    TestWorld w(21);
    PitchParam& pp = w.game.pitch;
    pp.item_gunmu = pp.item_sandian = pp.item_fly_shoes = pp.item_ice_bomb = pp.item_shield = pp.item_shuriken =
        pp.item_lianqiu = pp.item_yanjiang = true;
    // Cut from 30 s to 3 s so that each item has time to come round several times in the minute
    // played.
    pp.fly_shoes.respawn_delay = pp.ice_bomb.respawn_delay = pp.shield.respawn_delay = pp.lianqiu.respawn_delay = 3.0f;
    SoccerPitch& pitch = w.Build();
    StartPitchMatch(pitch);
    int livingSeen = 0;
    // 3600 ticks of 1/60 s make one minute of play.
    for (int i = 0; i < 60 * 60; ++i) {
        pitch.Tick();
        for (PropsItem* item : pitch.PropsItems())
            livingSeen += item->isLiving();
    }
    // Adds up living items over the ticks, looking after each tick. An item taken in the tick it
    // spawned is not seen here and shows up only in itemsTaken.
    EXPECT_GT(livingSeen, 0);
    EXPECT_GT(pitch.MatchTime(), 0.0f);
    for (int c : {kRed, kBlue}) {
        EXPECT_GE(pitch.Stats().itemsTaken[c], 0);
        EXPECT_GE(pitch.Stats().hazardHits[c], 0);
    }
    EXPECT_GT(pitch.Stats().itemsTaken[kRed] + pitch.Stats().itemsTaken[kBlue], 0);
}

} // namespace
