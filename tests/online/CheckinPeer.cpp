/*
 * Answers check-in posts from a real HTTP server on its own thread, so that a test can look at
 * what a client sent. The handler parses the form, checks field order and hash, records it and
 * then asks the test's callback for the reply. Worker threads and the test thread share the
 * records and counters, so both sides go through one mutex, and the readers return copies.
 */
#include "CheckinPeer.h"

#include <chrono>

#include "online/Md5.h"

namespace testing_online {

CheckinPeer::CheckinPeer(std::string salt) : salt_(std::move(salt)) {
    // A held reply blocks its worker until destruction, so a pool of 16 leaves others free to
    // answer meanwhile.
    server_.new_task_queue = [] { return new httplib::ThreadPool(16); };
    server_.set_keep_alive_max_count(1);
    server_.Post("/checkin", [this](const httplib::Request& req, httplib::Response& res) { Handle(req, res); });
    server_.Get("/echo", [this](const httplib::Request&, httplib::Response& res) {
        std::lock_guard lock(mutex_);
        ++echoes_;
        res.set_content("echo", "text/plain");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // A stop before the server's loop runs would be lost; wait until it serves.
    while (!server_.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Held handlers must be woken before the join: the serving thread waits for its workers, so one
// still asleep on the condition would hang the destructor.
CheckinPeer::~CheckinPeer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stop_.notify_all();
    server_.stop();
    thread_.join();
}

void CheckinPeer::Handle(const httplib::Request& req, httplib::Response& res) {
    // Split by hand and decode with the server library's own decoder, so the client's encoder is
    // checked against another one.
    Form form;
    std::string signedText;
    bool wellFormed = req.get_header_value("Content-Type") == "application/x-www-form-urlencoded" &&
                      req.get_header_value("Accept-Encoding") == "deflate";
    std::size_t start = 0;
    // With "a=1&b=2" the fields start at 0 and 4, then start becomes 8, past the size of 7, and
    // the loop ends. Because start may equal the size, an empty body or a trailing '&' yields an
    // empty field, which has no '=' and is refused.
    while (wellFormed && start <= req.body.size()) {
        const std::size_t amp = std::min(req.body.find('&', start), req.body.size());
        const std::string field = req.body.substr(start, amp - start);
        const std::size_t eq = field.find('=');
        if (eq == std::string::npos) {
            wellFormed = false;
            break;
        }
        form.emplace_back(httplib::detail::decode_url(field.substr(0, eq), true),
                          httplib::detail::decode_url(field.substr(eq + 1), true));
        start = amp + 1;
    }
    static const char* kOrder[] = {"channel", "did", "gamever", "hash", "os", "osver", "seq", "sig"};
    wellFormed = wellFormed && form.size() == 8;
    for (std::size_t i = 0; wellFormed && i < 8; ++i) {
        wellFormed = form[i].first == kOrder[i];
        // Index 3 is the hash itself, which cannot be part of the text it covers.
        if (i != 3)
            signedText += form[i].second;
    }
    if (!wellFormed || MD5(signedText + salt_).hexdigest() != form[3].second) {
        std::lock_guard lock(mutex_);
        ++refused_;
        res.status = 403;
        return;
    }
    {
        std::lock_guard lock(mutex_);
        accepted_.push_back(form);
        bodies_.push_back(req.body);
    }
    // Called without the mutex, so the callback may itself use accepted() or refused(); the form
    // is already recorded by then.
    PeerReply reply = answer ? answer(form) : PeerReply{404, "", {}, false};
    if (reply.hold) {
        std::unique_lock lock(mutex_);
        stop_.wait(lock, [this] { return stopping_; });
    }
    res.status = reply.status;
    for (const auto& [name, value] : reply.headers)
        res.set_header(name, value);
    res.body = reply.body;
}

std::vector<Form> CheckinPeer::accepted() const {
    std::lock_guard lock(mutex_);
    return accepted_;
}

std::vector<std::string> CheckinPeer::rawBodies() const {
    std::lock_guard lock(mutex_);
    return bodies_;
}

int CheckinPeer::refused() const {
    std::lock_guard lock(mutex_);
    return refused_;
}

int CheckinPeer::echoes() const {
    std::lock_guard lock(mutex_);
    return echoes_;
}

std::string Field(const Form& form, const std::string& key) {
    for (const auto& [k, v] : form)
        if (k == key)
            return v;
    return {};
}

} // namespace testing_online
