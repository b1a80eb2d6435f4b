/*
 * Keeps check-in days and login streaks per device in an SQLite database. open() has to succeed
 * first; until then record() returns nothing and dayCount() returns 0. record() turns the date
 * into a day number, works out the streak from the device's last day, and writes the streak and
 * the day in one transaction. A mutex guards the connection in open(), record() and dayCount(), so
 * a transaction is not mixed with another thread's statements.
 */
#include "online/CheckinDayStore.h"

#include <sqlite3.h>

#include <chrono>
#include <string>

namespace {

// Days since the epoch of a "YYYY-MM-DD" date; nothing when it is not a real date.
std::optional<long> DayNumber(const std::string& day) {
    if (day.size() != 10 || day[4] != '-' || day[7] != '-')
        return std::nullopt;
    // Digits only, so std::stoi below can neither throw nor accept a sign or a space.
    for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (day[i] < '0' || day[i] > '9')
            return std::nullopt;
    const int y = std::stoi(day.substr(0, 4)), m = std::stoi(day.substr(5, 2)), d = std::stoi(day.substr(8, 2));
    const std::chrono::year_month_day ymd{std::chrono::year{y}, std::chrono::month{unsigned(m)},
                                          std::chrono::day{unsigned(d)}};
    // Refuses days the calendar lacks, such as 2023-02-29.
    if (!ymd.ok())
        return std::nullopt;
    return std::chrono::sys_days(ymd).time_since_epoch().count();
}

// Finalizes its statement when it goes out of scope. If preparing fails, stmt stays null and
// sqlite3_step() reports an error, so callers need to check only the step. Parameters count from
// 1, columns from 0.
struct Statement {
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr); }
    ~Statement() { sqlite3_finalize(stmt); }
    void bind(int i, const std::string& s) { sqlite3_bind_text(stmt, i, s.data(), int(s.size()), SQLITE_TRANSIENT); }
    void bind(int i, long long v) { sqlite3_bind_int64(stmt, i, v); }
    sqlite3_stmt* stmt = nullptr;
};

} // namespace

CheckinDayStore::~CheckinDayStore() {
    sqlite3_close(db_);
}

bool CheckinDayStore::exec(const char* sql) {
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool CheckinDayStore::open(const std::string& path, std::string& error) {
    std::lock_guard lock(mutex_);
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        // SQLite can hand back a connection even when opening fails. Its message must be read
        // before the close, and the pointer cleared so that db_ stays null.
        error = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        return false;
    }
    // Waits up to 5 seconds for another connection's lock before giving up.
    sqlite3_busy_timeout(db_, 5000);
    // Write-ahead logging with full syncs: an answered check-in is on disk before its answer.
    if (!exec("PRAGMA journal_mode=WAL") || !exec("PRAGMA synchronous=FULL") ||
        !exec("CREATE TABLE IF NOT EXISTS checkin_days (did TEXT NOT NULL, day TEXT NOT NULL, "
              "PRIMARY KEY (did, day)) WITHOUT ROWID") ||
        !exec("CREATE TABLE IF NOT EXISTS devices (did TEXT PRIMARY KEY, last_day INTEGER NOT NULL, "
              "streak INTEGER NOT NULL)")) {
        error = sqlite3_errmsg(db_);
        sqlite3_close(db_);
        db_ = nullptr;
        return false;
    }
    return true;
}

std::optional<int> CheckinDayStore::record(const std::string& did, const std::string& day) {
    const std::optional<long> today = DayNumber(day);
    if (!today)
        return std::nullopt;
    std::lock_guard lock(mutex_);
    // Takes the write lock before the read, so no other connection can change the streak between
    // reading and writing it.
    if (!db_ || !exec("BEGIN IMMEDIATE"))
        return std::nullopt;
    // Holds for a new device and after a gap.
    long long streak = 1;
    bool ok = true;
    {
        // The inner block finalizes the read before the writes and the commit.
        Statement read(db_, "SELECT last_day, streak FROM devices WHERE did = ?");
        read.bind(1, did);
        const int rc = sqlite3_step(read.stmt);
        if (rc == SQLITE_ROW) {
            // With last day 19000 and streak 4, day 19000 again keeps 4, day 19001 gives 5, and
            // day 19003 starts again at 1.
            const long long last = sqlite3_column_int64(read.stmt, 0);
            const long long was = sqlite3_column_int64(read.stmt, 1);
            if (last == *today)
                streak = was;
            else if (last + 1 == *today)
                streak = was + 1;
        } else if (rc != SQLITE_DONE) {
            ok = false;
        }
    }
    if (ok) {
        Statement put(db_, "INSERT INTO devices (did, last_day, streak) VALUES (?, ?, ?) "
                           "ON CONFLICT (did) DO UPDATE SET last_day = excluded.last_day, streak = excluded.streak");
        put.bind(1, did);
        put.bind(2, static_cast<long long>(*today));
        put.bind(3, streak);
        ok = sqlite3_step(put.stmt) == SQLITE_DONE;
    }
    if (ok) {
        // A second check-in on the same day is ignored by the primary key, so dayCount() counts
        // different days.
        Statement add(db_, "INSERT OR IGNORE INTO checkin_days (did, day) VALUES (?, ?)");
        add.bind(1, did);
        add.bind(2, day);
        ok = sqlite3_step(add.stmt) == SQLITE_DONE;
    }
    if (!ok || !exec("COMMIT")) {
        // Needed after a failed COMMIT as well: a transaction left open would make the next BEGIN
        // fail.
        exec("ROLLBACK");
        return std::nullopt;
    }
    // Capped at 2^30 so that the stored 64-bit count fits an int.
    return static_cast<int>(std::min<long long>(streak, 1 << 30));
}

int CheckinDayStore::dayCount(const std::string& did) {
    std::lock_guard lock(mutex_);
    if (!db_)
        return 0;
    Statement count(db_, "SELECT COUNT(*) FROM checkin_days WHERE did = ?");
    count.bind(1, did);
    return sqlite3_step(count.stmt) == SQLITE_ROW ? sqlite3_column_int(count.stmt, 0) : 0;
}
