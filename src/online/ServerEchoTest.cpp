/*
 * Sends a GET to the /echo address and keeps the callback in pending_, which blocks a second probe
 * until the answer arrives.
 */
#include "online/ServerEchoTest.h"

#include "base/Log.h"

ServerEchoTest::ServerEchoTest(EzHttp& http, std::string baseUrl, double timeoutSeconds)
    : http_(http), baseUrl_(std::move(baseUrl)), timeout_(timeoutSeconds) {
    while (!baseUrl_.empty() && baseUrl_.back() == '/')
        baseUrl_.pop_back();
}

void ServerEchoTest::test(std::function<void(bool)> callback) {
    if (pending_ || !callback)
        return;
    pending_ = std::move(callback);
    EzHttpRequest request(engine::HttpMethod::Get);
    request.setUrl(baseUrl_ + "/echo");
    request.setTimeout(timeout_);
    request.setMaxBodyBytes(64 * 1024);
    // The weak_ptr lets a late answer see that this object is gone before it touches a member.
    request.setEzRespCallback([this, alive = std::weak_ptr<int>(alive_)](const EzHttpResponse& r) {
        if (!alive.lock())
            return;
        // Emptied before the call, so that done may start the next probe itself.
        std::function<void(bool)> done = std::move(pending_);
        pending_ = nullptr;
        done(r.status == 200);
    });
    http_.send(request);
    KbLog("====echo test请求已发送====");
}
