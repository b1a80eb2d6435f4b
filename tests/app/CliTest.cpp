// Drives the real kickbrawl binary as a user or a script would.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "data/store/JsonText.h"
#include "harness/TempDir.h"
#include "match_view/MatchControls.h"

namespace {

// Holds what one run of the program left behind. The status keeps its initial -1 when no process
// could be started or it did not exit normally. Exit codes lie in 0..255, so -1 cannot be taken
// for an expected 0, 1 or 2.
struct RunResult {
    int status = -1;
    std::vector<std::string> out;
    std::vector<std::string> err;
};

// getline drops the newline and a final newline adds no empty entry, so size() is the number of
// lines printed: "a\nb\n" gives two, and empty text gives none. A blank line in the middle is kept
// as an empty string, so it still counts against the tests that expect an exact number of lines.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Runs the program through the shell and waits for it to end. The arguments go in unquoted, so the
// shell splits them at spaces and honours quotes inside them; a path with a space in it would fall
// apart. The env text is put before the command as NAME=value assignments, which hold for that one
// process.
RunResult RunKickbrawl(const std::string& args, const std::string& env = "") {
    // mkstemp overwrites the six X's in place, so this has to be a writable array and not a
    // pointer to a literal. Each call gets a file of its own, so tests running side by side do not
    // mix their errors.
    char errPath[] = "/tmp/kickbrawl_cli_XXXXXX";
    const int fd = mkstemp(errPath);
    EXPECT_GE(fd, 0);
    // Just the name is needed from here on: the shell opens the file again for the 2> redirection.
    close(fd);
    const std::string command =
        env + (env.empty() ? "" : " ") + std::string(KICKBRAWL_BIN) + " " + args + " 2>" + errPath;
    RunResult r;
    // popen hands back a single stream, which carries standard output. That is why standard error
    // takes the detour through a file, and why the two can be checked separately.
    FILE* pipe = popen(command.c_str(), "r");
    EXPECT_NE(pipe, nullptr) << command;
    // An ASSERT cannot be used in a function that returns a value, and EXPECT carries on after a
    // failure, so the null pipe has to be caught by hand before fread.
    if (!pipe)
        return r;
    std::string out;
    char buf[4096];
    // The output is drained to its end before pclose. A child with more to say than the pipe can
    // hold blocks until somebody reads, and pclose would then wait for it without end.
    for (size_t n; (n = fread(buf, 1, sizeof buf, pipe)) > 0;)
        out.append(buf, n);
    // pclose waits for the process and returns a wait status, not the exit code, hence the
    // WIFEXITED and WEXITSTATUS step. The error file may be read only after this point, when the
    // process has finished writing to it.
    const int raw = pclose(pipe);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = SplitLines(out);
    std::ifstream err(errPath);
    std::stringstream errText;
    errText << err.rdbuf();
    r.err = SplitLines(errText.str());
    std::remove(errPath);
    return r;
}

// Makes two JSON rows comparable by cutting the wall-clock field together with its leading comma
// and putting the closing brace back: {"a":1,"elapsed_ms":2.345} becomes {"a":1}. The pattern is
// tied to the end of the line, so a row whose last field is something else comes back unchanged.
std::string WithoutTiming(const std::string& jsonLine) {
    return std::regex_replace(jsonLine, std::regex(",\"elapsed_ms\":[0-9.]+\\}$"), "}");
}

// Returns the raw text of the first value with this key, so strings keep their quotes: a result
// reads "\"draw\"" but a flag reads "true". A missing key gives an empty string. The quotes and
// colon around the key keep "draw" from matching the value in "result":"draw". An unquoted value
// ends at the first comma or brace, so arrays come back cut short; the key goes into the pattern
// unescaped.
std::string Field(const std::string& jsonLine, const std::string& key) {
    std::smatch m;
    if (!std::regex_search(jsonLine, m, std::regex("\"" + key + "\":(\"[^\"]*\"|[^,}]+)")))
        return "";
    return m[1];
}

// 0.02 minutes are 1.2 seconds, which round to a clock of one second, too short for a goal with
// this seed. The same outcome is checked in both fields that report it.
TEST(Cli, AGoallessMatchIsADrawNotALoss) {
    // A one-second match ends 0-0.
    const RunResult r = RunKickbrawl("simulate --seed 3 --json --minutes 0.02");
    ASSERT_EQ(r.status, 0) << (r.err.empty() ? "" : r.err[0]);
    // The count is an ASSERT because the lines after it index into the output; going on with an
    // empty vector would read out of bounds. The same pattern recurs through the tests below.
    ASSERT_EQ(r.out.size(), 1u);
    EXPECT_EQ(Field(r.out[0], "red_goals"), "0");
    EXPECT_EQ(Field(r.out[0], "result"), "\"draw\"");
    EXPECT_EQ(Field(r.out[0], "draw"), "true");
}

// With two jobs the careers may finish in either order, so the position of each row is what is
// being tested. A run is named by its seed: two runs from seed 3 are runs 3 and 4.
TEST(Cli, CareersRunInTheirOwnProcessesAndPrintInSeedOrder) {
    const RunResult r = RunKickbrawl(
        "simulate --career --seed 3 --matches 3 --minutes 0.5 --runs 2 --jobs 2 --policy collector --json");
    ASSERT_EQ(r.status, 0) << (r.err.empty() ? "" : r.err[0]);
    // The rows are 0 to 2 for the matches of run 3, 3 for its summary, 4 to 6 for run 4, 7 for its
    // summary and 8 for the summary of both: 2 * (3 + 1) + 1 = 9.
    ASSERT_EQ(r.out.size(), 9u); // three matches and a summary a run, then the summary over both
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(Field(r.out[i], "run"), "3") << r.out[i];
        // Matches are counted from 1 within a run, while the loop index starts at 0.
        EXPECT_EQ(Field(r.out[i], "match"), std::to_string(i + 1));
        EXPECT_EQ(Field(r.out[4 + i], "run"), "4") << r.out[4 + i];
    }
    EXPECT_EQ(Field(r.out[0], "stage"), "100");
    EXPECT_EQ(Field(r.out[3], "summary"), "\"run\"");
    EXPECT_EQ(Field(r.out[7], "summary"), "\"run\"");
    EXPECT_EQ(Field(r.out[8], "summary"), "\"runs\"");
    EXPECT_EQ(Field(r.out[8], "runs"), "2");
}

TEST(Cli, ACareerKeptInADataDirectoryIsNeverPlayedOver) {
    TempDir dir;
    // The folder name is joined without a separator, so dir() has to end in one for the settings
    // file to be found below under "c/".
    const std::string args = "simulate --career --seed 1 --matches 2 --minutes 0.5 --data-dir " + dir.dir() + "c";
    const RunResult first = RunKickbrawl(args);
    ASSERT_EQ(first.status, 0) << (first.err.empty() ? "" : first.err[0]);
    EXPECT_TRUE(dir.exists("c/settings.json"));
    // The very same command is repeated: the directory was new the first time and holds a career
    // the second time, and that alone turns success into a refusal.
    const RunResult again = RunKickbrawl(args);
    EXPECT_EQ(again.status, 1);
    ASSERT_EQ(again.err.size(), 1u);
    EXPECT_NE(again.err[0].find("already holds a career"), std::string::npos) << again.err[0];
    // The options that belong to careers want --career, and a career takes no stage.
    EXPECT_EQ(RunKickbrawl("simulate --policy none").status, 2);
    // These are mistakes in the command line and exit with 2, whereas the refusal above depends on
    // what is on disk and exits with 1.
    EXPECT_EQ(RunKickbrawl("simulate --career --stage 102").status, 2);
}

// Two separate processes are compared, so anything that differs from one process to the next, such
// as addresses or the time of day, must not reach the match.
TEST(Cli, JsonRunsOfOneSeedAreIdenticalApartFromTiming) {
    const RunResult a = RunKickbrawl("simulate --seed 7 --json --matches 2 --minutes 1");
    const RunResult b = RunKickbrawl("simulate --seed 7 --json --matches 2 --minutes 1");
    ASSERT_EQ(a.status, 0) << (a.err.empty() ? "" : a.err[0]);
    ASSERT_EQ(b.status, 0);
    ASSERT_EQ(a.out.size(), 2u);
    ASSERT_EQ(b.out.size(), 2u);
    EXPECT_TRUE(a.err.empty());
    for (size_t i = 0; i < 2; ++i) {
        // Guards the comparison on the next line: if the timing were not cut, the rows would
        // differ by their duration and the failure would look like a match that is not repeatable.
        EXPECT_NE(WithoutTiming(a.out[i]), a.out[i]) << "elapsed_ms is not the last field: " << a.out[i];
        EXPECT_EQ(WithoutTiming(a.out[i]), WithoutTiming(b.out[i]));
    }
    // Each further match takes the next seed: match i of a run from seed 7 is played with seed 7 +
    // i.
    EXPECT_EQ(Field(a.out[0], "seed"), "7");
    EXPECT_EQ(Field(a.out[1], "seed"), "8");

    // Every key, in order; the result agrees with the goals.
    const std::regex shape(
        "\\{\"seed\":-?[0-9]+,\"red_goals\":[0-9]+,\"blue_goals\":[0-9]+,\"result\":\"(win|draw|loss)\","
        "\"draw\":(true|false),\"stars\":[0-3],\"coins\":[0-9]+,\"possession\":[01]\\.[0-9]{4},\"ko_blue\":[0-9]+,"
        "\"ko_red\":[0-9]+,\"strikes_red\":[0-9]+,\"strikes_blue\":[0-9]+,\"items_red\":[0-9]+,"
        "\"items_blue\":[0-9]+,\"hazard_hits_red\":[0-9]+,"
        "\"hazard_hits_blue\":[0-9]+,\"match_seconds\":[0-9]+\\.[0-9]{3},\"ticks\":[0-9]+,"
        "\"ended_by_lead\":(true|false),\"goals\":\\[(\\{[^}]*\\},?)*\\],\"longest_restart\":([0-9.]+|null),"
        "\"state_hash\":\"[0-9a-f]{16}\",\"elapsed_ms\":[0-9]+\\.[0-9]{3}\\}");
    for (const std::string& line : a.out) {
        // regex_match has to cover the whole line, so a key that is added, dropped, renamed or
        // moved fails here. Whoever changes the JSON row has to change the pattern with it.
        EXPECT_TRUE(std::regex_match(line, shape)) << line;
        const int red = std::stoi(Field(line, "red_goals"));
        const int blue = std::stoi(Field(line, "blue_goals"));
        // The result is told from the red side: 2-1 is a win, 1-1 a draw and 0-1 a loss.
        EXPECT_EQ(Field(line, "result"), red > blue ? "\"win\"" : red == blue ? "\"draw\"" : "\"loss\"") << line;
        EXPECT_EQ(Field(line, "draw"), red == blue ? "true" : "false") << line;
        // One record per goal, in order; the longest restart is the longest goal-to-kick-off wait.
        const std::regex goal(
            "\\{\"side\":\"(red|blue)\",\"clock\":([0-9.]+),\"at\":([0-9.]+),\"kick_off\":([0-9.]+|null)\\}");
        int reds = 0, blues = 0;
        // The longest wait starts at -1, which no real wait can be, so it still tells "no kick-off
        // followed any goal" from a wait of zero after the loop.
        double longest = -1.0, lastAt = 0.0;
        // The iterator walks over the pieces of the line that look like a goal record. A record in
        // another form is skipped without a sound and shows up afterwards, as a goal count that
        // does not match the score.
        for (std::sregex_iterator it(line.begin(), line.end(), goal), end; it != end; ++it) {
            ((*it)[1] == "red" ? reds : blues) += 1;
            const double clock = std::stod((*it)[2]), at = std::stod((*it)[3]);
            // The match clock may lag behind the "at" time but not run ahead of it; the tiny
            // allowance is for floating point.
            EXPECT_LE(clock, at + 1e-9) << line;
            EXPECT_GE(at, lastAt) << line;
            lastAt = at;
            // A goal that no kick-off followed has null here. It counts as a goal but has no wait
            // to measure, and stod would throw on the word.
            if ((*it)[4] != "null") {
                EXPECT_GT(std::stod((*it)[4]), at) << line;
                longest = std::max(longest, std::stod((*it)[4]) - at);
            }
        }
        EXPECT_EQ(reds, red) << line;
        EXPECT_EQ(blues, blue) << line;
        // The wait is worked out from printed, rounded decimals, so it may differ slightly from
        // the figure the program computed itself. Without any wait the program has to print null
        // rather than a number.
        if (longest >= 0.0)
            EXPECT_NEAR(std::stod(Field(line, "longest_restart")), longest, 0.002) << line;
        else
            EXPECT_EQ(Field(line, "longest_restart"), "null") << line;
    }
}

// The second match of a run from seed 7 has seed 8 and must equal seed 8 played first in a new
// process. Anything the first match left behind in the process and that changes play would show as
// a difference.
TEST(Cli, MatchOfAProcessEqualsTheSameSeedInAFreshProcess) {
    const RunResult two = RunKickbrawl("simulate --seed 7 --json --matches 2 --minutes 1");
    const RunResult one = RunKickbrawl("simulate --seed 8 --json --minutes 1");
    ASSERT_EQ(two.out.size(), 2u);
    ASSERT_EQ(one.out.size(), 1u);
    EXPECT_EQ(WithoutTiming(two.out[1]), WithoutTiming(one.out[0]));
    // ...and a different seed plays a different match.
    EXPECT_NE(WithoutTiming(two.out[0]), WithoutTiming(one.out[0]));
}

// The seed may stand before the subcommand as well as after it, and both places have to lead to
// the same match.
TEST(Cli, GlobalSeedIsUsedBySimulate) {
    const RunResult a = RunKickbrawl("--seed 7 simulate --json --minutes 1");
    const RunResult b = RunKickbrawl("simulate --seed 7 --json --minutes 1");
    ASSERT_EQ(a.status, 0);
    ASSERT_EQ(a.out.size(), 1u);
    ASSERT_EQ(b.out.size(), 1u);
    EXPECT_EQ(WithoutTiming(a.out[0]), WithoutTiming(b.out[0]));
}

TEST(Cli, MinutesAreRoundedToWholeSecondsOfAtLeastOne) {
    struct Case {
        const char* minutes;
        double lo, hi; // the clock stops once less than a whole second is left
    };
    // 0.001 minutes are 0.06 s and are raised to 1 s; 0.5 are exactly 30 s; 0.0999 are 5.994 s and
    // round to 6, where cutting off the fraction would give 5. Each range reaches from one second
    // below the full clock up to the full clock.
    const Case cases[] = {{"0.001", 0.0, 1.0}, {"0.5", 29.0, 30.0}, {"0.0999", 5.0, 6.0}};
    for (const Case& c : cases) {
        const RunResult r = RunKickbrawl(std::string("simulate --seed 3 --json --minutes ") + c.minutes);
        ASSERT_EQ(r.status, 0) << c.minutes;
        ASSERT_EQ(r.out.size(), 1u);
        const double seconds = std::stod(Field(r.out[0], "match_seconds"));
        EXPECT_GE(seconds, c.lo) << c.minutes;
        EXPECT_LE(seconds, c.hi) << c.minutes;
    }
}

// Pins the wording of the text output, double spaces included, since scripts may read it. Three
// matches give four lines because the total comes last.
TEST(Cli, TextPrintsOneLinePerMatchAndATotal) {
    const RunResult r = RunKickbrawl("simulate --seed 3 --matches 3 --minutes 0.5");
    ASSERT_EQ(r.status, 0);
    ASSERT_EQ(r.out.size(), 4u);
    const std::regex match(
        "match [1-3] seed [3-5]: red [0-9]+ - [0-9]+ blue  (win|draw|loss)( by lead)?  stars [0-3] coins [0-9]+  "
        "possession [0-9.]+%  knock-downs blue [0-9]+ red [0-9]+  strikes red [0-9]+ blue [0-9]+  "
        "items red [0-9]+ blue [0-9]+  hazard hits red [0-9]+ blue [0-9]+  longest restart ([0-9.]+ s|none)  "
        "[0-9.]+ ms");
    for (int i = 0; i < 3; ++i) {
        // The pattern lets any match number stand beside any seed; the check on the next line ties
        // number and seed to the row.
        EXPECT_TRUE(std::regex_match(r.out[i], match)) << r.out[i];
        // rfind with position 0 can only find a match at the very start, so comparing with 0 is a
        // "starts with" test. It is used in the same way throughout these tests.
        EXPECT_EQ(r.out[i].rfind("match " + std::to_string(i + 1) + " seed " + std::to_string(3 + i) + ":", 0), 0u);
    }
    EXPECT_EQ(r.out[3].rfind("total 3 matches from seed 3: wins ", 0), 0u) << r.out[3];
}

// Shows that names joined by a comma and the word "all" are accepted and lead to a played match.
// What the items and hazards do in it is not looked at.
TEST(Cli, ItemsAndHazardsByName) {
    const RunResult r = RunKickbrawl("simulate --seed 5 --json --minutes 1 --items fly_shoes,shield --hazards all");
    EXPECT_EQ(r.status, 0) << (r.err.empty() ? "" : r.err[0]);
    EXPECT_EQ(r.out.size(), 1u);
}

TEST(Cli, HelpAndVersion) {
    const RunResult help = RunKickbrawl("--help");
    EXPECT_EQ(help.status, 0);
    bool mentionsSimulate = false, showsControls = false;
    int bindings = 0;
    for (const auto& l : help.out) {
        mentionsSimulate |= l.find("simulate") != std::string::npos;
        showsControls |= l.find("Controls (keyboard | gamepad), the defaults") != std::string::npos;
        // The table of bindings is compiled into the test from the game's own header, so a binding
        // added there is expected in the help text without a change here. Action, keys and pad
        // have to stand on the same line to count.
        for (const MatchControls::Binding& b : MatchControls::Bindings())
            if (l.find(b.action) != std::string::npos && l.find(b.keys) != std::string::npos &&
                l.find(b.pad) != std::string::npos)
                ++bindings;
    }
    EXPECT_TRUE(mentionsSimulate);
    EXPECT_TRUE(showsControls);
    // The counter adds up pairs of line and binding. It equals the table size when each binding is
    // found once; a binding printed twice would push it over, just as a missing one leaves it
    // short.
    EXPECT_EQ(bindings, static_cast<int>(MatchControls::Bindings().size())) << "every match binding, on its line";

    const RunResult version = RunKickbrawl("--version");
    EXPECT_EQ(version.status, 0);
    ASSERT_EQ(version.out.size(), 1u);
    EXPECT_EQ(version.out[0], "kickbrawl 0.1.0");

    EXPECT_EQ(RunKickbrawl("simulate --help").status, 0);
}

// Sets the contract for scripts: a wrong command line gives exit code 2, nothing on standard
// output and one line on standard error that names the culprit.
TEST(Cli, BadUsageExitsTwoWithOneLine) {
    struct Case {
        const char* args;
        const char* mention;
    };
    // Most rows pin a limit or a clash of options. Seeds go up to 4294967295, so that seed with
    // two matches is refused because the second would need 4294967296. A value that is fine alone
    // can fail beside another option, as --stage 200 does with --cup 100. The quotes in ' 5' are
    // eaten by the shell, so the program sees a number with a leading space. Hexadecimal, binary,
    // exponent and plus-sign forms are turned down as well.
    const Case cases[] = {
        {"--bogus", "--bogus"},
        {"simulate --bogus", "--bogus"},
        {"simulate --items bogus", "bogus"},
        {"simulate --items fly_shoes,,shield", "--items"},
        {"simulate --hazards lava,fire", "fire"},
        {"simulate --stage 1-1", "--stage"},
        {"simulate --stage 108", "--stage: no mission stage 108"},
        {"simulate --cup 107", "--cup: no cup stage 107"},
        {"simulate --stage 200 --profile 02", "--profile: no footballer '02'"},
        {"simulate --stage 101 --level-buff lead_goal", "--level-buff: only mission stages above 101"},
        {"simulate --stage 200 --level-buff super", "--level-buff: unknown buff 'super'"},
        {"simulate --profile 03", "--profile: needs --stage, --cup or --ladder"},
        {"simulate --stage 200 --cup 100", "--stage and --cup"},
        {"simulate --ladder --stage 200", "--ladder"},
        {"simulate --stage 200 --items all", "--items/--hazards"},
        {"simulate --ladder --no-autopilot", "--no-autopilot"},
        {"simulate --ladder --profile 7", "--profile: no footballer '7'"},
        {"simulate --autopilot pro", "--autopilot"},
        {"simulate --matches 0", "--matches"},
        {"simulate --matches many", "--matches"},
        {"simulate --seed 99999999999999999999", "--seed"},
        {"--seed 12abc", "--seed"},
        {"simulate --minutes soon", "--minutes"},
        {"simulate --minutes -2", "--minutes"},
        {"simulate --minutes 0", "--minutes: must be more than 0 and at most 1440"},
        {"simulate --minutes 9000", "--minutes: must be more than 0 and at most 1440"},
        {"simulate --minutes nan", "--minutes"},
        {"simulate --seed -1", "--seed"},
        {"simulate --seed 4294967296", "--seed"},
        {"--seed 4294967296", "--seed"},
        {"simulate --seed 4294967295 --matches 2", "--seed: too large for 2 matches"},
        {"--lang fr", "--lang"},
        {"--window big", "--window"},
        {"simulate extra", "extra"},
        {"simulate --versus --stage 200", "--versus"},
        {"simulate --versus --no-autopilot", "--no-autopilot"},
        {"simulate --versus --scene", "--scene"},
        {"simulate --blue-autopilot casual", "--blue-autopilot: needs --versus"},
        {"simulate --versus --blue-autopilot pro", "--blue-autopilot"},
        // Every number is decimal and finite.
        {"simulate --seed 0x10", "--seed"},
        {"simulate --seed +5", "--seed"},
        {"simulate --seed 1e3", "--seed"},
        {"simulate --seed ' 5'", "--seed"},
        {"simulate --matches 0b11", "--matches"},
        {"simulate --matches 2.0", "--matches"},
        {"simulate --minutes inf", "--minutes"},
        {"simulate --minutes -inf", "--minutes"},
        {"simulate --minutes NaN", "--minutes"},
        {"simulate --minutes 0x1p3", "--minutes"},
        {"simulate --minutes 1e999", "--minutes"},
        {"simulate --stage 1e2", "--stage"},
        {"simulate --cup 0x64", "--cup"},
        {"--stage 0x66 --headless", "--stage"},
        {"--minutes nan --headless", "--minutes"},
        {"--frames 1e3 --headless", "--frames"},
        {"--store-timeout inf", "--store-timeout"},
    };
    for (const Case& c : cases) {
        const RunResult r = RunKickbrawl(c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_TRUE(r.out.empty()) << c.args;
        // Stops the whole test at the first row with a wrong line count, since the next line reads
        // that one line; the arguments in the message say which row it was.
        ASSERT_EQ(r.err.size(), 1u) << c.args;
        EXPECT_NE(r.err[0].find(c.mention), std::string::npos) << c.args << " -> " << r.err[0];
    }
    // Here the full message is compared, not just a part of it, so the list of stage ranges it
    // prints has to be kept in step with the stages that exist.
    EXPECT_EQ(
        RunKickbrawl("simulate --stage 2").err,
        std::vector<std::string>{"--stage: no mission stage 2 (100..107, 200..207, 300..307, 400..407, 500..507)"});
}

// A leading zero is decimal, never octal.
TEST(Cli, NumbersWithALeadingZeroAreDecimal) {
    // Read as octal, 010 would be 8 and the seeds would be 8 and 9; the expected 10 and 11 tell
    // the two readings apart.
    const RunResult seed = RunKickbrawl("simulate --seed 010 --json --minutes 0.05 --matches 02");
    ASSERT_EQ(seed.status, 0) << (seed.err.empty() ? "" : seed.err[0]);
    ASSERT_EQ(seed.out.size(), 2u) << "--matches 02 is two";
    EXPECT_EQ(Field(seed.out[0], "seed"), "10");
    EXPECT_EQ(Field(seed.out[1], "seed"), "11");
    const RunResult global = RunKickbrawl("--seed 010 simulate --json --minutes 0.05");
    ASSERT_EQ(global.out.size(), 1u);
    EXPECT_EQ(Field(global.out[0], "seed"), "10");
    // Stage 0102 is stage 102 (octal it would be 66, which is no stage).
    const RunResult stage = RunKickbrawl("simulate --seed 1 --stage 0102 --minutes 0.05");
    EXPECT_EQ(stage.status, 0) << (stage.err.empty() ? "" : stage.err[0]);
    // Octal 0100 would be 64, so accepting it as cup stage 100 shows the decimal reading for this
    // option too.
    EXPECT_EQ(RunKickbrawl("simulate --seed 1 --cup 0100 --minutes 0.05").status, 0);
    const RunResult minutes = RunKickbrawl("simulate --seed 1 --json --minutes 00.5");
    ASSERT_EQ(minutes.out.size(), 1u);
    // 00.5 minutes are a 30 second clock, which stops with less than a whole second left, so the
    // time played starts with 29.
    EXPECT_EQ(Field(minutes.out[0], "match_seconds").substr(0, 2), "29");
}

// Files named on the command line must be regular files of a sane size; the game needs a data
// directory it can write and its assets. Each is one line and exit 1, at once.
TEST(Cli, UnusableFilesAndFoldersAreOneLineAndExitOne) {
    TempDir dir;
    dir.write("a-file", "x");
    // Opening a named pipe for reading blocks until somebody opens it for writing. A program that
    // opened the file before looking at its type would hang here instead of printing its line.
    ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0600), 0);
    std::filesystem::create_directories(dir.file("locked"));
    // With just the read bit the folder can be listed, but nothing can be created or reached
    // inside it.
    std::filesystem::permissions(dir.file("locked"), std::filesystem::perms::owner_read);
    struct Case {
        std::string args;
        const char* says;
    };
    // The rows cover the ways a path can be wrong: a pipe, an endless device, a folder in place of
    // a file, a missing file, a file in place of a folder, a path that runs through a file, and
    // folders without assets. The data directory is tried with the home game, with --match and
    // with a subcommand, so that each way in gives the same refusal.
    const std::vector<Case> cases = {
        {"replay " + dir.file("fifo"), "not a regular file"},
        {"replay /dev/zero", "not a regular file"},
        {"replay " + dir.dir(), "not a regular file"},
        {"replay " + dir.file("missing"), "no such file"},
        {"--headless --frames 5 --data-dir " + dir.file("a-file"), "data directory"},
        {"--headless --frames 5 --data-dir " + dir.file("a-file/below"), "data directory"},
        {"--match --headless --frames 5 --data-dir " + dir.file("a-file"), "data directory"},
        {"--headless --frames 5 --data-dir " + dir.file("d") + " --assets " + dir.file("no-assets"), "no game assets"},
        {"--match --headless --frames 5 --data-dir " + dir.file("d") + " --assets " + dir.dir(), "no game assets"},
        {"--data-dir " + dir.file("a-file") + " checkin", "data directory"},
    };
    // As root the folder without write permission is still writable; elsewhere it is refused too.
    std::vector<Case> all = cases;
    // The effective user is asked for because that is the one file permissions are checked
    // against.
    if (geteuid() != 0)
        all.push_back({"--headless --frames 5 --data-dir " + dir.file("locked"), "data directory"});
    for (const Case& c : all) {
        // Adds the arguments to the message of every check in this round, as the checks themselves
        // do not say which command failed.
        SCOPED_TRACE(c.args);
        const RunResult r = RunKickbrawl(c.args);
        EXPECT_EQ(r.status, 1);
        ASSERT_EQ(r.err.size(), 1u) << (r.err.empty() ? "" : r.err.back());
        EXPECT_NE(r.err[0].find(c.says), std::string::npos) << r.err[0];
    }
    // Gives the folder its write and search permission back; without them its contents could not
    // be removed when the temporary tree is cleared.
    std::filesystem::permissions(dir.file("locked"), std::filesystem::perms::owner_all);
    // A big recording is refused by size, before anything is read.
    dir.write("huge.jsonl", "");
    // Makes the file 268435457 bytes long, one more than 256 MiB. Growing it by its size needs no
    // data written, and the first byte past the limit is where a wrong comparison would show.
    std::filesystem::resize_file(dir.file("huge.jsonl"), (256u << 20u) + 1);
    const RunResult huge = RunKickbrawl("replay " + dir.file("huge.jsonl"));
    EXPECT_EQ(huge.status, 1);
    ASSERT_EQ(huge.err.size(), 1u);
    EXPECT_NE(huge.err[0].find("larger than"), std::string::npos) << huge.err[0];
}

TEST(Cli, CareerStagesPlayWithTheirOwnClock) {
    // A fresh footballer at the novice level leads nobody by five at stage 407, which lasts 180 s.
    const RunResult r = RunKickbrawl("simulate --seed 3 --json --stage 407 --autopilot novice");
    ASSERT_EQ(r.status, 0) << (r.err.empty() ? "" : r.err[0]);
    ASSERT_EQ(r.out.size(), 1u);
    // The 180 second clock stops with less than a second left, so 179 and a fraction is a match
    // played to its end. The check after it rules out an early finish by lead.
    EXPECT_EQ(Field(r.out[0], "match_seconds").substr(0, 3), "179");
    EXPECT_EQ(Field(r.out[0], "ended_by_lead"), "false");
    // These options are valid only in company: the profile and the buff both need a stage, and a
    // buff needs one above 101, which stage 300 is.
    const RunResult hero =
        RunKickbrawl("simulate --seed 3 --stage 300 --profile 03 --level-buff hero_06 --minutes 0.2");
    EXPECT_EQ(hero.status, 0) << (hero.err.empty() ? "" : hero.err[0]);
    const RunResult cup = RunKickbrawl("simulate --seed 3 --cup 100 --minutes 0.2");
    ASSERT_EQ(cup.status, 0) << (cup.err.empty() ? "" : cup.err[0]);
    // One line for the match and one for the total.
    EXPECT_EQ(cup.out.size(), 2u);
}

TEST(Cli, TheLadderIsTheSameForTheSameSeed) {
    const std::string args = "simulate --ladder --seed 8 --matches 1 --minutes 0.05 --autopilot casual";
    const RunResult a = RunKickbrawl(args + " --json");
    ASSERT_EQ(a.status, 0) << (a.err.empty() ? "" : a.err[0]);
    // Five groups of eight stages, 100..107 up to 500..507, make 40 rows, so the last one is at
    // index 39.
    ASSERT_EQ(a.out.size(), 40u) << "one row a mission stage";
    EXPECT_EQ(Field(a.out[0], "stage"), "100");
    EXPECT_EQ(Field(a.out[39], "stage"), "507");
    EXPECT_EQ(Field(a.out[39], "autopilot"), "\"casual\"");
    // The rows are compared whole, without cutting any timing first. A figure that depends on the
    // speed of the machine must therefore stay out of the ladder rows.
    EXPECT_EQ(RunKickbrawl(args + " --json").out, a.out);
    const RunResult text = RunKickbrawl(args);
    ASSERT_EQ(text.status, 0);
    ASSERT_EQ(text.out.size(), 42u) << "a title, a header and the rows";
    EXPECT_EQ(text.out[0], "ladder: 1 matches a stage from seed 8, footballer 01");
}

// Options meant for the windowed game may stand in front of simulate and do not disturb it: one
// match line and the total still come out.
TEST(Cli, WindowOptionsAreAccepted) {
    const RunResult r = RunKickbrawl(
        "--lang hk --window 1280x720 --fullscreen --data-dir /tmp --assets /tmp simulate --seed 2 --minutes 0.1");
    EXPECT_EQ(r.status, 0) << (r.err.empty() ? "" : r.err[0]);
    EXPECT_EQ(r.out.size(), 2u);
}

// A temporary file that is removed again.
struct TempFile {
    // The object owns the file behind this path and deletes it in its destructor. A copy would
    // delete the same file when it goes away, so use one object per recording and do not copy it.
    std::string path;
    TempFile() {
        // mkstemp creates an empty file at once, which reserves the name until the program under
        // test writes its recording over it.
        char name[] = "/tmp/kickbrawl_rec_XXXXXX";
        const int fd = mkstemp(name);
        EXPECT_GE(fd, 0);
        close(fd);
        path = name;
    }
    ~TempFile() { std::remove(path.c_str()); }
    std::string Read() const {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The stream is a temporary, so it is flushed and closed at the end of the statement and the
    // process started next reads the complete text. Earlier contents are replaced.
    void Write(const std::string& text) const { std::ofstream(path) << text; }
};

// The counterpart of WithoutTiming for text rows: it cuts the closing "  12.3 ms". Being tied to
// the end of the line, it leaves the other figures alone.
std::string WithoutMs(const std::string& textLine) {
    return std::regex_replace(textLine, std::regex("  [0-9.]+ ms$"), "");
}

// A replay works from the recording alone, so equal lines mean that the file holds all that is
// needed to play the matches again.
TEST(Cli, ARecordingReplaysToTheSameLines) {
    TempFile rec;
    const RunResult sim = RunKickbrawl("simulate --seed 12 --matches 2 --minutes 0.5 --items all --record " + rec.path);
    ASSERT_EQ(sim.status, 0) << (sim.err.empty() ? "" : sim.err[0]);
    // The simulation prints two matches and a total; the loop below compares the first two lines,
    // as the replay has no total.
    ASSERT_EQ(sim.out.size(), 3u);
    const RunResult replay = RunKickbrawl("replay " + rec.path);
    ASSERT_EQ(replay.status, 0) << (replay.err.empty() ? "" : replay.err[0]);
    ASSERT_EQ(replay.out.size(), 2u) << "one line per match, no total";
    for (size_t i = 0; i < 2; ++i)
        EXPECT_EQ(WithoutMs(replay.out[i]), WithoutMs(sim.out[i]));
    EXPECT_TRUE(replay.err.empty());

    // The JSON form carries the final state the recording holds.
    const RunResult json = RunKickbrawl("replay --json " + rec.path);
    // This run is made without --record, so the comparison also shows that recording a match does
    // not change it.
    const RunResult simJson = RunKickbrawl("simulate --json --seed 12 --matches 2 --minutes 0.5 --items all");
    ASSERT_EQ(json.out.size(), 2u);
    ASSERT_EQ(simJson.out.size(), 2u);
    EXPECT_EQ(WithoutTiming(json.out[1]), WithoutTiming(simJson.out[1]));
    // Field returns the hash with its quotes, so the text put together here is exactly the key and
    // value as they stand in the file.
    EXPECT_NE(rec.Read().find("\"state_hash\":" + Field(simJson.out[1], "state_hash")), std::string::npos);
}

TEST(Cli, AVersusRunNamesTheWinnerAndItsRecordingReplays) {
    TempFile rec;
    const RunResult sim = RunKickbrawl("simulate --versus --autopilot casual --blue-autopilot expert --seed 4 "
                                       "--matches 3 --minutes 0.5 --record " +
                                       rec.path);
    ASSERT_EQ(sim.status, 0) << (sim.err.empty() ? "" : sim.err[0]);
    ASSERT_EQ(sim.out.size(), 4u);
    for (size_t i = 0; i < 3; ++i) {
        // A versus match names the winning side instead of win or loss, and pays neither stars nor
        // coins.
        EXPECT_TRUE(std::regex_search(sim.out[i], std::regex(" (red wins|blue wins|draw)  stars 0 coins 0 ")))
            << sim.out[i];
    }
    EXPECT_NE(sim.out[3].find("versus: red won"), std::string::npos) << sim.out[3];
    // In a versus run the blue side has commands of its own, which have to be recorded with their
    // side or the replay could not repeat them.
    EXPECT_NE(rec.Read().find("\"side\":\"blue\""), std::string::npos);
    const RunResult replay = RunKickbrawl("replay " + rec.path);
    ASSERT_EQ(replay.status, 0) << (replay.err.empty() ? "" : replay.err[0]);
    ASSERT_EQ(replay.out.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(WithoutMs(replay.out[i]), WithoutMs(sim.out[i]));

    const RunResult json = RunKickbrawl("simulate --versus --json --seed 4 --minutes 0.5");
    ASSERT_EQ(json.out.size(), 1u);
    EXPECT_EQ(Field(json.out[0], "versus"), "true");
    const std::string winner = Field(json.out[0], "winner");
    EXPECT_TRUE(winner == "\"red\"" || winner == "\"blue\"" || winner == "\"none\"") << json.out[0];
    // A one-person run says nothing of versus.
    EXPECT_EQ(Field(RunKickbrawl("simulate --json --seed 4 --minutes 0.5").out.at(0), "versus"), "");
}

TEST(Cli, AReplayThatEndsElsewhereFailsAndSaysSo) {
    TempFile rec;
    ASSERT_EQ(RunKickbrawl("simulate --seed 4 --minutes 0.5 --record " + rec.path).status, 0);
    // Move the footballer's tenth tap to the other end of the pitch (the first ones may come
    // while it is still busy and be refused anyway).
    std::string text = rec.Read();
    size_t at = 0;
    // Starting one past the last hit makes each round find the next tap, so ten rounds end at the
    // tenth. The test for npos also stops the loop, because npos + 1 wraps round to 0 and the
    // search would begin again from the top.
    for (int i = 0; i < 10 && at != std::string::npos; ++i)
        at = text.find("\"kind\":\"tap\",\"x\":", at + 1);
    ASSERT_NE(at, std::string::npos);
    // Moves from the start of the match to the first character after the key, where the number
    // begins. The replacement then runs up to the next comma, whatever length the old number had.
    const size_t x = at + std::string("\"kind\":\"tap\",\"x\":").size();
    text.replace(x, text.find(',', x) - x, "3000");
    rec.Write(text);
    // The file is still well formed, so it is played through; the mistake can only be noticed at
    // the end, when the state reached is compared with the one recorded.
    const RunResult r = RunKickbrawl("replay " + rec.path);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out.size(), 1u) << "the match line is still printed";
    ASSERT_EQ(r.err.size(), 1u);
    EXPECT_NE(r.err[0].find("replay: match 1 (seed 4) ends in state"), std::string::npos) << r.err[0];
}

TEST(Cli, BadRecordingsExitOneWithOneLine) {
    TempFile rec;
    struct Case {
        std::string text;
        const char* mention;
    };
    // The three rows break off at different depths: no header at all, a header of a version that
    // is not understood, and a valid header and match that stop before the closing record.
    const Case cases[] = {
        {"", "empty recording"},
        {"{\"type\":\"kickbrawl-replay\",\"version\":9}\n", "version 9"},
        {"{\"type\":\"kickbrawl-replay\",\"version\":1}\n{\"type\":\"match\",\"seed\":1,\"match_seconds\":60,"
         "\"items\":\"none\",\"hazards\":\"none\"}\n",
         "no end record"},
    };
    for (const Case& c : cases) {
        // The same temporary file is rewritten for each row, which works because Write replaces
        // the whole contents.
        rec.Write(c.text);
        const RunResult r = RunKickbrawl("replay " + rec.path);
        EXPECT_EQ(r.status, 1) << c.mention;
        EXPECT_TRUE(r.out.empty()) << c.mention;
        ASSERT_EQ(r.err.size(), 1u) << c.mention;
        // The message begins with the command and the file name, so a script that replays many
        // files can tell which one is bad.
        EXPECT_EQ(r.err[0].rfind("replay: " + rec.path + ": ", 0), 0u) << r.err[0];
        EXPECT_NE(r.err[0].find(c.mention), std::string::npos) << r.err[0];
    }
    const RunResult missing = RunKickbrawl("replay /nonexistent/recording.jsonl");
    EXPECT_EQ(missing.status, 1);
    ASSERT_EQ(missing.err.size(), 1u);
    EXPECT_NE(missing.err[0].find("cannot read /nonexistent/recording.jsonl"), std::string::npos);
    // A missing argument is a usage error with code 2, unlike the unreadable file above it, which
    // gives 1.
    EXPECT_EQ(RunKickbrawl("replay").status, 2) << "the file is required";
    const RunResult unwritable = RunKickbrawl("simulate --seed 1 --minutes 0.1 --record /nonexistent/dir/r.jsonl");
    EXPECT_EQ(unwritable.status, 1);
    ASSERT_EQ(unwritable.err.size(), 1u);
    EXPECT_NE(unwritable.err[0].find("cannot write /nonexistent/dir/r.jsonl"), std::string::npos);
}

// Environment prefix for RunKickbrawl that lets SDL open a window and a sound device without a
// display or a sound card, drawing in software. Tests that need a window pass it as their second
// argument.
constexpr const char* kOffscreen =
    "SDL_VIDEODRIVER=offscreen SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 SDL_AUDIODRIVER=dummy";

// A bare run plays the game: headless for a number of frames, or in a window (SDL's off-screen one
// here; the Xvfb runs are tests/e2e) until it ends; both open the home scene from a fresh data
// directory.
TEST(Cli, BareRunPlaysTheGameFromStartUpToTheHomeScene) {
    TempDir dir;
    // The literal on the next line continues the directory path, so "headless" is the folder name
    // and the options begin after the space. The window run below uses a folder of its own, which
    // keeps it a first start as well.
    const RunResult h = RunKickbrawl("--seed 4 --headless --frames 60 --checkin-url off --data-dir " + dir.dir() +
                                     "headless --frame-stats " + dir.file("headless.json"));
    ASSERT_EQ(h.status, 0) << (h.err.empty() ? "" : h.err.back());
    EXPECT_TRUE(h.out.empty());
    EXPECT_TRUE(dir.exists("headless/settings.json"));
    EXPECT_NE(dir.read("headless/bridge.log").find("ad showGamestartAd"), std::string::npos);
    EXPECT_NE(dir.read("headless.json").find("\"home_s\":"), std::string::npos);
    // The frame count in the statistics has to be the one asked for, which shows that the limit
    // ended the run and not something earlier.
    EXPECT_NE(dir.read("headless.json").find("\"frames\":60"), std::string::npos);

    // With a build using AddressSanitizer, leak detection is switched off for the window run,
    // since a leak report would turn the exit code nonzero. Other builds ignore the variable.
    const RunResult w = RunKickbrawl("--seed 4 --window 960x540 --frames 90 --checkin-url off --data-dir " + dir.dir() +
                                         "window --frame-stats " + dir.file("window.json"),
                                     std::string(kOffscreen) + " ASAN_OPTIONS=detect_leaks=0");
    ASSERT_EQ(w.status, 0) << (w.err.empty() ? "" : w.err.back());
    const std::string stats = dir.read("window.json");
    EXPECT_NE(stats.find("\"first_present_s\":"), std::string::npos) << stats;
    EXPECT_NE(stats.find("\"home_s\":"), std::string::npos) << stats;
    EXPECT_TRUE(dir.exists("window/settings.json"));
    // The window's sounds open through the game's asset files (effects are preloaded at launch).
    for (const std::string& line : w.err)
        EXPECT_EQ(line.find("audio: no sound"), std::string::npos) << line;
    EXPECT_EQ(RunKickbrawl("--frames 0").status, 2);
    EXPECT_EQ(RunKickbrawl("--checkin-url ftp://x").status, 2);
}

// --match plays a match of the player's career (headless here: no window in the test); its
// frames are limited, the settings file is the player's.
TEST(Cli, MatchPlaysAMatchOfTheCareer) {
    TempDir dir;
    // No stage is named, so the one that starts is the choice of the career in the new, empty data
    // directory.
    const RunResult r = RunKickbrawl("--match --seed 4 --headless --frames 300 --data-dir " + dir.dir());
    EXPECT_EQ(r.status, 0) << (r.err.empty() ? "" : r.err.back());
    ASSERT_FALSE(r.out.empty());
    EXPECT_EQ(r.out[0], "match: stage 100 seed 4 started") << "a fresh career starts with the first tutorial";
    EXPECT_TRUE(dir.exists("settings.json"));

    // The stage number is checked against the stages that exist even though --match is not given.
    // The last error line is looked at, so other lines may come before it.
    const RunResult bad = RunKickbrawl("--stage 999 --headless --data-dir " + dir.dir());
    EXPECT_EQ(bad.status, 2);
    ASSERT_FALSE(bad.err.empty());
    EXPECT_EQ(bad.err.back(), "kickbrawl: --stage: no mission stage 999");
}

// A match played to its result pays into the settings file; its recording (through the match scene,
// with the stage and the footballer it was set up from) replays headless to the same state.
TEST(Cli, AWindowMatchIsPaidAndItsRecordingReplays) {
    TempDir dir;
    // The player's coins as the file says.
    auto coins = [&] {
        // The balance is read by the program's own decode command in a new process, so it is what
        // was really saved and not what the match claimed. Every call reads the file afresh.
        const RunResult saved = RunKickbrawl("save decode " + dir.file("settings.json"));
        std::string all;
        for (const std::string& l : saved.out)
            all += l;
        std::smatch m;
        // A file that never held a balance has none: 0 coins.
        return std::regex_search(all, m, std::regex("\"KEY4000\" *: *([0-9.]+)")) ? std::stod(m[1]) : 0.0;
    };
    // A run of two frames creates the settings file, so the balance taken next is that of the
    // player about to play and the payment can be told by the difference.
    ASSERT_EQ(RunKickbrawl("--match --headless --frames 2 --data-dir " + dir.dir()).status, 0);
    const double before = coins();

    const std::string rec = dir.file("match.jsonl");
    // The frame limit has to outlast the match: the checks below need the result line, which is
    // printed when the match is over.
    const RunResult r =
        RunKickbrawl("--seed 9 --headless --autoplay --matches 1 --frames 40000 --stage 103 --data-dir " + dir.dir() +
                     " --record " + rec);
    ASSERT_EQ(r.status, 0) << (r.err.empty() ? "" : r.err.back());
    // The start, what a watching script is told (the pause button, goals, pauses), the result.
    ASSERT_GE(r.out.size(), 3u);
    EXPECT_EQ(r.out.front(), "match: stage 103 seed 9 started");
    EXPECT_EQ(r.out[1].rfind("match: pause button at ", 0), 0u) << r.out[1];
    const std::string result = r.out.back();
    EXPECT_EQ(result.rfind("match 1 seed 9: ", 0), 0u) << result;
    // Replaces the whole line by the number after "coins". Should the line have another form, it
    // comes back unchanged, begins with "match" and makes stod throw, so the test fails rather
    // than comparing a wrong number.
    const double paid = std::stod(std::regex_replace(result, std::regex(".* coins ([0-9]+) .*"), "$1"));
    EXPECT_EQ(coins(), before + paid);

    const RunResult replay = RunKickbrawl("replay " + rec);
    ASSERT_EQ(replay.status, 0) << (replay.err.empty() ? "" : replay.err.back());
    ASSERT_EQ(replay.out.size(), 1u);
    // The result line of the windowed game has the same form as that of the replay, so the two can
    // be compared directly once the timing is cut.
    EXPECT_EQ(WithoutMs(replay.out[0]), WithoutMs(result));
}

// A window match applies the career's rules when its result comes up, as a match opened from the
// menus does, and saves them: every row is read back from the settings file.
TEST(Cli, AWindowMatchRunsTheCareersRules) {
    TempDir dir;
    // Decodes and parses the settings file anew at each call, so it shows the state after the
    // latest match. The checks inside are EXPECTs because the lambda returns a value; after a
    // failed parse the lookups that follow would fail too.
    auto saved = [&] {
        const RunResult r = RunKickbrawl("save decode " + dir.file("settings.json"));
        std::string all;
        for (const std::string& l : r.out)
            all += l + "\n";
        Json::Value doc;
        EXPECT_TRUE(JsonText::parse(all, doc)) << all;
        return doc;
    };
    // Returns a copy of the first career line, or an empty string when there is none, which then
    // fails the pattern check of the caller.
    auto careerLine = [](const RunResult& r) {
        for (const std::string& l : r.out)
            if (l.rfind("match: career", 0) == 0)
                return l;
        return std::string();
    };
    // A cup match changes the cup run whether it is won or lost.
    const RunResult cup =
        RunKickbrawl("--seed 5 --headless --autoplay --matches 1 --minutes 0.1 --frames 20000 --cup 100 "
                     "--data-dir " +
                     dir.dir());
    ASSERT_EQ(cup.status, 0) << (cup.err.empty() ? "" : cup.err.back());
    const std::string cupLine = careerLine(cup);
    ASSERT_TRUE(std::regex_match(cupLine, std::regex("match: career cup 100 (won|lost)"))) << cupLine;
    const bool won = cupLine.ends_with("won");
    Json::Value doc = saved();
    // The cup that was played holds 3 after a win and -1 after a loss. A missing entry reads as 0
    // in JsonCpp and matches neither, so a rule that was not saved is noticed in both cases.
    EXPECT_EQ(doc["KEY5008"]["$jsonl"]["dat"][0]["$jsonl"]["st"].asInt(), won ? 3 : -1);
    // The next row is open after a win and stays closed after a loss.
    EXPECT_EQ(doc["KEY5008"]["$jsonl"]["dat"][1]["$jsonl"]["ul"].asBool(), won);

    // A mission stage: a win opens the next one.
    for (const char* seed : {"9", "3"}) { // seed 9 wins today; another seed covers a change of the match
        const RunResult m = RunKickbrawl(std::string("--seed ") + seed +
                                         " --headless --autoplay --matches 1 --minutes 1 --frames 40000 --stage 102 "
                                         "--data-dir " +
                                         dir.dir());
        ASSERT_EQ(m.status, 0) << (m.err.empty() ? "" : m.err.back());
        // The line is kept in a variable of its own because the match results hold iterators into
        // it and are read further down; matching against a temporary would leave them dangling.
        const std::string line = careerLine(m);
        std::smatch parts;
        ASSERT_TRUE(std::regex_match(line, parts, std::regex("match: career stage 102 stars ([0-3])(, opened 103)?.*")))
            << line;
        // The second group is optional, so "matched" tells whether the text about stage 103 was
        // there at all.
        const bool won = parts[1] != "0", opened = parts[2].matched;
        EXPECT_EQ(opened, won) << "stage 103 was locked: a win opens it";
        EXPECT_EQ(saved()["KEY5004"]["$jsonl"]["dat"][0][3]["$jsonl"]["ul"].asBool(), won) << line;
        // Both seeds use the same data directory, and stage 103 is locked only until the first
        // win. Going on after it would test the next match against a condition that no longer
        // holds.
        if (opened)
            break;
    }
}

// Matches one after the other in one window process: each is built only once the last has left,
// whose leave empties the shared animation cache and unloads its sheets. Every match of the same
// stage holds the same animations and frames after it is played.
TEST(Cli, MatchesOneAfterTheOtherKeepTheirEffects) {
    TempDir dir;
    const std::string stats = dir.file("stats.json");
    const RunResult r = RunKickbrawl("--seed 4 --headless --autoplay --matches 3 --minutes 0.05 --stage 102 "
                                     "--frames 6000 --data-dir " +
                                     dir.dir() + " --frame-stats " + stats);
    ASSERT_EQ(r.status, 0) << (r.err.empty() ? "" : r.err.back());
    const std::string json = dir.read("stats.json");
    // Picks the numbers between the brackets of an array, one for each match. When the key is
    // missing there is no group to read, so an empty string is returned and the patterns below
    // fail as well.
    auto list = [&](const std::string& key) {
        std::smatch m;
        EXPECT_TRUE(std::regex_search(json, m, std::regex("\"" + key + "\":\\[([0-9.,]*)\\]"))) << key;
        return m.size() > 1 ? m[1].str() : std::string();
    };
    const std::string animations = list("animations_after_match"), frames = list("frames_after_match");
    // The back reference asks for the same number again, so "12,12,12" passes while "12,12,11" and
    // "0,0,0" do not.
    EXPECT_TRUE(std::regex_match(animations, std::regex("([1-9][0-9]*),\\1,\\1"))) << animations;
    // For the frames the first number may differ; the second and third have to be equal. All the
    // same, zero is refused in each place.
    EXPECT_TRUE(std::regex_match(frames, std::regex("[1-9][0-9]*,([1-9][0-9]*),\\1"))) << frames;
}

// --press-latency in a window: once the match is on, the game says where open pitch is, in the
// window's coordinates, and which move key heads for the middle (kb_bench_window_match presses
// there under Xvfb); without a window it says that nothing is timed.
TEST(Cli, AWindowMatchSaysWhereAPressWouldBeTimed) {
    TempDir dir;
    const RunResult w = RunKickbrawl("--seed 4 --match --stage 102 --press-latency --window 320x180 --frames 420 "
                                     "--data-dir " +
                                         dir.dir() + "window",
                                     std::string(kOffscreen) + " ASAN_OPTIONS=detect_leaks=0");
    ASSERT_EQ(w.status, 0) << (w.err.empty() ? "" : w.err.back());
    const std::regex ready("match: press ready click ([0-9]+),([0-9]+) key (right|left|up|down)");
    std::smatch m;
    // The search stops at the first line that fits, so the groups left in m are those of that
    // line. They point into the strings of w.out, which live to the end of the test.
    const auto line =
        std::find_if(w.out.begin(), w.out.end(), [&](const std::string& l) { return std::regex_match(l, m, ready); });
    ASSERT_NE(line, w.out.end()) << "no press asked for";
    // Clear of the score board and the buttons: the middle of the 320 x 180 window.
    EXPECT_GE(std::stoi(m[1]), 48);
    // The bounds span 15% to 85% of the width, 48 to 272 of 320, and 30% to 75% of the height, 54
    // to 135 of 180.
    EXPECT_LE(std::stoi(m[1]), 272);
    EXPECT_GE(std::stoi(m[2]), 54);
    EXPECT_LE(std::stoi(m[2]), 135);

    // Without a window the option is not an error: the run still ends with 0 and a note on
    // standard error says that it has no effect.
    const RunResult h = RunKickbrawl("--seed 4 --headless --match --stage 102 --press-latency --frames 60 --data-dir " +
                                     dir.dir() + "headless");
    ASSERT_EQ(h.status, 0);
    EXPECT_NE(std::find(h.err.begin(), h.err.end(), "kickbrawl: --press-latency needs a window; no presses are timed"),
              h.err.end());
}

// The debug scene: headless for a number of frames, in a window (SDL's off-screen one here; the
// Xvfb run is tests/e2e), and headless after all when no window can be opened.

TEST(Cli, DebugSceneRunsHeadlessForItsFrames) {
    const RunResult r = RunKickbrawl("--debug-scene --headless --frames 150");
    ASSERT_EQ(r.status, 0) << (r.err.empty() ? "" : r.err[0]);
    ASSERT_EQ(r.out.size(), 1u);
    // The scene follows a fixed course, so kicks, bursts, toasts and the open dialog are pinned
    // after 150 frames; just the number of movements is left free.
    EXPECT_TRUE(std::regex_match(r.out[0], std::regex("debug scene: 150 frames, [0-9]+ movements, 1 kicks, 0 bursts, "
                                                      "1 toasts, dialog open")))
        << r.out[0];
}

TEST(Cli, DebugSceneOpensAWindowAndWritesItsFrameFigures) {
    char path[] = "/tmp/kickbrawl_frames_XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    const RunResult r =
        RunKickbrawl(std::string("--debug-scene --window 640x360 --frames 90 --frame-stats ") + path, kOffscreen);
    ASSERT_EQ(r.status, 0) << (r.err.empty() ? "" : r.err[0]);
    ASSERT_EQ(r.out.size(), 2u);
    // The dialog's OK button, in the window's coordinates (a 640 x 360 window is half the design).
    std::smatch m;
    ASSERT_TRUE(std::regex_match(r.out[0], m, std::regex("debug scene: dialog OK button at ([0-9]+),([0-9]+)")))
        << r.out[0];
    // In design coordinates the button is near 670 by 456, which this half-size window turns into
    // 335 by 228. The allowance leaves room for small changes of layout but not for a forgotten
    // scale, which would be off by the full distance.
    EXPECT_NEAR(std::stoi(m[1]), 335, 40);
    EXPECT_NEAR(std::stoi(m[2]), 228, 30);
    EXPECT_EQ(r.out[1].rfind("debug scene: 90 frames, ", 0), 0u) << r.out[1];
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::remove(path);
    const std::string json = text.str();
    EXPECT_EQ(Field(json, "frames"), "90");
    EXPECT_NE(Field(json, "first_present_s"), "");
    // A process with a window takes far more than 1000 kB, so this catches a figure that is zero
    // or given in a larger unit.
    EXPECT_GT(std::stol(Field(json, "peak_rss_kb")), 1000);
    // A figure per frame after the first.
    const std::size_t open = json.find("\"frame_cpu_ms\":["), close = json.find(']', open);
    ASSERT_NE(open, std::string::npos);
    const std::string list = json.substr(open, close - open);
    // 90 frames give 89 figures, and 89 figures are separated by 88 commas. The text counted
    // begins at the key, which has no comma in it.
    EXPECT_EQ(std::count(list.begin(), list.end(), ','), 88);
}

TEST(Cli, DebugSceneRunsHeadlessWhenThereIsNoDisplay) {
    // Naming the x11 driver keeps SDL from choosing another one, and the empty DISPLAY leaves it
    // nothing to connect to, so opening the window has to fail.
    const RunResult r = RunKickbrawl("--debug-scene --frames 60", "SDL_VIDEODRIVER=x11 DISPLAY= SDL_AUDIODRIVER=dummy");
    // A missing display is no failure: the scene runs its 60 frames all the same, and the reason
    // goes to standard error so that the output line keeps its form.
    ASSERT_EQ(r.status, 0);
    ASSERT_FALSE(r.err.empty());
    EXPECT_EQ(r.err[0].rfind("kickbrawl: no window (", 0), 0u) << r.err[0];
    EXPECT_NE(r.err[0].find("running the debug scene headless"), std::string::npos) << r.err[0];
    ASSERT_EQ(r.out.size(), 1u);
    EXPECT_EQ(r.out[0].rfind("debug scene: 60 frames, ", 0), 0u) << r.out[0];
}

TEST(Cli, DebugSceneOptionsAreCheckedAndMissingArtIsSaid) {
    EXPECT_EQ(RunKickbrawl("simulate --headless").status, 2) << "only with --debug-scene or a match";
    EXPECT_EQ(RunKickbrawl("--debug-scene --frames 0").status, 2);
    // A window size needs both numbers; here the height after the x is missing.
    EXPECT_EQ(RunKickbrawl("--debug-scene --window 12x").status, 2);
    const RunResult r = RunKickbrawl("--debug-scene --headless --assets /nonexistent/assets");
    EXPECT_EQ(r.status, 1);
    ASSERT_FALSE(r.err.empty());
    EXPECT_NE(r.err.back().find("the debug scene needs the generated assets"), std::string::npos) << r.err.back();
}

} // namespace

// Through the headless match scene a match ends exactly as it does in the bare session, and its
// recording replays to the same state.
TEST(Cli, SceneRunsPrintTheSameMatchesAndRecordThemReplayably) {
    // The run without a scene is the reference: both the rows printed through the scene and the
    // replay of its recording are held against it.
    const RunResult bare = RunKickbrawl("simulate --seed 21 --json --matches 2 --minutes 1 --items all");
    TempFile rec;
    const RunResult scene =
        RunKickbrawl("simulate --scene --seed 21 --json --matches 2 --minutes 1 --items all --record " + rec.path);
    ASSERT_EQ(scene.status, 0) << (scene.err.empty() ? "" : scene.err[0]);
    ASSERT_EQ(bare.out.size(), 2u);
    ASSERT_EQ(scene.out.size(), 2u);
    for (size_t i = 0; i < 2; ++i)
        EXPECT_EQ(WithoutTiming(scene.out[i]), WithoutTiming(bare.out[i]));
    const RunResult replay = RunKickbrawl("replay --json " + rec.path);
    ASSERT_EQ(replay.status, 0) << (replay.err.empty() ? "" : replay.err[0]);
    ASSERT_EQ(replay.out.size(), 2u);
    // The state hash is part of the row, so equal rows mean the same final state and not merely
    // the same score.
    EXPECT_EQ(WithoutTiming(replay.out[1]), WithoutTiming(bare.out[1]));

    // Playing through the scene needs the game's assets, so a folder that does not exist ends the
    // run with 1 and a single line.
    const RunResult noAssets = RunKickbrawl("simulate --scene --assets /nonexistent-kb");
    EXPECT_EQ(noAssets.status, 1);
    ASSERT_EQ(noAssets.err.size(), 1u);
    EXPECT_NE(noAssets.err[0].find("no game assets"), std::string::npos);
}
