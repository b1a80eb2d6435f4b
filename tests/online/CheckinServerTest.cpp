/*
 * Runs the check-in server end to end on the loopback address, with game-side managers or
 * hand-made HTTP posts as clients, then tests the response signer by itself. A game posts a form
 * hashed with the shared salt, its queue is run until a callback records an outcome, and the
 * signed content is decoded into days and awards. Server and game read the date through a pointer
 * to one string in the test, so assigning that string moves the calendar for both. Streaks are
 * kept in a database file inside the test's temporary directory, which some tests reopen to check
 * what was stored.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "OnlineSupport.h"
#include "data/store/JsonText.h"
#include "engine/http/HttpClient.h"
#include "online/Base64.h"
#include "online/CheckinAwards.h"
#include "online/CheckinDayStore.h"
#include "online/CheckinManager.h"
#include "online/CheckinServer.h"
#include "online/RequestUtil.h"
#include "online/ResponseSigner.h"
#include "online/ZlibUtil.h"

using namespace testing_online;

namespace {

// Shared by the server, the games and the hand-made forms, so a form is hashed correctly unless a
// test picks another salt on purpose.
constexpr const char* kSalt = "SERVERSALT12345";

// Starts a server on a free port, so `url()` is meaningful only once the constructor has run. The
// lambda keeps the `today` pointer, not a copy of the date: the string must outlive this object,
// which is why tests declare it first.
struct Server {
    explicit Server(const std::filesystem::path& db, std::string* today) {
        CheckinServerOptions o;
        o.port = 0;
        o.salt = kSalt;
        o.privateKeyPem = ReadFile(Rsa2048().privatePem);
        o.dbPath = db.string();
        o.today = [today] { return *today; };
        server = std::make_unique<CheckinServer>(o);
        std::string error;
        // EXPECT rather than ASSERT, because a fatal gtest assertion returns from the function and
        // cannot be used in a constructor.
        EXPECT_TRUE(server->start(error)) << error;
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(server->port()); }
    std::unique_ptr<CheckinServer> server;
};

// One game run: its own queue, client and manager, as a separate process would have.
struct Game {
    Game(const std::string& url, const std::string& did, std::string* today)
        : client(q), http(client),
          manager(http, CheckinSettings{url, kSalt, Rsa2048().publicPem},
                  CheckinDevice{did, "100", "Linux 6.1", "1.0.0", "android", "desktop"}, [today] { return *today; }) {
        // Both callbacks are registered before `checkin()` so that no result can arrive without a
        // receiver. They capture `this`, so a Game must stay at its address; the test with many
        // games holds them by `unique_ptr` for that reason.
        manager.registerCheckinCallbacks([this](const std::string& c) { outcome = 200, content = c; },
                                         [this](int s) { outcome = s; });
        manager.checkin();
    }
    // True after a failure as well as a success, so a wait on it ends either way and the caller
    // must still look at `outcome`.
    bool finished() const { return outcome.has_value(); }

    // The declaration order matters: the client is built on the queue, `http` on the client and
    // the manager on `http`. Destruction runs the other way, so the manager goes before what it
    // uses.
    MainQueue q;
    engine::HttpClient client;
    EzHttp http;
    CheckinManager manager;
    std::optional<int> outcome;
    std::string content;
};

// Plays one whole run and returns what the server signed. If the wait ends without an answer,
// `outcome` is still empty, which compares unequal to 200 and fails the test there too.
CheckinContent CheckInOnce(const std::string& url, const std::string& did, std::string* today) {
    Game g(url, did, today);
    EXPECT_TRUE(Drain(g.q, [&] { return g.finished(); }));
    EXPECT_EQ(g.outcome, 200);
    CheckinContent c;
    EXPECT_EQ(readCheckinContent(g.content, c), checkin_ok);
    return c;
}

std::string Form(std::map<std::string, std::string> fields, const std::string& salt = kSalt) {
    return RequestUtil::generateReqString(fields, salt);
}

// The seven fields without the hash, which `Form` adds. The map sorts them by key, so `sig` comes
// last, and the tests that edit the finished text rely on that.
std::map<std::string, std::string> GoodFields() {
    return {{"channel", "android"}, {"did", "d"},  {"gamever", "1"}, {"os", "100"},
            {"osver", "x"},         {"seq", "42"}, {"sig", "s"}};
}

} // namespace

TEST(CheckinServer, TheGameChecksInAndTheStreakCountsConsecutiveUtcDays) {
    TempDir dir;
    std::string today = "2024-02-27";
    Server server(dir.file("days.sqlite"), &today);
    const std::string url = server.url();

    const CheckinContent first = CheckInOnce(url, "dev-a", &today);
    EXPECT_EQ(first.checkinDays, 1);
    EXPECT_EQ(first.date, today);
    EXPECT_EQ(first.did, "dev-a");
    // ASSERT, since the next line indexes the first award and must not run on an empty list.
    ASSERT_EQ(first.awards.size(), 1u);
    EXPECT_EQ(first.awards[0].itemId, "100");
    EXPECT_EQ(CheckInOnce(url, "dev-a", &today).checkinDays, 1); // again the same day
    EXPECT_EQ(CheckInOnce(url, "dev-b", &today).checkinDays, 1); // another device has its own days

    // Through a leap day and the end of the month, to a full week and past it.
    const char* days[] = {"2024-02-28", "2024-02-29", "2024-03-01", "2024-03-02", "2024-03-03", "2024-03-04"};
    // Day 1 was 27 February, so the six dates expect 2, 3, 4, 5, 6 and 7. The last one, 4 March,
    // is the only one to bring a second award.
    int expected = 2;
    for (const char* d : days) {
        today = d;
        const CheckinContent c = CheckInOnce(url, "dev-a", &today);
        EXPECT_EQ(c.checkinDays, expected) << d;
        EXPECT_EQ(c.awards.size(), expected == 7 ? 2u : 1u) << d;
        // Counts within a week: 2 % 7 + 1 = 3, while 7 % 7 + 1 goes back to 1.
        expected = expected % 7 + 1;
    }
    today = "2024-03-06"; // a day missed starts again
    EXPECT_EQ(CheckInOnce(url, "dev-a", &today).checkinDays, 1);
}

TEST(CheckinServer, ARestartKeepsEveryDevicesDays) {
    TempDir dir;
    const auto db = dir.file("days.sqlite");
    std::string today = "2024-05-01";
    {
        // The inner scope destroys this server before the next one opens the same file, so the
        // third day can only follow from what was stored on disk.
        Server server(db, &today);
        CheckInOnce(server.url(), "dev-a", &today);
        today = "2024-05-02";
        EXPECT_EQ(CheckInOnce(server.url(), "dev-a", &today).checkinDays, 2);
    }
    today = "2024-05-03";
    Server again(db, &today);
    EXPECT_EQ(CheckInOnce(again.url(), "dev-a", &today).checkinDays, 3);
    std::string error;
    const auto store = CheckinDayStore::open(db, error);
    ASSERT_TRUE(store) << error;
    EXPECT_EQ(store->dayCount("dev-a"), 3);
    // A device that never checked in reads as 0 rather than as an error.
    EXPECT_EQ(store->dayCount("dev-b"), 0);
}

TEST(CheckinServer, FormsThatAreNotTheGamesGet403) {
    TempDir dir;
    std::string today = "2024-05-01";
    Server server(dir.file("days.sqlite"), &today);
    httplib::Client http("127.0.0.1", server.server->port());
    http.set_decompress(false); // see the bytes the game would see

    // The hash is computed after the field is removed, so it fits the remaining fields and only
    // the missing field can cause the refusal.
    auto without = [](const char* key) {
        auto f = GoodFields();
        f.erase(key);
        return Form(f);
    };
    // Adds a field or overwrites one, again with a matching hash, so the refusal has to come from
    // the field check and not from the hash.
    auto with = [](const char* key, const char* value) {
        auto f = GoodFields();
        f[key] = value;
        return Form(f);
    };
    const std::string good = Form(GoodFields());
    // Some rows edit the finished text instead. Changing the last character turns `sig=s` into
    // `sig=t` under the old hash. The 38 characters cut for "no hash" are `hash=` (5), the 32 of
    // the hash itself and the `&` after it.
    const std::pair<const char*, std::string> bad[] = {
        {"a field missing", without("sig")},
        {"a field more", with("extra", "1")},
        {"a field twice", good + "&os=100"},
        {"hash under another salt", Form(GoodFields(), "OTHERSALT123456")},
        {"hash of other values", good.substr(0, good.size() - 1) + "t"},
        {"no hash", Form(GoodFields()).replace(good.find("hash="), 38, "")},
        {"seq not a number", with("seq", "12a")},
        {"empty seq", with("seq", "")},
        {"empty device", with("did", "")},
        {"a malformed escape", good + "%G"},
        {"empty body", ""},
        {"not a form", "channel"},
    };
    for (const auto& [name, body] : bad) {
        const auto res = http.Post("/checkin", body, "application/x-www-form-urlencoded");
        ASSERT_TRUE(res) << name;
        EXPECT_EQ(res->status, 403) << name;
    }
    // The body is the good one, so the content type alone decides here.
    const auto json = http.Post("/checkin", good, "application/json");
    ASSERT_TRUE(json);
    EXPECT_EQ(json->status, 403);

    // The same good form is answered, deflated because the game asks for deflate, and its
    // signature holds for the openssl tool too.
    httplib::Headers headers = {{"Accept-Encoding", "deflate"}};
    const auto ok = http.Post("/checkin", headers, good, "application/x-www-form-urlencoded");
    ASSERT_TRUE(ok);
    ASSERT_EQ(ok->status, 200);
    EXPECT_EQ(ok->get_header_value("Content-Encoding"), "deflate");
    std::string body;
    ASSERT_TRUE(ZlibUtil::inflateUncompress(ok->body, body));
    Json::Value env;
    ASSERT_TRUE(JsonText::parse(body, env));
    const std::string content64 = env["content"].asString();
    // The signature covers the base64 text as sent, not the JSON inside it, so that text is
    // written out undecoded for openssl to verify.
    WriteFile(dir.file("content"), content64);
    WriteFile(dir.file("sig"), base64_decode(env["signature"].asString()));
    WriteFile(dir.file("pub.pem"), Rsa2048().publicPem);
    EXPECT_EQ(testing_online::Run({"openssl", "dgst", "-sha1", "-verify", dir.file("pub.pem"), "-signature",
                                   dir.file("sig"), dir.file("content")}),
              0);
    CheckinContent c;
    ASSERT_EQ(readCheckinContent(base64_decode(content64), c), checkin_ok);
    EXPECT_EQ(c.seq, "42");

    const auto echo = http.Get("/echo");
    ASSERT_TRUE(echo);
    EXPECT_EQ(echo->status, 200);
}

TEST(CheckinServer, FiftyGamesAtOnceAllGetTheirOwnAnswers) {
    // With `i % 25`, two games share each device: games 0 and 25 are both dev-0. Both check in on
    // the same day, so each must be told 1 and the store must count 1.
    TempDir dir;
    std::string today = "2024-05-01";
    Server server(dir.file("days.sqlite"), &today);
    constexpr int kGames = 50;
    std::vector<std::unique_ptr<Game>> games;
    for (int i = 0; i < kGames; ++i)
        games.push_back(std::make_unique<Game>(server.url(), "dev-" + std::to_string(i % 25), &today));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    // One thread serves all the queues in turn. `all` starts true on each pass and a single
    // unfinished game clears it. The deadline keeps a lost answer from hanging the test; that
    // game's empty outcome then fails the check below.
    for (bool all = false; !all && std::chrono::steady_clock::now() < deadline;) {
        all = true;
        for (auto& g : games) {
            g->q.RunDue(0.005);
            all = all && g->finished();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    for (int i = 0; i < kGames; ++i) {
        // The manager has already matched the signed seq with its own request.
        ASSERT_EQ(games[i]->outcome, 200) << i;
        CheckinContent c;
        ASSERT_EQ(readCheckinContent(games[i]->content, c), checkin_ok);
        EXPECT_EQ(c.did, "dev-" + std::to_string(i % 25));
        EXPECT_EQ(c.checkinDays, 1);
    }
    std::string error;
    const auto store = CheckinDayStore::open(dir.file("days.sqlite"), error);
    ASSERT_TRUE(store) << error;
    for (int i = 0; i < 25; ++i)
        EXPECT_EQ(store->dayCount("dev-" + std::to_string(i)), 1);
}

TEST(CheckinServer, RefusesToStartWithoutItsKeysOrStore) {
    TempDir dir;
    struct Case {
        const char* name;
        std::string key, salt, db;
    };
    const std::string key = ReadFile(Rsa2048().privatePem);
    // Files of another program, and a store whose table has other columns.
    ASSERT_EQ(testing_online::Run({"sqlite3", dir.file("other.sqlite"), "CREATE TABLE scores (name TEXT, points INT)"}),
              0);
    ASSERT_EQ(testing_online::Run({"sqlite3", dir.file("columns.sqlite"),
                                   "CREATE TABLE devices (did TEXT PRIMARY KEY, coins INTEGER)"}),
              0);
    // A SQLite file begins with a fixed header, so 4096 letters cannot pass for one.
    dir.write("text.sqlite", std::string(4096, 'x'));
    // Each row spoils one setting and leaves the others usable, so a refusal points to that
    // setting.
    const Case cases[] = {
        {"a public key", Rsa2048().publicPem, kSalt, dir.file("a.sqlite")},
        {"a 1024-bit key", ReadFile(Rsa1024().privatePem), kSalt, dir.file("a.sqlite")},
        {"no key", "", kSalt, dir.file("b.sqlite")},
        {"no salt", key, "", dir.file("c.sqlite")},
        {"a store that cannot be made", key, kSalt, dir.file("missing/d.sqlite")},
        {"no store named", key, kSalt, ""},
        {"another program's tables", key, kSalt, dir.file("other.sqlite")},
        {"a table of other columns", key, kSalt, dir.file("columns.sqlite")},
        {"not a database", key, kSalt, dir.file("text.sqlite")},
    };
    for (const Case& c : cases) {
        CheckinServerOptions o;
        o.port = 0;
        o.privateKeyPem = c.key;
        o.salt = c.salt;
        o.dbPath = c.db;
        // Construction accepts bad options; the failure shows in `start()`, which must return
        // false and also fill in a reason.
        CheckinServer s(o);
        std::string error;
        EXPECT_FALSE(s.start(error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

TEST(ResponseSigner, MadeKeysSignWhatTheGameVerifies) {
    const ResponseSigner signer(ResponseSigner::generateKeyPem(2048));
    ASSERT_TRUE(signer.keyLoaded());
    const ServerRespVerifier verifier(signer.publicKeyPem());
    ASSERT_TRUE(verifier.keyLoaded());
    std::string content;
    EXPECT_TRUE(verifier.verify(signer.envelope(R"({"seq":"1"})"), content));
    EXPECT_EQ(content, R"({"seq":"1"})");
    // The same kind of envelope checked with an unrelated public key must fail, which shows that
    // the success above depends on the key pair.
    EXPECT_FALSE(ServerRespVerifier(Rsa2048().publicPem).verify(signer.envelope("x"), content));
}

TEST(ResponseSigner, ItAndEachCopySignAsOpensslDoesEveryTime) {
    // PKCS#1 v1.5 signatures are deterministic, so a signer, a copy made for a worker and the
    // openssl tool must give the same bytes; signing again checks the prepared context is reused
    // and not spent by the first signature.
    const TestKey& key = Rsa2048();
    const ResponseSigner signer(ReadFile(key.privatePem));
    ASSERT_TRUE(signer.keyLoaded());
    const auto copy = signer.copy();
    ASSERT_TRUE(copy && copy->keyLoaded());
    EXPECT_EQ(copy->keyBits(), 2048);
    // Lengths 0, 16 and 5000 cover no input, a short text and one that spans many hash blocks.
    const std::string texts[] = {"", "eyJzZXEiOiIxIn0=", std::string(5000, 'q')};
    for (const std::string& text : texts) {
        const std::string expected = OpensslSign(key, text);
        // Signer and copy take turns on the same text, so state left over from one signature, or
        // shared between the two, would change a later result.
        for (int round = 0; round < 3; ++round) {
            EXPECT_EQ(base64_encode(signer.sign(text)), expected) << text.size() << " round " << round;
            EXPECT_EQ(base64_encode(copy->sign(text)), expected) << text.size() << " round " << round;
        }
    }
    // Without a key, `copy()` still returns an object, and signing with it gives an empty string
    // instead of failing.
    const ResponseSigner none("");
    EXPECT_FALSE(none.copy()->keyLoaded());
    EXPECT_EQ(none.copy()->sign("x"), "");
}
