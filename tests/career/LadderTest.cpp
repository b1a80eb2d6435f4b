// The difficulty ladder: every mission stage at each level, the same rows for the same seed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Log.h"
#include "career/HeadlessCareer.h"
#include "career/Ladder.h"
#include "data/GameDataMgr.h"

namespace {

// Each call opens a fresh career, so nothing one run leaves in its career can reach the next. Rows
// are kept as JSON text, which lets whole ladders be compared at once. The checks are EXPECT
// because ASSERT cannot be used in a function that returns a value.
std::vector<std::string> Rows(const LadderOptions& options) {
    SetLogSink(nullptr);
    HeadlessCareer headless;
    std::string error;
    EXPECT_TRUE(headless.open("", error));
    std::vector<std::string> rows;
    EXPECT_TRUE(RunLadder(
        headless.career(), options, [&](const LadderRow& r) { rows.push_back(FormatLadderRowJson(r, 0)); }, error))
        << error;
    return rows;
}

LadderOptions Short(long seed) {
    LadderOptions o;
    o.matches = 2;
    o.firstSeed = seed;
    o.matchSeconds = 6;
    o.body = "03";
    return o;
}

} // namespace

TEST(Ladder, TheSameSeedGivesTheSameLadder) {
    const std::vector<std::string> a = Rows(Short(40));
    // Three levels by 40 stages give 120 rows; the 40 passed to Short is a seed and has no part in
    // it.
    ASSERT_EQ(a.size(), 3u * 40u);
    EXPECT_EQ(Rows(Short(40)), a);
    EXPECT_NE(Rows(Short(41)), a) << "another seed plays other matches";
}

TEST(Ladder, RowsCoverEveryStageAtEachLevelInOrder) {
    SetLogSink(nullptr);
    HeadlessCareer headless;
    std::string error;
    ASSERT_TRUE(headless.open("", error));
    LadderOptions o = Short(9);
    o.matches = 1;
    o.levels = {autopilot_casual, autopilot_expert};
    std::vector<LadderRow> rows;
    ASSERT_TRUE(RunLadder(
        headless.career(), o, [&](const LadderRow& r) { rows.push_back(r); }, error));
    ASSERT_EQ(rows.size(), 80u);
    for (size_t i = 0; i < rows.size(); ++i) {
        const LadderRow& r = rows[i];
        EXPECT_EQ(r.level, i < 40 ? autopilot_casual : autopilot_expert);
        // Rows go level by level, 40 stages each, in five groups of eight. Row 50 gives 50 % 40 =
        // 10, so group 10 / 8 + 1 = 2 and place 50 % 8 = 2: stage 202, played by the expert.
        EXPECT_EQ(r.stageId, static_cast<int>(i % 40 / 8 + 1) * 100 + static_cast<int>(i % 8));
        EXPECT_EQ(r.matches, 1);
        // With one match a row, exactly one of the three counters is 1.
        EXPECT_EQ(r.wins + r.draws + r.losses, 1);
        EXPECT_EQ(r.tutorial, r.stageId == 100 || r.stageId == 101);
        EXPECT_EQ(r.hardness, headless.career().getStage(r.stageId)->hardness);
    }
    EXPECT_EQ(rows[0].wins, 1) << "the first lesson ends as a win";
    EXPECT_EQ(rows[0].stars, 3.0);
}

TEST(Ladder, AnUnknownFootballerPlaysNothing) {
    SetLogSink(nullptr);
    HeadlessCareer headless;
    std::string error;
    ASSERT_TRUE(headless.open("", error));
    LadderOptions o = Short(1);
    o.body = "99";
    int rows = 0;
    // The footballer is refused before any row is reported, so the callback must not be called
    // even once.
    EXPECT_FALSE(RunLadder(
        headless.career(), o, [&](const LadderRow&) { ++rows; }, error));
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(error, "--profile: no footballer '99' (01, 05, 06, 04, 03)");
}
