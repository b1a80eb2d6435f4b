#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "data/GameDataMgr.h"

// Reward-panel codes besides the act types 1..9.
enum reward_code {
    reward_leaderboard = 200, // the rank corner opened
    reward_team = 201,        // the team corner opened
    reward_diamonds = 202,    // value: diamonds
    reward_coins = 203,       // value: coins
    reward_cup_mode = 204,    // the cup opened
};

// What a mission result changed, for the mission screen to show. Every change is on disk before
// the rules return; the screen only animates it.
struct MissionOutcome {
    int stageId = 0;
    int stars = 0; // of the match; 0 is a loss
    // The reward panel right after the screen opens (the first stage's tour reward, the starter
    // reward or a chapter act), shown last entry first.
    std::vector<AvailableGameAct> reward;
    bool starterReward = false; // the starter reward was paid: rank and team opened, check-in due
    const char* actToast = nullptr;
    int unlockedStageId = 0; // the stage opened by this win (0: none)
    // The reward for finishing a level (0: none): its message and its panel.
    int chapterLevel = 0;
    const char* chapterText = nullptr;
    std::vector<AvailableGameAct> chapterReward;
    bool cupUnlocked = false;
};

// Applies a mission result: the stars; on the first wins of the first two stages the tour and
// starter rewards; on a three-star win elsewhere a chance at one of the level's acts (`percent`
// draws 0..99); the next stage unlocked, with the chapter reward when it opens the next level.
// Each grant is made and saved before the stage it depends on is unlocked, in one write, so a kill
// can neither lose it nor pay it twice.
MissionOutcome ApplyMissionResult(GameDataMgr& career, int stageId, const MatchResult& result,
                                  const std::function<int()>& percent);

// What a cup result changed.
struct CupOutcome {
    int stageId = 0;
    int position = -1; // 0..6
    bool won = false;
    AvailableGameAct reward; // type 0: none
};

// Applies a cup result to the current cup stage: won (best score and level kept, the next stage
// current, the stage's reward paid) or lost; one save. `draw` picks the item of the item rewards.
CupOutcome ApplyCupResult(GameDataMgr& career, int stageId, const MatchResult& result, Random48& draw);

// What a result changed, whichever kind of race it was.
struct RaceOutcome {
    std::optional<MissionOutcome> mission;
    std::optional<CupOutcome> cup;
};

// The career's rules for the result of the race in `career.raceParams` (mission or cup), applied
// and saved at once: what a match opened from the menus and `kickbrawl --match` both run when the
// result comes up. Nothing for a race of neither kind.
RaceOutcome ApplyRaceResult(GameDataMgr& career, const MatchResult& result, const std::function<int()>& percent);

// The reward of cup stage position 0..6 before its item is drawn: coins, diamonds, or an item count.
AvailableGameAct CupReward(int position, Random48& draw);
