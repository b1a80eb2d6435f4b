#pragma once

#include <mutex>
#include <optional>
#include <string>

struct sqlite3;

// Each device's check-in days, kept in an SQLite file so a restart loses none. Safe to use from
// several threads; several processes may share the file.
class CheckinDayStore {
  public:
    CheckinDayStore() = default;
    ~CheckinDayStore();
    CheckinDayStore(const CheckinDayStore&) = delete;
    CheckinDayStore& operator=(const CheckinDayStore&) = delete;

    // Opens or creates the file; false with the reason when it cannot.
    bool open(const std::string& path, std::string& error);

    // Records that the device checked in on `day` ("YYYY-MM-DD") and returns how many days in a
    // row, ending with `day`, it has checked in; the same day twice counts once. Nothing on a
    // store error or a malformed day.
    std::optional<int> record(const std::string& did, const std::string& day);

    // The days recorded for a device.
    int dayCount(const std::string& did);

  private:
    bool exec(const char* sql);

    std::mutex mutex_;
    sqlite3* db_ = nullptr;
};
