#pragma once

#include <functional>
#include <memory>
#include <string>

#include "online/CheckinContent.h"
#include "online/EzHttp.h"
#include "online/ServerRespVerifier.h"
#include "online/UtcDate.h"

// Where the check-in goes and the keys it shares with the server. All three are settings.
struct CheckinSettings {
    std::string baseUrl;      // "http://host:3000" or "https://…"; "/checkin" is appended
    std::string salt;         // signs the request form
    std::string publicKeyPem; // verifies the server's answers
    double timeoutSeconds = 15.0;
};

// The facts the form carries about this device and build.
struct CheckinDevice {
    std::string did;     // the stored device id
    std::string os;      // "100" phone or desktop, "101" tablet
    std::string osver;   // system version
    std::string gamever; // running app version
    std::string channel;
    std::string sig; // build signature
};

// What an answer must match: the request's seq and device, and the UTC day it left on (`today`, the
// day it came back on, is for the log only).
struct CheckinRequestFacts {
    std::string seq;
    std::string did;
    std::string sentOn;
    std::string today;
};

// Judges one answer: checkin_ok with the content text and the UTC day it is for (the request's), or the refusal
// (see CheckinOutcome; a status other than 200 is passed through). `content` and `day` change only
// on checkin_ok.
int judgeCheckinAnswer(const EzHttpResponse& response, const ServerRespVerifier& verifier,
                       const CheckinRequestFacts& facts, std::string& content, std::string& day);

// Runs the daily check-in: one signed form post, a verified answer handed to the registered
// callbacks once. Game thread only.
class CheckinManager {
  public:
    using SuccessCallback = std::function<void(const std::string& content)>;
    using FailureCallback = std::function<void(int status)>;

    CheckinManager(EzHttp& http, CheckinSettings settings, CheckinDevice device, UtcDateSource today = UtcDateToday);
    ~CheckinManager();
    CheckinManager(const CheckinManager&) = delete;
    CheckinManager& operator=(const CheckinManager&) = delete;

    // Sends a request unless one is out or today's answer is already in. An answer from an earlier
    // UTC day no longer counts, so a game left running past midnight checks in again.
    void checkin();

    // With today's answer in and not yet handed out, hands it to `success` now and keeps neither
    // callback; with it handed out, does nothing. Otherwise keeps both for the coming answer.
    void registerCheckinCallbacks(SuccessCallback success, FailureCallback failure);
    void unregisterCheckinCallbacks();

    bool done() const { return done_; }
    bool inFlight() const { return inFlight_; }
    bool delivered() const { return delivered_; }
    int status() const { return status_; }
    const std::string& content() const { return content_; }
    // The UTC day the answer in content() is for: the day its request left on. The awards are
    // granted for this day (applyCheckinAwards), not for the day the answer happened to arrive.
    const std::string& answerDay() const { return doneOn_; }
    const CheckinDevice& device() const { return device_; }

  private:
    void onResponse(const EzHttpResponse& response, const std::string& seq, const std::string& sentOn);
    void rollOverDay();

    EzHttp& http_;
    CheckinSettings settings_;
    CheckinDevice device_;
    UtcDateSource today_;
    ServerRespVerifier verifier_;

    SuccessCallback success_;
    FailureCallback failure_;
    bool done_ = false;
    bool inFlight_ = false;
    bool delivered_ = false;
    std::string content_;
    std::string doneOn_; // the UTC day the answer in content_ is for
    int status_ = 0;
    // Answers that come after the manager is gone find this expired and are dropped.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
