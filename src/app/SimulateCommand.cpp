/*
 * Defines the simulate command's options, refuses combinations that make no sense, and plays
 * headless matches one after another, printing a line for each. RunSimulate settles all settings
 * first, then hands careers to RunSimulateCareer and ladders to RunLadderCommand, or runs its own
 * loop. Each pass of that loop prepares a GameParam, plays it in a MatchSession or in the scene
 * runner, and gives the resulting MatchSummary to the recording, the totals and the formatters.
 * Seeds count up from the first one, so their whole range is checked before anything is played.
 */
#include "app/SimulateCommand.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <memory>
#include <ostream>

#include "app/SceneRunner.h"
#include "base/Log.h"
#include "career/CareerMatch.h"
#include "career/HeadlessCareer.h"
#include "career/Ladder.h"
#include "data/GameDataMgr.h"
#include "match/Replay.h"
#include "match/StateHash.h"

// Declared early because Totals::Add calls it ahead of its definition. It has to stay outside the
// unnamed namespace to name that same function.
double LongestRestart(const MatchSummary& s);

namespace {

// Red's result: "win", "draw" or "loss" (the JSON's, a versus match's too).
const char* ResultWord(const MatchSummary& s) {
    // win is tested before the goals, so equal goals count as a draw only when win is false.
    // Totals::Add sorts matches in the same order.
    if (s.win)
        return "win";
    return s.redGoals == s.blueGoals ? "draw" : "loss";
}

// The text line's: a versus match names the winner.
const char* ResultText(const MatchSummary& s) {
    // Here the goals are compared first, so a level score is never given a winner.
    if (s.versus)
        return s.redGoals == s.blueGoals ? "draw" : (s.win ? "red wins" : "blue wins");
    return ResultWord(s);
}

// Running sums over the matches of one command. possession adds up fractions and is averaged only
// in FormatTotals. longestRestart starts at -1 to mean that no goal has been followed by a
// kick-off yet, which keeps a real 0 seconds distinct.
struct Totals {
    int wins = 0;
    int draws = 0;
    int losses = 0;
    long redGoals = 0;
    long blueGoals = 0;
    double possession = 0.0;
    long koBlue = 0;
    long koRed = 0;
    long strikesRed = 0;
    long strikesBlue = 0;
    long coins = 0;
    double elapsedMs = 0.0;
    double longestRestart = -1.0;
    int matches = 0;

    void Add(const MatchSummary& s, double ms) {
        // Exactly one of the three counters goes up, so wins, draws and losses together equal
        // matches. In a versus run a loss for red is a win for blue, which VersusSplit relies on.
        if (s.win)
            ++wins;
        else if (s.redGoals == s.blueGoals)
            ++draws;
        else
            ++losses;
        redGoals += s.redGoals;
        blueGoals += s.blueGoals;
        possession += s.possession;
        koBlue += s.koCount;
        koRed += s.redKnockDowns;
        // The two-element arrays hold blue at index 0 and red at index 1.
        strikesRed += s.strikesLanded[1];
        strikesBlue += s.strikesLanded[0];
        coins += s.coins;
        elapsedMs += ms;
        // A match without a restart gives -1, which cannot lower a longest value already found.
        longestRestart = std::max(longestRestart, LongestRestart(s));
        ++matches;
    }
};

// A versus run's split: each side's share of the decided matches.
std::string VersusSplit(const Totals& t) {
    // Draws are left out of the base: 6 red wins, 3 blue wins and 1 draw print as 66.7% and 33.3%
    // of 9 decided. When every match is drawn, both shares print as 0.0 instead of dividing by
    // zero.
    const int decided = t.wins + t.losses;
    char line[160];
    std::snprintf(line, sizeof line, "  versus: red won %.1f%% and blue %.1f%% of %d decided",
                  decided ? 100.0 * t.wins / decided : 0.0, decided ? 100.0 * t.losses / decided : 0.0, decided);
    return line;
}

std::string FormatTotals(const Totals& t, long firstSeed, bool versus) {
    // Every match weighs the same, whatever its length: possessions of 0.4 and 0.8 average to 0.6
    // and print as 60.0%.
    const double meanPossession = t.matches > 0 ? t.possession / t.matches : 0.0;
    char restart[32] = "none";
    if (t.longestRestart >= 0.0)
        std::snprintf(restart, sizeof restart, "%.1f s", t.longestRestart);
    char line[400];
    std::snprintf(line, sizeof line,
                  "total %d matches from seed %ld: wins %d draws %d losses %d  goals red %ld blue %ld  "
                  "possession %.1f%%  knock-downs blue %ld red %ld  strikes red %ld blue %ld  coins %ld  "
                  "longest restart %s  %.1f ms",
                  t.matches, firstSeed, t.wins, t.draws, t.losses, t.redGoals, t.blueGoals, meanPossession * 100.0,
                  t.koBlue, t.koRed, t.strikesRed, t.strikesBlue, t.coins, restart, t.elapsedMs);
    return versus ? line + VersusSplit(t) : std::string(line);
}

} // namespace

// Only binds options to fields of o; nothing is played here. CLI11 fills the fields while parsing,
// after this function has returned, so o must outlive the parse. Options left out stay empty,
// which lets CheckCombinations tell "not given" from a given value and lets each mode choose its
// own default.
CLI::App* AddSimulateCommand(CLI::App& app, SimulateOptions& o) {
    CLI::App* simulate = app.add_subcommand("simulate", "Play headless matches and print their results");
    AddSeed(*simulate, o.seed,
            "Seed of the first match, 0 to 4294967295 (default: from the clock); each next match uses seed + 1");
    AddCount(*simulate, "--matches", o.matches,
             "Number of matches (default: 1; with --ladder 20 a stage; with --career at most 300 a career)");
    simulate->add_flag("--json", o.json, "One JSON object per match (or ladder row)");
    // A callback, because giving the flag has to store false; binding the field directly would
    // store true.
    simulate->add_flag_callback(
        "--no-autopilot", [&o] { o.autopilot = false; },
        "Nobody plays red's controlled footballer: it gets no orders and only reacts (takes a ball at its feet, "
        "is struck); red's other footballers are AI as always");
    // The parser refuses other names. RunLadderCommand dereferences the result of
    // AutopilotLevelForName without a test, so a name added to this list must be known there too.
    simulate->add_option("--autopilot", o.autopilotLevel, "How well the autopilot plays: novice, casual or expert")
        ->check(CLI::IsMember({"novice", "casual", "expert"}));
    simulate->add_flag("--versus", o.versus,
                       "Two people: blue is played through its own gestures too, by an autopilot (the two sides "
                       "mirrored, no stars or coins); the result names the winner");
    simulate
        ->add_option("--blue-autopilot", o.blueAutopilotLevel,
                     "With --versus: how well blue's autopilot plays (default: as --autopilot)")
        ->check(CLI::IsMember({"novice", "casual", "expert"}));
    // The range is checked with the stage, which may set its own clock.
    AddReal(*simulate, "--minutes", o.minutes, -HUGE_VAL, HUGE_VAL,
            "Match length in minutes, more than 0 and at most 1440, rounded to whole seconds of at least 1 (default: "
            "3, or the stage's)");
    simulate->add_option("--items", o.items, "Pitch items: all, none or fly_shoes,ice_bomb,shield,combo_ball");
    simulate->add_option("--hazards", o.hazards, "Hazards: all, none or logs,lightning,shuriken,lava");
    // The wide range only makes sure that the number fits an int. RunSimulate finds a stage that
    // cannot be played when it tries PrepareCareerMatch.
    AddInteger(*simulate, "--stage", o.stage, 0, INT32_MAX,
               "Mission stage to play (100..507), with the career's parameters")
        ->type_name("ID");
    AddInteger(*simulate, "--cup", o.cup, 0, INT32_MAX, "Cup stage to play (100..106)")->type_name("ID");
    simulate->add_option("--profile", o.profile, "Footballer to field: body 01, 05, 06, 04 or 03")->type_name("BODY");
    // Kept as text because it may be a name or a number; RunSimulate converts it with
    // LevelBuffForName.
    simulate
        ->add_option("--level-buff", o.levelBuff,
                     "Level buff: none, lead_goal, double_attr, fewer_opponents, hero_06, hero_03 (or 0..5)")
        ->type_name("BUFF");
    simulate->add_flag("--ladder", o.ladder, "Play every mission stage at each autopilot level; one row a stage");
    simulate->add_flag("--career", o.career,
                       "Play a fresh career as a player lives it: the furthest open mission stage (and the cup when "
                       "the policy plays it), the rules after every match, the daily reset and greeting, spending by "
                       "--policy; stops after --matches (default 300) or when the ladder is finished. It lives in a "
                       "temporary directory through the real settings file (--data-dir DIR keeps it there)");
    simulate
        ->add_option(
            "--policy", o.policy,
            "How the career spends: none (never; missions only), upgrader (upgrades the fielded "
            "footballer whenever it can pay, coins or diamonds; plays the cup once a day), collector (buys the "
            "footballer, mask or ball that adds most attribute points per coin it can pay, per diamond when "
            "no coin price can be paid, and fields or wears it, else upgrades; the cup once a day). Default "
            "upgrader")
        ->check(CLI::IsMember({"none", "upgrader", "collector"}));
    AddCount(*simulate, "--per-day", o.perDay, "Career matches a simulated day (default 5)");
    AddCount(*simulate, "--runs", o.runs,
             "Careers to play, seeds --seed, --seed + 1, ...; with more than one, also the median and range over "
             "them");
    AddCount(*simulate, "--jobs", o.jobs, "Careers played at once (default: every core)");
    simulate->add_option("--record", o.record, "Write every match's seed, switches and gestures to FILE")
        ->type_name("FILE");
    simulate->add_flag("--scene", o.scene,
                       "Play through the headless match scene (count-down, celebrations, overlays); the same results");
    return simulate;
}

bool MinutesToMatchSeconds(double minutes, int& seconds) {
    if (!(minutes > 0.0) || !(minutes <= kMaxMatchSeconds / 60.0))
        return false;
    const double s = std::round(minutes * 60.0);
    seconds = s < kMinMatchSeconds ? kMinMatchSeconds : static_cast<int>(s);
    return true;
}

// Keeps the low 31 bits of the microsecond count, so the seed lies between 0 and 2147483647. That
// is about half of the range --seed accepts, which leaves room for the seeds that follow it.
long ClockSeed() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(now).count();
    return static_cast<long>(us & 0x7fffffff);
}

// Measures from each goal to the kick-off after it; a negative kickOff means there was none, and
// that goal is skipped. Goals at 10 and 50 with kick-offs at 14.5 and -1 give 4.5. The result is
// -1 when no goal counts, so callers must test for that before printing.
double LongestRestart(const MatchSummary& s) {
    double longest = -1.0;
    for (const GoalRecord& g : s.goals)
        if (g.kickOff >= 0.0)
            longest = std::max(longest, g.kickOff - g.at);
    return longest;
}

std::string FormatMatchText(int index, long seed, const MatchSummary& s, double elapsedMs) {
    char restart[32] = "none";
    if (const double r = LongestRestart(s); r >= 0.0)
        std::snprintf(restart, sizeof restart, "%.1f s", r);
    // snprintf cuts off what does not fit, so a field added to the format needs room here too. The
    // arguments must keep the format's order: strikes, items and hazard hits give red, index 1,
    // before blue, but knock-downs give blue first.
    char line[480];
    std::snprintf(line, sizeof line,
                  "match %d seed %ld: red %d - %d blue  %s%s  stars %d coins %d  possession %.1f%%  "
                  "knock-downs blue %d red %d  strikes red %d blue %d  items red %d blue %d  "
                  "hazard hits red %d blue %d  longest restart %s  %.1f ms",
                  index, seed, s.redGoals, s.blueGoals, ResultText(s), s.endedByLead ? " by lead" : "", s.stars,
                  s.coins, static_cast<double>(s.possession) * 100.0, s.koCount, s.redKnockDowns, s.strikesLanded[1],
                  s.strikesLanded[0], s.itemsTaken[1], s.itemsTaken[0], s.hazardHits[1], s.hazardHits[0], restart,
                  elapsedMs);
    return line;
}

std::string FormatMatchJson(long seed, const MatchSummary& s, double elapsedMs) {
    // Only numbers, booleans and fixed words, so no string escaping is needed; fixed decimals keep
    // the bytes stable.
    char head[640];
    // The head ends with the goals array still open. Only parts of bounded length go through fixed
    // buffers, while the goals are appended to a string because their number is not known in
    // advance.
    std::snprintf(head, sizeof head,
                  "{\"seed\":%ld,\"red_goals\":%d,\"blue_goals\":%d,\"result\":\"%s\",\"draw\":%s,\"stars\":%d,"
                  "\"coins\":%d,\"possession\":%.4f,\"ko_blue\":%d,\"ko_red\":%d,\"strikes_red\":%d,"
                  "\"strikes_blue\":%d,\"items_red\":%d,\"items_blue\":%d,\"hazard_hits_red\":%d,"
                  "\"hazard_hits_blue\":%d,\"match_seconds\":%.3f,\"ticks\":%llu,\"ended_by_lead\":%s,\"goals\":[",
                  seed, s.redGoals, s.blueGoals, ResultWord(s), s.redGoals == s.blueGoals ? "true" : "false", s.stars,
                  s.coins, static_cast<double>(s.possession), s.koCount, s.redKnockDowns, s.strikesLanded[1],
                  s.strikesLanded[0], s.itemsTaken[1], s.itemsTaken[0], s.hazardHits[1], s.hazardHits[0],
                  static_cast<double>(s.matchSeconds), static_cast<unsigned long long>(s.ticks),
                  s.endedByLead ? "true" : "false");
    std::string line = head;
    for (size_t i = 0; i < s.goals.size(); ++i) {
        const GoalRecord& g = s.goals[i];
        // Holds a finished JSON token, either null or a number, so it goes into the object without
        // quotes.
        char kickOff[32] = "null";
        if (g.kickOff >= 0.0)
            std::snprintf(kickOff, sizeof kickOff, "%.3f", g.kickOff);
        char goal[160];
        std::snprintf(goal, sizeof goal, "%s{\"side\":\"%s\",\"clock\":%.3f,\"at\":%.3f,\"kick_off\":%s}",
                      i > 0 ? "," : "", g.red ? "red" : "blue", g.clock, g.at, kickOff);
        line += goal;
    }
    char restart[32] = "null";
    if (const double r = LongestRestart(s); r >= 0.0)
        std::snprintf(restart, sizeof restart, "%.3f", r);
    line += "]";
    // These two fields appear only for a versus match. result stays red's view, so a win for blue
    // reads "loss" there and "blue" as the winner.
    if (s.versus)
        line += std::string(",\"versus\":true,\"winner\":\"") +
                (s.redGoals == s.blueGoals ? "none" : (s.win ? "red" : "blue")) + "\"";
    char tail[160];
    // elapsed_ms is measured time and changes from run to run, so leave it out when comparing the
    // output of two runs.
    std::snprintf(tail, sizeof tail, ",\"longest_restart\":%s,\"state_hash\":\"%s\",\"elapsed_ms\":%.3f}", restart,
                  StateHashText(s.stateHash).c_str(), elapsedMs);
    line += tail;
    return line;
}

namespace {

// True for the modes that play stages through HeadlessCareer. --career is not among them, since it
// has its own runner. The options are tested for being given, not for their value, so --cup 0
// counts.
bool CareerWanted(const SimulateOptions& o) {
    return o.stage || o.cup || o.ladder;
}

// Combinations that mean nothing, refused before anything is played.
bool CheckCombinations(const SimulateOptions& o, std::string& error) {
    // The first test that holds picks the message, so the order matters: --career with both
    // --stage and --cup reports the clash with --career, not the one between the two stages. The
    // later tests can also assume that the earlier ones did not hold.
    if (o.career && (o.stage || o.cup || o.ladder))
        error = "--career plays the stages a career reaches; leave out --stage, --cup and --ladder";
    else if (o.career && (o.items || o.hazards || o.record || o.profile || o.levelBuff || o.scene))
        error = "--career: the career sets its own items, hazards, footballer and buffs and is not recorded";
    else if (o.career && !o.autopilot)
        error = "--no-autopilot: a career is played by the autopilot";
    else if (!o.career && (o.policy || o.perDay || o.runs || o.jobs))
        error = "--policy, --per-day, --runs and --jobs go with --career";
    else if (o.stage && o.cup)
        error = "--stage and --cup: choose one";
    else if (o.ladder && (o.stage || o.cup))
        error = "--ladder plays every mission stage; leave out --stage and --cup";
    else if (CareerWanted(o) && (o.items || o.hazards))
        error = "--items/--hazards: a stage sets its own items and hazards";
    else if (CareerWanted(o) && o.record)
        error = "--record: recordings hold plain matches only, not career stages";
    else if (o.ladder && !o.autopilot)
        error = "--no-autopilot: the ladder is played by the autopilot";
    else if (!CareerWanted(o) && (o.profile || o.levelBuff))
        error = std::string(o.profile ? "--profile" : "--level-buff") + ": needs --stage, --cup or --ladder";
    else if (o.versus && CareerWanted(o))
        error = "--versus: a versus match is a plain match between two people, not a career stage";
    else if (o.versus && !o.autopilot)
        error = "--no-autopilot: a headless versus match is played by two autopilots";
    else if (o.versus && o.scene)
        error = "--scene: the headless match scene plays one person's matches";
    else if (o.blueAutopilotLevel && !o.versus)
        error = "--blue-autopilot: needs --versus";
    // The message doubles as the result, so the caller has to pass error in empty.
    return error.empty();
}

// Sets up LadderOptions and prints each row as RunLadder delivers it. The text form starts with a
// heading; the JSON form leaves it out so that every line is an object. An error from RunLadder
// returns exit_usage, a failed output stream exit_failure.
int RunLadderCommand(const SimulateOptions& options, GameDataMgr& career, long firstSeed,
                     std::optional<int> matchSeconds, std::optional<int> levelBuff, std::ostream& out,
                     std::ostream& err) {
    LadderOptions ladder;
    ladder.matches = options.matches.value_or(20);
    ladder.firstSeed = firstSeed;
    // Naming a level narrows the ladder to that one; otherwise the levels that LadderOptions
    // starts with are kept.
    if (options.autopilotLevel)
        ladder.levels = {*AutopilotLevelForName(*options.autopilotLevel)};
    ladder.body = options.profile;
    ladder.levelBuff = levelBuff;
    ladder.matchSeconds = matchSeconds;
    if (!options.json) {
        out << "ladder: " << ladder.matches << " matches a stage from seed " << firstSeed << ", footballer "
            << (options.profile ? *options.profile : career.activeProfile->bodyId) << "\n"
            << LadderHeader() << "\n";
    }
    std::string error;
    const bool ok = RunLadder(
        career, ladder,
        [&](const LadderRow& row) {
            out << (options.json ? FormatLadderRowJson(row, firstSeed) : FormatLadderRow(row)) << "\n";
            // Flushed row by row, so a long ladder shows its progress and an interrupted one keeps
            // its finished rows.
            out.flush();
        },
        error);
    if (!ok) {
        err << error << "\n";
        return exit_usage;
    }
    // A stream stays in its failed state, so this single test notices a write that failed at any
    // row.
    if (!out) {
        err << "simulate: could not write the results\n";
        return exit_failure;
    }
    return exit_ok;
}

} // namespace

// The order is deliberate: refuse bad options, settle clock and seeds, branch off --career, try
// out the first match, branch off --ladder, and only then open the scene and the recording and
// play. Input that cannot be used returns exit_usage; trouble while running returns exit_failure.
int RunSimulate(const SimulateOptions& options, std::ostream& out, std::ostream& err) {
    const int matches = options.matches.value_or(1);
    if (matches < 1) {
        err << "--matches: must be at least 1\n";
        return exit_usage;
    }
    {
        std::string error;
        if (!CheckCombinations(options, error)) {
            err << error << "\n";
            return exit_usage;
        }
    }
    const autopilot_level level = options.autopilotLevel
                                      ? AutopilotLevelForName(*options.autopilotLevel).value_or(autopilot_expert)
                                      : autopilot_expert;
    std::optional<int> levelBuff;
    if (options.levelBuff) {
        levelBuff = LevelBuffForName(*options.levelBuff);
        if (!levelBuff) {
            err << "--level-buff: unknown buff '" << *options.levelBuff
                << "' (none, lead_goal, double_attr, fewer_opponents, hero_06, hero_03 or 0..5)\n";
            return exit_usage;
        }
    }
    // Follows red's level unless given, so --versus with --autopilot casual makes both sides
    // casual.
    const autopilot_level blueLevel =
        options.blueAutopilotLevel ? AutopilotLevelForName(*options.blueAutopilotLevel).value_or(level) : level;
    MatchSetup setup;
    setup.items = options.items;
    setup.hazards = options.hazards;
    setup.versus = options.versus;
    std::optional<int> matchSeconds;
    if (options.minutes) {
        int seconds = 0;
        if (!MinutesToMatchSeconds(*options.minutes, seconds)) {
            err << "--minutes: must be more than 0 and at most " << kMaxMatchSeconds / 60 << " (a day)\n";
            return exit_usage;
        }
        // Stored twice: setup serves plain matches, matchSeconds serves stages, ladders and
        // careers. The latter stays empty without --minutes, so a stage can keep its own clock.
        setup.matchSeconds = seconds;
        matchSeconds = seconds;
    }
    const long firstSeed = options.seed ? *options.seed : ClockSeed();
    // The number of consecutive seeds that the range check has to cover. A career uses one seed
    // for all its matches, so its runs are counted instead.
    const int seeds = options.ladder   ? options.matches.value_or(20)
                      : options.career ? options.runs.value_or(1)
                                       : matches;
    // The last seed must not pass kMaxSeed: ten seeds allow a first one of at most kMaxSeed - 9.
    // Subtracting on the right avoids adding to a firstSeed that may already be close to the
    // limit.
    if (firstSeed < kMinSeed || firstSeed > kMaxSeed - (seeds - 1)) {
        err << "--seed: too large for " << seeds << " matches\n";
        return exit_usage;
    }

    // Diagnostics would interleave with the results; the headless runner keeps them quiet. (The
    // career lives in memory, which the settings would otherwise announce.)
    SetLogSink(nullptr);

    // Branches off before headless is opened, because each career makes its own directory.
    if (options.career)
        return RunSimulateCareer(options, firstSeed, matchSeconds, level, out, err);

    // Every bad value is refused before the first match is played.
    HeadlessCareer headless;
    CareerMatchRequest request;
    if (CareerWanted(options)) {
        std::string error;
        // Only stage, cup and ladder runs open the career. Plain matches leave it closed, and the
        // code below asks for headless.career() only under the same condition.
        if (!headless.open(options.dataDir, error)) {
            err << "simulate: " << error << "\n";
            return exit_failure;
        }
        request.mode = options.cup ? race_mode_cup : race_mode_mission;
        // The fallback of 100 is reached only by a ladder, which replaces the stage just below.
        request.stageId = options.cup ? *options.cup : options.stage.value_or(100);
        request.body = options.profile;
        request.levelBuff = levelBuff;
        request.matchSeconds = matchSeconds;
        // Prepared only to bring out errors and then dropped; the loop prepares a new GameParam
        // for every match.
        GameParam probe;
        if (options.ladder) {
            // The ladder checks every stage itself; the footballer is checked here.
            request.stageId = 102;
            // RunLadderCommand receives the buff as its own argument, so this check of the
            // footballer does without it.
            request.levelBuff.reset();
        }
        if (!PrepareCareerMatch(headless.career(), request, firstSeed, probe, error)) {
            err << error << "\n";
            return exit_usage;
        }
    } else {
        GameParam probe;
        std::string error;
        // A plain match is tried out in the same way, so a refused setup ends the run before a
        // recording file is emptied.
        if (!PrepareMatch(setup, probe, error)) {
            err << error << "\n";
            return exit_usage;
        }
    }

    // The ladder has its own loop; the scene, recording and totals below belong to plain and stage
    // matches.
    if (options.ladder)
        return RunLadderCommand(options, headless.career(), firstSeed, matchSeconds, levelBuff, out, err);

    // Stays null without --scene, and the loop chooses how to play by that. One runner serves all
    // matches.
    std::unique_ptr<HeadlessSceneRunner> scene;
    if (options.scene) {
        scene = std::make_unique<HeadlessSceneRunner>(options.assetsRoot);
        std::string error;
        if (!scene->Ready(error)) {
            err << error << "\n";
            return exit_failure;
        }
    }

    std::ofstream record;
    if (options.record) {
        // Opening empties an existing file at once. From here on record.is_open() tells the loop
        // whether to record; the header is written once, ahead of all matches.
        record.open(*options.record, std::ios::out | std::ios::trunc);
        if (!record) {
            err << "simulate: cannot write " << *options.record << ": " << std::strerror(errno) << "\n";
            return exit_failure;
        }
        WriteReplayHeader(record);
    }

    Totals totals;
    // Turns an exception from any match into a message and exit_failure. Lines already flushed for
    // earlier matches remain.
    try {
        for (int i = 0; i < matches; ++i) {
            const long seed = firstSeed + i;
            GameParam game;
            std::string error;
            const bool ready = CareerWanted(options) ? PrepareCareerMatch(headless.career(), request, seed, game, error)
                                                     : PrepareMatch(setup, game, error);
            if (!ready) {
                err << error << "\n";
                return exit_usage;
            }
            // Started after preparation, so the time covers building and playing the match but not
            // preparing or printing it. steady_clock is not disturbed when the system time is
            // changed.
            const auto start = std::chrono::steady_clock::now();
            MatchSummary summary;
            RecordedMatch recorded;
            if (scene) {
                bool ok = false;
                summary = scene->Play(game, seed, options.autopilot, level, record.is_open() ? &recorded : nullptr, ok);
                // A match that did not end has no valid result, so the run stops before it reaches
                // the totals or the recording.
                if (!ok) {
                    err << "simulate: match " << (i + 1) << " (seed " << seed << ") did not end in the scene\n";
                    return exit_failure;
                }
            } else {
                MatchSession session(game, seed, options.autopilot, level);
                if (options.versus)
                    session.SetBlueAutopilot(blueLevel);
                GestureRecorder recorder(session, recorded.gestures);
                GestureRecorder blueRecorder(session, recorded.blueGestures);
                // Attached before Run, so that the first gesture is caught as well.
                if (record.is_open()) {
                    session.Gestures().SetObserver(&recorder);
                    session.BlueGestures().SetObserver(&blueRecorder);
                }
                summary = session.Run();
                // The recorders were declared after session and are therefore destroyed before it.
                // Clearing both observers keeps the session from holding pointers to recorders
                // that are gone.
                session.Gestures().SetObserver(nullptr);
                session.BlueGestures().SetObserver(nullptr);
            }
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            if (record.is_open()) {
                recorded.seed = seed;
                // Length and switches are read from the prepared game rather than from the
                // options, so the recording holds what was played even where an option was left
                // out.
                recorded.matchSeconds = game.match_time;
                recorded.items = ItemSwitchList(game.pitch);
                recorded.hazards = HazardSwitchList(game.pitch);
                recorded.input = options.autopilot ? "autopilot" : "none";
                recorded.versus = options.versus;
                recorded.blueInput = options.versus ? "autopilot" : "none";
                // Taken from the finished match, so a replay has a frame count and a final state
                // to be compared with.
                recorded.frames = summary.frames;
                recorded.stateHash = summary.stateHash;
                WriteRecordedMatch(record, recorded);
                // Flushed after each match, so a later failure does not lose the matches already
                // recorded.
                record.flush();
            }
            totals.Add(summary, ms);
            out << (options.json ? FormatMatchJson(seed, summary, ms) : FormatMatchText(i + 1, seed, summary, ms))
                << "\n";
            out.flush();
        }
        // JSON output gets no total, which keeps every line a single match object.
        if (!options.json)
            out << FormatTotals(totals, firstSeed, options.versus) << "\n";
        out.flush();
    } catch (const std::exception& e) {
        err << "simulate: " << e.what() << "\n";
        return exit_failure;
    }
    if (record.is_open()) {
        // close writes out what is still buffered and marks the stream on failure, so the test has
        // to come after it.
        record.close();
        if (!record) {
            err << "simulate: could not write the recording " << *options.record << "\n";
            return exit_failure;
        }
    }
    if (!out) {
        err << "simulate: could not write the results\n";
        return exit_failure;
    }
    return exit_ok;
}
