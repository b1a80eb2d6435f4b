#pragma once

#include <atomic>
#include <cstdint>
#include <string>

// Wall-clock time for the daily rules (check-in greeting, cup resets) and file names. Injectable,
// so a test can put the game on any day.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual int64_t nowSeconds() const = 0; // seconds since the epoch
};

class SystemClock final : public Clock {
  public:
    int64_t nowSeconds() const override;
};

// A clock that stands still until told otherwise. Safe to read from any thread.
class ManualClock final : public Clock {
  public:
    explicit ManualClock(int64_t seconds = 0) : seconds_(seconds) {}
    int64_t nowSeconds() const override { return seconds_.load(); }
    void set(int64_t seconds) { seconds_.store(seconds); }
    void advance(int64_t seconds) { seconds_.fetch_add(seconds); }

  private:
    std::atomic<int64_t> seconds_;
};

// "%Y-%m-%d" of the UTC day holding `seconds`.
std::string UtcDateString(int64_t seconds);
// "%Y-%m-%dT%H:%M:%SZ", for log lines.
std::string UtcIsoTime(int64_t seconds);
