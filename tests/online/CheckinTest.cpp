/*
 * Runs check-ins against a local HTTP peer and checks which outcome code, callbacks and saved
 * balances follow from an answer. Content builds the JSON from the form the peer received, Signed
 * wraps it in a signed envelope, and GameRun models one launch of the game, with its own queue,
 * client and manager. Results reach the callbacks while the queue runs, so a test that does not go
 * through GameRun::CheckIn has to call Drain itself. The award tests hand the verified content to
 * applyCheckinAwards and reopen the same settings directory to see what was kept.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <optional>
#include <string>

#include "CheckinPeer.h"
#include "OnlineSupport.h"
#include "data/store/GameSettings.h"
#include "data/store/JsonText.h"
#include "engine/http/HttpClient.h"
#include "online/Base64.h"
#include "online/CheckinAwards.h"
#include "online/CheckinManager.h"
#include "online/ServerEchoTest.h"
#include "online/ZlibUtil.h"

using namespace testing_online;

namespace {

// Given to both the peer and the manager's settings; the two have to agree, or the peer would
// count the forms as refused.
constexpr const char* kSalt = "TESTSALT1234567";
constexpr const char* kToday = "2024-05-01";

// The blank in "Linux 6.1" and the slash and blank in the last value are there for the form test,
// which expects them as "Linux+6.1" and "desk%2Ftop+sig".
CheckinDevice Device() {
    return {"dev-1", "100", "Linux 6.1", "1.0.0", "android", "desk/top sig"};
}

// The content a server signs for a form; `change` edits it before it is written.
std::string Content(const Form& f, const std::function<void(Json::Value&)>& change = {}) {
    Json::Value c;
    // seq and did are copied from the form, so the answer fits the very request that asked for it;
    // a manager refuses an answer with another seq.
    c["seq"] = Field(f, "seq");
    c["checkinDays"] = 3;
    Json::Value a;
    a["itemId"] = "100";
    a["itemCount"] = 120;
    a["prompt"] = "coins";
    c["awards"].append(a);
    // append stored a copy, so the same value can be changed and appended again without touching
    // the first award.
    a["itemId"] = "101";
    a["itemCount"] = 4;
    a["prompt"] = "diamonds";
    c["awards"].append(a);
    c["date"] = kToday;
    c["did"] = Field(f, "did");
    // Runs last, so an edit can replace or remove a field set above. An empty function tests false
    // and leaves the content as it is.
    if (change)
        change(c);
    return JsonText::writeCompact(c);
}

// Signs with the key whose public half GameRun gives the manager, so a refusal of such an answer
// comes from its content and not from its signature.
PeerReply Signed(const std::string& content) {
    return {200, SignedEnvelope(Rsa2048(), content), {}, false};
}

// Base64 text for `content` that decodes to the same bytes but differs from the standard text: the
// content is padded to leave unused bits in the last group, and one of those bits is set.
std::string ReencodedEnvelope(std::string content) {
    // A length of 3n+1 leaves one byte for the last group, which is written as two characters and
    // "==". The added blanks are legal after a JSON value, so the content still parses.
    while (content.size() % 3 != 1)
        content += ' ';
    const std::string standard = base64_encode(content);
    std::string other = standard;
    // Third from the end is the character before "==". It carries two data bits and four unused
    // ones.
    char& last = other[other.size() - 3];
    // The encoder leaves the unused bits zero, so setting the lowest one picks the next letter:
    // "QQ==" becomes "QR==", index 16 to 17, and both decode to "A".
    last = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"
        [std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/").find(last) | 1];
    EXPECT_NE(other, standard);
    EXPECT_EQ(base64_decode(other), content);
    // The signature covers the standard text while the envelope carries the other one. A check
    // that decoded and encoded again before verifying would accept this.
    return R"({"content":")" + other + R"(","signature":")" + OpensslSign(Rsa2048(), standard) + R"("})";
}

// One launch of the game. Members are built in declaration order and each is handed the one before
// it, so q has to stay first and manager after http; destruction runs the other way round.
struct GameRun {
    // today is read through the pointer at every call of the clock, which lets a test change the
    // date in the middle of a run. The string must outlive the GameRun.
    explicit GameRun(const std::string& baseUrl, std::string* today = nullptr, double timeout = 15.0)
        : client(q), http(client), manager(http, CheckinSettings{baseUrl, kSalt, Rsa2048().publicPem, timeout},
                                           Device(), [today] { return today ? *today : std::string(kToday); }) {}

    // One check-in with callbacks registered; the outcome code, or nothing if none came.
    std::optional<int> CheckIn() {
        std::optional<int> outcome;
        // The success callback carries no status, so it is recorded as 200 to compare with the
        // failure codes. content is written on success alone and otherwise keeps its earlier
        // value.
        manager.registerCheckinCallbacks([&](const std::string& c) { outcome = 200, content = c; },
                                         [&](int status) { outcome = status; });
        manager.checkin();
        // On a timeout this records a test failure and the function returns an empty optional,
        // which equals none of the expected codes.
        EXPECT_TRUE(Drain(q, [&] { return outcome.has_value(); }));
        return outcome;
    }

    MainQueue q;
    engine::HttpClient client;
    EzHttp http;
    CheckinManager manager;
    std::string content;
};

// Finds a loopback port with no listener: the socket is bound but never listens, and is closed
// before the number is returned, so a connection attempt is refused.
int ClosedPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // sin_port is still zero here, which asks the kernel to choose a free port; getsockname then
    // tells which one it took.
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    close(fd);
    return ntohs(addr.sin_port);
}

} // namespace

TEST(Checkin, EveryAnswerAPeerCanGiveEndsInItsOutcome) {
    auto gzip = [](const std::string& s) {
        std::string out;
        ZlibUtil::gzipCompress(s, out);
        return out;
    };
    auto zlib = [](const std::string& s) {
        std::string out;
        ZlibUtil::deflateCompress(s, out);
        return out;
    };
    // The codes fall into groups: 200 is success, another HTTP status is passed on as it is, 1000
    // is a wrong seq, 1001 content of the wrong shape or range, 1002 an unreadable envelope or bad
    // signature, and 1003 another day or device.
    struct Scenario {
        const char* name;
        std::function<PeerReply(const Form&)> answer;
        int outcome;
    };
    const Scenario scenarios[] = {
        {"ok with awards", [](const Form& f) { return Signed(Content(f)); }, 200},
        {"empty awards",
         [](const Form& f) { return Signed(Content(f, [](Json::Value& c) { c["awards"] = Json::arrayValue; })); }, 200},
        {"no date or device signed",
         [](const Form& f) {
             // date and did may be absent and the answer still counts; they lead to 1003 when
             // present with a different value.
             return Signed(Content(f, [](Json::Value& c) { c.removeMember("date"), c.removeMember("did"); }));
         },
         200},
        {"streak day outside the week",
         [](const Form& f) { return Signed(Content(f, [](Json::Value& c) { c["checkinDays"] = 9; })); }, 200},
        {"a flipped signature byte",
         [](const Form& f) {
             PeerReply r = Signed(Content(f));
             Json::Value env;
             JsonText::parse(r.body, env);
             std::string sig = base64_decode(env["signature"].asString());
             // Changes one bit of the decoded signature. Encoding it again gives well-formed
             // Base64, so what fails is the signature check and not the decoding.
             sig[7] ^= 0x20;
             env["signature"] = base64_encode(sig);
             r.body = JsonText::writeCompact(env);
             return r;
         },
         1002},
        {"re-encoded Base64, same bytes",
         [](const Form& f) {
             return PeerReply{200, ReencodedEnvelope(Content(f)), {}, false};
         },
         1002},
        {"seq wrong",
         [](const Form& f) { return Signed(Content(f, [&](Json::Value& c) { c["seq"] = Field(f, "seq") + "1"; })); },
         1000},
        {"seq missing", [](const Form& f) { return Signed(Content(f, [](Json::Value& c) { c.removeMember("seq"); })); },
         1000},
        {"seq a number",
         [](const Form& f) {
             // The digits are the same as in the form, but the JSON type is a number. This is
             // judged as a wrong seq, 1000, not as malformed content, 1001.
             return Signed(Content(f, [&](Json::Value& c) { c["seq"] = Json::UInt64(std::stoull(Field(f, "seq"))); }));
         },
         1000},
        {"content not JSON", [](const Form&) { return Signed("{not json"); }, 1001},
        {"content an array", [](const Form&) { return Signed("[1,2,3]"); }, 1001},
        {"checkinDays a string",
         [](const Form& f) { return Signed(Content(f, [](Json::Value& c) { c["checkinDays"] = "3"; })); }, 1001},
        {"itemCount a string",
         [](const Form& f) { return Signed(Content(f, [](Json::Value& c) { c["awards"][0]["itemCount"] = "120"; })); },
         1001},
        {"awards an object",
         [](const Form& f) { return Signed(Content(f, [](Json::Value& c) { c["awards"] = Json::objectValue; })); },
         1001},
        {"a negative award count",
         [](const Form& f) { return Signed(Content(f, [](Json::Value& c) { c["awards"][0]["itemCount"] = -500; })); },
         1001},
        {"an absurd award count",
         [](const Form& f) {
             // The first value past the limit; the award table further down covers the largest
             // count that still pays.
             return Signed(Content(f, [](Json::Value& c) { c["awards"][0]["itemCount"] = kMaxAwardCount + 1; }));
         },
         1001},
        {"signed for yesterday",
         [](const Form& f) { return Signed(Content(f, [](Json::Value& c) { c["date"] = "2024-04-30"; })); }, 1003},
        {"signed for another device",
         [](const Form& f) { return Signed(Content(f, [](Json::Value& c) { c["did"] = "dev-2"; })); }, 1003},
        {"body not JSON",
         [](const Form&) {
             // The HTTP status is 200 here, yet the outcome is 1002: a good status does not help a
             // body that is no envelope.
             return PeerReply{200, "<html>hello</html>", {}, false};
         },
         1002},
        {"body an array",
         [](const Form&) {
             return PeerReply{200, "[]", {}, false};
         },
         1002},
        {"body a number",
         [](const Form&) {
             return PeerReply{200, "42", {}, false};
         },
         1002},
        {"body empty",
         [](const Form&) {
             return PeerReply{200, "", {}, false};
         },
         1002},
        {"404",
         [](const Form&) {
             return PeerReply{404, "missing", {}, false};
         },
         404},
        {"500",
         [](const Form&) {
             return PeerReply{500, "broken", {}, false};
         },
         500},
        {"gzip, encoding named in capitals",
         [&](const Form& f) {
             PeerReply r = Signed(Content(f));
             // Compression comes after signing, because the signature covers the text inside the
             // envelope and not the bytes on the wire.
             r.body = gzip(r.body);
             // Both the header name and its value are in capitals, so the case of neither may
             // matter when the decoder is chosen.
             r.headers = {{"CONTENT-ENCODING", "GZIP"}};
             return r;
         },
         200},
        {"deflate, encoding in capitals",
         [&](const Form& f) {
             PeerReply r = Signed(Content(f));
             r.body = zlib(r.body);
             r.headers = {{"Content-Encoding", "DEFLATE"}};
             return r;
         },
         200},
        {"truncated gzip",
         [&](const Form& f) {
             PeerReply r = Signed(Content(f));
             r.body = gzip(r.body);
             // A gzip stream ends in an eight-byte trailer of checksum and length. Cutting nine
             // bytes removes it and the last byte of compressed data too.
             r.body.resize(r.body.size() - 9);
             r.headers = {{"Content-Encoding", "gzip"}};
             return r;
         },
         1002},
        {"gzip labelled deflate",
         [&](const Form& f) {
             PeerReply r = Signed(Content(f));
             r.body = gzip(r.body);
             // The gzip data is whole, but the label names another format, and that mismatch alone
             // has to end in 1002.
             r.headers = {{"Content-Encoding", "deflate"}};
             return r;
         },
         1002},
    };
    CheckinPeer peer(kSalt);
    for (const Scenario& s : scenarios) {
        SCOPED_TRACE(s.name);
        peer.answer = s.answer;
        // A new run for each scenario, so no status, content or finished answer carries over from
        // the one before. The peer is shared and its list of accepted forms keeps growing.
        GameRun run(peer.baseUrl());
        EXPECT_EQ(run.CheckIn(), s.outcome);
        EXPECT_EQ(run.manager.status(), s.outcome);
        EXPECT_EQ(run.manager.done(), s.outcome == 200);
        EXPECT_FALSE(run.manager.inFlight());
        if (s.outcome == 200) {
            CheckinContent c;
            EXPECT_EQ(readCheckinContent(run.content, c), checkin_ok);
            // back() is the form of the current scenario, as each scenario sends exactly one; the
            // last check of the test relies on the same count.
            EXPECT_EQ(c.seq, Field(peer.accepted().back(), "seq"));
        } else {
            // Still empty because the success callback never ran: refused content must not reach
            // the game.
            EXPECT_EQ(run.content, "");
        }
    }
    EXPECT_EQ(peer.refused(), 0);
    // accepted counts requests with a good form, whatever was answered. Equal sizes show that
    // failed answers are not retried on their own.
    EXPECT_EQ(peer.accepted().size(), std::size(scenarios));
}

TEST(Checkin, TheFormCarriesTheDeviceEncodedAndAFreshSeqEveryRequest) {
    CheckinPeer peer(kSalt);
    peer.answer = [](const Form& f) { return Signed(Content(f)); };
    std::string today = kToday;
    GameRun first(peer.baseUrl(), &today);
    ASSERT_EQ(first.CheckIn(), 200);
    GameRun second(peer.baseUrl(), &today); // the next run of the game
    ASSERT_EQ(second.CheckIn(), 200);
    // Without the new date the third CheckIn would send nothing, since the second run already has
    // its answer for the day.
    today = "2024-05-02"; // and the same run a day later
    // The signed date has to move along with the clock, or the answer would end in 1003.
    peer.answer = [](const Form& f) { return Signed(Content(f, [](Json::Value& c) { c["date"] = "2024-05-02"; })); };
    ASSERT_EQ(second.CheckIn(), 200);

    ASSERT_EQ(peer.refused(), 0); // every form had the eight fields in order and a good hash
    const auto bodies = peer.rawBodies();
    ASSERT_EQ(bodies.size(), 3u);
    // The fields are in alphabetical order, and the hash sits among them between gamever and os.
    EXPECT_TRUE(bodies[0].starts_with("channel=android&did=dev-1&gamever=1.0.0&hash=")) << bodies[0];
    EXPECT_NE(bodies[0].find("&os=100&osver=Linux+6.1&seq="), std::string::npos) << bodies[0];
    EXPECT_TRUE(bodies[0].ends_with("&sig=desk%2Ftop+sig")) << bodies[0];
    const auto forms = peer.accepted();
    const std::string s0 = Field(forms[0], "seq"), s1 = Field(forms[1], "seq"), s2 = Field(forms[2], "seq");
    // The first pair compares two runs of the game, the second two requests of one run; seq has to
    // differ in both cases.
    EXPECT_NE(s0, s1);
    EXPECT_NE(s1, s2);
    EXPECT_NE(s0, "0");
}

TEST(Checkin, ASlowAnswerOrNoServerReachesTheFailureCallback) {
    CheckinPeer peer(kSalt);
    // The last field is true, unlike in the other replies, and makes this the slow answer: nothing
    // arrives within the half second that the run allows.
    peer.answer = [](const Form&) { return PeerReply{200, "", {}, true}; };
    GameRun slow(peer.baseUrl(), nullptr, 0.5);
    EXPECT_EQ(slow.CheckIn(), engine::kHttpTimedOut);
    EXPECT_FALSE(slow.manager.inFlight());

    GameRun nobody("http://127.0.0.1:" + std::to_string(ClosedPort()));
    EXPECT_EQ(nobody.CheckIn(), engine::kHttpCouldNotConnect);
    EXPECT_FALSE(nobody.manager.done());
}

TEST(Checkin, AnAnswerRecordedInAnEarlierRunIsRefused) {
    CheckinPeer peer(kSalt);
    std::string recorded;
    peer.answer = [&](const Form& f) {
        PeerReply r = Signed(Content(f));
        // Keeps the whole signed body, so the replay below is byte for byte what the earlier run
        // accepted.
        recorded = r.body;
        return r;
    };
    {
        GameRun earlier(peer.baseUrl());
        ASSERT_EQ(earlier.CheckIn(), 200);
    }
    // A man in the middle answers the next run with the answer he saw: signed, but not for it.
    peer.answer = [&](const Form&) { return PeerReply{200, recorded, {}, false}; };
    GameRun later(peer.baseUrl());
    // 1000 and not 1002: the signature is still good, and the refusal rests on the fresh seq of
    // this run alone.
    EXPECT_EQ(later.CheckIn(), 1000);
    EXPECT_FALSE(later.manager.done());
}

TEST(Checkin, TwoCheckinsBeforeTheAnswerSendOneRequest) {
    CheckinPeer peer(kSalt);
    peer.answer = [](const Form& f) { return Signed(Content(f)); };
    GameRun run(peer.baseUrl());
    run.manager.checkin();
    run.manager.checkin();
    EXPECT_TRUE(run.manager.inFlight());
    // No callbacks are registered in this test, so it waits for the manager's own state instead of
    // an outcome.
    ASSERT_TRUE(Drain(run.q, [&] { return run.manager.done(); }));
    // Once today's answer is in, asking again sends nothing.
    run.manager.checkin();
    // Checked before the queue runs again: a request started by the call above would still be in
    // flight.
    EXPECT_FALSE(run.manager.inFlight());
    // Gives a stray request time to reach the peer before the forms are counted.
    run.q.RunDue(0.1);
    EXPECT_EQ(peer.accepted().size(), 1u);
}

TEST(Checkin, AVerifiedAnswerIsHandedOutOnceWhicheverWayItGoes) {
    CheckinPeer peer(kSalt);
    peer.answer = [](const Form& f) { return Signed(Content(f)); };
    {
        // No listener when it arrives: it waits for the next registration, which gets it at once.
        GameRun run(peer.baseUrl());
        run.manager.checkin();
        ASSERT_TRUE(Drain(run.q, [&] { return run.manager.done(); }));
        // done and delivered are separate states: the answer is in and verified, but no listener
        // has had it yet.
        EXPECT_FALSE(run.manager.delivered());
        int successes = 0, failures = 0;
        std::string got;
        auto onSuccess = [&](const std::string& c) { ++successes, got = c; };
        auto onFailure = [&](int) { ++failures; };
        run.manager.registerCheckinCallbacks(onSuccess, onFailure);
        // The queue has not run since the registration, so the callback was called from within
        // registerCheckinCallbacks.
        EXPECT_EQ(successes, 1);
        EXPECT_EQ(got, run.manager.content());
        run.manager.registerCheckinCallbacks(onSuccess, onFailure);
        run.manager.checkin();
        run.q.RunDue(0.1);
        EXPECT_EQ(successes, 1);
        EXPECT_EQ(failures, 0);
    }
    {
        // Delivered by the answer itself: a later registration gets nothing.
        GameRun run(peer.baseUrl());
        ASSERT_EQ(run.CheckIn(), 200);
        EXPECT_TRUE(run.manager.delivered());
        int calls = 0;
        run.manager.registerCheckinCallbacks([&](const std::string&) { ++calls; }, [&](int) { ++calls; });
        EXPECT_EQ(calls, 0);
    }
    {
        // Unregistered listeners hear nothing, and with one of the two missing nothing is called.
        GameRun run(peer.baseUrl());
        int calls = 0;
        // The failure callback is empty. The success callback is not called even though it could
        // be, and the answer stays undelivered.
        run.manager.registerCheckinCallbacks([&](const std::string&) { ++calls; }, {});
        run.manager.checkin();
        ASSERT_TRUE(Drain(run.q, [&] { return run.manager.done(); }));
        EXPECT_EQ(calls, 0);
        EXPECT_FALSE(run.manager.delivered());
    }
}

TEST(Checkin, AFailureWithNoListenerIsDroppedAndTheNextCheckinAsksAgain) {
    CheckinPeer peer(kSalt);
    peer.answer = [](const Form&) { return PeerReply{500, "", {}, false}; };
    GameRun run(peer.baseUrl());
    run.manager.checkin();
    // done stays false after a failure, so the wait is for the request to end.
    ASSERT_TRUE(Drain(run.q, [&] { return !run.manager.inFlight(); }));
    EXPECT_EQ(run.manager.status(), 500);
    peer.answer = [](const Form& f) { return Signed(Content(f)); };
    // If the dropped 500 were kept for the next listener, registration would hand it over and
    // CheckIn would return 500 instead of 200.
    EXPECT_EQ(run.CheckIn(), 200);
    EXPECT_EQ(peer.accepted().size(), 2u);
}

TEST(Checkin, TodaysAnswerCountsUntilUtcMidnightThenTheGameChecksInAgain) {
    CheckinPeer peer(kSalt);
    std::string today = kToday;
    // today is captured by reference and read when the peer answers, so the signed date follows
    // the assignment further down.
    peer.answer = [&](const Form& f) { return Signed(Content(f, [&](Json::Value& c) { c["date"] = today; })); };
    GameRun run(peer.baseUrl(), &today);
    ASSERT_EQ(run.CheckIn(), 200);
    run.manager.checkin();
    EXPECT_FALSE(run.manager.inFlight());

    today = "2024-05-02";
    // The old answer is not handed to a new day's listener.
    int calls = 0;
    run.manager.registerCheckinCallbacks([&](const std::string&) { ++calls; }, [&](int) { ++calls; });
    EXPECT_EQ(calls, 0);
    // No request was made in between; the new date alone turns done back to false.
    EXPECT_FALSE(run.manager.done());
    run.manager.unregisterCheckinCallbacks();
    ASSERT_EQ(run.CheckIn(), 200);
    // One request per day. The extra checkin on the first day added none.
    EXPECT_EQ(peer.accepted().size(), 2u);
    CheckinContent c;
    ASSERT_EQ(readCheckinContent(run.content, c), checkin_ok);
    EXPECT_EQ(c.date, "2024-05-02");
}

TEST(Checkin, AnswersForAManagerThatIsGoneAreDropped) {
    CheckinPeer peer(kSalt);
    peer.answer = [](const Form& f) { return Signed(Content(f)); };
    // Queue, client and http are declared outside the block because they must outlive the manager;
    // a GameRun would destroy them all together.
    MainQueue q;
    engine::HttpClient client(q);
    EzHttp http(client);
    {
        CheckinManager manager(http, CheckinSettings{peer.baseUrl(), kSalt, Rsa2048().publicPem}, Device(),
                               [] { return std::string(kToday); });
        manager.registerCheckinCallbacks([](const std::string&) { FAIL(); }, [](int) { FAIL(); });
        // The queue has not run when the block ends, so the manager is destroyed while its request
        // is still open.
        manager.checkin();
    }
    // Waits for both the request and the queued work to finish, so an answer that wrongly reached
    // a callback would have hit FAIL by then.
    ASSERT_TRUE(Drain(q, [&] { return client.InFlight() == 0 && q.Pending() == 0; }));
}

namespace {

// Two GameSettings opened one after the other on the same directory act as two launches that share
// a settings file.
SettingsEnvironment SettingsIn(const std::string& dir) {
    return SettingsEnvironment{dir, [] { return std::string("dev-1"); }, "1.0.0", "", nullptr};
}

} // namespace

TEST(CheckinAwards, AVerifiedAnswerPaysOncePerUtcDayAndIsSavedAtOnce) {
    CheckinPeer peer(kSalt);
    TempDir dir;
    std::string today = kToday;
    peer.answer = [&](const Form& f) { return Signed(Content(f, [&](Json::Value& c) { c["date"] = today; })); };
    {
        GameSettings settings(SettingsIn(dir.dir()));
        SettingsAwardStore store(settings);
        GameRun run(peer.baseUrl(), &today);
        ASSERT_EQ(run.CheckIn(), 200);
        const CheckinGrant g = applyCheckinAwards(run.content, store, today);
        EXPECT_TRUE(g.granted);
        EXPECT_TRUE(g.saved);
        EXPECT_EQ(g.checkinDays, 3);
        ASSERT_EQ(g.awards.size(), 2u);
        EXPECT_TRUE(g.greeting.diamonds); // day 3: 25 diamonds
        EXPECT_EQ(g.greeting.amount, 25);
        EXPECT_EQ(g.coins, 120);
        // Four diamonds from the signed award and 25 from the greeting for day 3.
        EXPECT_EQ(g.diamonds, 4 + 25);
        // Applying the awards has already written the file; the test never calls a save itself.
        EXPECT_FALSE(settings.isDirty());
    }
    {
        // The next run reads the grant back from the file; its check-in the same day pays nothing.
        GameSettings settings(SettingsIn(dir.dir()));
        ASSERT_EQ(settings.initResult(), JsonConfigObserver::InitResultLoaded);
        EXPECT_EQ(settings.getCoinsCount(), 120);
        EXPECT_EQ(settings.getDiamondsCount(), 29);
        EXPECT_EQ(settings.getStringForKey(SettingsKey::kLastGreetingDate), kToday);
        SettingsAwardStore store(settings);
        GameRun run(peer.baseUrl(), &today);
        // The check-in itself succeeds, because a new manager knows nothing of the earlier run.
        // Paying once a day is kept by the saved settings.
        ASSERT_EQ(run.CheckIn(), 200);
        const CheckinGrant g = applyCheckinAwards(run.content, store, today);
        EXPECT_FALSE(g.granted);
        EXPECT_EQ(g.coins, 0);
        EXPECT_EQ(settings.getCoinsCount(), 120);

        today = "2024-05-02";
        GameRun next(peer.baseUrl(), &today);
        ASSERT_EQ(next.CheckIn(), 200);
        EXPECT_TRUE(applyCheckinAwards(next.content, store, today).granted);
        // 120 coins from the first day and 120 from the second.
        EXPECT_EQ(settings.getCoinsCount(), 240);
        // An answer signed for another day pays nothing today.
        EXPECT_FALSE(applyCheckinAwards(next.content, store, "2024-05-03").granted);
        EXPECT_EQ(settings.getCoinsCount(), 240);
    }
}

TEST(CheckinAwards, EachStreakDayAndEachKindOfAward) {
    struct Case {
        std::string content;
        bool granted;
        // Totals of greeting and awards together: day 1 gives 600 coins, so an award of 100000
        // makes 100600. Item 100 pays coins and 101 diamonds, while 999 pays nothing but does not
        // spoil the rest.
        long long coins, diamonds;
    };
    const Case cases[] = {
        {R"({"seq":"1","checkinDays":1})", true, 600, 0},
        {R"({"seq":"1","checkinDays":2})", true, 800, 0},
        {R"({"seq":"1","checkinDays":3})", true, 0, 25},
        {R"({"seq":"1","checkinDays":4})", true, 1500, 0},
        {R"({"seq":"1","checkinDays":5})", true, 1800, 0},
        {R"({"seq":"1","checkinDays":6})", true, 2500, 0},
        {R"({"seq":"1","checkinDays":7})", true, 0, 50},
        {R"({"seq":"1","checkinDays":0})", true, 0, 0}, // outside the week: no greeting reward
        {R"({"seq":"1","checkinDays":8,"awards":[{"itemId":"100","itemCount":5}]})", true, 5, 0},
        {R"({"seq":"1","checkinDays":-3,"awards":[{"itemId":"999","itemCount":5},{"itemId":"101","itemCount":2}]})",
         true, 0, 2},
        {R"({"seq":"1","checkinDays":1,"awards":[{"itemId":"100","itemCount":"5"}]})", false, 0, 0},
        {R"([])", false, 0, 0},
        // Counts below zero or past any reward refuse the whole answer: nothing is granted, the
        // greeting reward included.
        {R"({"seq":"1","checkinDays":1,"awards":[{"itemId":"100","itemCount":-500}]})", false, 0, 0},
        {R"({"seq":"1","checkinDays":1,"awards":[{"itemId":"101","itemCount":-1},{"itemId":"100","itemCount":9}]})",
         false, 0, 0},
        {R"({"seq":"1","checkinDays":1,"awards":[{"itemId":"100","itemCount":100001}]})", false, 0, 0},
        {R"({"seq":"1","checkinDays":1,"awards":[{"itemId":"100","itemCount":2147483647}]})", false, 0, 0},
        {R"({"seq":"1","checkinDays":1,"awards":[{"itemId":"100","itemCount":100000}]})", true, 100600, 0},
        {R"({"seq":"1","checkinDays":1,"awards":[{"itemId":"100","itemCount":0}]})", true, 600, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        // A new directory for each case, so the balances start at zero and no earlier greeting
        // date blocks the grant.
        TempDir dir;
        {
            GameSettings settings(SettingsIn(dir.dir()));
            SettingsAwardStore store(settings);
            const CheckinGrant g = applyCheckinAwards(c.content, store, kToday);
            EXPECT_EQ(g.granted, c.granted);
            EXPECT_EQ(g.coins, c.coins);
            EXPECT_EQ(g.diamonds, c.diamonds);
        }
        // As the next launch reads it.
        GameSettings settings(SettingsIn(dir.dir()));
        EXPECT_EQ(settings.getCoinsCount(), static_cast<double>(c.coins));
        EXPECT_EQ(settings.getDiamondsCount(), static_cast<double>(c.diamonds));
        // The date is stored even when a granted answer pays nothing, as with checkinDays 0. A
        // refused answer leaves the default date.
        EXPECT_EQ(settings.getStringForKey(SettingsKey::kLastGreetingDate), c.granted ? kToday : "1970-01-01");
    }
}

TEST(ServerEchoTest, OneProbeAtATimeTrueOnlyOnA200) {
    CheckinPeer peer(kSalt);
    MainQueue q;
    engine::HttpClient client(q);
    EzHttp http(client);
    ServerEchoTest echo(http, peer.baseUrl() + "/");
    std::vector<bool> first, second;
    // Three calls while one probe is open: the first callback alone gets a result, the second is
    // dropped without being called, and an empty one does no harm.
    echo.test([&](bool ok) { first.push_back(ok); });
    echo.test([&](bool ok) { second.push_back(ok); });
    echo.test({});
    ASSERT_TRUE(Drain(q, [&] { return !first.empty(); }));
    q.RunDue(0.1);
    EXPECT_EQ(first, std::vector<bool>{true});
    EXPECT_TRUE(second.empty());
    EXPECT_EQ(peer.echoes(), 1);
    EXPECT_FALSE(echo.pending());

    for (const std::string& url : {peer.baseUrl() + "/nothing", "http://127.0.0.1:" + std::to_string(ClosedPort())}) {
        ServerEchoTest other(http, url);
        // An optional keeps "no result yet" apart from false, which is the result expected for
        // both an unknown path and a port with no listener.
        std::optional<bool> ok;
        other.test([&](bool b) { ok = b; });
        ASSERT_TRUE(Drain(q, [&] { return ok.has_value(); }));
        EXPECT_FALSE(*ok) << url;
    }
}

namespace {

// A server that writes exactly the bytes it is given, for answers no server library would send.
class RawPeer {
  public:
    explicit RawPeer(std::string reply) : reply_(std::move(reply)) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        // Listening starts before the thread does, so a client can connect as soon as the
        // constructor returns and waits in the backlog until accept.
        listen(fd_, 4);
        thread_ = std::thread([this] {
            const int c = accept(fd_, nullptr, nullptr);
            if (c < 0)
                return;
            std::string got;
            char buf[4096];
            // Read the request head and its body, then answer.
            for (;;) {
                const ssize_t n = read(c, buf, sizeof buf);
                if (n <= 0)
                    break;
                got.append(buf, static_cast<std::size_t>(n));
                // The request can arrive in pieces, so everything read so far is searched again
                // after each read.
                const std::size_t head = got.find("\r\n\r\n");
                if (head == std::string::npos)
                    continue;
                const std::size_t cl = got.find("Content-Length: ");
                // 16 is the length of "Content-Length: ", and stoul stops at the line end after
                // the digits. Without the header the body counts as empty.
                const std::size_t length = cl == std::string::npos ? 0 : std::stoul(got.substr(cl + 16));
                // Complete once the head, its four-byte blank line and the body are in: with head
                // at 120 and a length of 80 that is 204 bytes. Closing with unread input could
                // reset the connection and lose the reply.
                if (got.size() >= head + 4 + length)
                    break;
            }
            std::size_t off = 0;
            while (off < reply_.size()) {
                // write may take only part of the data, so the loop goes on from the offset
                // reached.
                const ssize_t n = write(c, reply_.data() + off, reply_.size() - off);
                if (n <= 0)
                    break;
                off += static_cast<std::size_t>(n);
            }
            close(c);
        });
    }
    ~RawPeer() {
        // On Linux this wakes a thread still waiting in accept, so join returns even if no client
        // ever connected.
        shutdown(fd_, SHUT_RDWR);
        close(fd_);
        thread_.join();
    }
    std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

  private:
    std::string reply_;
    int fd_ = -1;
    int port_ = 0;
    std::thread thread_;
};

} // namespace

TEST(Checkin, AnAnswerWhoseLastHeaderEndsInACommaStillCompletes) {
    // The seq is fresh per request, so this answer can only ever be refused for its seq; what
    // matters is that the answer is read and judged at all.
    const std::string body = SignedEnvelope(Rsa2048(), R"({"seq":"1"})");
    // The list header must come last, right before the blank line, because its trailing comma at
    // the end of the head is what is being tried.
    RawPeer peer("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
                 "\r\nConnection: close\r\nX-List: a, b,\r\n\r\n" + body);
    GameRun run(peer.baseUrl());
    EXPECT_EQ(run.CheckIn(), 1000);
}
