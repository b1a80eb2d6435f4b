// Recordings: a recorded match plays back to the same final state, an edited one does not, and a
// bad recording is refused with a reason instead of being played.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "base/Log.h"
#include "match/MatchSession.h"
#include "match/Replay.h"
#include "match/StateHash.h"

namespace {

// Plays a short autopilot match with a recorder on, as `simulate --record` does.
RecordedMatch RecordAutopilotMatch(long seed, int seconds, const char* items = "none", const char* hazards = "none") {
    // Each caller gets a recording that is already complete: the setup goes in first, the gestures
    // arrive while the match runs, and the frame count and hash are filled in from the summary at
    // the end.
    SetLogSink(nullptr);
    RecordedMatch m;
    m.seed = seed;
    m.matchSeconds = seconds;
    m.items = items;
    m.hazards = hazards;
    m.input = "autopilot";
    GameParam game;
    std::string error;
    // EXPECT rather than ASSERT, because a fatal gtest assertion returns without a value and so
    // cannot be used in a function that returns a RecordedMatch.
    EXPECT_TRUE(PrepareMatch(m.Setup(), game, error)) << error;
    MatchSession session(game, seed, true);
    // The recorder writes straight into m.gestures, so the list fills up during Run() and needs no
    // copying afterwards.
    GestureRecorder recorder(session, m.gestures);
    session.Gestures().SetObserver(&recorder);
    const MatchSummary s = session.Run();
    // Both figures come from the live run. They are what a playback is measured against, so they
    // must not be taken from a replay.
    m.frames = s.frames;
    m.stateHash = s.stateHash;
    return m;
}

// The header is written once, ahead of all the matches; repeating it per match would put a second
// header in the middle of the recording.
std::string Text(const std::vector<RecordedMatch>& matches) {
    std::ostringstream out;
    WriteReplayHeader(out);
    for (const RecordedMatch& m : matches)
        WriteRecordedMatch(out, m);
    return out.str();
}

// Returns the reader's own verdict; on a refusal the reason is left in `error`, which the callers
// print or search.
bool Read(const std::string& text, std::vector<RecordedMatch>& out, std::string& error) {
    std::istringstream in(text);
    return ReadReplay(in, out, error);
}

TEST(Replay, ARecordedAutopilotMatchPlaysBackToTheSameState) {
    const RecordedMatch m = RecordAutopilotMatch(21, 40, "all", "all");
    // A recording with hardly any gestures would play back alike even if gestures were lost, so
    // the test insists on a fair number first.
    ASSERT_GT(m.gestures.size(), 20u);
    // Through the file format and back.
    std::vector<RecordedMatch> read;
    std::string error;
    ASSERT_TRUE(Read(Text({m}), read, error)) << error;
    ASSERT_EQ(read.size(), 1u);
    ASSERT_EQ(read[0].gestures.size(), m.gestures.size());
    // Plays the copy that was read, not `m`, so a setting or gesture lost in writing or reading
    // shows up as a different final state.
    const MatchSummary s = PlayRecordedMatch(read[0]);
    // Compared as text so that a failure prints the hashes in the form the recordings use.
    EXPECT_EQ(StateHashText(s.stateHash), StateHashText(m.stateHash));
    EXPECT_EQ(s.frames, m.frames);
}

TEST(Replay, OneEditedGestureEndsInAnotherState) {
    RecordedMatch m = RecordAutopilotMatch(22, 30);
    ASSERT_GT(m.gestures.size(), 10u);
    // The first tap moved a little: the footballer runs elsewhere and the match goes another way.
    for (GestureQueue::Entry& e : m.gestures) {
        // Only taps are edited, since a line gesture carries its meaning in a direction and not in
        // a point. The break keeps the edit to a single gesture. Had there been no tap, the match
        // would stay unedited and the final check would fail, so the test cannot pass by accident.
        if (e.gesture.IsTap()) {
            e.gesture.point.y += 200.0f;
            break;
        }
    }
    // m.stateHash still belongs to the unedited run; playing the recording works out a new hash
    // and leaves the stored one alone.
    EXPECT_NE(PlayRecordedMatch(m).stateHash, m.stateHash);
}

// With an empty gesture list nothing steers the match from outside, so a playback must equal a
// plain session. Seed 9 and 20 seconds have to agree on both sides for the hashes to be
// comparable.
TEST(Replay, WithoutGesturesTheRecordingIsTheAiMatch) {
    GameParam game;
    game.match_time = 20;
    MatchSession session(game, 9);
    const MatchSummary ai = session.Run();
    RecordedMatch m;
    m.seed = 9;
    m.matchSeconds = 20;
    EXPECT_EQ(PlayRecordedMatch(m).stateHash, ai.stateHash);
}

TEST(Replay, BadRecordingsAreRefusedWithTheirLine) {
    const std::string header = "{\"type\":\"kickbrawl-replay\",\"version\":1}\n";
    const std::string match =
        "{\"type\":\"match\",\"seed\":3,\"match_seconds\":60,\"items\":\"none\",\"hazards\":\"none\"}\n";
    const std::string tap = "{\"type\":\"gesture\",\"frame\":10,\"kind\":\"tap\",\"x\":100,\"y\":200}\n";
    // 3600 frames is 60 seconds at 60 frames a second, matching match_seconds above. A gesture at
    // frame 3600 is therefore already past the end, the last usable frame being 3599. The hash is
    // only parsed here, as this test plays nothing.
    const std::string end = "{\"type\":\"end\",\"frames\":3600,\"state_hash\":\"0123456789abcdef\"}\n";
    const std::string v2 = "{\"type\":\"kickbrawl-replay\",\"version\":2}\n";
    // The wrong-mode case below cuts this text at "mode":1 and skips exactly those 8 characters,
    // so a change to that field's spelling or length must be made there too.
    const std::string race =
        "{\"type\":\"race\",\"mode\":1,\"stage\":{\"id\":102,\"attr_scale\":1,\"opp_body\":400,\"opp_speed\":400,"
        "\"opp_tech\":400,\"opp_shoot\":600,\"opp_attr5\":800,\"reward_level\":2,\"scene\":1,\"time_limit\":120,"
        "\"heads\":[2],\"hazards\":[1,2],\"pickups\":[2,3]},\"profile\":{\"body\":10,\"speed\":5,\"tech\":13,"
        "\"shoot\":15,\"body_id\":\"01\",\"head_id\":\"01\",\"ball_id\":\"01\"},\"buff\":0,\"skills\":[\"01\"]}\n";
    struct Case {
        const char* what;
        std::string text;
        const char* mention;
    };
    const Case cases[] = {
        {"empty", "", "empty recording"},
        {"not ours", "{\"type\":\"match\"}\n", "line 1: not a kickbrawl recording"},
        {"other version", "{\"type\":\"kickbrawl-replay\",\"version\":4}\n" + match + end,
         "line 1: recording version 4"},
        {"a race in a version-1 recording", header + match + "{\"type\":\"race\"}\n", "unknown record type 'race'"},
        {"a race that is no stage",
         v2 + match + "{\"type\":\"race\",\"mode\":1,\"stage\":{\"id\":102},\"profile\":{}}\n",
         "the race's \"stage\" is not a stage"},
        {"a race of no mode",
         v2 + match + race.substr(0, race.find("\"mode\":1")) + "\"mode\":5" + race.substr(race.find("\"mode\":1") + 8),
         "\"mode\" must be 1"},
        {"a second race", v2 + match + race + race, "a second race for one match"},
        {"a skill that is none", v2 + match + "{\"type\":\"event\",\"frame\":5,\"kind\":\"cast\",\"skill\":2}\n",
         "a cast names a skill from 4 to 7"},
        {"events out of order",
         v2 + match + "{\"type\":\"event\",\"frame\":5,\"kind\":\"item\"}\n" +
             "{\"type\":\"event\",\"frame\":4,\"kind\":\"item\"}\n",
         "line 4: frame 4 comes after frame 5"},
        {"an unknown event", v2 + match + "{\"type\":\"event\",\"frame\":5,\"kind\":\"wave\"}\n",
         "unknown event 'wave'"},
        {"an event past the end", v2 + match + "{\"type\":\"event\",\"frame\":3601,\"kind\":\"item\"}\n" + end,
         "an event at frame 3601 is past"},
        {"no version", "{\"type\":\"kickbrawl-replay\"}\n", "no version"},
        {"not JSON", header + "seed 3\n", "line 2: not a JSON record"},
        {"nested past the reader's limit", header + std::string(100000, '[') + "\n", "line 2: not a JSON record"},
        {"cut mid-line", header + match + tap.substr(0, 30), "line 3: not a JSON record"},
        {"cut after a gesture", header + match + tap, "cut short: match 1 has no end record"},
        {"no match", header, "holds no match"},
        {"frames out of order",
         header + match + tap + "{\"type\":\"gesture\",\"frame\":9,\"kind\":\"line\",\"dx\":1,\"dy\":0}\n" + end,
         "line 4: frame 9 comes after frame 10"},
        {"unknown gesture", header + match + "{\"type\":\"gesture\",\"frame\":1,\"kind\":\"pinch\",\"x\":1,\"y\":1}\n",
         "unknown gesture 'pinch'"},
        {"unknown record", header + "{\"type\":\"goal\"}\n", "unknown record type 'goal'"},
        {"gesture outside a match", header + tap, "a gesture outside a match"},
        {"match inside a match", header + match + match, "a new match before the end of match 1"},
        {"gesture past the end",
         header + match + "{\"type\":\"gesture\",\"frame\":3600,\"kind\":\"tap\",\"x\":1,\"y\":1}\n" + end,
         "past the match's last frame"},
        {"huge coordinate",
         header + match + "{\"type\":\"gesture\",\"frame\":1,\"kind\":\"tap\",\"x\":1e300,\"y\":1}\n",
         "\"x\" must be a number"},
        {"direction missing", header + match + "{\"type\":\"gesture\",\"frame\":1,\"kind\":\"line\",\"dx\":1}\n",
         "\"dy\" must be a number"},
        {"negative frame", header + match + "{\"type\":\"gesture\",\"frame\":-1,\"kind\":\"tap\",\"x\":1,\"y\":1}\n",
         "\"frame\" must be a whole number"},
        {"fractional frame", header + match + "{\"type\":\"gesture\",\"frame\":1.5,\"kind\":\"tap\",\"x\":1,\"y\":1}\n",
         "\"frame\" must be a whole number"},
        {"footballer out of range",
         header + match + "{\"type\":\"gesture\",\"frame\":1,\"kind\":\"tap\",\"x\":1,\"y\":1,\"footballer\":99}\n",
         "\"footballer\" must be -1 or"},
        {"seed beyond 32 bits",
         header +
             "{\"type\":\"match\",\"seed\":4294967296,\"match_seconds\":60,\"items\":\"none\",\"hazards\":\"none\"}\n",
         "\"seed\" from 0 to 4294967295"},
        {"seed not a number",
         header + "{\"type\":\"match\",\"seed\":\"7\",\"match_seconds\":60,\"items\":\"none\",\"hazards\":\"none\"}\n",
         "whole-number \"seed\""},
        {"zero-length match",
         header + "{\"type\":\"match\",\"seed\":7,\"match_seconds\":0,\"items\":\"none\",\"hazards\":\"none\"}\n",
         "\"match_seconds\" must be"},
        {"endless match",
         header +
             "{\"type\":\"match\",\"seed\":7,\"match_seconds\":99999999,\"items\":\"none\",\"hazards\":\"none\"}\n",
         "\"match_seconds\" must be"},
        {"unknown item",
         header + "{\"type\":\"match\",\"seed\":7,\"match_seconds\":60,\"items\":\"cake\",\"hazards\":\"none\"}\n",
         "\"items\" must be"},
        {"bad hash", header + match + "{\"type\":\"end\",\"frames\":3600,\"state_hash\":\"xyz\"}\n",
         "\"state_hash\" must be 16 hex digits"},
    };
    for (const Case& c : cases) {
        std::vector<RecordedMatch> out;
        std::string error;
        EXPECT_FALSE(Read(c.text, out, error)) << c.what;
        // `mention` is only a part of the reason, so the rest of the wording may change without
        // touching the table.
        EXPECT_NE(error.find(c.mention), std::string::npos) << c.what << ": " << error;
        // The reason must stay on one line, even though the refused text is itself made of several
        // lines.
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.what;
    }
    // The pieces themselves make a good recording, of either version.
    std::vector<RecordedMatch> out;
    std::string error;
    // Skill 7 is the top of the accepted range of 4 to 7, so this also checks that the upper bound
    // is included.
    ASSERT_TRUE(Read(v2 + match + race + "{\"type\":\"event\",\"frame\":5,\"kind\":\"cast\",\"skill\":7}\n" + tap + end,
                     out, error))
        << error;
    ASSERT_EQ(out.size(), 1u);
    // Fatal on failure, because the next lines dereference the race.
    ASSERT_TRUE(out[0].race);
    EXPECT_EQ(out[0].race->stage.id, 102);
    EXPECT_EQ(out[0].race->skills, std::vector<std::string>{"01"});
    ASSERT_EQ(out[0].events.size(), 1u);
    EXPECT_EQ(out[0].events[0].value, 7);
    EXPECT_TRUE(out[0].IsScene());
    // `out` still holds the match from the previous read, so a size of 1 afterwards shows that
    // reading replaces the old contents. The extra newline checks that a blank line is skipped.
    ASSERT_TRUE(Read(header + "\n" + match + tap + end, out, error)) << error;
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].gestures.at(0).frame, 10u);
    EXPECT_EQ(out[0].gestures.at(0).gesture.point, Vector2(100, 200));
    EXPECT_EQ(out[0].stateHash, 0x0123456789abcdefull);
}

TEST(Replay, NumbersSurviveTheFileBitForBit) {
    RecordedMatch m;
    // The largest seed the reader accepts; 4294967296, one more, is among the refused cases above.
    m.seed = 4294967295L;
    m.matchSeconds = 90;
    m.frames = 100;
    // Both gestures share frame 3: equal frames are allowed, only going backwards is refused.
    // Values such as 0.1f have no short exact decimal form, so they come back unchanged only if
    // enough digits are written.
    m.gestures.push_back({3, Gesture::Tap(Vector2(0.1f, 1234.5678f), 5, true)});
    // A value as small as 1e-7 would turn into zero if written with a fixed six decimals.
    m.gestures.push_back({3, Gesture::Line(Vector2(-0.333333343f, 1e-7f))});
    std::vector<RecordedMatch> out;
    std::string error;
    // The same match is written twice and the second copy is checked, so anything carried over
    // wrongly from the first match would show.
    ASSERT_TRUE(Read(Text({m, m}), out, error)) << error;
    ASSERT_EQ(out.size(), 2u);
    const Gesture& tap = out[1].gestures.at(0).gesture;
    EXPECT_EQ(tap.kind, Gesture::Kind::double_tap);
    EXPECT_EQ(tap.point, m.gestures[0].gesture.point);
    EXPECT_EQ(tap.footballer, 5);
    EXPECT_EQ(out[1].gestures.at(1).gesture.dir, m.gestures[1].gesture.dir);
    EXPECT_EQ(out[1].seed, 4294967295L);
}

} // namespace
