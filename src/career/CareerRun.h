#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "control/Autopilot.h"

// How a simulated player spends between matches.
enum career_policy {
    policy_none = 0,      // never spends; plays the missions only
    policy_upgrader = 1,  // upgrades the fielded footballer whenever it can pay; the cup once a day
    policy_collector = 2, // buys what adds most per coin, else upgrades; plays the cup too
};

// The seed of match k (from 0) of the career with `seed`: a stream of its own for every career, so
// careers of consecutive seeds do not replay each other's matches one match apart. 0..2^32-1.
long CareerMatchSeed(long seed, int k);

// "none", "upgrader", "collector" (the command line's words).
std::optional<career_policy> CareerPolicyForName(std::string_view name);
const char* CareerPolicyName(career_policy policy);

struct CareerRunOptions {
    long seed = 1; // the career's: its own draws and its matches' seeds (CareerMatchSeed) come from it
    autopilot_level level = autopilot_casual;
    career_policy policy = policy_upgrader;
    int maxMatches = 300;
    int perDay = 5;                  // matches a simulated day
    std::optional<int> matchSeconds; // instead of every stage's clock
    std::string dataDir;             // the directory of the career's settings file; must exist
};

// One match of a career and where it left the career.
struct CareerMatchLine {
    int index = 0; // 1, 2, ...
    int day = 0;   // 1, 2, ...
    long seed = 0;
    bool cup = false;
    int stageId = 0;
    int redGoals = 0;
    int blueGoals = 0;
    bool win = false;
    int stars = 0;
    double matchSeconds = 0.0;
    int earned = 0;   // coins paid by the match and the rules after it
    int spent = 0;    // coins spent before it
    int greeting = 0; // coins of the day's greeting, granted before it
    int coins = 0;    // balances after it
    int diamonds = 0;
    std::string body;
    int level = 0;
    int attributes[4] = {0, 0, 0, 0}; // body, tech, speed, shoot as the match takes them
    int furthest = 0;                 // the furthest open mission stage after it
};

// Where the coins and diamonds of a run came from and went.
struct CareerLedger {
    long matchCoins = 0;   // the matches' own payout
    long missionCoins = 0; // starter and chapter rewards
    long cupCoins = 0;
    long greetingCoins = 0;
    long upgradeCoins = 0; // spent ...
    long bodyCoins = 0;
    long maskCoins = 0;
    long ballCoins = 0;
    long missionDiamonds = 0; // earned ...
    long cupDiamonds = 0;
    long greetingDiamonds = 0;
    long upgradeDiamonds = 0; // spent ...
    long purchaseDiamonds = 0;
    long resetDiamonds = 0;

    long EarnedCoins() const { return matchCoins + missionCoins + cupCoins + greetingCoins; }
    long SpentCoins() const { return upgradeCoins + bodyCoins + maskCoins + ballCoins; }
};

// When a milestone was reached: after how many matches and hours of match clock; -1 when never.
struct CareerMilestone {
    int matches = -1;
    double hours = -1.0;
    bool Reached() const { return matches >= 0; }
};

enum career_milestone {
    milestone_level1 = 0, // the level's last stage won (the next level opens)
    milestone_level2,
    milestone_level3,
    milestone_level4,
    milestone_level5, // the ladder finished
    milestone_cup_open,
    milestone_cup_won, // a whole cup run won
    milestone_count,
};
const char* CareerMilestoneName(int milestone); // "level1" ... "level5", "cup_open", "cup_won"

struct CareerRunSummary {
    long seed = 0;
    autopilot_level autopilot = autopilot_casual;
    career_policy policy = policy_upgrader;
    int matches = 0;
    int days = 0;
    double hours = 0.0;
    int wins = 0;
    int cupMatches = 0;
    std::string stop; // "matches", "ladder" or "stuck"
    int furthest = 0;
    std::string body; // the footballer fielded at the end, and its level
    int level = 0;
    int coins = 0; // balances at the end
    int diamonds = 0;
    CareerLedger ledger;
    std::array<CareerMilestone, milestone_count> milestones{};
};

// Plays a fresh career in options.dataDir through the game's own rules: the daily reset and the
// greeting's reward once a simulated day, the policy's spending on the team screen, the items
// screen's choice, the furthest open mission stage (or the cup), the payout at the result and the
// mission or cup rules after it, each saved through the real settings file. Stops after
// maxMatches, when the ladder is finished, or when no match can be prepared. `match` sees every
// match as it ends. False, with a one-line reason, when the career cannot be set up.
bool RunCareer(const CareerRunOptions& options, const std::function<void(const CareerMatchLine&)>& match,
               CareerRunSummary& summary, std::string& error);

std::string FormatCareerMatchText(const CareerMatchLine& m);
std::string FormatCareerMatchJson(const CareerMatchLine& m, long runSeed);
std::string FormatCareerSummaryText(const CareerRunSummary& s);
std::string FormatCareerSummaryJson(const CareerRunSummary& s);
// Reads FormatCareerSummaryJson's text back; false when it is not one.
bool ReadCareerSummaryJson(const std::string& text, CareerRunSummary& s);

// Median and range over runs of the same level and policy.
std::string FormatCareerRunsText(const std::vector<CareerRunSummary>& runs);
std::string FormatCareerRunsJson(const std::vector<CareerRunSummary>& runs);
