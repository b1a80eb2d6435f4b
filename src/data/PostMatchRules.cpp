/*
 * Turns a finished match into career changes: coins and stars first through PayMatchResult, then
 * mission or cup progress through ApplyMatchResult, which picks the rules by race mode. Most
 * grants are made with the save argument false, so they wait as pending changes until a later call
 * writes them together with the progress they belong to. The returned outcomes only describe
 * changes already made, for display. The last functions handle the daily free cup reset and the
 * paid one.
 */
#include "data/PostMatchRules.h"

#include <algorithm>

#include "base/Log.h"
#include "data/store/GameSettings.h"
#include "data/store/SettingsKeys.h"

namespace {

struct ChapterRow {
    const char* text;
    int coins;
    int diamonds;
    int itemAct; // the act type naming the item
    int items;
};
// Indexed by level - 1, so the order of the rows is the order of the levels. GrantChapter takes
// its upper limit from the table's size, and a level without a row pays nothing.
constexpr ChapterRow kChapters[] = {
    {"LS_054", 3000, 50, act_item_01, 3},
    {"LS_055", 3500, 50, act_item_02, 3},
    {"LS_056", 4000, 50, act_item_03, 3},
    {"LS_057", 5000, 50, act_item_06, 3},
};

// Adds to a match item's count without saving; the change that goes with it saves both.
void AddItems(GameDataMgr& career, int itemAct, int count) {
    // Item types map to `gameItems` by their distance from act_item_01. A type below it gives a
    // negative distance, which becomes a huge size_t, so the single comparison that follows
    // rejects both ends.
    const size_t index = static_cast<size_t>(itemAct - act_item_01);
    if (index >= career.gameItems.size())
        return;
    GameItem& item = career.gameItems[index];
    // A negative count adds nothing, and whatever would go past kMaxCount is dropped.
    item.count = std::min(GameItem::kMaxCount, item.count + std::max(0, count));
    career.syncBoughtItems(false);
}

// Pays the reward for finishing `level` (1..4) into the pending changes.
void GrantChapter(GameDataMgr& career, int level, MissionOutcome& out) {
    if (level < 1 || level > static_cast<int>(std::size(kChapters)))
        return;
    const ChapterRow& row = kChapters[level - 1];
    GameSettings& settings = career.settings();
    settings.addCoins(row.coins, false);
    settings.addDiamonds(row.diamonds, false);
    AddItems(career, row.itemAct, row.items);
    out.chapterLevel = level;
    out.chapterText = row.text;
    out.chapterReward = {
        {reward_coins, float(row.coins)}, {reward_diamonds, float(row.diamonds)}, {row.itemAct, float(row.items)}};
    if (level == 1) {
        // Finishing level 1 also opens the cup, pending like the coins above. Its panel entry has
        // value 0 because it carries no amount.
        settings.setBoolForKey(SettingsKey::kCupUnlocked, true, false);
        out.chapterReward.push_back({reward_cup_mode, 0});
        out.cupUnlocked = true;
    }
}

} // namespace

MissionOutcome ApplyMissionResult(GameDataMgr& career, int stageId, const MatchResult& result,
                                  const std::function<int()>& percent) {
    MissionOutcome out;
    out.stageId = stageId;
    out.stars = std::clamp(result.stars, 0, 3);
    GameStage* stage = career.getStage(stageId);
    // An unknown stage or a loss leaves the career unchanged; the outcome then holds just the
    // stage id and the stars.
    if (!stage || out.stars == 0)
        return out;
    GameSettings& settings = career.settings();
    career.recordStageStars(*stage, out.stars);

    const int level = stage->getLevel(), index = stage->getIdxInLevel();
    GameStage* next = career.getNextStage(*stage);
    // Read before the unlocking at the end. On a replay the next stage is already open, so this is
    // false and the chapter reward is not paid again.
    const bool nextLocked = next && !next->isUnlocked();

    // At most one of these three branches runs. The first stage never reaches the act draw, while
    // the second reaches it once its starter reward is marked as taken.
    if (level == 1 && index == 0) {
        // The first tutorial's reward, once. A state of 3 is an offer an earlier version made and
        // never paid: it is paid now.
        if (career.tourActState < 4) {
            // Marks the reward as paid, so a later win of this stage finds the state at 4 and
            // skips it.
            career.tourActState = 4;
            AddItems(career, act_item_03, 2);
            career.syncActBuff(false);
            out.reward = {{act_item_03, 2}};
        }
    } else if (level == 1 && index == 1 && !settings.getBoolForKey(SettingsKey::kStarterRewardTaken)) {
        if (!settings.getBoolForKey(SettingsKey::kTeamUnlocked)) {
            // Set in the same pending batch as the grants below, so the mark and what it stands
            // for are written together.
            settings.setBoolForKey(SettingsKey::kStarterRewardTaken, true, false);
            settings.addCoins(5000, false);
            settings.addDiamonds(100, false);
            AddItems(career, act_item_06, 2);
            settings.setBoolForKey(SettingsKey::kRankUnlocked, true, false);
            settings.setBoolForKey(SettingsKey::kTeamUnlocked, true, false);
            out.starterReward = true;
            out.reward = {{reward_coins, 5000},
                          {reward_diamonds, 100},
                          {act_item_06, 2},
                          {reward_leaderboard, 0},
                          {reward_team, 0}};
        }
    } else if (out.stars == 3 && !(index == 7 && nextLocked)) {
        // Stage index 7 skips this draw on the win that opens the next stage. Once that stage is
        // open, or if there is none, a three-star win there draws as well.
        const int d = percent ? percent() : 0;
        // 0..29 picks slot 0, 30..49 picks slot 1 and 50 or more picks none. Without a `percent`
        // function d is 0, which means slot 0.
        const int slot = d < 30 ? 0 : d < 50 ? 1 : -1;
        GameAct* act = slot >= 0 ? career.getGameAct(level, slot) : nullptr;
        if (act && !act->unlocked) {
            // Copied now because useGameAct draws a new act, after which `act` may no longer
            // describe what was won. setLevelBuff has to come before it for the same reason.
            const AvailableGameAct won{act->type, act->value};
            // Unlocked, made the level's buff (types 1..5) and used (items paid, a new act drawn)
            // in one go; useGameAct's save writes it all.
            act->unlocked = true;
            career.setLevelBuff(level, *act);
            career.useGameAct(level, slot);
            out.reward = {won};
            out.actToast = level == 1 ? (slot == 0 ? "LS_050" : "LS_051") : (slot == 0 ? "LS_052" : "LS_053");
        }
    }

    if (nextLocked) {
        // Paid only if the stage being opened lies in the following level: going from 107 to 200,
        // level 2 equals 1 + 1 and row 0 is paid. This must precede unlockStage, whose save
        // carries the grants; once the stage is open they would not be offered again.
        if (next->getLevel() == level + 1)
            GrantChapter(career, level, out);
        out.unlockedStageId = next->getId();
        // Saves the stage with every grant above in one write.
        career.unlockStage(*next);
    }
    // Covers the paths where no stage was unlocked, such as a replay with better stars or a new
    // act.
    settings.saveIfDirty();
    return out;
}

AvailableGameAct CupReward(int position, Random48& draw) {
    switch (position) {
    case 0:
        return {reward_coins, 500};
    case 2:
        return {reward_diamonds, 10};
    case 4:
        return {reward_coins, 1000};
    case 6:
        return {reward_diamonds, 30};
    case 1:
    case 3:
    case 5:
        // The division grows the count by one per item stage: position 1 gives 2 items, position 3
        // gives 3 and position 5 gives 4. Only these positions take a number from `draw`.
        return {act_item_01 + draw.RandInt(4), float(2 + (position - 1) / 2)};
    default:
        return {};
    }
}

CupOutcome ApplyCupResult(GameDataMgr& career, int stageId, const MatchResult& result, Random48& draw) {
    CupOutcome out;
    out.stageId = stageId;
    GameStage* stage = career.getCupStage(stageId);
    if (!stage)
        return out;
    std::vector<GameStage>& cup = career.getCupStages();
    // The distance from the vector's first element, so the third stage gives 2. It relies on
    // getCupStage returning a pointer into this same vector.
    out.position = static_cast<int>(stage - cup.data());
    if (stage->getCupState() != GameStage::cup_state_current) {
        // Only the stage to play can take a result; anything else would be a stale one.
        KbLog("cup: a result for stage %d, which is not the one to play; ignored", stageId);
        // Put back to -1 so that a caller can tell an ignored result from a loss, since `won` is
        // false in both.
        out.position = -1;
        return out;
    }
    out.won = result.stars > 0;
    if (out.won) {
        out.reward = CupReward(out.position, draw);
        GameSettings& settings = career.settings();
        if (out.reward.type == reward_coins)
            settings.addCoins(int(out.reward.value), false);
        else if (out.reward.type == reward_diamonds)
            settings.addDiamonds(int(out.reward.value), false);
        else if (out.reward.type >= act_item_01 && out.reward.type <= act_item_06)
            AddItems(career, out.reward.type, int(out.reward.value));
    }
    // Saves the result with the reward in one write.
    career.recordCupResult(*stage, out.won, result.score);
    career.settings().saveIfDirty();
    return out;
}

// Nothing here remembers an earlier payment, so call it once per match; a second call would add
// the coins again.
void PayMatchResult(GameSettings& settings, GameDataMgr* career, int raceMode, int stageId, const MatchResult& result) {
    if (career) {
        career->matchResult = result;
        if (raceMode == race_mode_mission) {
            if (GameStage* stage = career->getStage(stageId))
                career->recordStageStars(*stage, result.stars);
        } else if (raceMode == race_mode_cup) {
            GameStage* stage = career->getCupStage(stageId);
            // Stars only rise here, so a current stage at 0 is left alone by a 0-star result.
            // `unlocked` is not touched, which keeps the stage current until ApplyCupResult
            // decides it.
            if (stage && stage->stars < result.stars) {
                stage->stars = result.stars;
                career->syncCupStages(true);
            }
        }
    }
    // Outside the career block, so a match without a career is still paid.
    settings.addCoins(result.coins, true);
}

// Adds none of the match's own coins, which PayMatchResult has already paid. For any other race
// mode both outcomes stay empty.
MatchOutcome ApplyMatchResult(GameDataMgr& career, int raceMode, int stageId, const MatchResult& result,
                              const std::function<int()>& percent, Random48& draw) {
    MatchOutcome out;
    if (raceMode == race_mode_mission)
        out.mission = ApplyMissionResult(career, stageId, result, percent);
    else if (raceMode == race_mode_cup)
        out.cup = ApplyCupResult(career, stageId, result, draw);
    return out;
}

bool ApplyDailyReset(GameSettings& settings, const std::string& today) {
    if (settings.getStringForKey(SettingsKey::kLastDailyResetDate) == today)
        return false;
    // Set to 1 rather than increased, so unused free resets do not add up over several days. The
    // date follows with the saving call, so the reset and the day it belongs to are written
    // together.
    settings.setIntForKey(SettingsKey::kCupResetsLeft, 1, false);
    settings.setStringForKey(SettingsKey::kLastDailyResetDate, today, true);
    return true;
}

bool UseFreeCupReset(GameDataMgr& career) {
    GameSettings& s = career.settings();
    const int left = s.getIntForKey(SettingsKey::kCupResetsLeft);
    if (left <= 0)
        return false;
    // Left pending until syncCupStages below; saving here could use up the reset without starting
    // the new run.
    s.setIntForKey(SettingsKey::kCupResetsLeft, left - 1, false);
    career.resetCupStages();
    career.syncCupStages(true); // the used reset and the new run in one write
    return true;
}

bool BuyCupReset(GameDataMgr& career) {
    GameSettings& s = career.settings();
    // Checked before anything changes. Exactly 40 diamonds is enough and leaves 0, while 39
    // returns false.
    if (s.getDiamondsCount() < kCupResetPrice)
        return false;
    s.addDiamonds(-kCupResetPrice, false);
    career.resetCupStages();
    career.syncCupStages(true); // the payment and the new run in one write
    return true;
}
