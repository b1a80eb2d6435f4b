#include "app/SimulateCommand.h"

#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <exception>
#include <ostream>

#include "base/Log.h"
#include "match/MatchSwitches.h"

namespace {

const char* ResultWord(const MatchSummary& s) {
    if (s.win)
        return "win";
    return s.redGoals == s.blueGoals ? "draw" : "loss";
}

struct Totals {
    int wins = 0;
    int draws = 0;
    int losses = 0;
    long redGoals = 0;
    long blueGoals = 0;
    double possession = 0.0;
    long koBlue = 0;
    long koRed = 0;
    double elapsedMs = 0.0;
    int matches = 0;

    void Add(const MatchSummary& s, double ms) {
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
        elapsedMs += ms;
        ++matches;
    }
};

std::string FormatTotals(const Totals& t, long firstSeed) {
    const double meanPossession = t.matches > 0 ? t.possession / t.matches : 0.0;
    char line[320];
    std::snprintf(line, sizeof line,
                  "total %d matches from seed %ld: wins %d draws %d losses %d  goals red %ld blue %ld  "
                  "possession %.1f%%  knock-downs blue %ld red %ld  %.1f ms",
                  t.matches, firstSeed, t.wins, t.draws, t.losses, t.redGoals, t.blueGoals, meanPossession * 100.0,
                  t.koBlue, t.koRed, t.elapsedMs);
    return line;
}

} // namespace

bool PrepareStageMatch(const std::string& stageId, GameParam& game, std::string& error) {
    (void)stageId;
    (void)game;
    error = "--stage: the career is not available in this build";
    return false;
}

bool MinutesToMatchSeconds(double minutes, int& seconds) {
    if (!std::isfinite(minutes) || minutes < 0.0)
        return false;
    const double s = std::round(minutes * 60.0);
    if (s > static_cast<double>(INT_MAX))
        return false;
    seconds = s < 1.0 ? 1 : static_cast<int>(s);
    return true;
}

bool PrepareMatch(const MatchSetup& setup, GameParam& game, std::string& error) {
    game.reset();
    if (setup.stage && !PrepareStageMatch(*setup.stage, game, error))
        return false;
    if (setup.matchSeconds)
        game.match_time = *setup.matchSeconds;
    std::string bad;
    if (setup.items && !ApplyItemSwitches(game.pitch, *setup.items, bad)) {
        error = "--items: unknown item '" + bad + "' (fly_shoes, ice_bomb, shield, combo_ball, all or none)";
        return false;
    }
    if (setup.hazards && !ApplyHazardSwitches(game.pitch, *setup.hazards, bad)) {
        error = "--hazards: unknown hazard '" + bad + "' (logs, lightning, shuriken, lava, all or none)";
        return false;
    }
    return true;
}

long ClockSeed() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(now).count();
    return static_cast<long>(us & 0x7fffffff);
}

std::string FormatMatchText(int index, long seed, const MatchSummary& s, double elapsedMs) {
    char line[400];
    std::snprintf(line, sizeof line,
                  "match %d seed %ld: red %d - %d blue  %s%s  stars %d coins %d  possession %.1f%%  "
                  "knock-downs blue %d red %d  items red %d blue %d  hazard hits red %d blue %d  %.1f ms",
                  index, seed, s.redGoals, s.blueGoals, ResultWord(s), s.endedByLead ? " by lead" : "", s.stars,
                  s.coins, static_cast<double>(s.possession) * 100.0, s.koCount, s.redKnockDowns, s.itemsTaken[1],
                  s.itemsTaken[0], s.hazardHits[1], s.hazardHits[0], elapsedMs);
    return line;
}

std::string FormatMatchJson(long seed, const MatchSummary& s, double elapsedMs) {
    // Only numbers and booleans, so no string escaping is needed; fixed decimals keep the bytes stable.
    char line[600];
    std::snprintf(line, sizeof line,
                  "{\"seed\":%ld,\"red_goals\":%d,\"blue_goals\":%d,\"result\":\"%s\",\"draw\":%s,\"stars\":%d,"
                  "\"coins\":%d,\"possession\":%.4f,\"ko_blue\":%d,\"ko_red\":%d,\"items_red\":%d,\"items_blue\":%d,"
                  "\"hazard_hits_red\":%d,\"hazard_hits_blue\":%d,\"match_seconds\":%.3f,\"ticks\":%llu,"
                  "\"ended_by_lead\":%s,\"elapsed_ms\":%.3f}",
                  seed, s.redGoals, s.blueGoals, s.win ? "win" : "loss", s.redGoals == s.blueGoals ? "true" : "false",
                  s.stars, s.coins, static_cast<double>(s.possession), s.koCount, s.redKnockDowns, s.itemsTaken[1],
                  s.itemsTaken[0], s.hazardHits[1], s.hazardHits[0], static_cast<double>(s.matchSeconds),
                  static_cast<unsigned long long>(s.ticks), s.endedByLead ? "true" : "false", elapsedMs);
    return line;
}

int RunSimulate(const SimulateOptions& options, std::ostream& out, std::ostream& err) {
    if (options.matches < 1) {
        err << "--matches: must be at least 1\n";
        return exit_usage;
    }
    MatchSetup setup;
    setup.stage = options.stage;
    setup.items = options.items;
    setup.hazards = options.hazards;
    if (options.minutes) {
        int seconds = 0;
        if (!MinutesToMatchSeconds(*options.minutes, seconds)) {
            err << "--minutes: must be a non-negative number of minutes\n";
            return exit_usage;
        }
        setup.matchSeconds = seconds;
    }
    const long firstSeed = options.seed ? *options.seed : ClockSeed();
    if (firstSeed > LONG_MAX - (options.matches - 1)) {
        err << "--seed: too large for " << options.matches << " matches\n";
        return exit_usage;
    }

    // Every bad value is refused before the first match is played.
    {
        GameParam probe;
        std::string error;
        if (!PrepareMatch(setup, probe, error)) {
            err << error << "\n";
            return exit_usage;
        }
    }

    // Diagnostics would interleave with the results; the headless runner keeps them quiet.
    SetLogSink(nullptr);

    Totals totals;
    try {
        for (int i = 0; i < options.matches; ++i) {
            const long seed = firstSeed + i;
            GameParam game;
            std::string error;
            if (!PrepareMatch(setup, game, error)) {
                err << error << "\n";
                return exit_usage;
            }
            const auto start = std::chrono::steady_clock::now();
            MatchSummary summary;
            {
                MatchSession driver(game, seed, options.autopilot);
                summary = driver.Run();
            }
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            totals.Add(summary, ms);
            out << (options.json ? FormatMatchJson(seed, summary, ms) : FormatMatchText(i + 1, seed, summary, ms))
                << "\n";
            out.flush();
        }
        if (!options.json)
            out << FormatTotals(totals, firstSeed) << "\n";
        out.flush();
    } catch (const std::exception& e) {
        err << "simulate: " << e.what() << "\n";
        return exit_failure;
    }
    if (!out) {
        err << "simulate: could not write the results\n";
        return exit_failure;
    }
    return exit_ok;
}
