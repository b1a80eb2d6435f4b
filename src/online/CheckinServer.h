#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "online/UtcDate.h"

// What the reference check-in server needs: where to listen, the two keys it shares with the
// game (the form's salt, the answer's private key) and where it keeps the days.
struct CheckinServerOptions {
    std::string host = "127.0.0.1";
    int port = 3000; // 0: any free port
    std::string salt;
    std::string privateKeyPem;
    std::string dbPath;
    UtcDateSource today = UtcDateToday;
    std::size_t threads = 32;
};

// A check-in server for local play and tests. POST /checkin takes the game's signed form, records
// the day for the device and answers a signed envelope whose content echoes the seq and carries
// the streak day, the day's awards, the date and the device; a form that is not exactly the
// game's, or whose hash does not match, gets 403. GET /echo answers 200. Requests are served on a
// pool of threads.
class CheckinServer {
  public:
    explicit CheckinServer(CheckinServerOptions options);
    ~CheckinServer(); // stops
    CheckinServer(const CheckinServer&) = delete;
    CheckinServer& operator=(const CheckinServer&) = delete;

    // Opens the store, binds and serves on a thread of its own. False with the reason if any step
    // fails.
    bool start(std::string& error);
    void stop();
    int port() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The awards the reference server gives on each day of a streak (1..7): coins every day, and
// diamonds on the seventh.
struct ServerAward {
    const char* itemId;
    int itemCount;
    const char* prompt;
};
int ServerAwardsForDay(int checkinDays, const ServerAward** out);
