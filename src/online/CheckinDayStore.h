#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// Each device's check-in days, kept so a restart loses none: an SQLite file (the default) or a
// PostgreSQL database ("postgresql://..." or "postgres://..."), which several server processes on
// several machines may share. Both keep the same two tables: checkin_days (did, day), unique per
// device and day, and devices (did, last_day, streak).
//
// A check-in is one statement against the device's row (an insert or an update decided by the
// unique key, never a read then a write), so two servers recording one device at once count the
// day once. Check-ins arriving together are committed together: one transaction, one flush to disk,
// answered only once it is on disk.
class CheckinDayStore {
  public:
    // Opens `where` (a file path or a PostgreSQL URI), makes the tables if there are none and
    // refuses a database whose tables are not these (or, for a file, that holds other tables).
    static std::unique_ptr<CheckinDayStore> open(const std::string& where, std::string& error);

    virtual ~CheckinDayStore();
    CheckinDayStore(const CheckinDayStore&) = delete;
    CheckinDayStore& operator=(const CheckinDayStore&) = delete;

    // Records that the device checked in on `day` ("YYYY-MM-DD") and calls `done` (on the store's
    // own thread) with how many days in a row, ending with that day, it has checked in; the same
    // day twice counts once. Nothing on a store error or a malformed day.
    using Done = std::function<void(std::optional<int> streak)>;
    void record(const std::string& did, const std::string& day, Done done);
    // The same, waiting for the answer.
    std::optional<int> record(const std::string& did, const std::string& day);

    // The days recorded for a device (0 on an error).
    virtual int dayCount(const std::string& did) = 0;

    // Finishes what was asked and stops the store's thread; later records fail at once.
    void close();

  protected:
    struct Pending {
        std::string did;
        std::string day;
        long dayNumber = 0;
        std::optional<int> streak;
        Done done;
    };

    CheckinDayStore();
    // Starts the thread that commits; the subclass calls it once it is open.
    void startWriter();
    // Records the whole batch in one transaction, setting each one's streak; on a failure none is set.
    virtual void commit(std::vector<Pending*>& batch) = 0;

  private:
    void writerLoop();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::unique_ptr<Pending>> queue_;
    bool closing_ = false;
    std::thread writer_;
};

// Days since 1970-01-01 of a "YYYY-MM-DD" date; nothing when it is not a real date.
std::optional<long> CheckinDayNumber(const std::string& day);
