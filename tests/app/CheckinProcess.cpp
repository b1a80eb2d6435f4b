#include "CheckinProcess.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <thread>

#include "base/MainQueue.h"
#include "engine/http/HttpClient.h"
#include "online/CheckinContent.h"
#include "online/CheckinManager.h"
#include "online/EzHttp.h"

extern char** environ;

namespace checkin_process {

namespace {

using Clock = std::chrono::steady_clock;

std::vector<char*> Argv(std::vector<std::string>& args) {
    std::vector<char*> raw;
    for (auto& a : args)
        raw.push_back(a.data());
    raw.push_back(nullptr);
    return raw;
}

// Starts `raw` with its stdout and stderr on pipes; `out` and `err` get the reading ends, the
// caller's to close (at end of file at once if it did not start). The spawn's own result.
int SpawnWithPipes(const std::vector<char*>& raw, pid_t& pid, int& out, int& err) {
    int o[2], e[2];
    EXPECT_EQ(pipe(o), 0);
    EXPECT_EQ(pipe(e), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, o[1], 1);
    posix_spawn_file_actions_adddup2(&actions, e[1], 2);
    posix_spawn_file_actions_addclose(&actions, o[0]);
    posix_spawn_file_actions_addclose(&actions, e[0]);
    const int spawned = posix_spawn(&pid, raw[0], &actions, nullptr, raw.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(o[1]);
    close(e[1]);
    out = o[0];
    err = e[0];
    return spawned;
}

std::string Drain(int fd) {
    std::string s;
    char buf[4096];
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;)
        s.append(buf, static_cast<std::size_t>(n));
    return s;
}

} // namespace

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

Result Kickbrawl(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {KICKBRAWL_BIN};
    argv.insert(argv.end(), args.begin(), args.end());
    auto raw = Argv(argv);
    pid_t pid = 0;
    int out = -1, err = -1;
    Result r;
    if (SpawnWithPipes(raw, pid, out, err) != 0) {
        close(out);
        close(err);
        ADD_FAILURE() << "cannot start " << raw[0];
        return r;
    }
    // Stderr on a thread of its own, so neither pipe fills while the other is read.
    std::thread errReader([&] { r.err = Drain(err); });
    r.out = Drain(out);
    errReader.join();
    close(out);
    close(err);
    int status = 0;
    waitpid(pid, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

int Run(const std::vector<std::string>& args) {
    std::vector<std::string> argv = args;
    auto raw = Argv(argv);
    pid_t pid = 0;
    if (posix_spawnp(&pid, raw[0], nullptr, nullptr, raw.data(), environ) != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

KeyPair MakeKey(const std::string& dir, const std::string& name, int bits) {
    KeyPair k{dir + "/" + name + ".pem", dir + "/" + name + ".pub.pem"};
    EXPECT_EQ(Run({"openssl", "genpkey", "-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:" + std::to_string(bits),
                   "-out", k.privatePem}),
              0);
    EXPECT_EQ(Run({"openssl", "pkey", "-in", k.privatePem, "-pubout", "-out", k.publicPem}), 0);
    return k;
}

ServerProcess::ServerProcess(const std::string& dataDir, const std::vector<std::string>& args) {
    std::vector<std::string> argv = {KICKBRAWL_BIN, "--data-dir", dataDir, "checkin-server"};
    argv.insert(argv.end(), args.begin(), args.end());
    if (std::find(args.begin(), args.end(), "--port") == args.end())
        argv.insert(argv.end(), {"--port", "0"});
    auto raw = Argv(argv);
    EXPECT_EQ(SpawnWithPipes(raw, pid_, out_, errFd_), 0);
    const std::string line = readLine(60);
    std::smatch m;
    if (std::regex_search(line, m, std::regex("^listening on (http://127\\.0\\.0\\.1:([0-9]+))$"))) {
        url_ = m[1];
        port_ = std::stoi(m[2]);
    }
}

ServerProcess::~ServerProcess() {
    if (pid_ > 0)
        Stop(SIGKILL);
    close(out_);
    close(errFd_);
}

std::string ServerProcess::readLine(double seconds) {
    std::string line;
    const auto deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    char c = 0;
    while (Clock::now() < deadline) {
        pollfd p{out_, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0)
            continue;
        if (read(out_, &c, 1) != 1 || c == '\n')
            break;
        line += c;
    }
    return line;
}

long ServerProcess::rssKiB() const {
    std::istringstream status(ReadText("/proc/" + std::to_string(pid_) + "/status"));
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmRSS:"))
            return std::stol(line.substr(6));
    return 0;
}

int ServerProcess::Stop(int sig, double* seconds) {
    if (pid_ <= 0)
        return -1;
    const auto start = Clock::now();
    kill(pid_, sig);
    int status = 0;
    waitpid(pid_, &status, 0);
    if (seconds)
        *seconds = std::chrono::duration<double>(Clock::now() - start).count();
    pid_ = -1;
    rest_ = Drain(out_);
    err_ = Drain(errFd_);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

namespace {

struct Game {
    Game(const std::string& url, const std::string& salt, const std::string& publicPem, const std::string& did,
         double timeout)
        : client(q), http(client),
          manager(http, CheckinSettings{url, salt, publicPem, timeout},
                  CheckinDevice{did, "100", "Linux 6.1", "1.0.0", "android", "desktop"}, UtcDateToday),
          start(Clock::now()) {
        manager.registerCheckinCallbacks([this](const std::string& c) { done(200, c); },
                                         [this](int s) { done(s, ""); });
        manager.checkin();
    }
    void done(int outcome, const std::string& content) {
        result.outcome = outcome;
        result.content = content;
        result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
        finished = true;
    }

    MainQueue q;
    engine::HttpClient client;
    EzHttp http;
    CheckinManager manager;
    Clock::time_point start;
    bool finished = false;
    Checkin result;
};

} // namespace

std::vector<Checkin> CheckInTogether(const std::string& url, const std::string& salt, const std::string& publicPem,
                                     const std::vector<std::string>& dids, double timeoutSeconds) {
    return CheckInTogether(std::vector<std::string>{url}, salt, publicPem, dids, timeoutSeconds);
}

std::vector<Checkin> CheckInTogether(const std::vector<std::string>& urls, const std::string& salt,
                                     const std::string& publicPem, const std::vector<std::string>& dids,
                                     double timeoutSeconds) {
    std::vector<std::unique_ptr<Game>> games;
    for (std::size_t i = 0; i < dids.size(); ++i)
        games.push_back(std::make_unique<Game>(urls[i % urls.size()], salt, publicPem, dids[i], timeoutSeconds));
    const auto deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(timeoutSeconds + 30));
    for (bool all = false; !all && Clock::now() < deadline;) {
        all = true;
        for (auto& g : games) {
            if (!g->finished)
                g->q.RunDue(0.001);
            all = all && g->finished;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::vector<Checkin> results;
    for (auto& g : games) {
        Checkin c = g->result;
        CheckinContent content;
        if (c.outcome == 200 && readCheckinContent(c.content, content) == checkin_ok) {
            c.checkinDays = content.checkinDays;
            c.did = content.did.value_or("");
        }
        results.push_back(c);
    }
    return results;
}

Checkin CheckInOnce(const std::string& url, const std::string& salt, const std::string& publicPem,
                    const std::string& did, double timeoutSeconds) {
    return CheckInTogether(url, salt, publicPem, {did}, timeoutSeconds).front();
}

} // namespace checkin_process
