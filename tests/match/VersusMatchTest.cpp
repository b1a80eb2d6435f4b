// A versus match as the session plays it: two people through their own gesture commands, a
// recording that carries both and plays back to the same state, and a result without payout.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "base/Log.h"
#include "match/MatchSession.h"
#include "match/Replay.h"
#include "match/StateHash.h"
#include "world/SoccerPitch.h"

namespace {

// A versus match of two autopilots with both recorders on, as `simulate --versus --record` does.
RecordedMatch RecordVersusMatch(long seed, int seconds, autopilot_level red, autopilot_level blue,
                                const char* items = "none", const char* hazards = "none") {
    SetLogSink(nullptr);
    RecordedMatch m;
    m.seed = seed;
    m.matchSeconds = seconds;
    m.items = items;
    m.hazards = hazards;
    m.input = m.blueInput = "autopilot";
    // The versus flag goes into the record before Setup() is taken from it, because PrepareMatch
    // fills the GameParam from that setup and the check below expects game.versus to follow.
    m.versus = true;
    GameParam game;
    std::string error;
    EXPECT_TRUE(PrepareMatch(m.Setup(), game, error)) << error;
    EXPECT_TRUE(game.versus);
    MatchSession session(game, seed, true, red);
    session.SetBlueAutopilot(blue);
    // Each side has its own recorder and its own list. Both are attached before Run(), so gestures
    // from the first frame on are captured.
    GestureRecorder redRecorder(session, m.gestures), blueRecorder(session, m.blueGestures);
    session.Gestures().SetObserver(&redRecorder);
    session.BlueGestures().SetObserver(&blueRecorder);
    const MatchSummary s = session.Run();
    // The frame count and the hash exist only once the match has run; a playback is measured
    // against them.
    m.frames = s.frames;
    m.stateHash = s.stateHash;
    return m;
}

// The header goes before the match, the order in which ReadReplay gets the text back.
std::string Text(const RecordedMatch& m) {
    std::ostringstream out;
    WriteReplayHeader(out);
    WriteRecordedMatch(out, m);
    return out.str();
}

TEST(VersusMatch, ARecordedVersusMatchPlaysBackToItsHash) {
    const RecordedMatch m = RecordVersusMatch(31, 40, autopilot_casual, autopilot_casual, "all", "all");
    // A recording with hardly any gestures would play back correctly without proving much, so both
    // sides must have made more than 20.
    ASSERT_GT(m.gestures.size(), 20u);
    ASSERT_GT(m.blueGestures.size(), 20u);
    const std::string text = Text(m);
    EXPECT_NE(text.find("\"versus\":true"), std::string::npos);
    EXPECT_NE(text.find("\"side\":\"blue\""), std::string::npos);

    std::istringstream in(text);
    std::vector<RecordedMatch> read;
    std::string error;
    ASSERT_TRUE(ReadReplay(in, read, error)) << error;
    ASSERT_EQ(read.size(), 1u);
    EXPECT_TRUE(read[0].versus);
    // The counts are compared before anything is played, so a gesture lost in writing or reading
    // shows up here and not as an unexplained hash difference.
    ASSERT_EQ(read[0].gestures.size(), m.gestures.size());
    ASSERT_EQ(read[0].blueGestures.size(), m.blueGestures.size());
    const MatchSummary s = PlayRecordedMatch(read[0]);
    EXPECT_EQ(StateHashText(s.stateHash), StateHashText(m.stateHash));
    EXPECT_EQ(s.frames, m.frames);

    // Blue's gestures are what the hash holds too: without them the match ends elsewhere.
    RecordedMatch redOnly = read[0];
    // Seed, settings and the versus flag stay as they were, so a different hash can come only from
    // blue's missing gestures.
    redOnly.blueGestures.clear();
    EXPECT_NE(PlayRecordedMatch(redOnly).stateHash, m.stateHash);
}

TEST(VersusMatch, BothPeoplePlayAndNobodyIsPaid) {
    SetLogSink(nullptr);
    GameParam game;
    game.prepareVersus();
    // Set after prepareVersus(), so the 60 holds whatever that call sets.
    game.match_time = 60;
    MatchSession session(game, 5, true, autopilot_expert);
    session.SetBlueAutopilot(autopilot_expert);
    ASSERT_NE(session.GetBlueAutopilot(), nullptr);
    const MatchSummary s = session.Run();
    EXPECT_GT(session.GetAutopilot()->GesturesMade(), 50);
    EXPECT_GT(session.GetBlueAutopilot()->GesturesMade(), 50);
    // GesturesMade() counts on the autopilot's side and CommandsSent() on the command side, so
    // this shows that blue's gestures also get through.
    EXPECT_GT(session.BlueGestures().CommandsSent(), 50);
    EXPECT_TRUE(s.versus);
    EXPECT_EQ(s.stars, 0);
    EXPECT_EQ(s.coins, 0);
    // The win is told from red's side: 3:1 gives true, while 1:3 and a 2:2 draw give false.
    EXPECT_EQ(s.win, s.redGoals > s.blueGoals);
    EXPECT_GT(s.redGoals + s.blueGoals, 0);
}

TEST(VersusMatch, BlueHasNoPersonOutsideAVersusMatch) {
    SetLogSink(nullptr);
    GameParam game;
    game.match_time = 20;
    MatchSession session(game, 5, true);
    // Without prepareVersus() the request leaves no autopilot behind, which the null checks below
    // rely on.
    session.SetBlueAutopilot(autopilot_expert);
    EXPECT_EQ(session.GetBlueAutopilot(), nullptr);
    EXPECT_EQ(session.BlueInput(), nullptr);
    session.Run();
    EXPECT_EQ(session.BlueGestures().CommandsSent(), 0);
    EXPECT_EQ(session.Pitch().ControlledPlayer(SoccerPitch::kBlue), nullptr);
}

// Against the computer a blue lead of five never ends the match; between two people it does.
TEST(VersusMatch, EitherSidesFiveGoalLeadEndsIt) {
    SetLogSink(nullptr);
    for (bool versus : {false, true}) {
        GameParam game;
        if (versus)
            game.prepareVersus();
        game.match_time = 120;
        // With red at 0, a single blue goal makes it 5:0, the lead in question. Had red scored
        // first, 4:1 would need two more.
        game.blue_start_score = 4;
        // Nobody plays red: blue scores soon.
        MatchSession session(game, 8);
        if (versus)
            session.SetBlueAutopilot(autopilot_expert);
        const MatchSummary s = session.Run();
        // Without a blue goal the score would stay at 4, and endedByLead being false would say
        // nothing about the rule.
        ASSERT_GE(s.blueGoals, 5) << versus;
        EXPECT_EQ(s.endedByLead, versus);
        if (versus) {
            // Exactly 5, as the match stops on the goal that completes the lead and no sixth can
            // follow.
            EXPECT_EQ(s.blueGoals - s.redGoals, 5);
        }
    }
}

// Recordings are put together from single lines and only read, never played, so the state hash has
// to be well formed but need not match a real match.
TEST(VersusMatch, BlueGesturesOnlyInAVersusRecording) {
    const std::string header = "{\"type\":\"kickbrawl-replay\",\"version\":3}\n";
    const std::string plain =
        "{\"type\":\"match\",\"seed\":3,\"match_seconds\":60,\"items\":\"none\",\"hazards\":\"none\"}\n";
    const std::string versus = "{\"type\":\"match\",\"seed\":3,\"match_seconds\":60,\"items\":\"none\","
                               "\"hazards\":\"none\",\"versus\":true,\"blue_input\":\"autopilot\"}\n";
    const std::string blueTap =
        "{\"type\":\"gesture\",\"frame\":10,\"side\":\"blue\",\"kind\":\"tap\",\"x\":100,\"y\":200}\n";
    // No side is given, so the tap counts as red's; the last case expects it in gestures and not
    // in blueGestures.
    const std::string redTap = "{\"type\":\"gesture\",\"frame\":12,\"kind\":\"tap\",\"x\":100,\"y\":200}\n";
    // Frames count from 0, so with 3600 of them the last one a gesture may name is 3599; the case
    // with a blue line at 3600 is just past it.
    const std::string end = "{\"type\":\"end\",\"frames\":3600,\"state_hash\":\"0123456789abcdef\"}\n";
    struct Case {
        const char* what;
        std::string text;
        const char* mention; // "" for a good recording
    };
    // The second and third cases have no end line, since the error they expect concerns a line
    // before it.
    const Case cases[] = {
        {"blue in a one-person match", header + plain + blueTap + end, "a blue gesture in a match that is not"},
        {"a side that is none",
         header + versus + "{\"type\":\"gesture\",\"frame\":1,\"side\":\"green\",\"kind\":\"tap\",\"x\":1,\"y\":1}\n",
         "\"side\" must be"},
        {"versus that is no flag",
         header + "{\"type\":\"match\",\"seed\":3,\"match_seconds\":60,\"items\":\"none\",\"hazards\":\"none\","
                  "\"versus\":1}\n",
         "\"versus\" must be"},
        {"blue past the end",
         header + versus +
             "{\"type\":\"gesture\",\"frame\":3600,\"side\":\"blue\",\"kind\":\"line\",\"dx\":1,"
             "\"dy\":0}\n" +
             end,
         "past the match's last frame"},
        // Each side's gestures run in frame order on their own: blue's at 10 may follow red's at 12.
        {"both sides", header + versus + redTap + blueTap + end, ""},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.text);
        std::vector<RecordedMatch> out;
        std::string error;
        const bool ok = ReadReplay(in, out, error);
        if (*c.mention == '\0') {
            ASSERT_TRUE(ok) << c.what << ": " << error;
            ASSERT_EQ(out.size(), 1u);
            EXPECT_EQ(out[0].gestures.size(), 1u);
            EXPECT_EQ(out[0].blueGestures.size(), 1u);
            // A good recording is done here; the checks below expect a refusal.
            continue;
        }
        EXPECT_FALSE(ok) << c.what;
        // Failing is not enough: the message must name the expected reason, or a recording refused
        // for some other mistake would pass.
        EXPECT_NE(error.find(c.mention), std::string::npos) << c.what << ": " << error;
    }
}

} // namespace
