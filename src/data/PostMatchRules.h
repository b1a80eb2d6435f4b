#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/GameDataMgr.h"

// The career's rules around a match, in one copy for the match scene, the menus, the desktop's
// straight-to-a-match entry and headless careers. Each change is on disk before its call returns.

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

// The reward of cup stage position 0..6 before its item is drawn: coins, diamonds, or an item count.
AvailableGameAct CupReward(int position, Random48& draw);

// The payout at the result, before any overlay shows it: the match's coins, and its stars kept on
// the stage (a mission's best, or the cup stage's until its result is applied). `career` may be
// null (a recorded match): then only the coins.
void PayMatchResult(GameSettings& settings, GameDataMgr* career, int raceMode, int stageId, const MatchResult& result);

// What a finished match changed after its payout: the mission or the cup rules by `raceMode`.
struct MatchOutcome {
    std::optional<MissionOutcome> mission;
    std::optional<CupOutcome> cup;
};
MatchOutcome ApplyMatchResult(GameDataMgr& career, int raceMode, int stageId, const MatchResult& result,
                              const std::function<int()>& percent, Random48& draw);

// ---- cup resets

inline constexpr int kCupResetPrice = 40; // diamonds, once the day's free reset is used

// The day's free cup reset, on the first launch of each UTC day (`today` "%Y-%m-%d"); saved. True
// when this was the day's first launch.
bool ApplyDailyReset(GameSettings& settings, const std::string& today);
// Starts a new cup run with a free reset, which it uses up, in one write; false (nothing changed)
// without one left.
bool UseFreeCupReset(GameDataMgr& career);
// Starts a new cup run for kCupResetPrice diamonds, in one write; false (nothing paid) when short.
bool BuyCupReset(GameDataMgr& career);
