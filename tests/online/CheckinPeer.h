#pragma once

#include <httplib.h>

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "OnlineSupport.h"

namespace testing_online {

using Form = std::vector<std::pair<std::string, std::string>>;

// What the peer answers to one check-in.
struct PeerReply {
    int status = 200;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    bool hold = false; // keep the answer back until the peer goes (a server that never answers)
};

// A check-in server for tests on 127.0.0.1 and an ephemeral port. It checks each form the way a
// strict server would (the eight fields in order, the hash under its salt; 403 otherwise), keeps
// every form it accepted, and answers whatever the test's `answer` makes of it.
class CheckinPeer {
  public:
    explicit CheckinPeer(std::string salt);
    ~CheckinPeer();

    std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

    std::function<PeerReply(const Form&)> answer;

    std::vector<Form> accepted() const;
    std::vector<std::string> rawBodies() const;
    int refused() const;
    int echoes() const;

  private:
    void Handle(const httplib::Request& req, httplib::Response& res);

    std::string salt_;
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<Form> accepted_;
    std::vector<std::string> bodies_;
    int refused_ = 0;
    int echoes_ = 0;
    bool stopping_ = false;
    std::condition_variable stop_;
};

std::string Field(const Form& form, const std::string& key);

} // namespace testing_online
