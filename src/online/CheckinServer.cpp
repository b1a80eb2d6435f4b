#include "online/CheckinServer.h"

#include <httplib.h>
#include <openssl/crypto.h>

#include <atomic>
#include <chrono>
#include <map>
#include <thread>

#include "base/Log.h"
#include "base/UrlEncoding.h"
#include "data/store/JsonText.h"
#include "online/CheckinDayStore.h"
#include "online/RequestUtil.h"
#include "online/ResponseSigner.h"
#include "online/ZlibUtil.h"

namespace {

constexpr ServerAward kDaily[] = {{"100", 100, "Daily coins"}};
constexpr ServerAward kWeekly[] = {{"100", 100, "Daily coins"}, {"101", 5, "A full week"}};

constexpr const char* kFields[] = {"channel", "did", "gamever", "hash", "os", "osver", "seq", "sig"};

bool AllDigits(const std::string& s) {
    if (s.empty())
        return false;
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

bool Accepts(const std::string& acceptEncoding, const char* coding) {
    std::size_t start = 0;
    while (start <= acceptEncoding.size()) {
        std::size_t end = acceptEncoding.find(',', start);
        if (end == std::string::npos)
            end = acceptEncoding.size();
        std::string item = acceptEncoding.substr(start, end - start);
        item = item.substr(0, item.find(';'));
        const std::size_t a = item.find_first_not_of(" \t"), b = item.find_last_not_of(" \t");
        if (a != std::string::npos && item.substr(a, b - a + 1) == coding)
            return true;
        start = end + 1;
    }
    return false;
}

} // namespace

int ServerAwardsForDay(int checkinDays, const ServerAward** out) {
    if (checkinDays == 7) {
        *out = kWeekly;
        return static_cast<int>(std::size(kWeekly));
    }
    *out = kDaily;
    return static_cast<int>(std::size(kDaily));
}

struct CheckinServer::Impl {
    explicit Impl(CheckinServerOptions o) : options(std::move(o)), signer(options.privateKeyPem) {}

    void handleCheckin(const httplib::Request& req, httplib::Response& res);

    CheckinServerOptions options;
    ResponseSigner signer;
    CheckinDayStore store;
    httplib::Server server;
    std::thread thread;
    std::atomic<bool> ended{false};
    int port = -1;
};

void CheckinServer::Impl::handleCheckin(const httplib::Request& req, httplib::Response& res) {
    auto refuse = [&](const char* why) {
        KbLog("checkin-server: refused a check-in: %s", why);
        res.status = 403;
        res.set_content("forbidden\n", "text/plain");
    };
    if (!req.get_header_value("Content-Type").starts_with("application/x-www-form-urlencoded"))
        return refuse("not a form");
    const auto parsed = ParseForm(req.body);
    if (!parsed)
        return refuse("malformed form");
    std::map<std::string, std::string> fields;
    for (const auto& [key, value] : *parsed)
        if (!fields.emplace(key, value).second)
            return refuse("a field twice");
    if (fields.size() != std::size(kFields))
        return refuse("wrong fields");
    for (const char* name : kFields)
        if (!fields.count(name))
            return refuse("wrong fields");
    const std::string hash = fields["hash"];
    fields.erase("hash");
    const std::string expected = RequestUtil::computeHash(fields, options.salt);
    if (hash.size() != expected.size() || CRYPTO_memcmp(hash.data(), expected.data(), hash.size()) != 0)
        return refuse("bad hash");
    const std::string& seq = fields["seq"];
    const std::string& did = fields["did"];
    if (!AllDigits(seq) || seq.size() > 20 || did.empty() || did.size() > 256)
        return refuse("bad seq or device");

    const std::string today = options.today();
    const std::optional<int> streak = store.record(did, today);
    if (!streak) {
        KbLog("checkin-server: could not record a check-in");
        res.status = 500;
        return;
    }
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
    std::string body = signer.envelope(JsonText::writeCompact(content));
    if (body.empty()) {
        res.status = 500;
        return;
    }
    // The game asks for deflate; gzip and br the server library applies itself when asked.
    const std::string acceptEncoding = req.get_header_value("Accept-Encoding");
    std::string packed;
    if (Accepts(acceptEncoding, "deflate") && !Accepts(acceptEncoding, "gzip") && !Accepts(acceptEncoding, "br") &&
        ZlibUtil::deflateCompress(body, packed)) {
        body.swap(packed);
        res.set_header("Content-Encoding", "deflate");
    }
    res.status = 200;
    res.set_content(body, "application/json");
}

CheckinServer::CheckinServer(CheckinServerOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {
    if (!impl_->options.today)
        impl_->options.today = UtcDateToday;
}

CheckinServer::~CheckinServer() {
    stop();
}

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
    if (s.options.salt.empty()) {
        error = "no salt";
        return false;
    }
    if (!s.store.open(s.options.dbPath, error)) {
        error = "cannot open " + s.options.dbPath + ": " + error;
        return false;
    }
    const std::size_t threads = std::max<std::size_t>(1, s.options.threads);
    s.server.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    // One request per connection: a check-in is one request per run, and an idle kept-alive
    // connection would hold a thread of the pool.
    s.server.set_keep_alive_max_count(1);
    s.server.set_payload_max_length(16 * 1024);
    s.server.set_read_timeout(10, 0);
    s.server.set_write_timeout(10, 0);
    s.server.Post("/checkin", [&s](const httplib::Request& req, httplib::Response& res) { s.handleCheckin(req, res); });
    s.server.Get("/echo",
                 [](const httplib::Request&, httplib::Response& res) { res.set_content("ok\n", "text/plain"); });

    if (s.options.port == 0) {
        s.port = s.server.bind_to_any_port(s.options.host);
    } else if (s.options.port > 0 && s.options.port < 65536 && s.server.bind_to_port(s.options.host, s.options.port)) {
        s.port = s.options.port;
    } else {
        s.port = -1;
    }
    if (s.port <= 0) {
        error = "cannot listen on " + s.options.host + ":" + std::to_string(s.options.port);
        return false;
    }
    s.ended = false;
    s.thread = std::thread([&s] {
        s.server.listen_after_bind();
        s.ended = true;
    });
    // A stop before the library's loop is running would be lost and the loop would run on, so
    // start returns only once it serves.
    while (!s.server.is_running() && !s.ended)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!s.server.is_running()) {
        s.thread.join();
        error = "the server stopped at once";
        return false;
    }
    return true;
}

void CheckinServer::stop() {
    Impl& s = *impl_;
    if (!s.thread.joinable())
        return;
    s.server.stop();
    s.thread.join();
}

int CheckinServer::port() const {
    return impl_->port;
}
