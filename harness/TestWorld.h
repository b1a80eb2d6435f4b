#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/Log.h"
#include "base/Random48.h"
#include "players/PlayerBase.h"
#include "simulation/GameParam.h"
#include "world/SoccerPitch.h"
#include "world/SoccerTeam.h"

// A real pitch for a test: its own match parameters and generator, built on demand so a test
// can change the parameters first.
struct TestWorld {
    GameParam game;
    Random48 rng;
    std::unique_ptr<SoccerPitch> pitch;

    explicit TestWorld(long seed = 1) : rng(seed) { game.reset(); }

    // An empty pitch: no players on either side.
    TestWorld& NoPlayers() {
        game.red_keeper = game.blue_keeper = false;
        game.red_field_players = game.blue_field_players = 0;
        return *this;
    }

    SoccerPitch& Build() {
        pitch = std::make_unique<SoccerPitch>(game.pitch, game, rng);
        return *pitch;
    }

    void Ticks(int n) {
        for (int i = 0; i < n; ++i)
            pitch->Tick();
    }
};

// Moves a footballer without leaving a step behind (its previous position follows).
inline void Put(PlayerBase* p, Vector2 at) {
    p->SetPos(at);
    p->SetPrevPos(at);
}

// A side's field players in creation order (the keeper, first in the list, left out).
inline std::vector<PlayerBase*> FieldPlayers(const SoccerTeam* t) {
    std::vector<PlayerBase*> out;
    for (PlayerBase* p : t->Members())
        if (p->IsFieldPlayer())
            out.push_back(p);
    return out;
}

// Collects log lines for the duration of a test.
class LogCapture {
  public:
    LogCapture() {
        Lines().clear();
        SetLogSink([](const char* line) { Lines().emplace_back(line); });
    }
    ~LogCapture() { SetLogSink(nullptr); }
    static std::vector<std::string>& Lines() {
        static std::vector<std::string> lines;
        return lines;
    }
    bool Contains(const std::string& s) const {
        for (const auto& l : Lines())
            if (l.find(s) != std::string::npos)
                return true;
        return false;
    }
};

// Records what the world tells the pitch view.
struct RecordingPitchDelegate : SoccerPitchDelegate {
    std::vector<Vector2> collisions;
    std::vector<std::pair<Vector2, float>> iceBombs;
    int added = 0, removed = 0;
    void addPlayerSprite(PlayerBase*) override { ++added; }
    void removePlayerSprite(PlayerBase*) override { ++removed; }
    void castIceBomb(Vector2 c, float size) override { iceBombs.emplace_back(c, size); }
    void onBallCollision(Vector2 p) override { collisions.push_back(p); }
};
