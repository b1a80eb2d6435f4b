#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <vector>

#include "harness/TestWorld.h"
#include "players/ControlledPlayerStates.h"
#include "players/FieldPlayer.h"
#include "players/FieldPlayerStates.h"
#include "simulation/MessageDispatcher.h"
#include "simulation/Telegram.h"
#include "world/SoccerBall.h"
#include "world/SoccerPitch.h"
#include "world/SoccerTeam.h"

// A real pitch with both full sides, the match running and the team brains idle (both sides stay
// in their kick-off state, which dispatches nothing), so a test drives the footballers itself.
class FieldPlayerFixture : public ::testing::Test {
  protected:
    static constexpr float kDt = SoccerPitch::kTickSeconds;

    explicit FieldPlayerFixture(long seed = 7) : world(seed) {}

    void SetUp() override {
        pitch = &world.Build();
        pitch->SetGameOn();
        ball = pitch->Ball();
        red = pitch->RedTeam();
        blue = pitch->BlueTeam();
        ASSERT_NE(Controlled(), nullptr);
        // The ball rests where nobody can reach it unless a test moves it.
        ball->PlaceAtPosition(Vector2(1710.0f, 40.0f));
    }

    static std::vector<FieldPlayer*> FieldPlayersOf(const SoccerTeam* t) {
        std::vector<FieldPlayer*> out;
        for (PlayerBase* p : t->Members())
            if (auto* fp = dynamic_cast<FieldPlayer*>(p))
                out.push_back(fp);
        return out;
    }
    FieldPlayer* RedField(size_t i) const { return FieldPlayersOf(red).at(i); }
    FieldPlayer* BlueField(size_t i) const { return FieldPlayersOf(blue).at(i); }
    FieldPlayer* Controlled() const { return dynamic_cast<FieldPlayer*>(pitch->ControlledPlayer()); }
    // A red field player the user does not steer.
    FieldPlayer* RedAI(size_t i) const {
        std::vector<FieldPlayer*> ai;
        for (FieldPlayer* p : FieldPlayersOf(red))
            if (p != pitch->ControlledPlayer())
                ai.push_back(p);
        return ai.at(i);
    }
    static PlayerBase* KeeperOf(const SoccerTeam* t) {
        for (PlayerBase* p : t->Members())
            if (p->IsGoalKeeper())
                return p;
        return nullptr;
    }

    // Moves every field player not listed to its own spot along the top touch line, far apart.
    void ParkOthers(std::initializer_list<const PlayerBase*> keep) {
        float x = 150.0f;
        for (SoccerTeam* t : {red, blue}) {
            for (FieldPlayer* p : FieldPlayersOf(t)) {
                bool kept = false;
                for (const PlayerBase* k : keep)
                    kept = kept || k == p;
                if (!kept)
                    Put(p, Vector2(x, 845.0f));
                x += 520.0f;
            }
        }
    }

    static void Send(const PlayerBase* from, const PlayerBase* to, int msg, void* extra = nullptr) {
        MessageDispatcher::Instance()->DispatchMsg(0, from ? from->ID() : -1, to->ID(), msg, extra);
    }
    // Delivers straight to the footballer to read whether it handled the telegram.
    static bool Deliver(FieldPlayer* p, int msg, void* extra = nullptr) {
        return p->HandleMessage(Telegram(0.0, -1, p->ID(), msg, extra));
    }
    static void* Extra(PlayerBase* p) { return static_cast<void*>(p); }

    template <class S> static bool In(const FieldPlayer* p) { return p->GetFSM()->IsInState(*S::Instance()); }
    static void Enter(FieldPlayer* p, State<FieldPlayer>* s) { p->GetFSM()->ChangeState(s); }

    void Ticks(int n) { world.Ticks(n); }
    // Ticks until `done` holds or `limit` ticks have run; returns the ticks run.
    template <class F> int TicksUntil(F done, int limit) {
        int n = 0;
        while (n < limit && !done()) {
            pitch->Tick();
            ++n;
        }
        return n;
    }

    static bool Finite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

    TestWorld world;
    SoccerPitch* pitch = nullptr;
    SoccerBall* ball = nullptr;
    SoccerTeam* red = nullptr;
    SoccerTeam* blue = nullptr;
};
