#pragma once

#include <functional>
#include <vector>

#include "harness/TestWorld.h"
#include "players/PlayerBase.h"
#include "simulation/MessageDispatcher.h"
#include "simulation/Telegram.h"
#include "world/SoccerTeam.h"
#include "world/items/PropsItem.h"

// A real pitch with the items and hazards switched on by `setup`, the match running and every
// footballer parked along the bottom touch line, out of reach of every item and hazard.
struct ItemWorld {
    TestWorld w;
    SoccerPitch* pitch = nullptr;

    explicit ItemWorld(const std::function<void(GameParam&)>& setup, long seed = 11) : w(seed) {
        setup(w.game);
        pitch = &w.Build();
        pitch->SetGameOn();
        Park();
    }
    // The pitch points at this world's generator and parameters: it must stay where it is.
    ItemWorld(const ItemWorld&) = delete;
    ItemWorld& operator=(const ItemWorld&) = delete;

    void Park() const {
        float x = 100.0f;
        for (SoccerTeam* t : {pitch->RedTeam(), pitch->BlueTeam()}) {
            for (PlayerBase* p : t->Members()) {
                Put(p, Vector2(x, 20.0f));
                x += 400.0f;
            }
        }
    }
    static std::vector<PlayerBase*> Field(const SoccerTeam* t) { return FieldPlayers(t); }
    static PlayerBase* Keeper(const SoccerTeam* t) { return t->GoalKeeper(); }
    PlayerBase* Red(size_t i) const { return Field(pitch->RedTeam()).at(i); }
    PlayerBase* Blue(size_t i) const { return Field(pitch->BlueTeam()).at(i); }
    PropsItem* Item(size_t i) const { return pitch->PropsItems().at(i); }
    // Where the next random point of `area` will land, read from a copy of the match generator
    // after skipping `skip` draws.
    Vector2 NextPointIn(const Rect2& area, int skip = 0) const {
        Random48 copy = w.rng;
        for (int i = 0; i < skip; ++i)
            copy.Next();
        const float x = area.x + area.width * static_cast<float>(copy.RandFloat());
        const float y = area.y + area.height * static_cast<float>(copy.RandFloat());
        return {x, y};
    }
    const MatchStats& Stats() const { return pitch->Stats(); }
};

inline void SendItemEffect(PlayerBase* to, int kind) {
    MessageDispatcher::Instance()->DispatchMsg(0, to->ID(), to->ID(), msg_item_effect, IntToExtraInfo(kind));
}

inline bool Frozen(const PlayerBase* p) {
    return p->CurrentAction() == PlayerBase::action_frozen && p->HasBuffer(PlayerBase::buff_frozen);
}

inline bool HitAction(PlayerBase::player_action a) {
    return a >= PlayerBase::action_hit_a && a <= PlayerBase::action_blown_away;
}
