/*
 * Plays a series of seeded autopilot matches for each pair of skill level and mission stage and
 * formats the results. The stage ids are gathered once, each is tried with a throwaway setup, and
 * only then do matches run, their summaries added into one row per pair. A finished row goes
 * straight to the caller's callback, so output appears while later stages are still to be played.
 */
#include "career/Ladder.h"

#include <cstdio>

#include "career/CareerMatch.h"
#include "data/GameDataMgr.h"
#include "match/MatchSession.h"

namespace {

CareerMatchRequest Request(const LadderOptions& o, int stageId) {
    CareerMatchRequest r;
    r.mode = race_mode_mission;
    r.stageId = stageId;
    r.body = o.body;
    // A buff for the whole ladder lands where a buff can: above the tutorials.
    if (o.levelBuff && stageId > 101)
        r.levelBuff = o.levelBuff;
    r.matchSeconds = o.matchSeconds;
    return r;
}

} // namespace

bool RunLadder(GameDataMgr& career, const LadderOptions& options, const std::function<void(const LadderRow&)>& row,
               std::string& error) {
    std::vector<int> ids;
    for (auto& [level, list] : career.stages)
        for (const GameStage& s : list)
            ids.push_back(s.id);
    // Every request is checked before the first match.
    for (int id : ids) {
        GameParam probe;
        // The probe's result is discarded; a failure here returns before any row is handed out,
        // with the reason already in error.
        if (!PrepareCareerMatch(career, Request(options, id), options.firstSeed, probe, error))
            return false;
    }
    for (autopilot_level level : options.levels) {
        for (int id : ids) {
            LadderRow r;
            r.level = level;
            r.stageId = id;
            r.hardness = career.getStage(id)->hardness;
            r.tutorial = IsTutorialStage(race_mode_mission, id);
            for (int j = 0; j < options.matches; ++j) {
                // With firstSeed 1 and 20 matches the seeds run from 1 to 20, again for each stage
                // and level.
                const long seed = options.firstSeed + j;
                GameParam game;
                // Each match gets a fresh GameParam, so nothing carries over from the one before.
                PrepareCareerMatch(career, Request(options, id), seed, game, error);
                MatchSession session(game, seed, true, level);
                const MatchSummary s = session.Run();
                ++r.matches;
                // The session's own verdict comes first; the score is compared only to tell a draw
                // from a loss.
                if (s.win)
                    ++r.wins;
                else if (s.redGoals == s.blueGoals)
                    ++r.draws;
                else
                    ++r.losses;
                r.goalsFor += s.redGoals;
                r.goalsAgainst += s.blueGoals;
                r.stars += s.stars;
                r.coins += s.coins;
            }
            // Stars and coins are sums until here: 50 stars over 20 matches become 2.5. Goals stay
            // totals. With no matches the division is skipped and the row still goes out with
            // zeros.
            if (r.matches > 0) {
                r.stars /= r.matches;
                r.coins /= r.matches;
            }
            row(r);
        }
    }
    return true;
}

// The column widths here mirror the format string in FormatLadderRow, so the two have to change
// together.
std::string LadderHeader() {
    return "autopilot stage hard  wins draws losses  for  against  stars  coins";
}

std::string FormatLadderRow(const LadderRow& r) {
    char line[200];
    std::snprintf(line, sizeof line, "%-9s %5d %4d  %4d %5d %6d %4ld %8ld  %5.2f %6.1f%s", AutopilotLevelName(r.level),
                  r.stageId, r.hardness, r.wins, r.draws, r.losses, r.goalsFor, r.goalsAgainst, r.stars, r.coins,
                  r.tutorial ? "  (lesson, no script)" : "");
    return line;
}

std::string FormatLadderRowJson(const LadderRow& r, long firstSeed) {
    char line[400];
    // snprintf cuts the text at the buffer's size, so a new field may need a larger line. The
    // level name goes in unescaped, which works because it is one of three plain words.
    std::snprintf(line, sizeof line,
                  "{\"autopilot\":\"%s\",\"stage\":%d,\"hardness\":%d,\"tutorial\":%s,\"first_seed\":%ld,"
                  "\"matches\":%d,\"wins\":%d,\"draws\":%d,\"losses\":%d,\"goals_for\":%ld,\"goals_against\":%ld,"
                  "\"stars\":%.4f,\"coins\":%.4f}",
                  AutopilotLevelName(r.level), r.stageId, r.hardness, r.tutorial ? "true" : "false", firstSeed,
                  r.matches, r.wins, r.draws, r.losses, r.goalsFor, r.goalsAgainst, r.stars, r.coins);
    return line;
}
