// The checkin and checkin-server commands, run as a player or a script would run them.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "harness/TempDir.h"

extern char** environ;

namespace {

constexpr const char* kSalt = "CMDTESTSALT1234";

struct Result {
    int status = -1;
    std::string out;
};

// Runs kickbrawl with `args` (no shell) and collects its standard output.
Result Kickbrawl(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {KICKBRAWL_BIN};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> raw;
    for (auto& a : argv)
        raw.push_back(a.data());
    raw.push_back(nullptr);
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    pid_t pid = 0;
    Result r;
    const int spawned = posix_spawn(&pid, raw[0], &actions, nullptr, raw.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        ADD_FAILURE() << "cannot start " << raw[0];
        return r;
    }
    char buf[4096];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;)
        r.out.append(buf, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

int Openssl(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"openssl"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> raw;
    for (auto& a : argv)
        raw.push_back(a.data());
    raw.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "openssl", nullptr, nullptr, raw.data(), environ) != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// `kickbrawl checkin-server` in the background; its first line names the port it listens on.
class ServerProcess {
  public:
    ServerProcess(const std::string& dataDir, const std::string& key) {
        std::vector<std::string> argv = {KICKBRAWL_BIN, "--data-dir", dataDir,  "checkin-server",
                                         "--port",      "0",          "--salt", kSalt};
        if (!key.empty()) // otherwise the server makes its own
            argv.insert(argv.end(), {"--key", key});
        std::vector<char*> raw;
        for (auto& a : argv)
            raw.push_back(a.data());
        raw.push_back(nullptr);
        int fds[2];
        EXPECT_EQ(pipe(fds), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        EXPECT_EQ(posix_spawn(&pid_, raw[0], &actions, nullptr, raw.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        out_ = fds[0];
        const std::string line = ReadLine(30);
        std::smatch m;
        if (std::regex_search(line, m, std::regex("^listening on (http://127\\.0\\.0\\.1:[0-9]+)$")))
            url_ = m[1];
        EXPECT_FALSE(url_.empty()) << line;
    }
    ~ServerProcess() {
        if (pid_ > 0)
            Stop();
        close(out_);
    }
    // SIGTERM; the exit status.
    int Stop() {
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        stopped_ = ReadLine(10);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    const std::string& url() const { return url_; }
    const std::string& lastLine() const { return stopped_; }

  private:
    std::string ReadLine(int seconds) {
        std::string line;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        char c = 0;
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd p{out_, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0)
                continue;
            if (read(out_, &c, 1) != 1 || c == '\n')
                break;
            line += c;
        }
        return line;
    }

    pid_t pid_ = -1;
    int out_ = -1;
    std::string url_;
    std::string stopped_;
};

} // namespace

TEST(CheckinCommand, ChecksInAgainstTheReferenceServerAndPaysOncePerDay) {
    TempDir dir;
    const std::string key = dir.file("key.pem"), pub = dir.file("pub.pem");
    ASSERT_EQ(Openssl({"genpkey", "-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:1024", "-out", key}), 0);
    ASSERT_EQ(Openssl({"pkey", "-in", key, "-pubout", "-out", pub}), 0);
    const std::string player = dir.file("player"), serverDir = dir.file("server");

    std::string url;
    {
        ServerProcess server(serverDir, key);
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
        EXPECT_EQ(server.lastLine(), "stopped");
    }
    // Nobody listens any more.
    const Result nobody = Kickbrawl(
        {"--data-dir", player, "checkin", "--url", url, "--salt", kSalt, "--public-key", pub, "--timeout", "5"});
    EXPECT_EQ(nobody.status, 1);
    EXPECT_EQ(nobody.out, "outcome=-1 failed: could not connect\n");

    // A restarted server still knows the device checked in today.
    ServerProcess again(serverDir, key);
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
        ServerProcess server(serverDir, "");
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
    ServerProcess again(serverDir, "");
    ASSERT_FALSE(again.url().empty());
    EXPECT_EQ(dir.read("server/checkin-server-key.pem"), firstKey);
}
