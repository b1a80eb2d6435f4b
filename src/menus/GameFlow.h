#pragma once

#include <functional>
#include <optional>
#include <string>

#include "data/GameDataMgr.h"
#include "data/PostMatchRules.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"

class CheckinManager;
class NoTouchLayer;

// Where the loading scene leads.
enum TTargetScene {
    target_home_start = 0, // home at the door
    target_match = 1,      // the match of the career's race request
    target_home_mode = 2,  // home, reopening the list of the last match's mode
    target_home_team = 3,  // home, in the team corner
    target_versus = 4,     // a match between two people (from the home scene's Versus button)
};

// How a match ends for the menus: its result, and whether the player asked for the team screen.
struct MatchExit {
    MatchResult result;
    bool toTeam = false;
};

// The game around the matches: which scene follows which, the services the screens share that are
// not process-wide (the check-in, the match and the tap-here pointer), and the result of the last
// match until its screen has shown it. Start-up creates one and installs it; tests make their own.
class GameFlow {
  public:
    // The match scene for the career's race request (it uses up the buff the match carries). It
    // must call `finished` once, when the player leaves it; the flow records the result and goes
    // home. Null when the request cannot be played.
    using MatchFactory = std::function<engine::RefPtr<engine::Scene>(std::function<void(const MatchExit&)> finished)>;

    explicit GameFlow(GameDataMgr& career);
    ~GameFlow();
    GameFlow(const GameFlow&) = delete;
    GameFlow& operator=(const GameFlow&) = delete;

    // The installed flow (the latest one alive), or null.
    static GameFlow* current();

    GameDataMgr& career() { return career_; }

    void setMatchFactory(MatchFactory f) { matchFactory_ = std::move(f); }
    // The scene of a match between two people; its `finished` goes home (no career rules apply).
    void setVersusFactory(MatchFactory f) { versusFactory_ = std::move(f); }
    bool canStartVersus() const { return static_cast<bool>(versusFactory_); }
    void setCheckin(CheckinManager* c) { checkin_ = c; }
    CheckinManager* checkin() const { return checkin_; }
    // Today's UTC date as "%Y-%m-%d" (the platform's clock unless set).
    void setToday(std::function<std::string()> today) { today_ = std::move(today); }
    std::string today() const;
    // The generator of the menus' own draws (acts, cup item rewards); never the match's.
    Random48& random() { return career_.rng(); }
    // Draws 0..99 for a chapter act; tests may fix it.
    void setPercentDraw(std::function<int()> draw) { percent_ = std::move(draw); }

    // ---- scenes
    // Replaces the running scene with the loading scene towards `target`.
    void goTo(TTargetScene target);
    // The scene the loading scene opens for `target`; a match without a stage of the career goes
    // to the door instead (logged).
    engine::RefPtr<engine::Scene> sceneFor(TTargetScene target);
    bool canStartMatch() const;

    // ---- results
    // The match's result has come up: it is recorded and its career rules applied and saved at
    // once, before any screen shows it (a kill on the result screen loses nothing). Once a match.
    void matchResulted(const MatchResult& result);
    // The player left the match: its result is applied now if it was not at the result (a match
    // left through its pause), then the loading scene takes the player home (to the list of the
    // mode, or to the team).
    void matchFinished(const MatchExit& exit);
    // The outcome of the last mission or cup match, until the screen takes it to show it.
    std::optional<MissionOutcome> takeMissionOutcome();
    std::optional<CupOutcome> takeCupOutcome();
    bool hasMissionOutcome() const { return missionOutcome_.has_value(); }
    // The outcome still to be shown, or null: the home scene keeps the locks it is about to lift.
    const MissionOutcome* pendingMissionOutcome() const { return missionOutcome_ ? &*missionOutcome_ : nullptr; }
    bool hasCupOutcome() const { return cupOutcome_.has_value(); }

    // ---- pointers
    // The tap-here pointer of a first visit: dims `area` (all of the screen when empty), shows
    // `copy` of the button to press (placed where the button is drawn) and runs `pressed` once.
    engine::RefPtr<NoTouchLayer> makeTip(engine::RefPtr<engine::Sprite> copy, std::function<void()> pressed,
                                         const Rect2& area = {});
    int tipsMade() const { return tipsMade_; }

    // The check-in failure toast shows at most once a run.
    bool checkinFailureShown() const { return checkinFailureShown_; }
    void setCheckinFailureShown() { checkinFailureShown_ = true; }

  private:
    GameDataMgr& career_;
    GameFlow* previous_ = nullptr;
    MatchFactory matchFactory_;
    MatchFactory versusFactory_;
    int tipsMade_ = 0;
    CheckinManager* checkin_ = nullptr;
    std::function<std::string()> today_;
    std::function<int()> percent_;
    std::optional<MissionOutcome> missionOutcome_;
    std::optional<CupOutcome> cupOutcome_;
    bool resultApplied_ = false; // the running match's result went through matchResulted
    bool checkinFailureShown_ = false;
};
