#pragma once

#include <functional>
#include <memory>
#include <string>

#include "online/EzHttp.h"

// Asks the check-in server whether it is reachable: GET /echo, true on a 200. One probe at a time.
class ServerEchoTest {
  public:
    ServerEchoTest(EzHttp& http, std::string baseUrl, double timeoutSeconds = 10.0);

    // Does nothing while a probe is out or when the callback is empty.
    void test(std::function<void(bool)> callback);
    bool pending() const { return static_cast<bool>(pending_); }

  private:
    EzHttp& http_;
    std::string baseUrl_;
    double timeout_;
    std::function<void(bool)> pending_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
