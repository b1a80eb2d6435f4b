/*
 * An HTTP server for check-ins, built as one reactor thread plus a pool of workers. The reactor
 * owns the sockets and their Connection records: it accepts, reads, writes and times out through
 * epoll, and hands each complete request to a worker. Workers validate the form, have the store
 * record the day, sign the answer and queue it in `finished`, then wake the reactor through an
 * eventfd to send it. Between the two sides a connection is named by descriptor and id, not by
 * pointer, because it may close meanwhile. start() opens the store, the socket and the threads;
 * stop() takes them down in the order their callbacks require.
 */
#include "online/CheckinServer.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/crypto.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "base/Log.h"
#include "base/UrlEncoding.h"
#include "data/store/JsonText.h"
#include "online/CheckinDayStore.h"
#include "online/HttpRequestReader.h"
#include "online/RequestUtil.h"
#include "online/ResponseSigner.h"
#include "online/ServerRespVerifier.h"
#include "online/ZlibUtil.h"

namespace {

using Clock = std::chrono::steady_clock;

// The seventh-day list repeats the daily coins, because ServerAwardsForDay() returns one list or
// the other and does not join them.
constexpr ServerAward kDaily[] = {{"100", 100, "Daily coins"}};
constexpr ServerAward kWeekly[] = {{"100", 100, "Daily coins"}, {"101", 5, "A full week"}};

// The exact set of form fields: handleCheckin() refuses a form with one missing, one extra or one
// repeated.
constexpr const char* kFields[] = {"channel", "did", "gamever", "hash", "os", "osver", "seq", "sig"};

// How long a stop waits for the answers to requests already read.
constexpr auto kStopDrain = std::chrono::milliseconds(700);

// An empty string is not a number here. Comparing characters directly keeps the test independent
// of the locale.
bool AllDigits(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Tells whether a comma-separated Accept-Encoding list names `coding`. In "gzip;q=0.5, deflate"
// the first item is cut at the semicolon to "gzip" and the second is trimmed to "deflate". A
// missing header accepts nothing.
bool Accepts(const std::string* acceptEncoding, const char* coding) {
    if (!acceptEncoding)
        return false;
    const std::string& list = *acceptEncoding;
    std::size_t start = 0;
    // The last item ends at list.size(), which puts start one past it and ends the loop. An empty
    // list gets one pass with an empty item, which the npos test below skips.
    while (start <= list.size()) {
        std::size_t end = list.find(',', start);
        if (end == std::string::npos)
            end = list.size();
        std::string item = list.substr(start, end - start);
        item = item.substr(0, item.find(';'));
        const std::size_t a = item.find_first_not_of(" \t"), b = item.find_last_not_of(" \t");
        if (a != std::string::npos && item.substr(a, b - a + 1) == coding)
            return true;
        start = end + 1;
    }
    return false;
}

// A fixed set of threads running jobs in the order given; each job is told which worker (0 to
// size() - 1) runs it, so it can use that worker's own things.
class WorkerPool {
  public:
    using Job = std::function<void(std::size_t worker)>;

    // The threads start in the constructor body, when the mutex, the queue and the flag they use
    // already exist.
    explicit WorkerPool(std::size_t threads) {
        for (std::size_t i = 0; i < threads; ++i)
            threads_.emplace_back([this, i] { run(i); });
    }
    ~WorkerPool() { stop(); }

    void post(Job job) {
        {
            std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(job));
        }
        // Notifying after the lock is released keeps the woken worker from blocking at once on the
        // mutex.
        wake_.notify_one();
    }
    // Runs what is queued, then joins.
    void stop() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        // The joinable() test lets stop() run twice, as happens when the destructor follows an
        // explicit stop().
        for (auto& t : threads_)
            if (t.joinable())
                t.join();
    }

  private:
    void run(std::size_t worker) {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex_);
                // The predicate is checked under the lock, so a job posted before the wait began
                // is not missed and a spurious wake-up goes back to sleep.
                wake_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
                // An empty queue at this point means stopping_ is set. While jobs remain the
                // worker carries on, which is how stop() drains the queue first.
                if (jobs_.empty())
                    return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            // Runs outside the lock, so other workers can take jobs and this job may itself call
            // post().
            job(worker);
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

// What a worker produces, before answerNow() turns it into the bytes of a response.
struct Answer {
    int status = 200;
    std::string contentType;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
};

Answer TextAnswer(int status, const char* text) {
    return Answer{status, "text/plain", text, {}};
}

} // namespace

// Points `out` at a static array and returns its length; the caller frees nothing. Any day but 7
// gets the daily list.
int ServerAwardsForDay(int checkinDays, const ServerAward** out) {
    if (checkinDays == 7) {
        *out = kWeekly;
        return static_cast<int>(std::size(kWeekly));
    }
    *out = kDaily;
    return static_cast<int>(std::size(kDaily));
}

struct CheckinServer::Impl {
    // `options` is declared before `signer` and so is filled first. The key must be read from it,
    // since `o` has been moved from by then.
    explicit Impl(CheckinServerOptions o) : options(std::move(o)), signer(options.privateKeyPem) {}

    // One client socket, touched by the reactor thread alone. Its phase goes reading, working,
    // writing and back to reading while the connection is kept alive.
    struct Connection {
        enum class Phase { reading, working, writing };
        int fd = -1;
        std::uint64_t id = 0;
        Phase phase = Phase::reading;
        HttpRequestReader reader{HttpReadLimits{kCheckinMaxHeadBytes, kCheckinMaxHeaders, kCheckinMaxBodyBytes}};
        std::string pending; // bytes of the next request, read with this one's
        std::string out;
        std::size_t outPos = 0;
        Clock::time_point since;    // start of the phase (or of the body)
        Clock::time_point deadline; // of the head, the body or the answer
        bool keepAlive = true;
        bool continueSent = false;
        // Answers sent in full so far; answerNow() uses it to limit the requests on one
        // connection.
        int served = 0;
        // The mask last given to epoll, so that watch() can skip a system call that would change
        // nothing.
        std::uint32_t events = 0;
    };

    // A worker's answer on its way to the reactor. The id goes with the descriptor because the
    // kernel reuses descriptor numbers.
    struct Finished {
        int fd;
        std::uint64_t id;
        Answer answer;
        bool keepAlive;
    };

    // Worker side.
    void handle(int fd, std::uint64_t id, HttpRequest request);
    void handleCheckin(int fd, std::uint64_t id, const HttpRequest& request, bool keepAlive);
    void finish(int fd, std::uint64_t id, Answer answer, bool keepAlive);

    // Reactor side.
    void loop();
    void acceptAll();
    void readFrom(Connection& c);
    void feed(Connection& c, std::string_view bytes);
    void dispatch(Connection& c);
    void answerNow(Connection& c, Answer answer, bool keepAlive);
    void writeTo(Connection& c);
    void afterAnswer(Connection& c);
    void closeConnection(int fd);
    void watch(Connection& c, std::uint32_t events);
    void expire(Clock::time_point now);
    bool evictOne();
    void beginStop();

    CheckinServerOptions options;
    // start() checks the key on this signer and then copies it once for each worker.
    ResponseSigner signer;
    // One signer a worker: threads sharing one key queue on its blinding lock.
    std::vector<std::unique_ptr<ResponseSigner>> signers;
    std::unique_ptr<CheckinDayStore> store;
    std::unique_ptr<WorkerPool> workers;
    int listenFd = -1;
    int epollFd = -1;
    // An eventfd in the epoll set: finish() and stop() write to it to interrupt epoll_wait().
    int wakeFd = -1;
    int port = -1;
    std::thread thread;
    // Atomic because stop() sets it from the caller's thread while the loop reads it. `stopping`
    // below is the loop's own record that beginStop() has run.
    std::atomic<bool> stopRequested{false};

    std::unordered_map<int, std::unique_ptr<Connection>> connections;
    // Rises with each accepted connection, so two connections that had the same descriptor still
    // differ by id.
    std::uint64_t nextId = 1;
    // Raised in dispatch() and lowered when the loop takes the finished answer, both on the
    // reactor thread, so it needs no lock.
    std::size_t inFlight = 0; // requests handed to workers and not answered yet
    bool stopping = false;
    // Set while the listening socket is out of the epoll set for lack of descriptors; the loop's
    // periodic scan puts it back.
    bool acceptPaused = false;
    Clock::time_point stopDeadline;
    Clock::time_point nextScan;

    // Guards `finished`, the list workers fill and the reactor empties.
    std::mutex finishedMutex;
    std::vector<Finished> finished;
};

// Each request given to a worker must end here exactly once. Without it the connection would stay
// in the working phase, which expire() skips, and inFlight would never come down again.
void CheckinServer::Impl::finish(int fd, std::uint64_t id, Answer answer, bool keepAlive) {
    bool first = false;
    {
        std::lock_guard lock(finishedMutex);
        // If three answers arrive before the reactor looks, the first finds the list empty and
        // writes to wakeFd; the other two rely on that same wake-up.
        first = finished.empty();
        finished.push_back(Finished{fd, id, std::move(answer), keepAlive});
    }
    // The reactor takes every finished answer at once: only the first of them needs to wake it.
    if (first) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = write(wakeFd, &one, sizeof one);
    }
}

// Runs on a worker and routes by path, then method. The request lives until this returns, so
// `path` may point into it, but anything that runs later needs its own copies.
void CheckinServer::Impl::handle(int fd, std::uint64_t id, HttpRequest request) {
    const bool keepAlive = request.keepAlive();
    const std::string_view path = request.path();
    if (path == "/checkin") {
        if (request.method != "POST")
            return finish(fd, id, Answer{405, "text/plain", "method not allowed\n", {{"Allow", "POST"}}}, keepAlive);
        return handleCheckin(fd, id, request, keepAlive);
    }
    if (path == "/echo") {
        if (request.method != "GET")
            return finish(fd, id, Answer{405, "text/plain", "method not allowed\n", {{"Allow", "GET"}}}, keepAlive);
        return finish(fd, id, TextAnswer(200, "ok\n"), keepAlive);
    }
    finish(fd, id, TextAnswer(404, "not found\n"), keepAlive);
}

// Checks the form from its shape to its hash and then its values, and touches the store only once
// they pass. The answer comes later, from a second job on the pool.
void CheckinServer::Impl::handleCheckin(int fd, std::uint64_t id, const HttpRequest& req, bool keepAlive) {
    auto refuse = [&](const char* why) {
        KbLog("checkin-server: refused a check-in: %s", why);
        finish(fd, id, TextAnswer(403, "forbidden\n"), keepAlive);
    };
    const std::string* type = req.header("content-type");
    // Matching the prefix lets a parameter such as "; charset=utf-8" follow the type.
    if (!type || !type->starts_with("application/x-www-form-urlencoded"))
        return refuse("not a form");
    const auto parsed = ParseForm(req.body);
    if (!parsed)
        return refuse("malformed form");
    std::map<std::string, std::string> fields;
    // emplace() does not overwrite: it reports false for a key already present, so a repeated
    // field is refused instead of one value silently winning.
    for (const auto& [key, value] : *parsed)
        if (!fields.emplace(key, value).second)
            return refuse("a field twice");
    // The count and the names together prove an exact match. Eight fields with one unknown name
    // pass the count, but then one of the expected names is missing.
    if (fields.size() != std::size(kFields))
        return refuse("wrong fields");
    for (const char* name : kFields)
        if (!fields.count(name))
            return refuse("wrong fields");
    const std::string hash = fields["hash"];
    // The hash cannot cover itself, so it is taken out and the value is computed over the other
    // seven fields.
    fields.erase("hash");
    const std::string expected = RequestUtil::computeHash(fields, options.salt);
    // CRYPTO_memcmp() takes the same time wherever the bytes differ, so timing does not reveal how
    // much of a guess was right. It reads the same length from both sides, hence the size test
    // first.
    if (hash.size() != expected.size() || CRYPTO_memcmp(hash.data(), expected.data(), hash.size()) != 0)
        return refuse("bad hash");
    const std::string seq = fields["seq"];
    const std::string did = fields["did"];
    // seq stays a string all the way into the answer, so twenty digits cannot overflow and leading
    // zeros are kept.
    if (!AllDigits(seq) || seq.size() > 20 || did.empty() || did.size() > 256)
        return refuse("bad seq or device");

    // Read once and used for both the record and the answer's date, so a request handled across
    // midnight cannot be stored under one day and answered with another.
    const std::string today = options.today();
    // Worked out now because the request no longer exists when the callbacks below run; they
    // capture these values by copy.
    const bool deflate = Accepts(req.header("accept-encoding"), "deflate");
    const bool gzip = Accepts(req.header("accept-encoding"), "gzip");
    // The day is on disk before the answer is signed; signing goes back to the pool so the
    // store's thread only commits.
    store->record(did, today, [this, fd, id, seq, did, today, deflate, gzip, keepAlive](std::optional<int> streak) {
        // The job's worker number picks the signer, so no two threads use the same one at once.
        workers->post([this, fd, id, seq, did, today, deflate, gzip, keepAlive, streak](std::size_t worker) {
            if (!streak) {
                KbLog("checkin-server: could not record a check-in");
                return finish(fd, id, TextAnswer(500, "the day could not be recorded\n"), keepAlive);
            }
            // Folds the streak into a seven-day cycle: 1 gives 1, 7 gives 6 % 7 + 1 = 7, and 8
            // gives 7 % 7 + 1 = 1.
            const int day = (*streak - 1) % 7 + 1;
            Json::Value content;
            content["seq"] = seq;
            content["checkinDays"] = day;
            content["awards"] = Json::arrayValue;
            const ServerAward* awards = nullptr;
            for (int i = 0, n = ServerAwardsForDay(day, &awards); i < n; ++i) {
                Json::Value a;
                a["itemId"] = awards[i].itemId;
                a["itemCount"] = awards[i].itemCount;
                a["prompt"] = awards[i].prompt;
                content["awards"].append(a);
            }
            content["date"] = today;
            content["did"] = did;
            // The envelope is made from the plain JSON and compressed afterwards, so the client
            // has to decompress before it can verify.
            Answer answer{200, "application/json", signers[worker]->envelope(JsonText::writeCompact(content)), {}};
            if (answer.body.empty())
                return finish(fd, id, TextAnswer(500, "the answer could not be signed\n"), keepAlive);
            // The game asks for deflate.
            std::string packed;
            // If deflate is refused or fails, gzip is tried; if neither works, the body goes out
            // uncompressed with no Content-Encoding header.
            if (deflate && ZlibUtil::deflateCompress(answer.body, packed)) {
                answer.body.swap(packed);
                answer.headers.emplace_back("Content-Encoding", "deflate");
            } else if (gzip && ZlibUtil::gzipCompress(answer.body, packed)) {
                answer.body.swap(packed);
                answer.headers.emplace_back("Content-Encoding", "gzip");
            }
            finish(fd, id, std::move(answer), keepAlive);
        });
    });
}

// Sets what epoll reports for the connection. A mask of 0 still lets EPOLLERR and EPOLLHUP
// through, so a broken connection is noticed even while a worker has its request.
void CheckinServer::Impl::watch(Connection& c, std::uint32_t events) {
    if (c.events == events)
        return;
    epoll_event ev{};
    ev.events = events;
    ev.data.fd = c.fd;
    epoll_ctl(epollFd, EPOLL_CTL_MOD, c.fd, &ev);
    c.events = events;
}

void CheckinServer::Impl::closeConnection(int fd) {
    // Closing the only descriptor of the socket takes it out of the epoll set too.
    ::close(fd);
    // This destroys the Connection, so a caller holding a reference to it must not use it
    // afterwards.
    connections.erase(fd);
}

// Makes room by closing one connection in the reading phase. Those being worked on or written to
// are passed over, and false means there was no candidate.
bool CheckinServer::Impl::evictOne() {
    // The connection idle the longest, else the one reading its request the longest: a slow
    // client loses its place before a new one is turned away.
    Connection* idle = nullptr;
    Connection* reading = nullptr;
    for (auto& [fd, c] : connections) {
        if (c->phase != Connection::Phase::reading)
            continue;
        // `slot` is a reference to one of the two pointers, so the comparison below keeps the
        // oldest of each kind in a single pass.
        Connection*& slot = c->reader.started() ? reading : idle;
        if (!slot || c->since < slot->since)
            slot = c.get();
    }
    Connection* victim = idle ? idle : reading;
    if (!victim)
        return false;
    closeConnection(victim->fd);
    return true;
}

// Takes connections until accept4() has no more to give, so one epoll event can serve a burst of
// clients.
void CheckinServer::Impl::acceptAll() {
    for (;;) {
        const int fd = accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            // ECONNABORTED concerns just the client that left before it was accepted; the next in
            // the queue may be fine.
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            if ((errno == EMFILE || errno == ENFILE) && evictOne())
                continue;
            // The set is level-triggered, so a listening socket left in it with clients waiting
            // would make epoll_wait() return at once, over and over.
            if (errno == EMFILE || errno == ENFILE) {
                // Nothing to give up: wait for a connection to end before taking more.
                epoll_ctl(epollFd, EPOLL_CTL_DEL, listenFd, nullptr);
                acceptPaused = true;
            }
            return;
        }
        // At the limit a newcomer gets in only if a reading connection can be closed for it;
        // otherwise the newcomer is closed.
        if (connections.size() >= options.maxConnections && !evictOne()) {
            ::close(fd);
            continue;
        }
        const int yes = 1;
        // Sends small answers at once instead of holding them back to merge with later data.
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        auto c = std::make_unique<Connection>();
        c->fd = fd;
        c->id = nextId++;
        c->since = Clock::now();
        c->deadline = c->since + std::chrono::duration_cast<Clock::duration>(
                                     std::chrono::duration<double>(options.readTimeoutSeconds));
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.fd = fd;
        if (epoll_ctl(epollFd, EPOLL_CTL_ADD, fd, &ev) != 0) {
            ::close(fd);
            continue;
        }
        c->events = EPOLLIN;
        connections.emplace(fd, std::move(c));
    }
}

void CheckinServer::Impl::answerNow(Connection& c, Answer answer, bool keepAlive) {
    // The count includes the answer being built. With a maximum of 3, served values 0 and 1 keep
    // the connection, and at 2 the test 3 < 3 fails, so the third answer is the last.
    c.keepAlive = keepAlive && !stopping && c.served + 1 < kCheckinMaxRequestsPerConnection;
    c.out = HttpAnswer(answer.status, answer.contentType, answer.body, c.keepAlive, answer.headers);
    c.outPos = 0;
    c.phase = Connection::Phase::writing;
    c.since = Clock::now();
    c.deadline = c.since + std::chrono::duration_cast<Clock::duration>(
                               std::chrono::duration<double>(options.writeTimeoutSeconds));
    // Tries to send straight away; epoll is needed only if the socket's buffer fills up. The
    // connection may be closed when this returns, so callers must not touch `c` again without
    // looking it up.
    writeTo(c);
}

void CheckinServer::Impl::dispatch(Connection& c) {
    HttpRequestReader& r = c.reader;
    // After a malformed request there is no telling where the next one would begin, so the
    // connection ends with this answer.
    if (r.state() == HttpRequestReader::State::failed)
        return answerNow(c, TextAnswer(r.errorStatus(), HttpReason(r.errorStatus())), false);
    // Limits the work waiting for the pool: beyond it clients hear 503 at once instead of joining
    // a growing queue.
    if (inFlight >= kCheckinMaxQueuedRequests)
        return answerNow(c, TextAnswer(503, "busy\n"), false);
    c.phase = Connection::Phase::working;
    // Stops reading while the worker is busy. Further bytes wait in the kernel, and answers on one
    // connection stay in the order of their requests.
    watch(c, 0);
    ++inFlight;
    // The job takes the descriptor and id by value and moves the request out of the reader, so it
    // stays valid if the connection closes first.
    workers->post([this, fd = c.fd, id = c.id, request = std::move(r.request())](std::size_t) mutable {
        handle(fd, id, std::move(request));
    });
}

void CheckinServer::Impl::feed(Connection& c, std::string_view bytes) {
    // Noted before the reader advances, to catch the one call in which the head ends and the body
    // begins; the deadline must not be renewed with every piece of body.
    const bool hadBody = c.reader.state() == HttpRequestReader::State::body;
    const std::size_t used = c.reader.feed(bytes);
    const auto state = c.reader.state();
    if (state == HttpRequestReader::State::done || state == HttpRequestReader::State::failed) {
        // The reader stops at the end of its request. What is left over belongs to the next one
        // and is kept for afterAnswer().
        c.pending.assign(bytes.substr(used));
        return dispatch(c);
    }
    if (state == HttpRequestReader::State::body && !hadBody) {
        // The head is in: the body has a time-out of its own.
        c.since = Clock::now();
        c.deadline = c.since + std::chrono::duration_cast<Clock::duration>(
                                   std::chrono::duration<double>(options.readTimeoutSeconds));
        if (c.reader.wantsContinue() && !c.continueSent) {
            static constexpr char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";
            c.continueSent = true;
            [[maybe_unused]] const ssize_t n = send(c.fd, kContinue, sizeof kContinue - 1, MSG_NOSIGNAL);
        }
    }
}

void CheckinServer::Impl::readFrom(Connection& c) {
    char buf[16 * 1024];
    // feed() changes the phase once a request is complete, which ends the loop and leaves later
    // bytes in the socket.
    while (c.phase == Connection::Phase::reading) {
        const ssize_t n = recv(c.fd, buf, sizeof buf, 0);
        if (n > 0) {
            // Copied beforehand because feed() may destroy `c`; the lookup below then tells
            // whether it still exists.
            const int fd = c.fd;
            feed(c, std::string_view(buf, static_cast<std::size_t>(n)));
            if (!connections.count(fd))
                return; // answered at once and closed
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        // The client went away (or broke the connection) before its request was whole.
        return closeConnection(c.fd);
    }
}

// outPos remembers how far a partial send got, so the next EPOLLOUT resumes there. MSG_NOSIGNAL
// turns a write to a closed peer into an error instead of a SIGPIPE that could end the process.
void CheckinServer::Impl::writeTo(Connection& c) {
    while (c.outPos < c.out.size()) {
        const ssize_t n = send(c.fd, c.out.data() + c.outPos, c.out.size() - c.outPos, MSG_NOSIGNAL);
        if (n > 0) {
            c.outPos += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return watch(c, EPOLLOUT);
        return closeConnection(c.fd);
    }
    afterAnswer(c);
}

void CheckinServer::Impl::afterAnswer(Connection& c) {
    if (!c.keepAlive) {
        // Half-close first, so the client reads the whole answer before the connection ends.
        shutdown(c.fd, SHUT_WR);
        return closeConnection(c.fd);
    }
    ++c.served;
    c.reader.reset();
    c.out.clear();
    // Gives back the answer's memory, so that many idle connections do not each hold on to their
    // last response.
    c.out.shrink_to_fit();
    c.outPos = 0;
    c.continueSent = false;
    c.phase = Connection::Phase::reading;
    c.since = Clock::now();
    c.deadline = c.since +
                 std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(options.readTimeoutSeconds));
    // Must come before the feed() below: that may dispatch the next request and set the mask to 0,
    // which a later EPOLLIN would undo.
    watch(c, EPOLLIN);
    // These bytes have already left the socket, so epoll will not report them; they have to be fed
    // by hand.
    if (!c.pending.empty()) {
        // Moved to a local because feed() reads from this text while it may assign to c.pending.
        // The recursion stays shallow: the answers dispatch() gives at once all close the
        // connection.
        const std::string next = std::move(c.pending);
        c.pending.clear();
        const int fd = c.fd;
        feed(c, next);
        if (!connections.count(fd))
            return;
    }
}

// Closes connections past their deadline. Those with a worker are exempt, since their answer is
// still to come.
void CheckinServer::Impl::expire(Clock::time_point now) {
    // Collected first because closeConnection() erases from the map, which would invalidate the
    // iterator of a loop over it.
    std::vector<int> late;
    for (auto& [fd, c] : connections)
        if (c->phase != Connection::Phase::working && now >= c->deadline)
            late.push_back(fd);
    for (int fd : late) {
        Connection& c = *connections.at(fd);
        if (c.phase == Connection::Phase::reading && c.reader.started()) {
            // Tell a client that was too slow why, without waiting for it to read.
            static constexpr char kTimeout[] =
                "HTTP/1.1 408 Request Timeout\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            [[maybe_unused]] const ssize_t n = send(fd, kTimeout, sizeof kTimeout - 1, MSG_NOSIGNAL);
        }
        closeConnection(fd);
    }
}

// Runs on the reactor thread, so it can change the connections without a lock. Those in the
// working phase are left alone: answerNow() sees `stopping` and ends them after their answer.
void CheckinServer::Impl::beginStop() {
    stopping = true;
    stopDeadline = Clock::now() + kStopDrain;
    if (listenFd >= 0) {
        epoll_ctl(epollFd, EPOLL_CTL_DEL, listenFd, nullptr);
        ::close(listenFd);
        // Marks the socket as closed, so that neither the loop's scan nor the destructor uses the
        // number again.
        listenFd = -1;
    }
    // Requests not read in full are dropped; those read are answered, then their connection ends.
    std::vector<int> unread;
    for (auto& [fd, c] : connections) {
        if (c->phase == Connection::Phase::reading)
            unread.push_back(fd);
        else if (c->phase == Connection::Phase::writing)
            c->keepAlive = false;
    }
    for (int fd : unread)
        closeConnection(fd);
}

void CheckinServer::Impl::loop() {
    epoll_event events[256];
    nextScan = Clock::now();
    for (;;) {
        if (stopRequested && !stopping)
            beginStop();
        // Ends early once the last connection is gone, and at the deadline even if some answers
        // are still outstanding.
        if (stopping && (connections.empty() || Clock::now() >= stopDeadline))
            break;
        // The 50 ms limit keeps the stop flag and the time-outs checked when no socket has
        // anything to report.
        const int n = epoll_wait(epollFd, events, static_cast<int>(std::size(events)), 50);
        for (int i = 0; i < n; ++i) {
            const int fd = events[i].data.fd;
            const std::uint32_t ev = events[i].events;
            if (fd == wakeFd) {
                std::uint64_t count = 0;
                // Reading resets the eventfd's counter; otherwise the level-triggered set would
                // keep reporting it.
                [[maybe_unused]] const ssize_t r = read(wakeFd, &count, sizeof count);
                continue;
            }
            if (fd == listenFd) {
                acceptAll();
                continue;
            }
            // An earlier event of the same batch may have closed this connection, for example when
            // acceptAll() evicted it.
            const auto it = connections.find(fd);
            if (it == connections.end())
                continue;
            Connection& c = *it->second;
            if (ev & (EPOLLERR | EPOLLHUP)) {
                closeConnection(fd);
                continue;
            }
            if (c.phase == Connection::Phase::reading && (ev & EPOLLIN))
                readFrom(c);
            else if (c.phase == Connection::Phase::writing && (ev & EPOLLOUT))
                writeTo(c);
        }
        std::vector<Finished> done;
        {
            std::lock_guard lock(finishedMutex);
            // Swapping keeps the lock short and leaves the list empty, so the next finish() knows
            // it has to wake the reactor again.
            done.swap(finished);
        }
        for (Finished& f : done) {
            // Counted down before the lookup, because the worker is free even if its client has
            // gone.
            --inFlight;
            const auto it = connections.find(f.fd);
            // The connection may have ended (and its descriptor been reused) meanwhile.
            if (it == connections.end() || it->second->id != f.id)
                continue;
            answerNow(*it->second, std::move(f.answer), f.keepAlive);
        }
        const auto now = Clock::now();
        if (now >= nextScan) {
            nextScan = now + std::chrono::milliseconds(100);
            expire(now);
            if (acceptPaused && listenFd >= 0 && connections.size() < options.maxConnections) {
                epoll_event ev{};
                ev.events = EPOLLIN;
                ev.data.fd = listenFd;
                epoll_ctl(epollFd, EPOLL_CTL_ADD, listenFd, &ev);
                acceptPaused = false;
            }
        }
    }
    // Whatever outlived the drain time is cut off here without its answer.
    for (auto& [fd, c] : connections)
        ::close(fd);
    connections.clear();
}

CheckinServer::CheckinServer(CheckinServerOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {
    // An empty date source is replaced here, so handleCheckin() can call it without a test.
    if (!impl_->options.today)
        impl_->options.today = UtcDateToday;
}

CheckinServer::~CheckinServer() {
    stop();
    Impl& s = *impl_;
    // After a normal stop() these three are already -1. They are still open when start() failed
    // after opening the socket, since stop() returns early if no thread was started.
    if (s.listenFd >= 0)
        ::close(s.listenFd);
    if (s.epollFd >= 0)
        ::close(s.epollFd);
    if (s.wakeFd >= 0)
        ::close(s.wakeFd);
}

namespace {

// A database URI fit for a message: a password in it is not shown.
std::string WithoutPassword(const std::string& where) {
    const std::size_t scheme = where.find("://");
    if (scheme == std::string::npos)
        return where;
    std::string out = where;
    const std::size_t hostStart = scheme + 3;
    const std::size_t at = out.find('@', hostStart);
    const std::size_t slash = out.find('/', hostStart);
    // An '@' after the first slash belongs to the path, not to the login. "user:pw@db/days"
    // becomes "user:***@db/days".
    if (at != std::string::npos && (slash == std::string::npos || at < slash)) {
        const std::size_t colon = out.find(':', hostStart);
        // A colon after the '@' introduces the port, so it does not mark a password.
        if (colon != std::string::npos && colon < at)
            out.replace(colon + 1, at - colon - 1, "***");
    }
    // Covers a password given as a parameter: "?password=pw&x=1" becomes "?password=***&x=1". The
    // 9 is the length of "password=", and searching from p + 1 moves past the one just handled.
    for (std::size_t p = out.find("password="); p != std::string::npos; p = out.find("password=", p + 1)) {
        const std::size_t end = out.find('&', p);
        out.replace(p + 9, (end == std::string::npos ? out.size() : end) - p - 9, "***");
    }
    return out;
}

// A listening socket on host:port, never shared with another process (no SO_REUSEPORT).
int Listen(const std::string& host, int port, int& boundPort, std::string& error) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // With no host, AI_PASSIVE yields the wildcard address. AI_NUMERICSERV skips a service-name
    // lookup, as the port is already a number.
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (const int rc = getaddrinfo(host.empty() ? nullptr : host.c_str(), service.c_str(), &hints, &found); rc != 0) {
        error = "cannot listen on " + host + ":" + service + ": " + gai_strerror(rc);
        return -1;
    }
    int fd = -1;
    int why = 0;
    // Takes the first address that can be bound and listened on. If none can, `why` holds the
    // error of the last attempt.
    for (addrinfo* a = found; a; a = a->ai_next) {
        fd = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) {
            why = errno;
            continue;
        }
        // Lets a restart bind while old connections linger in TIME_WAIT; on Linux it never lets
        // two sockets listen on one port.
        const int yes = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        if (bind(fd, a->ai_addr, a->ai_addrlen) == 0 && listen(fd, kCheckinListenBacklog) == 0)
            break;
        // Saved before close(), which may overwrite errno.
        why = errno;
        ::close(fd);
        fd = -1;
    }
    freeaddrinfo(found);
    if (fd < 0) {
        error = "cannot listen on " + host + ":" + service + ": " + std::strerror(why);
        return -1;
    }
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    // Asks for the port actually bound: with port 0 the kernel picks a free one, and the caller
    // needs to learn which.
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    boundPort = addr.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&addr)->sin6_port)
                                           : ntohs(reinterpret_cast<sockaddr_in*>(&addr)->sin_port);
    return fd;
}

} // namespace

// Checks the settings before it opens anything, then builds up store, socket, poller, workers and
// reactor in that order. On failure it returns false with the reason in `error`.
bool CheckinServer::start(std::string& error) {
    Impl& s = *impl_;
    if (s.thread.joinable()) {
        error = "already running";
        return false;
    }
    if (!s.signer.keyLoaded()) {
        error = "the signing key is not an RSA private key in PEM form";
        return false;
    }
    if (s.signer.keyBits() < kMinRsaKeyBits) {
        error = "the signing key has " + std::to_string(s.signer.keyBits()) + " bits; at least " +
                std::to_string(kMinRsaKeyBits) + " are needed";
        return false;
    }
    if (s.options.salt.empty()) {
        error = "no salt";
        return false;
    }
    if (s.options.port < 0 || s.options.port > 65535) {
        error = "no such port " + std::to_string(s.options.port);
        return false;
    }
    // With zero workers no request would ever be answered, so a setting of 0 becomes 1.
    const std::size_t threads = std::max<std::size_t>(1, s.options.threads);
    // Drops signers left by an earlier run or a failed start, so that a worker's number matches
    // its index here.
    s.signers.clear();
    for (std::size_t i = 0; i < threads; ++i) {
        s.signers.push_back(s.signer.copy());
        if (!s.signers.back()->keyLoaded()) {
            error = "cannot copy the signing key";
            return false;
        }
    }
    // The store is opened before the socket listens, so no client can connect before its day can
    // be recorded.
    s.store = CheckinDayStore::open(s.options.dbPath, error);
    if (!s.store) {
        if (!s.options.dbPath.empty())
            error = "cannot open " + WithoutPassword(s.options.dbPath) + ": " + error;
        return false;
    }
    s.listenFd = Listen(s.options.host, s.options.port, s.port, error);
    if (s.listenFd < 0) {
        s.store.reset();
        return false;
    }
    s.epollFd = epoll_create1(EPOLL_CLOEXEC);
    s.wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (s.epollFd < 0 || s.wakeFd < 0) {
        error = std::string("cannot poll: ") + std::strerror(errno);
        return false;
    }
    for (int fd : {s.listenFd, s.wakeFd}) {
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.fd = fd;
        epoll_ctl(s.epollFd, EPOLL_CTL_ADD, fd, &ev);
    }
    // The pool must exist before the loop starts, since the first complete request is posted to
    // it.
    s.workers = std::make_unique<WorkerPool>(threads);
    // Clears what an earlier stop() set; otherwise the new loop would shut down on its first pass.
    s.stopRequested = false;
    s.stopping = false;
    s.thread = std::thread([&s] { s.loop(); });
    return true;
}

void CheckinServer::stop() {
    Impl& s = *impl_;
    if (!s.thread.joinable())
        return;
    s.stopRequested = true;
    const std::uint64_t one = 1;
    // Wakes the loop at once instead of leaving it to sleep out its epoll time-out.
    [[maybe_unused]] const ssize_t n = write(s.wakeFd, &one, sizeof one);
    // Once the reactor has ended nothing dispatches new requests, so the store and the pool have a
    // finite amount of work left.
    s.thread.join();
    // Records already asked for finish (their answers go nowhere now), then the workers end.
    s.store->close();
    // Comes after the store is closed because its record callbacks post to this pool.
    s.workers->stop();
    s.workers.reset();
    s.store.reset();
    // An entry left here would make the first finish() of a later run think a wake-up was already
    // on its way.
    s.finished.clear();
    ::close(s.epollFd);
    ::close(s.wakeFd);
    // The descriptors are closed after the workers have ended, since finish() writes to wakeFd; -1
    // keeps the destructor from closing them twice.
    s.epollFd = s.wakeFd = -1;
}

// The port really bound, which differs from the option when that was 0. It is -1 until start() has
// got a socket listening.
int CheckinServer::port() const {
    return impl_->port;
}
