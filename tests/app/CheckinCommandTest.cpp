// The checkin and checkin-server commands, run as a player or a script would run them.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CheckinProcess.h"
#include "harness/TempDir.h"

using namespace checkin_process;

namespace {

// Client and server must be given the same salt, or the server answers 403.
constexpr const char* kSalt = "CMDTESTSALT1234";

std::vector<std::string> ServerArgs(const std::string& key) {
    std::vector<std::string> args = {"--salt", kSalt};
    if (!key.empty()) // otherwise the server makes its own
        args.insert(args.end(), {"--key", key});
    return args;
}

} // namespace

TEST(CheckinCommand, ChecksInAgainstTheReferenceServerAndPaysOncePerDay) {
    TempDir dir;
    const KeyPair keys = MakeKey(dir.dir(), "key", 2048);
    const std::string key = keys.privatePem, pub = keys.publicPem;
    const std::string player = dir.file("player"), serverDir = dir.file("server");

    std::string url;
    {
        ServerProcess server(serverDir, ServerArgs(key));
        url = server.url();
        ASSERT_FALSE(url.empty());
        const std::vector<std::string> checkin = {"--data-dir", player, "checkin",      "--url", url,
                                                  "--salt",     kSalt,  "--public-key", pub};
        const Result first = Kickbrawl(checkin);
        EXPECT_EQ(first.status, 0);
        EXPECT_EQ(first.out, "outcome=200 checkinDays=1 awards=100:100 greeting=coins:600 granted=yes coins=+700 "
                             "diamonds=+0 balance=700/0\n");
        const Result again = Kickbrawl(checkin);
        EXPECT_EQ(again.status, 0);
        EXPECT_EQ(again.out, "outcome=200 checkinDays=1 awards=100:100 greeting=coins:600 granted=no (already today) "
                             "coins=+0 diamonds=+0 balance=700/0\n");

        // A request signed with another salt is refused by the server; the built-in key does not
        // verify this server's answers.
        const Result wrongSalt = Kickbrawl(
            {"--data-dir", player, "checkin", "--url", url, "--salt", "OTHERSALT123456", "--public-key", pub});
        EXPECT_EQ(wrongSalt.status, 1);
        EXPECT_EQ(wrongSalt.out, "outcome=403 failed: HTTP status\n");
        const Result wrongKey = Kickbrawl({"--data-dir", player, "checkin", "--url", url, "--salt", kSalt});
        EXPECT_EQ(wrongKey.status, 1);
        EXPECT_EQ(wrongKey.out, "outcome=1002 failed: the answer is not signed by the server's key\n");

        EXPECT_EQ(server.Stop(), 0);
        EXPECT_EQ(server.rest(), "stopped\n");
    }
    // Nobody listens any more.
    const Result nobody = Kickbrawl(
        {"--data-dir", player, "checkin", "--url", url, "--salt", kSalt, "--public-key", pub, "--timeout", "5"});
    EXPECT_EQ(nobody.status, 1);
    EXPECT_EQ(nobody.out, "outcome=-1 failed: could not connect\n");
    // The error line comes first on stderr, before anything the run logged.
    EXPECT_TRUE(nobody.err.starts_with("kickbrawl: the check-in failed (-1): could not connect\n")) << nobody.err;

    // A restarted server still knows the device checked in today.
    ServerProcess again(serverDir, ServerArgs(key));
    ASSERT_FALSE(again.url().empty());
    const Result later =
        Kickbrawl({"--data-dir", player, "checkin", "--url", again.url(), "--salt", kSalt, "--public-key", pub});
    EXPECT_EQ(later.status, 0);
    EXPECT_NE(later.out.find("checkinDays=1 "), std::string::npos) << later.out;
    EXPECT_NE(later.out.find("granted=no"), std::string::npos) << later.out;
}

TEST(CheckinCommand, BadArgumentsAreUsageErrorsAndABadKeyStopsTheServer) {
    TempDir dir;
    for (const std::vector<std::string>& usage : std::vector<std::vector<std::string>>{
             {"checkin", "--url", "ftp://host/"},
             {"checkin", "--timeout", "NaN"},
             {"checkin", "--timeout", "inf"},
             {"checkin", "--timeout", "-inf"},
             {"checkin", "--timeout", "0x10"},
             {"checkin-server", "--port", "70000"},
             {"checkin-server", "--port", "0x50"},
             {"checkin-server", "--port", "+80"},
         })
        EXPECT_EQ(Kickbrawl(usage).status, 2) << usage.back();
    // A key file must be a regular file of a key's size: anything else is one line and exit 1, at
    // once (a FIFO or an endless device would block or fill the memory).
    dir.write("not-a-key.pem", "hello\n");
    dir.write("huge.pem", std::string(70 * 1024, 'A'));
    ASSERT_EQ(mkfifo(dir.file("fifo.pem").c_str(), 0600), 0);
    for (const std::string& key : {dir.file("missing.pem"), dir.file("not-a-key.pem"), dir.file("huge.pem"),
                                   dir.file("fifo.pem"), std::string("/dev/zero"), dir.dir()}) {
        SCOPED_TRACE(key);
        const Result checkin = Kickbrawl({"--data-dir", dir.file("d"), "checkin", "--public-key", key});
        EXPECT_EQ(checkin.status, 1);
        EXPECT_TRUE(checkin.out.empty()) << checkin.out;
        const Result server = Kickbrawl({"--data-dir", dir.file("d"), "checkin-server", "--port", "0", "--key", key});
        EXPECT_EQ(server.status, 1);
    }
}

TEST(CheckinCommand, WithoutAKeyTheServerMakesAPrivateOneAndKeepsIt) {
    TempDir dir;
    const std::string serverDir = dir.file("server");
    std::string firstKey;
    {
        ServerProcess server(serverDir, ServerArgs(""));
        ASSERT_FALSE(server.url().empty());
        const std::string pub = serverDir + "/checkin-server-key.pub.pem";
        const Result r = Kickbrawl(
            {"--data-dir", dir.file("player"), "checkin", "--url", server.url(), "--salt", kSalt, "--public-key", pub});
        EXPECT_EQ(r.status, 0) << r.out;
        const auto perms = std::filesystem::status(serverDir + "/checkin-server-key.pem").permissions();
        EXPECT_EQ(perms & std::filesystem::perms::all,
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        firstKey = dir.read("server/checkin-server-key.pem");
    }
    // The next start signs with the same key.
    ServerProcess again(serverDir, ServerArgs(""));
    ASSERT_FALSE(again.url().empty());
    EXPECT_EQ(dir.read("server/checkin-server-key.pem"), firstKey);
}
