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

// A clock that stands still until told otherwise, to the millisecond (a test can stand it a tenth
// of a second before midnight). Safe to read from any thread.
class ManualClock final : public Clock {
  public:
    explicit ManualClock(int64_t seconds = 0) : ms_(seconds * 1000) {}
    int64_t nowSeconds() const override {
        const int64_t ms = ms_.load();
        return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
    }
    void set(int64_t seconds) { ms_.store(seconds * 1000); }
    void advance(int64_t seconds) { ms_.fetch_add(seconds * 1000); }
    void setMilliseconds(int64_t ms) { ms_.store(ms); }
    void advanceMilliseconds(int64_t ms) { ms_.fetch_add(ms); }

  private:
    std::atomic<int64_t> ms_;
};

// "%Y-%m-%d" of the UTC day holding `seconds`.
std::string UtcDateString(int64_t seconds);
// "%Y-%m-%dT%H:%M:%SZ", for log lines.
std::string UtcIsoTime(int64_t seconds);
