/*
 * Runs HttpClient against real servers on the loopback address and checks what comes back through
 * its completion callbacks. A request is sent from the test's thread, the answer is queued on a
 * MainQueue, and the callback runs only when the test runs that queue, which is why nearly every
 * test drains it until a condition holds. Peer supplies the plain HTTP server and can hold an
 * answer back to stage time-outs and late arrivals. The last test sets up its own TLS server with
 * a certificate the client has no reason to accept.
 */
#include "engine/http/HttpClient.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

using engine::HttpClient;
using engine::HttpMethod;
using engine::HttpRequest;
using engine::HttpResponse;

namespace {

// A real HTTP server on 127.0.0.1 and an ephemeral port, serving whatever the test installs.
class Peer {
  public:
    Peer() {
        // One request per connection and enough threads that a burst of clients never waits on
        // idle keep-alive connections.
        server.new_task_queue = [] { return new httplib::ThreadPool(64); };
        server.set_keep_alive_max_count(1);
        // Binding comes before the thread starts, so the port is known and written before another
        // thread can look at this object.
        port_ = server.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server.listen_after_bind(); });
        // A stop before the server's loop runs would be lost; wait until it serves.
        while (!server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The order matters. A held handler blocks a server thread, so it is released first; then the
    // loop is told to stop, and only then can the join return.
    ~Peer() {
        Release();
        server.stop();
        thread_.join();
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    // A handler that holds its answer until Release, for time-outs and cancellations.
    void Hold(const std::string& path) {
        server.Get(path, [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(mutex_);
            // The flag is tested before waiting, so a request that arrives after Release is
            // answered at once instead of waiting for a notification that has already gone by.
            released_.wait(lock, [this] { return release_; });
            res.set_content("late", "text/plain");
        });
    }
    void Release() {
        std::lock_guard lock(mutex_);
        // This is one-way: nothing sets the flag back, so a Peer that has been released holds no
        // further answers.
        release_ = true;
        released_.notify_all();
    }

    httplib::Server server;

  private:
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable released_;
    bool release_ = false;
};

// Runs the game thread's queue until `done` holds. The deadline only keeps a broken client from
// hanging the suite.
bool Drain(MainQueue& q, const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The condition is tested before the queue is run, so one that already holds returns true
    // without running anything. Callbacks run inside RunDue on the calling thread.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        q.RunDue(0.005);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// A port on 127.0.0.1 where nothing listens.
int ClosedPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    // The port stays zero, which asks the system to pick a free one on bind. getsockname then
    // reads the choice back, and closing the socket leaves the port without a listener.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    close(fd);
    return ntohs(addr.sin_port);
}

// Turns the asynchronous call into a blocking one: the callback stores a copy while Drain runs the
// queue. If the deadline passes, the expectation fails and a default response is returned, so the
// caller can go on without reading an empty optional.
HttpResponse SendAndWait(MainQueue& q, HttpClient& client, HttpRequest req) {
    std::optional<HttpResponse> got;
    client.Send(std::move(req), [&](const HttpResponse& r) { got = r; });
    EXPECT_TRUE(Drain(q, [&] { return got.has_value(); }));
    return got.value_or(HttpResponse{});
}

} // namespace

// The body is built with an explicit length of 7 because it holds zero bytes; without the length
// the string would end at the first of them, after two bytes. Comparing whole strings then shows
// that the client keeps such bytes too.
TEST(HttpClient, AnswersArriveOnTheGameThreadWithRawHeadersAndUndecodedBody) {
    Peer peer;
    // Bytes that are not gzip under a gzip label: a client that decoded would fail or change them.
    const std::string bytes("\x1f\x8b\x00zz\x00\xff", 7);
    peer.server.Get("/raw", [&](const httplib::Request&, httplib::Response& res) {
        res.set_header("X-Kind", "raw");
        res.set_header("Content-Encoding", "gzip");
        res.set_content(bytes, "application/octet-stream");
    });
    MainQueue q;
    HttpClient client(q);
    std::optional<HttpResponse> got;
    std::thread::id ranOn;
    HttpRequest req;
    req.url = peer.Url("/raw");
    req.tag = "t-1";
    client.Send(req, [&](const HttpResponse& r) {
        got = r;
        // Recorded inside the callback and compared below with the test's own thread, which is the
        // one running the queue. A callback made straight from a transfer thread would differ.
        ranOn = std::this_thread::get_id();
    });
    ASSERT_TRUE(Drain(q, [&] { return got.has_value(); }));
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_EQ(got->status, 200);
    EXPECT_TRUE(got->answered());
    EXPECT_EQ(got->tag, "t-1");
    EXPECT_EQ(got->body, bytes);
    EXPECT_TRUE(got->error.empty());
    EXPECT_TRUE(got->headers.starts_with("HTTP/1.1 200")) << got->headers;
    EXPECT_NE(got->headers.find("X-Kind: raw\r\n"), std::string::npos) << got->headers;
    EXPECT_NE(got->headers.find("Content-Encoding: gzip\r\n"), std::string::npos);
    // The raw headers keep the blank line that ends them, so a parser may rely on each header line
    // being terminated.
    EXPECT_TRUE(got->headers.ends_with("\r\n\r\n"));
    EXPECT_EQ(client.InFlight(), 0u);
}

TEST(HttpClient, PostCarriesBodyAndHeadersAndErrorStatusesAreAnswers) {
    Peer peer;
    std::string seenBody, seenType, seenCustom;
    peer.server.Post("/form", [&](const httplib::Request& req, httplib::Response& res) {
        // These are written on a server thread before the answer goes out, and the test reads them
        // only after the answer has arrived.
        seenBody = req.body;
        seenType = req.get_header_value("Content-Type");
        seenCustom = req.get_header_value("accept-encoding");
        res.status = 500;
        res.set_content("broken", "text/plain");
    });
    MainQueue q;
    HttpClient client(q);

    HttpRequest post;
    post.method = HttpMethod::Post;
    post.url = peer.Url("/form");
    post.headers = {"content-type: application/x-www-form-urlencoded", "accept-encoding: deflate"};
    // The length 11 counts nine characters of form text, a zero byte and the x after it. A client
    // that measured the body as a C string would send only nine.
    post.body = std::string("a=1&b=%2F\0x", 11);
    const HttpResponse r = SendAndWait(q, client, post);
    EXPECT_EQ(r.status, 500);
    EXPECT_TRUE(r.answered());
    EXPECT_EQ(r.body, "broken");
    EXPECT_EQ(seenBody, post.body);
    // The header was sent as "content-type" and looked up as "Content-Type"; HTTP field names do
    // not depend on case.
    EXPECT_EQ(seenType, "application/x-www-form-urlencoded");
    EXPECT_EQ(seenCustom, "deflate");

    HttpRequest missing;
    missing.url = peer.Url("/nothing-here");
    // No handler is installed for this path, so the server itself answers 404. That is an answer
    // with a status, not a transport failure.
    EXPECT_EQ(SendAndWait(q, client, missing).status, 404);
}

// The cases run one after another through the same client, so a failed request must also leave it
// fit for the next. The held "/slow" answer outlasts its 0.3 second limit, and the 65536 byte
// "/big" body overruns a limit of 1000.
TEST(HttpClient, EveryFailureHasItsOwnStatusAndNoBody) {
    Peer peer;
    peer.Hold("/slow");
    peer.server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(64 * 1024, 'x'), "text/plain");
    });
    struct Case {
        const char* name;
        std::string url;
        double timeout;
        std::size_t maxBody;
        int status;
    };
    const Case cases[] = {
        {"refused", "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/", 10.0, 0, engine::kHttpCouldNotConnect},
        {"time-out", peer.Url("/slow"), 0.3, 0, engine::kHttpTimedOut},
        {"unknown host", "http://no-such-host.invalid/", 20.0, 0, engine::kHttpHostNotFound},
        {"body past the limit", peer.Url("/big"), 10.0, 1000, engine::kHttpBodyTooLarge},
        {"scheme not allowed", "file:///etc/passwd", 10.0, 0, engine::kHttpTransportError},
        {"not a URL", "http://[::1/", 10.0, 0, engine::kHttpTransportError},
    };
    MainQueue q;
    HttpClient client(q);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HttpRequest req;
        req.url = c.url;
        req.timeoutSeconds = c.timeout;
        req.maxBodyBytes = c.maxBody;
        req.tag = c.name;
        const HttpResponse r = SendAndWait(q, client, req);
        EXPECT_EQ(r.status, c.status) << r.error;
        EXPECT_FALSE(r.answered());
        EXPECT_FALSE(r.error.empty());
        // The tag comes back on failures too, so a caller can tell which request failed.
        EXPECT_EQ(r.tag, c.name);
        // The body past the limit had begun to arrive, but no partial text or headers are handed
        // over.
        EXPECT_TRUE(r.body.empty());
        EXPECT_TRUE(r.headers.empty());
    }
    // Within its limit the same body comes through whole.
    HttpRequest fits;
    fits.url = peer.Url("/big");
    // The limit equals the body's 65536 bytes exactly, so this also shows that the limit is
    // inclusive.
    fits.maxBodyBytes = 64 * 1024;
    EXPECT_EQ(SendAndWait(q, client, fits).body.size(), 64u * 1024u);
}

TEST(HttpClient, ManyRequestsAtOnceEachCompleteOnce) {
    Peer peer;
    peer.server.Get(R"(/n/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
        // The answer repeats the number in the path, so that a mix-up between requests shows: the
        // request tagged 7 must get "n7".
        res.set_content("n" + req.matches[1].str(), "text/plain");
    });
    MainQueue q;
    HttpClient client(q);
    constexpr int kCount = 40;
    // A multiset keeps duplicates, so a completion that ran twice would show as a count of 2
    // instead of vanishing.
    std::multiset<std::string> tags;
    int wrong = 0;
    // All 40 requests are sent before the queue is first run, so they are outstanding together.
    // The callbacks run later on this same thread, and the tags and the counter need no lock.
    for (int i = 0; i < kCount; ++i) {
        HttpRequest req;
        req.url = peer.Url("/n/" + std::to_string(i));
        req.tag = std::to_string(i);
        client.Send(req, [&](const HttpResponse& r) {
            tags.insert(r.tag);
            if (r.status != 200 || r.body != "n" + r.tag)
                ++wrong, ADD_FAILURE() << r.tag << " " << r.status << " " << r.error;
        });
    }
    ASSERT_TRUE(Drain(q, [&] { return tags.size() == kCount; }));
    EXPECT_EQ(wrong, 0);
    for (int i = 0; i < kCount; ++i)
        EXPECT_EQ(tags.count(std::to_string(i)), 1u) << i;
    // Nothing more arrives later.
    q.RunDue(0.1);
    EXPECT_EQ(tags.size(), static_cast<std::size_t>(kCount));
}

// Catches the client's destruction at two awkward moments at once: one completion is already
// queued and one transfer is still open. Neither callback may run afterwards, since it could refer
// to objects that went away with the client's owner.
TEST(HttpClient, NoCompletionRunsAfterTheClientIsGone) {
    Peer peer;
    peer.Hold("/slow");
    peer.server.Get("/fast",
                    [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
    MainQueue q;
    int ran = 0;
    {
        HttpClient client(q);
        HttpRequest slow, fast;
        slow.url = peer.Url("/slow");
        fast.url = peer.Url("/fast");
        client.Send(slow, [&](const HttpResponse&) { ++ran; });
        client.Send(fast, [&](const HttpResponse&) { ++ran; });
        // Wait until the fast answer is queued but has not run; the slow one is still out.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (q.Pending() == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_EQ(q.Pending(), 1u);
        // A request leaves the in-flight count once its completion is queued, even though the
        // callback has not run, so only the slow one is counted.
        EXPECT_EQ(client.InFlight(), 1u);
    }
    // The client is gone but the queue lives on. Letting the held answer go and running the queue
    // gives both callbacks their chance to run wrongly.
    peer.Release();
    q.RunDue(1.0);
    EXPECT_EQ(ran, 0);
}

TEST(HttpClient, HttpsChecksTheServersCertificate) {
    // A self-signed certificate, made by the openssl tool: the client must refuse the server.
    char dir[] = "/tmp/kb_https_XXXXXX";
    // mkdtemp writes the chosen name over the X characters, so the path must be a writable array,
    // and it can be used only after this call.
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string cert = std::string(dir) + "/cert.pem", key = std::string(dir) + "/key.pem";
    // The -nodes option leaves the key without a passphrase, so that the server can load it
    // unattended.
    const std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -keyout " + key +
                                " -out " + cert + " 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);

    httplib::SSLServer server(cert.c_str(), key.c_str());
    ASSERT_TRUE(server.is_valid());
    // Set on a server thread and read on the test's, hence atomic.
    std::atomic<bool> reached{false};
    server.Get("/", [&](const httplib::Request&, httplib::Response& res) {
        reached = true;
        res.set_content("secret", "text/plain");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    while (!server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    MainQueue q;
    HttpClient client(q);
    HttpRequest req;
    req.url = "https://127.0.0.1:" + std::to_string(port) + "/";
    const HttpResponse r = SendAndWait(q, client, req);
    EXPECT_EQ(r.status, engine::kHttpTransportError) << r.error;
    EXPECT_NE(r.error.find("certificate"), std::string::npos) << r.error;
    EXPECT_TRUE(r.body.empty());
    // The refusal comes during the handshake, before the request is sent, so the handler must not
    // have run.
    EXPECT_FALSE(reached);

    server.stop();
    // The join must come before the end of the scope, because destroying a std::thread that is
    // still joinable terminates the process.
    thread.join();
    std::filesystem::remove_all(dir);
}
