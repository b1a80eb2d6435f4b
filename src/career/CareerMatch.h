#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "simulation/GameParam.h"
#include "simulation/RaceParams.h"

class GameDataMgr;

// A career match to play headless, as the command line names it.
struct CareerMatchRequest {
    int mode = race_mode_mission; // a mission stage or a cup stage
    int stageId = 100;
    std::optional<std::string> body; // the catalogue footballer to field; the career's active one otherwise
    std::optional<int> levelBuff;    // this buff (0 for none) instead of the one the career holds
    std::optional<int> matchSeconds; // instead of the stage's time limit
};

// The level buffs by the command line's names ("none", "lead_goal", "double_attr",
// "fewer_opponents", "hero_06", "hero_03") or numbers 0..5.
std::optional<int> LevelBuffForName(std::string_view name);
const char* LevelBuffName(int buff);

// Whether the stage is one of the two tutorial matches.
bool IsTutorialStage(int mode, int stageId);

// Sets up `game` as the game does before the match: the career's race for the stage (a mission
// stage above 101 with its level's buff), the footballer's profile, and GameParam::prepare, blue's
// looks drawn from a generator seeded with `seed`. Nothing is saved and the buff is not used up.
// False, with a one-line reason, for a stage, cup stage or body the career does not have, or a
// buff on a stage that cannot carry one.
bool PrepareCareerMatch(GameDataMgr& career, const CareerMatchRequest& request, long seed, GameParam& game,
                        std::string& error);
