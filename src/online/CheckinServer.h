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
    std::string dbPath; // an SQLite file, or a "postgresql://" URI
    UtcDateSource today = UtcDateToday;
    std::size_t threads = 8;          // workers that check forms and sign answers
    double readTimeoutSeconds = 5.0;  // for a request's head, and again for its body
    double writeTimeoutSeconds = 5.0; // for an answer to leave
    std::size_t maxConnections = 1024;
};

// The server's fixed limits (docs/formats.md).
constexpr std::size_t kCheckinMaxBodyBytes = 16 * 1024; // chunked or not, counted as it arrives
constexpr std::size_t kCheckinMaxHeadBytes = 8 * 1024;  // request line and headers
constexpr std::size_t kCheckinMaxHeaders = 64;
constexpr int kCheckinListenBacklog = 1024;
constexpr int kCheckinMaxRequestsPerConnection = 100;
constexpr std::size_t kCheckinMaxQueuedRequests = 4096; // read and not yet answered; more get 503

// A check-in server for local play and tests. POST /checkin takes the game's signed form, records
// the day for the device and answers a signed envelope whose content echoes the seq and carries
// the streak day, the day's awards, the date and the device; a form that is not exactly the
// game's, or whose hash does not match, gets 403. GET /echo answers 200.
//
// One thread reads and writes every connection without blocking, so a slow client costs a socket
// and its few bytes, never a thread: each request's head and body must arrive within the read
// time-out, and a connection past the limit makes room by closing the one idle or reading the
// longest. Only whole requests go to the pool of workers.
class CheckinServer {
  public:
    explicit CheckinServer(CheckinServerOptions options);
    ~CheckinServer(); // stops
    CheckinServer(const CheckinServer&) = delete;
    CheckinServer& operator=(const CheckinServer&) = delete;

    // Checks the keys, opens the store, binds (a port in use is an error, never shared) and serves
    // on threads of its own. False with the reason if any step fails.
    bool start(std::string& error);
    // Stops taking connections, drops the ones whose request is not read yet, answers the ones
    // read (for at most 700 ms) and returns.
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
