// The reference check-in server as a real process under ordinary abuse: every row is followed by a
// good check-in that must be answered, verified and quick, and the server's memory must stay put.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "CheckinProcess.h"
#include "harness/TempDir.h"
#include "online/RequestUtil.h"
#include "online/ServerRespVerifier.h"

using namespace checkin_process;

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kSalt = "ABUSETESTSALT12";
constexpr long kRssAllowanceKiB = 64 * 1024; // what a row may leave behind (sanitizer builds included)

double Since(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

// A blocking loopback connection whose reads and writes give up after `seconds`.
int Connect(int port, double seconds = 5) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    timeval tv{static_cast<time_t>(seconds), static_cast<suseconds_t>((seconds - int(seconds)) * 1e6)};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

bool SendAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Everything until the server closes (or the read times out).
std::string ReadAll(int fd) {
    std::string s;
    char buf[4096];
    for (ssize_t n; (n = recv(fd, buf, sizeof buf, 0)) > 0;)
        s.append(buf, static_cast<std::size_t>(n));
    return s;
}

int StatusOf(const std::string& answer) {
    return answer.starts_with("HTTP/1.1 ") && answer.size() >= 12 ? std::stoi(answer.substr(9, 3)) : 0;
}

// One request on a fresh connection; the whole answer.
std::string Exchange(int port, const std::string& request) {
    const int fd = Connect(port);
    if (fd < 0)
        return {};
    SendAll(fd, request);
    std::string answer = ReadAll(fd);
    close(fd);
    return answer;
}

std::string Head(const std::string& extra) {
    return "POST /checkin HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\n" + extra + "\r\n";
}

std::string GoodForm(const std::string& did, const std::string& seq) {
    std::map<std::string, std::string> f = {{"channel", "android"}, {"did", did}, {"gamever", "1"}, {"os", "100"},
                                            {"osver", "x"},         {"seq", seq}, {"sig", "s"}};
    return RequestUtil::generateReqString(f, kSalt);
}

std::string GoodRequest(const std::string& did, const std::string& seq) {
    const std::string form = GoodForm(did, seq);
    return Head("Content-Length: " + std::to_string(form.size()) + "\r\nConnection: close\r\n") + form;
}

struct Keys {
    TempDir dir;
    KeyPair good = MakeKey(dir.dir(), "good", 2048);
    KeyPair other = MakeKey(dir.dir(), "other", 2048);
    KeyPair weak = MakeKey(dir.dir(), "weak", 1024);
    std::string goodPublic = ReadText(good.publicPem);
};

const Keys& TestKeys() {
    static const Keys* keys = new Keys;
    return *keys;
}

class CheckinServerAbuse : public ::testing::Test {
  protected:
    void SetUp() override {
        // A sanitizer's quarantine holds freed memory back by design (256 MB by default), which
        // would read as growth: the server's is kept small so what stays is what it holds.
        const char* asan = getenv("ASAN_OPTIONS");
        const std::string options = std::string(asan ? asan : "") + (asan && *asan ? ":" : "") +
                                    "quarantine_size_mb=8:thread_local_quarantine_size_kb=64";
        setenv("ASAN_OPTIONS", options.c_str(), 1);
        startServer();
    }

    void startServer() {
        server = std::make_unique<ServerProcess>(
            data.dir(), std::vector<std::string>{"--key", TestKeys().good.privatePem, "--salt", kSalt, "--read-timeout",
                                                 "2", "--db", data.file("days.sqlite")});
        ASSERT_TRUE(server->running());
        ExpectGoodCheckin("start");
        if (baselineKiB == 0)
            baselineKiB = server->rssKiB();
    }

    // The server answers a good check-in within a second, verified, and holds no more memory.
    void ExpectGoodCheckin(const std::string& row) {
        const Checkin c = CheckInOnce(server->url(), kSalt, TestKeys().goodPublic, "after-" + row, 5);
        EXPECT_EQ(c.outcome, 200) << row;
        EXPECT_EQ(c.did, "after-" + row) << row;
        EXPECT_LT(c.seconds, 1.0) << row;
        if (baselineKiB > 0) {
            EXPECT_LT(server->rssKiB(), baselineKiB + kRssAllowanceKiB) << row;
        }
    }

    TempDir data;
    std::unique_ptr<ServerProcess> server;
    long baselineKiB = 0;
};

// A client that sends a header line every `every` and opens a new connection whenever the server
// ends one; how long each of its connections lasted.
class Drip {
  public:
    Drip(int port, std::chrono::milliseconds every) : port_(port) {
        thread_ = std::thread([this, every] {
            while (!stop_) {
                const int fd = Connect(port_, 0.2);
                if (fd < 0)
                    continue;
                const auto opened = Clock::now();
                bool alive = SendAll(fd, "POST /checkin HTTP/1.1\r\n");
                for (int i = 0; alive && !stop_; ++i) {
                    std::this_thread::sleep_for(every);
                    pollfd p{fd, POLLIN | POLLRDHUP, 0};
                    alive = poll(&p, 1, 0) == 0 && SendAll(fd, "X-Drip-" + std::to_string(i) + ": 1\r\n");
                }
                if (!alive) {
                    std::lock_guard lock(mutex_);
                    lasted_.push_back(Since(opened));
                }
                close(fd);
            }
        });
    }
    ~Drip() { stop(); }
    void stop() {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
    }
    std::vector<double> lasted() {
        std::lock_guard lock(mutex_);
        return lasted_;
    }

  private:
    int port_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::mutex mutex_;
    std::vector<double> lasted_;
};

} // namespace

TEST_F(CheckinServerAbuse, EveryRowLeavesItAnsweringAndItsMemoryBounded) {
    const int port = server->port();
    struct Row {
        const char* name;
        std::function<void()> abuse;
    };
    const Row rows[] = {
        {"a body announced at 200 MB is refused before it is sent",
         [&] {
             const auto t = Clock::now();
             const std::string answer = Exchange(port, Head("Content-Length: 209715200\r\n"));
             EXPECT_EQ(StatusOf(answer), 413);
             EXPECT_LT(Since(t), 1.0);
         }},
        {"a form one byte past the 16 KiB cap",
         [&] {
             const std::string body(16 * 1024 + 1, 'a');
             EXPECT_EQ(StatusOf(Exchange(port, Head("Content-Length: 16385\r\n") + body)), 413);
             // At the cap exactly the body is read and judged as a form.
             EXPECT_EQ(StatusOf(Exchange(port, Head("Content-Length: 16384\r\nConnection: close\r\n") +
                                                   std::string(16 * 1024, 'a'))),
                       403);
         }},
        {"eight chunked uploads of 200 MB at once are cut off as the cap passes",
         [&] {
             std::vector<std::thread> uploads;
             std::atomic<long long> sent{0};
             for (int i = 0; i < 8; ++i)
                 uploads.emplace_back([&] {
                     const int fd = Connect(port);
                     ASSERT_GE(fd, 0);
                     SendAll(fd, Head("Transfer-Encoding: chunked\r\n"));
                     const std::string chunk = "10000\r\n" + std::string(0x10000, 'a') + "\r\n";
                     long long mine = 0;
                     while (mine < 200LL * 1024 * 1024 && SendAll(fd, chunk))
                         mine += static_cast<long long>(chunk.size());
                     sent += mine;
                     close(fd);
                 });
             for (auto& t : uploads)
                 t.join();
             // What the sockets' buffers took before the server hung up, not 1.6 GB.
             EXPECT_LT(sent.load(), 8LL * 16 * 1024 * 1024);
         }},
        {"a chunk size past the cap, and chunk sizes that overflow",
         [&] {
             EXPECT_EQ(StatusOf(Exchange(port, Head("Transfer-Encoding: chunked\r\n") + "4001\r\n")), 413);
             EXPECT_EQ(StatusOf(Exchange(port, Head("Transfer-Encoding: chunked\r\n") + "ffffffffffffffffffff1\r\n")),
                       413);
             EXPECT_EQ(StatusOf(Exchange(port, Head("Transfer-Encoding: chunked\r\n") + "zz\r\n")), 400);
         }},
        {"a chunked good form is answered like any other",
         [&] {
             const std::string form = GoodForm("chunked-device", "77");
             const std::string half = form.substr(0, form.size() / 2), rest = form.substr(form.size() / 2);
             char a[16], b[16];
             snprintf(a, sizeof a, "%zx", half.size());
             snprintf(b, sizeof b, "%zx", rest.size());
             const std::string answer =
                 Exchange(port, Head("Transfer-Encoding: chunked\r\nConnection: close\r\n") + a + "\r\n" + half +
                                    "\r\n" + b + ";ext=1\r\n" + rest + "\r\n0\r\nX-Trailer: 1\r\n\r\n");
             EXPECT_EQ(StatusOf(answer), 200) << answer;
         }},
        {"a head past its limits",
         [&] {
             std::string many;
             for (int i = 0; i < 100; ++i)
                 many += "X-H" + std::to_string(i) + ": 1\r\n";
             EXPECT_EQ(StatusOf(Exchange(port, Head(many))), 431);
             EXPECT_EQ(StatusOf(Exchange(port, Head("X-Long: " + std::string(10000, 'a') + "\r\n"))), 431);
             // A head that never ends with a line break is cut off at the limit too.
             EXPECT_EQ(StatusOf(Exchange(port, "GET /" + std::string(20000, 'a'))), 431);
         }},
        {"requests that are not HTTP or smuggle a second body",
         [&] {
             EXPECT_EQ(StatusOf(Exchange(port, std::string("\x16\x03\x01\x02\x00\x01\r\n\r\n", 10))), 400);
             EXPECT_EQ(StatusOf(Exchange(port, Head("Content-Length: 5\r\nTransfer-Encoding: chunked\r\n"))), 400);
             EXPECT_EQ(StatusOf(Exchange(port, Head("Content-Length: 5\r\nContent-Length: 6\r\n"))), 400);
             EXPECT_EQ(StatusOf(Exchange(port, Head("Transfer-Encoding: gzip\r\n"))), 501);
             EXPECT_EQ(StatusOf(Exchange(port, "GET /echo HTTP/2.0\r\n\r\n")), 505);
             EXPECT_EQ(StatusOf(Exchange(port, "GET /nothing HTTP/1.1\r\nConnection: close\r\n\r\n")), 404);
             EXPECT_EQ(StatusOf(Exchange(port, "GET /checkin HTTP/1.1\r\nConnection: close\r\n\r\n")), 405);
         }},
        {"requests cut short and connections dropped half way",
         [&] {
             for (const std::string& part :
                  {std::string("POST /check"), Head(""), Head("Content-Length: 100\r\n"),
                   Head("Content-Length: 100\r\n") + "did=1", Head("Transfer-Encoding: chunked\r\n") + "10\r\nabc"}) {
                 const int fd = Connect(port);
                 SendAll(fd, part);
                 close(fd);
             }
         }},
        {"a body that drips is cut at the read time-out with 408",
         [&] {
             const int fd = Connect(port, 10);
             ASSERT_GE(fd, 0);
             const auto t = Clock::now();
             SendAll(fd, Head("Content-Length: 100\r\n"));
             bool alive = true;
             for (int i = 0; alive && Since(t) < 8; ++i) {
                 std::this_thread::sleep_for(std::chrono::milliseconds(200));
                 pollfd p{fd, POLLIN | POLLRDHUP, 0};
                 alive = poll(&p, 1, 0) == 0 && SendAll(fd, "a");
             }
             EXPECT_EQ(StatusOf(ReadAll(fd)), 408);
             EXPECT_LT(Since(t), 2.0 + 1.0);
             close(fd);
         }},
        {"64 dripping clients connected while 200 good check-ins each finish within a second",
         [&] {
             std::vector<std::unique_ptr<Drip>> drips;
             for (int i = 0; i < 64; ++i)
                 drips.push_back(std::make_unique<Drip>(port, std::chrono::milliseconds(300)));
             std::this_thread::sleep_for(std::chrono::milliseconds(300)); // all of them in
             for (int batch = 0; batch < 10; ++batch) {
                 std::vector<std::string> dids;
                 for (int i = 0; i < 20; ++i)
                     dids.push_back("drip-" + std::to_string(batch * 20 + i));
                 for (const Checkin& c : CheckInTogether(server->url(), kSalt, TestKeys().goodPublic, dids, 5)) {
                     EXPECT_EQ(c.outcome, 200);
                     EXPECT_LT(c.seconds, 1.0);
                 }
             }
             for (auto& d : drips)
                 d->stop();
             // No drip kept its connection past the read time-out.
             int cut = 0;
             for (auto& d : drips)
                 for (double lasted : d->lasted()) {
                     EXPECT_LT(lasted, 2.0 + 1.0);
                     ++cut;
                 }
             EXPECT_GT(cut, 0);
         }},
        {"600 connections at once are all answered",
         [&] {
             std::vector<int> fds;
             for (int i = 0; i < 600; ++i)
                 fds.push_back(Connect(port));
             const auto t = Clock::now();
             for (int fd : fds)
                 EXPECT_TRUE(SendAll(fd, "GET /echo HTTP/1.1\r\nConnection: close\r\n\r\n"));
             int answered = 0;
             for (int fd : fds) {
                 answered += StatusOf(ReadAll(fd)) == 200;
                 close(fd);
             }
             EXPECT_EQ(answered, 600);
             EXPECT_LT(Since(t), 5.0);
         }},
        {"a kept-alive connection gets 100 answers, then is closed",
         [&] {
             const int fd = Connect(port);
             std::string all;
             for (int i = 0; i < 120; ++i)
                 SendAll(fd, "GET /echo HTTP/1.1\r\nHost: x\r\n\r\n");
             all = ReadAll(fd);
             close(fd);
             int answers = 0;
             for (std::size_t p = all.find("HTTP/1.1 200"); p != std::string::npos; p = all.find("HTTP/1.1 200", p + 1))
                 ++answers;
             EXPECT_EQ(answers, 100);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.abuse();
        ExpectGoodCheckin(row.name);
    }
}

TEST_F(CheckinServerAbuse, StartsOnlyWhenItCanServeAloneAndStopsAtOnceOnASignal) {
    // A second server on the port in use says so in one line and leaves the first one every check-in.
    const Result busy =
        Kickbrawl({"--data-dir", data.file("second"), "checkin-server", "--port", std::to_string(server->port()),
                   "--key", TestKeys().other.privatePem, "--salt", kSalt});
    EXPECT_EQ(busy.status, 1);
    EXPECT_EQ(busy.err,
              "kickbrawl: cannot listen on 127.0.0.1:" + std::to_string(server->port()) + ": Address already in use\n");
    std::vector<std::string> dids;
    for (int i = 0; i < 20; ++i)
        dids.push_back("busy-" + std::to_string(i));
    for (const Checkin& c : CheckInTogether(server->url(), kSalt, TestKeys().goodPublic, dids))
        EXPECT_EQ(c.outcome, 200); // signed by the first server's key, all of them
    ExpectGoodCheckin("busy port");

    // Keys too short, no database, another program's database: one line each and no server.
    TempDir other;
    ASSERT_EQ(
        checkin_process::Run({"sqlite3", other.file("foreign.sqlite"), "CREATE TABLE scores (name TEXT, points INT)"}),
        0);
    struct Refusal {
        const char* name;
        std::vector<std::string> args;
        int status;
        std::string err;
    };
    const Refusal refusals[] = {
        {"a 1024-bit signing key",
         {"checkin-server", "--port", "0", "--key", TestKeys().weak.privatePem},
         1,
         "kickbrawl: the signing key has 1024 bits; at least 2048 are needed\n"},
        {"a 1024-bit public key for the client",
         {"checkin", "--url", server->url(), "--salt", kSalt, "--public-key", TestKeys().weak.publicPem},
         1,
         "kickbrawl: the public key is not an RSA public key of at least 2048 bits in PEM form\n"},
        {"a 1024-bit public key for the game",
         {"--headless", "--frames", "1", "--checkin-url", server->url(), "--checkin-public-key",
          TestKeys().weak.publicPem},
         1,
         "kickbrawl: " + TestKeys().weak.publicPem + " is not an RSA public key of at least 2048 bits in PEM form\n"},
        {"an empty database name", {"checkin-server", "--port", "0", "--db", ""}, 2, ""},
        {"another program's database",
         {"checkin-server", "--port", "0", "--key", TestKeys().good.privatePem, "--db", other.file("foreign.sqlite")},
         1,
         "kickbrawl: cannot open " + other.file("foreign.sqlite") +
             ": not a check-in store (it holds a table \"scores\")\n"},
    };
    for (const Refusal& r : refusals) {
        std::vector<std::string> args = {"--data-dir", other.file("data")};
        args.insert(args.end(), r.args.begin(), r.args.end());
        const Result got = Kickbrawl(args);
        EXPECT_EQ(got.status, r.status) << r.name;
        if (!r.err.empty()) {
            EXPECT_EQ(got.err, r.err) << r.name;
        }
        EXPECT_EQ(std::count(got.err.begin(), got.err.end(), '\n'), 1) << r.name << ": " << got.err;
        EXPECT_EQ(got.out, "") << r.name;
        ExpectGoodCheckin(r.name);
    }

    // SIGTERM with slow clients, an idle kept-alive connection and a half-sent body connected.
    for (int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig);
        std::vector<std::unique_ptr<Drip>> drips;
        for (int i = 0; i < 16; ++i)
            drips.push_back(std::make_unique<Drip>(server->port(), std::chrono::milliseconds(100)));
        const int idle = Connect(server->port());
        SendAll(idle, "GET /echo HTTP/1.1\r\nHost: x\r\n\r\n");
        const int half = Connect(server->port());
        SendAll(half, Head("Content-Length: 1000\r\n") + "did=");
        // A burst of good requests sent whole just before the signal: each gets its whole answer or
        // nothing, never half of one.
        std::vector<int> burst;
        for (int i = 0; i < 30; ++i) {
            burst.push_back(Connect(server->port()));
            SendAll(burst.back(), GoodRequest("burst-" + std::to_string(i), std::to_string(1000 + i)));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        double seconds = 0;
        EXPECT_EQ(server->Stop(sig, &seconds), 0);
        EXPECT_LT(seconds, 1.0);
        EXPECT_EQ(server->rest(), "stopped\n");
        const ServerRespVerifier verifier(TestKeys().goodPublic);
        for (int fd : burst) {
            const std::string answer = ReadAll(fd);
            close(fd);
            if (answer.empty())
                continue;
            ASSERT_EQ(StatusOf(answer), 200) << answer;
            std::string content;
            EXPECT_TRUE(verifier.verify(answer.substr(answer.find("\r\n\r\n") + 4), content)) << answer;
        }
        close(idle);
        close(half);
        for (auto& d : drips)
            d->stop();
        startServer();
    }
}

TEST(CheckinServerWorkers, OneSignerForEachCoreTheServerMayRunOn) {
    // Signers beyond the cores a server may use (taskset, a container's cpuset) only starve the
    // thread that reads and writes every connection, so by default there is one a core it may run
    // on, not one a core of the machine. The server's other threads are the same in every row, so
    // the rows differ in their thread count by their difference in workers.
    cpu_set_t own;
    ASSERT_EQ(sched_getaffinity(0, sizeof own, &own), 0);
    std::vector<int> cpus;
    for (int c = 0; c < CPU_SETSIZE && cpus.size() < 2; ++c)
        if (CPU_ISSET(c, &own))
            cpus.push_back(c);
    if (cpus.size() < 2)
        GTEST_SKIP() << "needs two cores to run on";
    struct Row {
        const char* name;
        int cores;
        std::vector<std::string> args;
        int moreWorkers; // than the first row
    };
    const Row rows[] = {
        {"one core", 1, {}, 0},
        {"two cores", 2, {}, 1},
        {"one core, three asked for", 1, {"--threads", "3"}, 2},
    };
    TempDir data;
    long first = -1;
    for (const Row& row : rows) {
        cpu_set_t set;
        CPU_ZERO(&set);
        for (int i = 0; i < row.cores; ++i)
            CPU_SET(cpus[std::size_t(i)], &set);
        std::vector<std::string> args = {
            "--key", TestKeys().good.privatePem, "--salt", kSalt, "--db", data.file(std::string(row.name) + ".sqlite")};
        args.insert(args.end(), row.args.begin(), row.args.end());
        // The server inherits the CPUs of the thread that starts it.
        ASSERT_EQ(sched_setaffinity(0, sizeof set, &set), 0);
        ServerProcess server(data.file(row.name), args);
        ASSERT_EQ(sched_setaffinity(0, sizeof own, &own), 0);
        ASSERT_TRUE(server.running()) << row.name;
        long threads = 0;
        for ([[maybe_unused]] const auto& t :
             std::filesystem::directory_iterator("/proc/" + std::to_string(server.pid()) + "/task"))
            ++threads;
        if (first < 0)
            first = threads;
        EXPECT_EQ(threads - first, row.moreWorkers) << row.name;
        EXPECT_EQ(CheckInOnce(server.url(), kSalt, TestKeys().goodPublic, row.name, 5).outcome, 200) << row.name;
    }
}
