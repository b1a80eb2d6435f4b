#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "control/Autopilot.h"

class GameDataMgr;

// The designer's view of the difficulty ladder: every mission stage played a number of times by
// the autopilot at each skill level, with the career's real parameters.
struct LadderOptions {
    int matches = 20;   // per stage and level
    long firstSeed = 1; // match j of every stage uses firstSeed + j, so stages meet the same draws
    std::vector<autopilot_level> levels = {autopilot_novice, autopilot_casual, autopilot_expert};
    std::optional<std::string> body; // the footballer to field; the career's active one otherwise
    std::optional<int> levelBuff;    // on every stage that can carry one
    std::optional<int> matchSeconds; // instead of each stage's time limit
};

struct LadderRow {
    autopilot_level level = autopilot_expert;
    int stageId = 0;
    int hardness = 0;
    bool tutorial = false; // a lesson, played headless without its script
    int matches = 0;
    int wins = 0;
    int draws = 0;
    int losses = 0;
    long goalsFor = 0;
    long goalsAgainst = 0;
    double stars = 0.0; // averages per match
    double coins = 0.0;
};

// Plays the ladder, level by level and stage by stage, handing each row to `row` when its
// matches are done. False, with a one-line reason, when the options name something the career
// does not have; nothing is played then.
bool RunLadder(GameDataMgr& career, const LadderOptions& options, const std::function<void(const LadderRow&)>& row,
               std::string& error);

// The text form: a header, then one line a row; and one JSON object a row.
std::string LadderHeader();
std::string FormatLadderRow(const LadderRow& row);
std::string FormatLadderRowJson(const LadderRow& row, long firstSeed);
