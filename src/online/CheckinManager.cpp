/*
 * Sends the daily check-in and passes its result to one pair of callbacks. checkin() posts a
 * signed form, and onResponse has judgeCheckinAnswer test the answer before keeping its content
 * and day. A success that comes before callbacks are registered is held, and
 * registerCheckinCallbacks then delivers it at once. It lasts until the date changes, when
 * rollOverDay clears it and a new request may go out.
 */
#include "online/CheckinManager.h"

#include <map>

#include "base/Log.h"
#include "online/RequestUtil.h"
#include "online/ZlibUtil.h"

namespace {

// Trailing slashes are dropped so that "base//" and "/checkin" join as "base/checkin".
std::string Join(std::string base, const char* path) {
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    return base + path;
}

} // namespace

// The verifier reads the key from settings_, since the parameter has been moved from; settings_
// must therefore be declared before verifier_. An empty date source falls back to UtcDateToday.
CheckinManager::CheckinManager(EzHttp& http, CheckinSettings settings, CheckinDevice device, UtcDateSource today)
    : http_(http), settings_(std::move(settings)), device_(std::move(device)),
      today_(today ? std::move(today) : UtcDateSource(UtcDateToday)), verifier_(settings_.publicKeyPem) {}

CheckinManager::~CheckinManager() = default;

// Clears only a finished success; a request in flight is left alone. doneOn_ is the day the
// request left, so an answer that arrives after midnight is cleared at the next call.
void CheckinManager::rollOverDay() {
    if (done_ && doneOn_ != today_()) {
        done_ = false;
        delivered_ = false;
        content_.clear();
        doneOn_.clear();
        status_ = 0;
    }
}

void CheckinManager::checkin() {
    rollOverDay();
    // A failure leaves done_ false, so calling again sends a new request.
    if (done_ || inFlight_)
        return;
    inFlight_ = true;

    const std::string seq = RequestUtil::generateSequenceNumber();
    std::map<std::string, std::string> fields = {
        {"did", device_.did},         {"os", device_.os}, {"osver", device_.osver}, {"gamever", device_.gamever},
        {"channel", device_.channel}, {"seq", seq},       {"sig", device_.sig},
    };
    EzHttpRequest request(engine::HttpMethod::Post);
    request.setUrl(Join(settings_.baseUrl, "/checkin"));
    request.setHeaderValue("content-type", "application/x-www-form-urlencoded");
    request.setBody(RequestUtil::generateReqString(fields, settings_.salt));
    request.setTag(seq);
    request.setTimeout(settings_.timeoutSeconds);
    // An answer is a few hundred bytes; the decoder has its own bound for what it inflates to.
    request.setMaxBodyBytes(ZlibUtil::kMaxDecodedBytes);
    // The weak pointer keeps a late answer from reaching a manager that is gone. The date is taken
    // now, at sending, not when the answer arrives.
    request.setEzRespCallback(
        [this, alive = std::weak_ptr<int>(alive_), seq, sentOn = today_()](const EzHttpResponse& r) {
            if (alive.lock())
                onResponse(r, seq, sentOn);
        });
    http_.send(request);
    KbLog("====登录请求已发送====");
}

// The signature is verified before the text is parsed. content and day are written only on
// checkin_ok, so a refusal leaves the caller's values as they were.
int judgeCheckinAnswer(const EzHttpResponse& response, const ServerRespVerifier& verifier,
                       const CheckinRequestFacts& facts, std::string& content, std::string& day) {
    if (response.status != 200)
        return response.status;
    std::string text;
    if (!verifier.verify(EzHttp::getBody(response), text)) {
        KbLog("=========签名认证错误=========");
        return checkin_bad_signature;
    }
    CheckinContent c;
    const int read = readCheckinContent(text, c);
    if (read == checkin_bad_content) {
        KbLog("=========json解析失败=========");
        return read;
    }
    if (read == checkin_bad_seq || c.seq != facts.seq) {
        KbLog("=========seq不匹配=========");
        return checkin_bad_seq;
    }
    // The check-in's day is decided once, by the day the request left on: a signed day must be that
    // one (an answer recorded on another day is refused), and the awards are granted for it even
    // when the answer comes back after midnight.
    if ((c.date && *c.date != facts.sentOn) || (c.did && *c.did != facts.did)) {
        KbLog("check-in answer is for another day or device");
        return checkin_stale;
    }
    content = std::move(text);
    day = facts.sentOn;
    return checkin_ok;
}

void CheckinManager::onResponse(const EzHttpResponse& response, const std::string& seq, const std::string& sentOn) {
    // Cleared before the callbacks run, so a failure callback can call checkin() again.
    inFlight_ = false;
    status_ = judgeCheckinAnswer(response, verifier_, CheckinRequestFacts{seq, device_.did, sentOn, today_()}, content_,
                                 doneOn_);
    if (status_ == checkin_ok)
        done_ = true;
    if (success_ && failure_) {
        if (done_) {
            delivered_ = true;
            // Copied and unregistered before the call, so callbacks registered from inside it are
            // not wiped afterwards.
            SuccessCallback success = success_;
            unregisterCheckinCallbacks();
            success(content_);
            return;
        }
        FailureCallback failure = failure_;
        unregisterCheckinCallbacks();
        failure(status_);
        return;
    }
    unregisterCheckinCallbacks();
}

void CheckinManager::registerCheckinCallbacks(SuccessCallback success, FailureCallback failure) {
    rollOverDay();
    if (done_) {
        // An empty success callback returns before delivered_ is set, so the result stays
        // available for a later registration.
        if (delivered_ || !success)
            return;
        delivered_ = true;
        unregisterCheckinCallbacks();
        success(content_);
        return;
    }
    success_ = std::move(success);
    failure_ = std::move(failure);
}

void CheckinManager::unregisterCheckinCallbacks() {
    success_ = nullptr;
    failure_ = nullptr;
}
