/*
 * Keeps each device's check-in days and streak, with a single writer thread doing the commits.
 * record() queues an entry under the mutex and wakes writerLoop, which takes a batch, passes it to
 * the subclass's commit and then calls each entry's callback with its streak, or with nothing if
 * commit left it unset. The SQLite store here runs two prepared statements per entry inside one
 * transaction. It must be fully open before its writer starts, and the writer must have stopped
 * before the statements and the connection go.
 */
#include "online/CheckinDayStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <string>

#include "online/PgDayStore.h"

namespace {

// A batch larger than this waits for the next transaction; it keeps one commit's time bounded.
constexpr std::size_t kMaxBatch = 1024;

// Owns one prepared statement, so it has to be destroyed before the connection is closed. When
// preparing fails, ok is false and stmt stays null, which sqlite3_finalize accepts.
struct Statement {
    Statement(sqlite3* db, const char* sql) { ok = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK; }
    ~Statement() { sqlite3_finalize(stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    // Parameter numbers start at 1. SQLITE_TRANSIENT makes SQLite copy the text, so the string
    // need not outlive the call.
    void bind(int i, const std::string& s) { sqlite3_bind_text(stmt, i, s.data(), int(s.size()), SQLITE_TRANSIENT); }
    void bind(int i, long long v) { sqlite3_bind_int64(stmt, i, v); }
    // SQLite refuses new bindings on a statement that has been stepped and not reset, so this
    // comes before each reuse.
    void reset() {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
    sqlite3_stmt* stmt = nullptr;
    bool ok = false;
};

// A day already stored is skipped without an error, so a repeated check-in still steps to
// SQLITE_DONE in run().
constexpr const char* kAddDay = "INSERT INTO checkin_days (did, day) VALUES (?1, ?2) ON CONFLICT DO NOTHING";
// The streak follows from the stored row inside the one statement: the same day keeps it, the
// next day adds one, a gap starts again at 1, and a day older than the last one changes nothing.
constexpr const char* kCountDay =
    "INSERT INTO devices (did, last_day, streak) VALUES (?1, ?2, 1) ON CONFLICT (did) DO UPDATE SET "
    "streak = CASE WHEN devices.last_day >= excluded.last_day THEN devices.streak "
    "WHEN devices.last_day + 1 = excluded.last_day THEN devices.streak + 1 ELSE 1 END, "
    "last_day = MAX(devices.last_day, excluded.last_day) RETURNING streak";

class SqliteDayStore final : public CheckinDayStore {
  public:
    // The order matters: close() joins the writer while commit() and the statements still exist,
    // and the statements are finalized next because sqlite3_close refuses a connection that still
    // has some.
    ~SqliteDayStore() override {
        close();
        add_.reset();
        count_.reset();
        sqlite3_close(db_);
    }

    bool open(const std::string& path, std::string& error) {
        // The full mutex mode lets dayCount() use this connection from a caller's thread while the
        // writer is using it.
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                            nullptr) != SQLITE_OK)
            return failed(error);
        // A lock held by another connection is waited for up to 5 seconds before a statement fails
        // as busy.
        sqlite3_busy_timeout(db_, 5000);
        // Write-ahead logging with full syncs: an answered check-in is on disk before its answer.
        if (!exec("PRAGMA journal_mode=WAL") || !exec("PRAGMA synchronous=FULL"))
            return failed(error);
        // The file is the store's alone: one holding anything else is not ours to write into.
        std::set<std::string> tables;
        {
            // Tables whose names start with "sqlite_" belong to SQLite itself and must not count
            // as foreign ones.
            Statement list(db_, "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite_%'");
            if (!list.ok)
                return failed(error);
            while (sqlite3_step(list.stmt) == SQLITE_ROW)
                tables.insert(reinterpret_cast<const char*>(sqlite3_column_text(list.stmt, 0)));
        }
        for (const std::string& t : tables)
            if (t != "checkin_days" && t != "devices") {
                error = "not a check-in store (it holds a table \"" + t + "\")";
                return false;
            }
        // Only tables that exist are checked; a missing one is created below.
        if ((tables.count("checkin_days") && !hasColumns("checkin_days", {"day", "did"})) ||
            (tables.count("devices") && !hasColumns("devices", {"did", "last_day", "streak"}))) {
            error = "not a check-in store (its tables have other columns)";
            return false;
        }
        if (!exec("CREATE TABLE IF NOT EXISTS checkin_days (did TEXT NOT NULL, day TEXT NOT NULL, "
                  "PRIMARY KEY (did, day)) WITHOUT ROWID") ||
            !exec("CREATE TABLE IF NOT EXISTS devices (did TEXT PRIMARY KEY, last_day INTEGER NOT NULL, "
                  "streak INTEGER NOT NULL)"))
            return failed(error);
        // Preparing compiles against the schema, so both tables have to exist by now.
        add_ = std::make_unique<Statement>(db_, kAddDay);
        count_ = std::make_unique<Statement>(db_, kCountDay);
        if (!add_->ok || !count_->ok) {
            error = std::string("not a check-in store (") + sqlite3_errmsg(db_) + ")";
            return false;
        }
        // The statements a check-in runs, tried once and undone, so a store that cannot take them
        // fails here and not at the first player.
        Pending probe{"\x01probe", "1970-01-01", 0, std::nullopt, {}};
        std::vector<Pending*> batch{&probe};
        if (!exec("BEGIN IMMEDIATE") || !run(batch) || !exec("ROLLBACK")) {
            // The message is copied before the second ROLLBACK, which would replace it with its
            // own result.
            const std::string why = sqlite3_errmsg(db_);
            exec("ROLLBACK");
            error = "cannot record a check-in in it: " + why;
            return false;
        }
        // Started last, because from here on the writer uses the statements, and record() turns
        // entries away until the thread exists.
        startWriter();
        return true;
    }

    int dayCount(const std::string& did) override {
        Statement count(db_, "SELECT COUNT(*) FROM checkin_days WHERE did = ?");
        count.bind(1, did);
        return count.ok && sqlite3_step(count.stmt) == SQLITE_ROW ? sqlite3_column_int(count.stmt, 0) : 0;
    }

  protected:
    // If the transaction cannot begin, the streaks are still unset from when the entries were
    // queued, so each caller gets nothing.
    void commit(std::vector<Pending*>& batch) override {
        if (!exec("BEGIN IMMEDIATE"))
            return;
        // run() fills in streaks before the COMMIT, so a failure has to clear them again, or
        // callers would be told of days that were rolled back.
        if (!run(batch) || !exec("COMMIT")) {
            exec("ROLLBACK");
            for (Pending* p : batch)
                p->streak.reset();
        }
    }

  private:
    // The handle is null only when SQLite could not allocate it, and then there is no connection
    // to ask for a message.
    bool failed(std::string& error) {
        error = db_ ? sqlite3_errmsg(db_) : "out of memory";
        return false;
    }

    bool exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

    // Compares names as sets, so column order does not matter but an extra or missing column does.
    // A failed query leaves the set empty and so does not match.
    bool hasColumns(const char* table, const std::set<std::string>& expected) {
        Statement info(db_, (std::string("SELECT name FROM pragma_table_info('") + table + "')").c_str());
        std::set<std::string> got;
        while (info.ok && sqlite3_step(info.stmt) == SQLITE_ROW)
            got.insert(reinterpret_cast<const char*>(sqlite3_column_text(info.stmt, 0)));
        return got == expected;
    }

    // Leaves the transaction to its caller, as commit() keeps the work and the probe in open()
    // undoes it.
    bool run(std::vector<Pending*>& batch) {
        for (Pending* p : batch) {
            add_->reset();
            add_->bind(1, p->did);
            add_->bind(2, p->day);
            if (sqlite3_step(add_->stmt) != SQLITE_DONE)
                return false;
            // Day numbers 100, 101, 101 and 105 give streaks 1, 2, 2 and 1. A late 103 after that
            // leaves both the streak and last_day 105 as they are.
            count_->reset();
            count_->bind(1, p->did);
            count_->bind(2, static_cast<long long>(p->dayNumber));
            if (sqlite3_step(count_->stmt) != SQLITE_ROW)
                return false;
            // Read before the next step, which moves past the returned row and ends its column
            // values.
            const long long streak = sqlite3_column_int64(count_->stmt, 0);
            p->streak = static_cast<int>(std::clamp<long long>(streak, 1, 1 << 30));
            // Stepping on to SQLITE_DONE finishes the statement, so it is not still in progress at
            // COMMIT.
            if (sqlite3_step(count_->stmt) != SQLITE_DONE)
                return false;
        }
        add_->reset();
        count_->reset();
        return true;
    }

    sqlite3* db_ = nullptr;
    std::unique_ptr<Statement> add_, count_;
};

} // namespace

// The shape is checked first, so std::stoi sees nothing but digits and cannot throw.
std::optional<long> CheckinDayNumber(const std::string& day) {
    if (day.size() != 10 || day[4] != '-' || day[7] != '-')
        return std::nullopt;
    for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (day[i] < '0' || day[i] > '9')
            return std::nullopt;
    const int y = std::stoi(day.substr(0, 4)), m = std::stoi(day.substr(5, 2)), d = std::stoi(day.substr(8, 2));
    const std::chrono::year_month_day ymd{std::chrono::year{y}, std::chrono::month{unsigned(m)},
                                          std::chrono::day{unsigned(d)}};
    // Catches dates with the right shape that no calendar has, such as 30 February or month 13.
    if (!ymd.ok())
        return std::nullopt;
    // 1970-01-01 gives 0 and 1970-02-01 gives 31, so consecutive days differ by exactly 1 across
    // month ends, which the streak relies on.
    return std::chrono::sys_days(ymd).time_since_epoch().count();
}

std::unique_ptr<CheckinDayStore> CheckinDayStore::open(const std::string& where, std::string& error) {
    if (where.empty()) {
        error = "no database given";
        return nullptr;
    }
    if (where.starts_with("postgresql://") || where.starts_with("postgres://"))
        return OpenPgDayStore(where, error);
    auto store = std::make_unique<SqliteDayStore>();
    if (!store->open(where, error))
        return nullptr;
    return store;
}

CheckinDayStore::CheckinDayStore() = default;

// The subclass part is already gone here, so a writer still running would have no commit() to
// call; each subclass must call close() in its own destructor.
CheckinDayStore::~CheckinDayStore() {
    // The subclass closes before its connection goes; this only catches a store that never opened.
    close();
}

void CheckinDayStore::startWriter() {
    writer_ = std::thread([this] { writerLoop(); });
}

// A second call finds no joinable thread and does nothing more. It must not be called from a
// callback on the writer thread, which would then join itself.
void CheckinDayStore::close() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex so the writer cannot miss it between testing its condition and going
        // to sleep.
        closing_ = true;
    }
    wake_.notify_all();
    if (writer_.joinable())
        writer_.join();
}

// An accepted entry is answered on the writer thread, but a refused one is answered at once on the
// caller's thread.
void CheckinDayStore::record(const std::string& did, const std::string& day, Done done) {
    const std::optional<long> number = CheckinDayNumber(day);
    if (number) {
        std::unique_lock lock(mutex_);
        // Tested under the same lock as the push, so whatever gets queued is seen by the writer
        // before it exits.
        if (!closing_ && writer_.joinable()) {
            queue_.push_back(std::make_unique<Pending>(Pending{did, day, *number, std::nullopt, std::move(done)}));
            lock.unlock();
            wake_.notify_one();
            return;
        }
    }
    done(std::nullopt);
}

// Must not be called from a callback on the writer thread, which would wait for an answer only it
// can give.
std::optional<int> CheckinDayStore::record(const std::string& did, const std::string& day) {
    std::mutex m;
    std::condition_variable cv;
    bool finished = false;
    std::optional<int> result;
    record(did, day, [&](std::optional<int> streak) {
        // The lock is held through the notify, so the waiting caller cannot return and destroy the
        // condition variable on its stack while it is in use.
        std::lock_guard lock(m);
        result = streak;
        finished = true;
        cv.notify_one();
    });
    std::unique_lock lock(m);
    cv.wait(lock, [&] { return finished; });
    return result;
}

void CheckinDayStore::writerLoop() {
    for (;;) {
        std::vector<std::unique_ptr<Pending>> taken;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return closing_ || !queue_.empty(); });
            // Closing does not drop work: the loop ends only on an empty queue. With 2500 entries
            // waiting, it commits 1024, 1024 and 452 before leaving.
            if (queue_.empty())
                return; // closing, and everything asked is answered
            while (!queue_.empty() && taken.size() < kMaxBatch) {
                taken.push_back(std::move(queue_.front()));
                queue_.pop_front();
            }
        }
        std::vector<Pending*> batch;
        for (auto& p : taken)
            batch.push_back(p.get());
        // Runs without the mutex, so record() can go on queuing during the flush, and those
        // entries form the next batch.
        commit(batch);
        for (auto& p : taken)
            p->done(p->streak);
    }
}
