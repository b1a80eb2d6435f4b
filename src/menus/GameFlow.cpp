/*
 * Carries the player from home into a match and back, and applies a career match's result once on
 * the way. goTo shows the loading scene, sceneFor builds what comes after it, and the callback
 * given to the match leads through matchFinished to goTo again. Mission and cup outcomes wait here
 * until a screen takes them.
 */
#include "menus/GameFlow.h"

#include "base/Log.h"
#include "engine/core/Director.h"
#include "match_view/tutorial/TutorialTipLayer.h"
#include "menus/HomeScene.h"
#include "menus/WaitingScene.h"
#include "platform/DeviceUtil.h"
#include "widgets/NoTouchLayer.h"

using namespace engine;

namespace {
GameFlow* g_current = nullptr;
} // namespace

GameFlow::GameFlow(GameDataMgr& career) : career_(career), previous_(g_current) {
    g_current = this;
}

GameFlow::~GameFlow() {
    // A flow destroyed while a newer one is installed leaves the newer one in place.
    if (g_current == this)
        g_current = previous_;
}

GameFlow* GameFlow::current() {
    return g_current;
}

std::string GameFlow::today() const {
    return today_ ? today_() : DeviceUtil::currentUtcDateString();
}

void GameFlow::goTo(TTargetScene target) {
    Director* d = Director::current();
    if (!d)
        return;
    d->replaceScene(WaitingScene::create(target));
}

bool GameFlow::canStartMatch() const {
    const RaceParams& race = career_.raceParams;
    if (race.mode != race_mode_mission && race.mode != race_mode_cup)
        return false;
    return const_cast<GameDataMgr&>(career_).raceStage() != nullptr;
}

RefPtr<Scene> GameFlow::sceneFor(TTargetScene target) {
    switch (target) {
    case target_match: {
        RefPtr<Scene> match;
        // Cleared before the match is made, so its result is not mistaken for one already applied.
        resultApplied_ = false;
        if (canStartMatch() && matchFactory_)
            match = matchFactory_([this](const MatchExit& exit) { matchFinished(exit); });
        if (!match) {
            KbLog("loading: a match without a stage; going home");
            career_.clearRace();
            return HomeScene::scene(init_view_door);
        }
        return match;
    }
    case target_versus: {
        RefPtr<Scene> match;
        if (versusFactory_)
            match = versusFactory_([this](const MatchExit&) { goTo(target_home_mode); });
        if (!match) {
            KbLog("loading: no versus match; going home");
            return HomeScene::scene(init_view_last_mode);
        }
        return match;
    }
    case target_home_mode:
        return HomeScene::scene(init_view_last_mode);
    case target_home_team:
        return HomeScene::scene(init_view_team_room);
    case target_home_start:
    default:
        return HomeScene::scene(init_view_door);
    }
}

void GameFlow::matchResulted(const MatchResult& result) {
    // A match that reported its result comes here again from matchFinished; without this test the
    // career rules would run twice.
    if (resultApplied_)
        return;
    resultApplied_ = true;
    // A copy, so the mode and stage id stay fixed while the rules work on the career.
    const RaceParams race = career_.raceParams;
    career_.matchResult = result;
    MatchOutcome out = ApplyMatchResult(
        career_, race.mode, race.stage.id, result,
        [this] { return percent_ ? percent_() : career_.rng().RandInt(100); }, career_.rng());
    if (out.mission)
        missionOutcome_ = std::move(out.mission);
    if (out.cup)
        cupOutcome_ = std::move(out.cup);
}

void GameFlow::matchFinished(const MatchExit& exit) {
    // Read before the result is applied, so changes to the career cannot alter where the player is
    // sent.
    const int mode = career_.raceParams.mode;
    matchResulted(exit.result);
    resultApplied_ = false;
    // The team request wins over the mode: a cup match left with toTeam set leads to the team
    // corner, otherwise to the list of its mode.
    goTo(exit.toTeam ? target_home_team : mode != race_mode_none ? target_home_mode : target_home_start);
}

std::optional<MissionOutcome> GameFlow::takeMissionOutcome() {
    std::optional<MissionOutcome> out = std::move(missionOutcome_);
    // Moving out of an optional leaves it holding a value, so without the reset hasMissionOutcome
    // would stay true.
    missionOutcome_.reset();
    career_.matchResult = MatchResult();
    return out;
}

std::optional<CupOutcome> GameFlow::takeCupOutcome() {
    std::optional<CupOutcome> out = std::move(cupOutcome_);
    cupOutcome_.reset();
    career_.matchResult = MatchResult();
    return out;
}

RefPtr<NoTouchLayer> GameFlow::makeTip(RefPtr<Sprite> copy, std::function<void()> pressed, const Rect2& area) {
    RefPtr<TutorialTipLayer> tip = TutorialTipLayer::create(copy.get(), std::move(pressed), area);
    if (tip)
        ++tipsMade_;
    return tip;
}
