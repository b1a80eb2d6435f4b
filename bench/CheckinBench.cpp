// Figures of the reference check-in server as a process of its own on loopback: check-ins per
// second and the 99th percentile of their latency at 1, 50 and 500 clients, each client checking
// in over and over (a new connection, a new device each time, as a game's run does), with the
// days in SQLite and in PostgreSQL; then its resident memory across 100,000 check-ins. Every
// answer is verified with OpenSSL directly (its own MD5 form and RSA check, not the game's code).
// Prints `name: value unit` lines for scripts/bench.
//
//   kb_bench_checkin [--server-cpus LIST] [--load-cpus LIST] [--store sqlite|postgres] [--clients N]
//
// LIST is a CPU list as taskset takes it ("3-4", "5", "0,2"): the server and PostgreSQL run on
// --server-cpus, the load generator's threads on --load-cpus, so the server's figures can be read
// apart from the cores the generator uses. Server CPU is the whole process (every thread), and
// PostgreSQL's is every process of its cluster. `checkin_rsa2048_sign` is what one signature costs
// on a server core at the time (OpenSSL alone), the yardstick for the rest: every check-in needs one.
// --clients runs one of the three levels only.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "harness/TempPostgres.h"

// Measures a separately started check-in server by loading it over loopback and reading its CPU
// and memory from /proc. main makes an RSA key pair, starts a server for each chosen store and
// hands it to Measure, which calls Load at each client level. Load splits the clients and
// check-ins over at most four threads, each running LoadPart's epoll loop, and an answer counts as
// done only once Verifier accepts it. The CPU counters only ever grow, so each figure is the
// difference of two readings that must bracket the measured Load. One device counter runs through
// the calls, so no device id comes up twice in a run.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Given to the server with --salt and appended by Form before hashing, so both sides take it from
// this one constant.
constexpr const char* kSalt = "BENCHSALT123456";

// A temporary directory removed at the end.
struct ScratchDir {
    // mkdtemp replaces the X's inside the string itself, so the pattern holds the real directory
    // name afterwards; path is set only when that worked.
    ScratchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kb_bench_checkin_XXXXXX").string();
        if (mkdtemp(pattern.data()))
            path = pattern;
    }
    ~ScratchDir() {
        // The error_code overload reports a failed removal through ec instead of throwing out of a
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string file(const std::string& name) const { return path + "/" + name; }
    std::string path;
};

// Reads by streaming to the end because files under /proc report a size of 0. A file that cannot
// be opened gives an empty string, which the callers take as "the process is gone".
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// User and system CPU of a process so far (all its threads, and its waited-for children when
// `withChildren`), in seconds; 0 when it is gone.
double ProcessCpuSeconds(pid_t pid, bool withChildren = false) {
    const std::string stat = Slurp("/proc/" + std::to_string(pid) + "/stat");
    // The command name sits in parentheses and may itself hold spaces or a ')', so fields can only
    // be counted from the last ')'.
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return 0;
    // Skipping ") " makes the first token field 3, which is why the count below starts at 3.
    // Fields 14 and 15 are the process's own user and system ticks, 16 and 17 those of its
    // waited-for children. At 100 ticks a second, 250 ticks give 2.5 s.
    std::istringstream rest(stat.substr(close + 2));
    std::string field;
    long ticks = 0;
    for (int i = 3; i <= 17 && rest >> field; ++i)
        if (i == 14 || i == 15 || (withChildren && (i == 16 || i == 17)))
            ticks += std::stol(field);
    return double(ticks) / double(sysconf(_SC_CLK_TCK));
}

// The CPU of a PostgreSQL cluster: its postmaster, every backend alive and those that ended.
double ClusterCpuSeconds(const std::string& dataDir) {
    // The first line of postmaster.pid is the postmaster's process id; a missing file leaves the
    // extraction failing and the result 0.
    std::istringstream pidFile(Slurp(dataDir + "/postmaster.pid"));
    long postmaster = 0;
    if (!(pidFile >> postmaster) || postmaster <= 0)
        return 0;
    // Waited-for children cover the backends that have ended; the scan below adds those still
    // alive, so neither group is counted twice.
    double cpu = ProcessCpuSeconds(pid_t(postmaster), true);
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        // A process can end between the directory listing and this read; its stat then comes back
        // empty, has no ')' and is skipped.
        const std::string stat = Slurp(entry.path().string() + "/stat");
        const std::size_t close = stat.rfind(')');
        if (close == std::string::npos)
            continue;
        // After the name come the state and the parent's id, so only direct children of the
        // postmaster are added.
        std::istringstream rest(stat.substr(close + 2));
        std::string state;
        long ppid = 0;
        if (rest >> state >> ppid && ppid == postmaster)
            cpu += ProcessCpuSeconds(pid_t(std::stol(name)));
    }
    return cpu;
}

double OwnCpuSeconds() {
    // RUSAGE_SELF covers all threads of this process, those already joined included, so the load
    // threads' work still shows after Load returns, the checking of answers with it.
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// A taskset-style CPU list ("3-4", "0,2,5"); false when it is not one.
bool ParseCpuList(const std::string& text, cpu_set_t& set) {
    CPU_ZERO(&set);
    std::istringstream in(text);
    bool any = false;
    for (std::string part; std::getline(in, part, ',');) {
        int a = 0, b = 0;
        char dash = 0;
        std::istringstream range(part);
        if (!(range >> a))
            return false;
        // A lone number is a range of one: "5" leaves b at 5 because no dash follows. "0,2-3" sets
        // CPUs 0, 2 and 3.
        b = a;
        if (range >> dash && (dash != '-' || !(range >> b)))
            return false;
        // CPU_SET writes into a bitmap of CPU_SETSIZE bits, so the bounds are checked before the
        // loop; a reversed range such as "4-3" is refused too.
        if (a < 0 || b < a || b >= CPU_SETSIZE)
            return false;
        for (int c = a; c <= b; ++c)
            CPU_SET(c, &set);
        any = true;
    }
    // Still false when the text held no part at all, so an empty list is not accepted as a set
    // with no CPUs.
    return any;
}

std::string Md5Hex(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(text.data(), text.size(), digest, &n, EVP_md5(), nullptr);
    // Two lower-case digits per byte, high half first: 0xAF becomes "af", and an MD5 digest of 16
    // bytes becomes 32 characters.
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < n; ++i) {
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

// The game's form for one device (values that need no escaping).
std::string Form(const std::string& did, const std::string& seq) {
    // The map's key order is part of the hash, since the values are joined in that order. For did
    // "bench-0" and seq "1000001" they make "androidbench-01.0.0100bench1000001desktop", and the
    // salt follows.
    const std::map<std::string, std::string> f = {{"channel", "android"}, {"did", did},       {"gamever", "1.0.0"},
                                                  {"os", "100"},          {"osver", "bench"}, {"seq", seq},
                                                  {"sig", "desktop"}};
    std::string values, body;
    for (const auto& [k, v] : f)
        values += v;
    // The hash goes into a copy, after the values have been joined, so it never covers itself; in
    // the body it lands in key order between gamever and os.
    std::map<std::string, std::string> all = f;
    all["hash"] = Md5Hex(values + kSalt);
    for (const auto& [k, v] : all)
        body += (body.empty() ? "" : "&") + k + "=" + v;
    return body;
}

std::string Base64Decode(const std::string& in) {
    // Three bytes for every four characters, with room to spare, as EVP_DecodeBlock writes whole
    // groups and counts the padding as decoded zero bytes.
    std::string out(in.size() / 4 * 3 + 3, '\0');
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(in.data()), static_cast<int>(in.size()));
    if (n < 0)
        return {};
    std::size_t len = static_cast<std::size_t>(n);
    // Takes one byte off for each trailing '='. A 256-byte RSA signature is 344 characters ending
    // in "==": it decodes to 258 bytes and is cut back to 256.
    for (std::size_t i = in.size(); i > 0 && in[i - 1] == '=' && len > 0; --i)
        --len;
    out.resize(len);
    return out;
}

std::string Member(const std::string& json, const std::string& name) {
    // A plain text search, not a JSON parser: it needs the colon right between the quotes and ends
    // the value at the next quote, with no escapes handled. Base64 text contains neither quotes
    // nor backslashes. An absent member gives an empty string.
    const std::string key = "\"" + name + "\":\"";
    const std::size_t a = json.find(key);
    if (a == std::string::npos)
        return {};
    const std::size_t b = json.find('"', a + key.size());
    return b == std::string::npos ? std::string() : json.substr(a + key.size(), b - a - key.size());
}

// The answer's signature under the server's key and its seq and device.
struct Verifier {
    explicit Verifier(const std::string& pem) {
        // The BIO reads straight from the PEM string without copying it; the parsed key stands on
        // its own, so the BIO can go at once.
        BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
        key = PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr);
        BIO_free(bio);
    }
    ~Verifier() { EVP_PKEY_free(key); }
    // The signature is checked over the Base64 text of content as it stands in the answer, not
    // over the decoded bytes. The decoded text must then name this request's seq and did, so a
    // validly signed answer to another request fails. The load threads share one Verifier, which
    // works because each call makes its own context and only uses the key.
    bool check(const std::string& body, const std::string& seq, const std::string& did) const {
        const std::string content64 = Member(body, "content");
        const std::string sig = Base64Decode(Member(body, "signature"));
        EVP_MD_CTX* ctx = EVP_MD_CTX_new();
        const bool good =
            EVP_DigestVerifyInit(ctx, nullptr, EVP_sha1(), nullptr, key) == 1 &&
            EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char*>(sig.data()), sig.size(),
                             reinterpret_cast<const unsigned char*>(content64.data()), content64.size()) == 1;
        EVP_MD_CTX_free(ctx);
        const std::string content = Base64Decode(content64);
        return good && content.find("\"seq\":\"" + seq + "\"") != std::string::npos &&
               content.find("\"did\":\"" + did + "\"") != std::string::npos;
    }
    EVP_PKEY* key = nullptr;
};

// Owns one server process from construction to destruction. The constructor returns once the
// server has printed its first line, closed its output or used up 30 seconds; port() stays -1
// unless that line ended in a port, so callers test it before sending load.
class Server {
  public:
    Server(const std::string& dataDir, const std::string& key, const std::string& db) {
        // Port 0 lets the system pick a free port, which is then read from the server's output.
        // These strings must outlive the spawn, since raw only points into them.
        std::vector<std::string> argv = {KICKBRAWL_BIN, "--data-dir", dataDir, "checkin-server", "--port", "0", "--key",
                                         key,           "--salt",     kSalt,   "--db",           db};
        std::vector<char*> raw;
        for (auto& a : argv)
            raw.push_back(a.data());
        raw.push_back(nullptr);
        int fds[2];
        if (pipe(fds) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn(&pid_, raw[0], &actions, nullptr, raw.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // The parent's copy of the writing end has to be closed, or a server that exits early
        // would never show as end of file and the loop below would wait out its full deadline.
        close(fds[1]);
        std::string line;
        char c = 0;
        const auto deadline = Clock::now() + std::chrono::seconds(30);
        while (Clock::now() < deadline) {
            // Waits in slices of 100 ms so the deadline is looked at even while the server prints
            // nothing; one byte is read at a time so that reading stops right at the line's end.
            pollfd p{fds[0], POLLIN, 0};
            if (poll(&p, 1, 100) <= 0)
                continue;
            if (read(fds[0], &c, 1) != 1 || c == '\n')
                break;
            line += c;
        }
        close(fds[0]);
        std::smatch m;
        // Takes the digits after a colon at the very end of the line, so a line ending in ":40123"
        // gives 40123.
        if (std::regex_search(line, m, std::regex(":([0-9]+)$")))
            port_ = std::stoi(m[1]);
    }
    ~Server() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            // Waiting for the exit keeps the process from lingering as a zombie and makes sure it
            // is finished before whatever its owner destroys next.
            waitpid(pid_, nullptr, 0);
        }
    }
    int port() const { return port_; }
    double rssMb() const {
        std::istringstream status(Slurp("/proc/" + std::to_string(pid_) + "/status"));
        for (std::string line; std::getline(status, line);)
            if (line.starts_with("VmRSS:"))
                return std::stod(line.substr(6)) / 1024.0;
        return 0;
    }
    // User and system CPU of the whole process so far, in seconds.
    double cpuSeconds() const { return ProcessCpuSeconds(pid_); }

  private:
    pid_t pid_ = -1;
    int port_ = -1;
};

// Result of a load: done counts verified answers, failed the refused or broken ones. LoadPart
// leaves the percentiles at 0; Load fills them in from the latencies of all threads.
struct Run {
    long done = 0;
    long failed = 0;
    double seconds = 0;
    double p50Ms = 0, p99Ms = 0;
};

// One thread's share of the load: `clients` connections at a time, each starting the next check-in
// as soon as its answer is in, until `total` have been answered; devices from `firstDevice` on.
Run LoadPart(int port, const Verifier& verifier, int clients, long total, long firstDevice,
             std::vector<double>& latencies, const cpu_set_t* cpus) {
    // Without a set the thread keeps the CPUs inherited from the main thread, which are the
    // server's when --server-cpus was given.
    if (cpus)
        pthread_setaffinity_np(pthread_self(), sizeof *cpus, cpus);
    struct Client {
        int fd = -1;
        std::string out, in, seq, did;
        std::size_t sent = 0;
        Clock::time_point start;
    };
    const int ep = epoll_create1(0);
    std::vector<Client> cs(static_cast<std::size_t>(clients));
    // Reserved up front so that storing a latency does not reallocate in the middle of the run.
    latencies.reserve(static_cast<std::size_t>(total));
    long nextDevice = firstDevice;
    long started = 0;
    Run run;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);

    // Opens the next check-in in slot i. The connect does not block, so its result is not read
    // here: success shows as EPOLLOUT, failure as an error on the later send or recv. The clock
    // starts after the form is built but before the connect, so latency includes the handshake.
    auto begin = [&](std::size_t i) {
        Client& c = cs[i];
        c.fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        const int yes = 1;
        setsockopt(c.fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        c.did = "bench-" + std::to_string(nextDevice++);
        c.seq = std::to_string(1000000 + nextDevice);
        const std::string form = Form(c.did, c.seq);
        // "Connection: close" has the server end the connection after its answer, so the end of
        // the stream marks the end of the answer and LoadPart need not parse a length.
        c.out = "POST /checkin HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                "Connection: close\r\nContent-Length: " +
                std::to_string(form.size()) + "\r\n\r\n" + form;
        c.in.clear();
        c.sent = 0;
        c.start = Clock::now();
        connect(c.fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        epoll_event ev{};
        ev.events = EPOLLOUT | EPOLLIN;
        ev.data.u64 = i;
        epoll_ctl(ep, EPOLL_CTL_ADD, c.fd, &ev);
        ++started;
    };
    // Closes slot i and counts its check-in. The time is taken first, so checking the signature
    // does not add to the latency. It may start a new check-in in the same slot at once, so
    // callers must leave the slot alone afterwards.
    auto finish = [&](std::size_t i, bool ok) {
        Client& c = cs[i];
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - c.start).count();
        epoll_ctl(ep, EPOLL_CTL_DEL, c.fd, nullptr);
        close(c.fd);
        c.fd = -1;
        const std::size_t body = c.in.find("\r\n\r\n");
        ok = ok && c.in.starts_with("HTTP/1.1 200") && body != std::string::npos &&
             verifier.check(c.in.substr(body + 4), c.seq, c.did);
        if (ok) {
            ++run.done;
            latencies.push_back(ms);
        } else {
            ++run.failed;
        }
        if (started < total)
            begin(i);
    };

    const auto t0 = Clock::now();
    for (std::size_t i = 0; i < cs.size() && started < total; ++i)
        begin(i);
    epoll_event events[512];
    while (run.done + run.failed < total) {
        const int n = epoll_wait(ep, events, 512, 10000);
        if (n <= 0)
            break; // nothing for ten seconds: the server is stuck
        for (int k = 0; k < n; ++k) {
            const std::size_t i = events[k].data.u64;
            Client& c = cs[i];
            if (c.fd < 0)
                continue;
            // A request may go out in pieces: sent remembers how far it got, and EAGAIN just
            // leaves the rest for the next EPOLLOUT.
            if (c.sent < c.out.size() && (events[k].events & EPOLLOUT)) {
                const ssize_t w = send(c.fd, c.out.data() + c.sent, c.out.size() - c.sent, MSG_NOSIGNAL);
                if (w > 0)
                    c.sent += static_cast<std::size_t>(w);
                else if (errno != EAGAIN) {
                    finish(i, false);
                    continue;
                }
                // With the whole request out, only input is watched. The epoll is level-triggered,
                // so a writable socket would otherwise be reported on each wait and the loop would
                // spin.
                if (c.sent == c.out.size()) {
                    epoll_event ev{};
                    ev.events = EPOLLIN;
                    ev.data.u64 = i;
                    epoll_ctl(ep, EPOLL_CTL_MOD, c.fd, &ev);
                }
            }
            if (events[k].events & (EPOLLIN | EPOLLHUP | EPOLLERR)) {
                char buf[4096];
                // Reads until the socket is empty, closed or failed. End of file hands the answer
                // to finish for checking, while EAGAIN keeps the slot open for a later event.
                for (;;) {
                    const ssize_t r = recv(c.fd, buf, sizeof buf, 0);
                    if (r > 0) {
                        c.in.append(buf, static_cast<std::size_t>(r));
                        continue;
                    }
                    if (r == 0)
                        finish(i, true);
                    else if (errno != EAGAIN)
                        finish(i, false);
                    break;
                }
            }
        }
    }
    run.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    close(ep);
    // Slots are still open here only when the loop above gave up early.
    for (Client& c : cs)
        if (c.fd >= 0)
            close(c.fd);
    return run;
}

// The whole load, spread over a few client threads so the load generator is not what limits it.
Run Load(int port, const Verifier& verifier, int clients, long total, long& nextDevice,
         const cpu_set_t* cpus = nullptr) {
    // Never more threads than clients, so each thread has at least one connection to drive.
    const int threads = std::min(clients, 4);
    std::vector<Run> runs(static_cast<std::size_t>(threads));
    std::vector<std::vector<double>> latencies(static_cast<std::size_t>(threads));
    std::vector<std::thread> pool;
    const auto t0 = Clock::now();
    for (int t = 0; t < threads; ++t) {
        // The first threads take the remainder: 50 clients over 4 threads make 13, 13, 12 and 12.
        // The check-ins are split the same way.
        const int share = clients / threads + (t < clients % threads ? 1 : 0);
        const long part = total / threads + (t < total % threads ? 1 : 0);
        // Each thread's block of device numbers is set aside here, before it starts, so blocks
        // cannot overlap and nextDevice needs no lock.
        const long first = nextDevice;
        nextDevice += part;
        // The loop's values are captured by copy because they change while the thread runs. Each
        // thread writes only its own element of vectors that are already full size, so no lock is
        // needed.
        pool.emplace_back([&, t, share, part, first] {
            runs[std::size_t(t)] = LoadPart(port, verifier, share, part, first, latencies[std::size_t(t)], cpus);
        });
    }
    for (auto& th : pool)
        th.join();
    Run run;
    // Wall time from before the first thread starts until the last one ends; the rate is taken
    // over this, not over the sum of the threads' own times.
    run.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    std::vector<double> all;
    for (int t = 0; t < threads; ++t) {
        run.done += runs[std::size_t(t)].done;
        run.failed += runs[std::size_t(t)].failed;
        all.insert(all.end(), latencies[std::size_t(t)].begin(), latencies[std::size_t(t)].end());
    }
    // The percentiles need the latencies of all threads in one sorted list, as averaging
    // per-thread percentiles would give another figure. With 2000 of them the 99th is at index
    // 1980.
    std::sort(all.begin(), all.end());
    if (!all.empty()) {
        run.p50Ms = all[all.size() / 2];
        run.p99Ms = all[std::min(all.size() - 1, all.size() * 99 / 100)];
    }
    return run;
}

// What the service spent: the server process and, on PostgreSQL, the cluster.
struct Cpu {
    // Held by reference, so the server must outlive this. An empty pgData means there is no
    // cluster to count.
    const Server& server;
    std::string pgData;
    double seconds() const { return server.cpuSeconds() + (pgData.empty() ? 0.0 : ClusterCpuSeconds(pgData)); }
    double pgSeconds() const { return pgData.empty() ? 0.0 : ClusterCpuSeconds(pgData); }
};

// Microseconds of one RSA-2048 PKCS#1 v1.5 SHA-1 signature, signing on this thread for half a second.
double SignCostUs(const std::string& keyPem) {
    BIO* bio = BIO_new_mem_buf(keyPem.data(), static_cast<int>(keyPem.size()));
    EVP_PKEY* key = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    if (!key)
        return 0;
    const std::string text(180, 'x');
    unsigned char sig[512];
    long n = 0;
    const auto t0 = Clock::now();
    auto elapsed = [&] { return std::chrono::duration<double>(Clock::now() - t0).count(); };
    for (; elapsed() < 0.5; ++n) {
        EVP_MD_CTX* ctx = EVP_MD_CTX_new();
        // EVP_DigestSign takes the buffer's size in len and puts the signature's length there, so
        // it is set again for each signature.
        std::size_t len = sizeof sig;
        EVP_DigestSignInit(ctx, nullptr, EVP_sha1(), nullptr, key);
        EVP_DigestSign(ctx, sig, &len, reinterpret_cast<const unsigned char*>(text.data()), text.size());
        EVP_MD_CTX_free(ctx);
    }
    EVP_PKEY_free(key);
    // The time includes making and freeing the context: 500 signatures in 0.5 s come out as 1000
    // us each.
    return elapsed() * 1e6 / double(n);
}

void Measure(const char* store, const Cpu& cpu, const Verifier& verifier, long& nextDevice, const cpu_set_t* loadCpus,
             int onlyClients) {
    struct Level {
        int clients;
        long total;
    };
    const int port = cpu.server.port();
    for (const Level level : {Level{1, 2000}, Level{50, 20000}, Level{500, 40000}}) {
        if (onlyClients > 0 && level.clients != onlyClients)
            continue;
        // A tenth of the level's check-ins, at most 2000: 200, 2000 and 2000 for the three levels.
        // The result is dropped, but the devices are used up.
        Load(port, verifier, level.clients, std::min(2000L, level.total / 10), nextDevice, loadCpus); // warm up
        // Read after the warm-up so that its CPU stays out of the figures.
        const double server0 = cpu.server.cpuSeconds(), pg0 = cpu.pgSeconds(), load0 = OwnCpuSeconds();
        const Run r = Load(port, verifier, level.clients, level.total, nextDevice, loadCpus);
        const double server = cpu.server.cpuSeconds() - server0, pg = cpu.pgSeconds() - pg0,
                     load = OwnCpuSeconds() - load0;
        // Turns CPU seconds into microseconds per verified check-in: 4 s over 20,000 of them is
        // 200 us. With none done it is 0 rather than a division by zero.
        const double per = r.done > 0 ? 1e6 / double(r.done) : 0.0;
        std::printf("checkin_%s_c%d_per_s: %.0f checkins/s\n", store, level.clients, double(r.done) / r.seconds);
        std::printf("checkin_%s_c%d_p50: %.2f ms\n", store, level.clients, r.p50Ms);
        std::printf("checkin_%s_c%d_p99: %.2f ms\n", store, level.clients, r.p99Ms);
        std::printf("checkin_%s_c%d_server_cpu: %.0f us/checkin\n", store, level.clients, server * per);
        if (!cpu.pgData.empty())
            std::printf("checkin_%s_c%d_postgres_cpu: %.0f us/checkin\n", store, level.clients, pg * per);
        std::printf("checkin_%s_c%d_load_cpu: %.0f us/checkin\n", store, level.clients, load * per);
        if (r.failed > 0)
            std::printf("checkin_%s_c%d_failed: %ld checkins\n", store, level.clients, r.failed);
        // Output to a pipe is buffered in blocks, so this lets each level's figures appear as soon
        // as they are known.
        std::fflush(stdout);
    }
}

} // namespace

int main(int argc, char** argv) {
    // A write to a closed connection or pipe then returns an error instead of ending the
    // benchmark.
    signal(SIGPIPE, SIG_IGN);
    cpu_set_t serverCpus, loadCpus;
    bool pinServer = false, pinLoad = false;
    std::string only;
    int onlyClients = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--server-cpus" && hasValue && ParseCpuList(argv[i + 1], serverCpus))
            pinServer = true;
        else if (arg == "--load-cpus" && hasValue && ParseCpuList(argv[i + 1], loadCpus))
            pinLoad = true;
        else if (arg == "--store" && hasValue &&
                 (std::string(argv[i + 1]) == "sqlite" || std::string(argv[i + 1]) == "postgres"))
            only = argv[i + 1];
        else if (arg == "--clients" && hasValue &&
                 (std::string(argv[i + 1]) == "1" || std::string(argv[i + 1]) == "50" ||
                  std::string(argv[i + 1]) == "500"))
            onlyClients = std::stoi(argv[i + 1]);
        else {
            std::fprintf(stderr, "usage: kb_bench_checkin [--server-cpus LIST] [--load-cpus LIST] "
                                 "[--store sqlite|postgres] [--clients 1|50|500]\n");
            return 2;
        }
        // Every accepted option has a value, and this steps over it. An unknown option, a missing
        // value or a value that does not parse ends in the usage text above.
        ++i;
    }
    // The processes started from here (the server, PostgreSQL) inherit the main thread's CPUs.
    if (pinServer && sched_setaffinity(0, sizeof serverCpus, &serverCpus) != 0) {
        std::fprintf(stderr, "bench_checkin: cannot run on --server-cpus: %s\n", std::strerror(errno));
        return 2;
    }
    const cpu_set_t* load = pinLoad ? &loadCpus : nullptr;
    // Declared before the servers and the cluster, so it is destroyed after them and the files go
    // only once their users have stopped.
    ScratchDir dir;
    const std::string key = dir.file("key.pem"), pub = dir.file("pub.pem");
    // The && runs the second command only when the first succeeded, so a status of 0 means both
    // files were made. The server and SignCostUs get the private key, the Verifier only the public
    // one.
    if (std::system(("openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:2048 -out " + key +
                     " 2>/dev/null && openssl pkey -in " + key + " -pubout -out " + pub)
                        .c_str()) != 0) {
        std::fprintf(stderr, "bench_checkin: cannot make a key\n");
        return 1;
    }
    const Verifier verifier(Slurp(pub));
    // Runs on the main thread after it has been moved to the server's CPUs, so the signature is
    // timed on the same cores the server will use.
    std::printf("checkin_rsa2048_sign: %.0f us/signature\n", SignCostUs(Slurp(key)));
    std::fflush(stdout);
    // Shared by both stores and the memory run, each load going on from where the last one
    // stopped.
    long nextDevice = 0;
    if (only.empty() || only == "sqlite") {
        // The enclosing block stops this server before PostgreSQL starts, so the two never compete
        // for the same CPUs.
        Server server(dir.file("sqlite"), key, dir.file("days.sqlite"));
        if (server.port() <= 0) {
            std::fprintf(stderr, "bench_checkin: the server did not start\n");
            return 1;
        }
        Measure("sqlite", Cpu{server, {}}, verifier, nextDevice, load, onlyClients);
        if (onlyClients == 0) {
            // Memory across 100,000 more check-ins: the first 10,000 settle the allocator.
            Load(server.port(), verifier, 50, 10000, nextDevice, load);
            const double before = server.rssMb();
            const Run r = Load(server.port(), verifier, 50, 100000, nextDevice, load);
            std::printf("checkin_server_rss_start: %.1f MB\n", before);
            std::printf("checkin_server_rss_after_100k: %.1f MB\n", server.rssMb());
            if (r.failed > 0)
                std::printf("checkin_rss_run_failed: %ld checkins\n", r.failed);
        }
    }
    // Leaves before a cluster is started, so a run with only SQLite does not need PostgreSQL
    // installed.
    if (only == "sqlite")
        return 0;
    TempPostgres pg;
    if (!pg.running()) {
        std::fprintf(stderr, "bench_checkin: no PostgreSQL: %s\n", pg.why().c_str());
        return 1;
    }
    // Declared after pg, so it is destroyed first and the server stops while its database is still
    // there.
    Server server(dir.file("pg"), key, pg.uri());
    if (server.port() <= 0) {
        std::fprintf(stderr, "bench_checkin: the server did not start on PostgreSQL\n");
        return 1;
    }
    Measure("postgres", Cpu{server, pg.dataDir()}, verifier, nextDevice, load, onlyClients);
    return 0;
}
