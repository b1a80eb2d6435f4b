#include "online/PgDayStore.h"

#include <libpq-fe.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <set>

namespace {

// One statement per check-in: the day's row goes in once by its unique key, and the device's
// streak follows from its stored row in the same statement (the rules of the SQLite store).
constexpr const char* kRecord =
    "WITH day AS (INSERT INTO checkin_days (did, day) VALUES ($1, $2) ON CONFLICT DO NOTHING) "
    "INSERT INTO devices AS d (did, last_day, streak) VALUES ($1, $3, 1) ON CONFLICT (did) DO UPDATE SET "
    "streak = CASE WHEN d.last_day >= excluded.last_day THEN d.streak "
    "WHEN d.last_day + 1 = excluded.last_day THEN d.streak + 1 ELSE 1 END, "
    "last_day = GREATEST(d.last_day, excluded.last_day) RETURNING streak";

// A pipeline this long still fits the sockets' buffers while neither side reads.
constexpr std::size_t kMaxPipeline = 256;

struct Result {
    explicit Result(PGresult* r) : r(r) {}
    ~Result() { PQclear(r); }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    ExecStatusType status() const { return PQresultStatus(r); }
    PGresult* r;
};

std::string OneLineError(PGconn* conn) {
    std::string s = PQerrorMessage(conn);
    for (char& c : s)
        if (c == '\n' || c == '\r')
            c = ' ';
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s.empty() ? "unknown error" : s;
}

class PgDayStore final : public CheckinDayStore {
  public:
    ~PgDayStore() override {
        close();
        PQfinish(conn_);
    }

    bool open(const std::string& uri, std::string& error) {
        conn_ = PQconnectdb(uri.c_str());
        if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
            error = conn_ ? OneLineError(conn_) : "out of memory";
            return false;
        }
        // The server says what it does in its answers; its notices are not for the player's log.
        PQsetNoticeProcessor(
            conn_, [](void*, const char*) {}, nullptr);
        // A database that stops answering must not hold the check-ins for ever.
        if (!exec("SET statement_timeout = '5s'")) {
            error = OneLineError(conn_);
            return false;
        }
        // Tables checked and made under a lock, so servers starting together do not race to make
        // them; a database with tables of these names but other columns is left untouched.
        if (!exec("BEGIN") || !exec("SELECT pg_advisory_xact_lock(7011861463)")) {
            error = OneLineError(conn_);
            return false;
        }
        auto columns = tableColumns();
        if (!columns) {
            error = OneLineError(conn_);
            exec("ROLLBACK");
            return false;
        }
        const std::set<std::string> dayColumns{"day", "did"}, deviceColumns{"did", "last_day", "streak"};
        if ((columns->count("checkin_days") && (*columns)["checkin_days"] != dayColumns) ||
            (columns->count("devices") && (*columns)["devices"] != deviceColumns)) {
            exec("ROLLBACK");
            error = "not a check-in store (its tables have other columns)";
            return false;
        }
        if (!exec("CREATE TABLE IF NOT EXISTS checkin_days (did text NOT NULL, day text NOT NULL, "
                  "PRIMARY KEY (did, day))") ||
            !exec("CREATE TABLE IF NOT EXISTS devices (did text PRIMARY KEY, last_day integer NOT NULL, "
                  "streak integer NOT NULL)") ||
            !exec("COMMIT")) {
            error = OneLineError(conn_);
            exec("ROLLBACK");
            return false;
        }
        if (!prepare()) {
            error = "not a check-in store (" + OneLineError(conn_) + ")";
            return false;
        }
        // The statement a check-in runs, tried once and undone.
        const char* values[3] = {"\x01probe", "1970-01-01", "0"};
        const bool began = exec("BEGIN");
        Result probe(PQexecPrepared(conn_, "kb_record", 3, values, nullptr, nullptr, 0));
        const bool ok = began && probe.status() == PGRES_TUPLES_OK;
        const std::string why = OneLineError(conn_);
        exec("ROLLBACK");
        if (!ok) {
            error = "cannot record a check-in in it: " + why;
            return false;
        }
        startWriter();
        return true;
    }

    int dayCount(const std::string& did) override {
        std::lock_guard lock(connMutex_);
        const char* values[1] = {did.c_str()};
        Result r(PQexecParams(conn_, "SELECT count(*) FROM checkin_days WHERE did = $1", 1, nullptr, values, nullptr,
                              nullptr, 0));
        return r.status() == PGRES_TUPLES_OK && PQntuples(r.r) == 1 ? std::atoi(PQgetvalue(r.r, 0, 0)) : 0;
    }

  protected:
    void commit(std::vector<Pending*>& batch) override {
        std::lock_guard lock(connMutex_);
        // Rows locked in one order by every server, so two transactions never wait on each other.
        std::vector<Pending*> sorted = batch;
        std::stable_sort(sorted.begin(), sorted.end(), [](Pending* a, Pending* b) { return a->did < b->did; });
        for (std::size_t start = 0; start < sorted.size(); start += kMaxPipeline) {
            std::vector<Pending*> part(sorted.begin() + static_cast<long>(start),
                                       sorted.begin() +
                                           static_cast<long>(std::min(sorted.size(), start + kMaxPipeline)));
            if (runPipeline(part))
                continue;
            // A dropped connection is made again once; the batch is tried again on it.
            if (PQstatus(conn_) == CONNECTION_BAD) {
                PQreset(conn_);
                if (PQstatus(conn_) == CONNECTION_OK && exec("SET statement_timeout = '5s'") && prepare() &&
                    runPipeline(part))
                    continue;
            }
            for (Pending* p : part)
                p->streak.reset();
        }
    }

  private:
    std::optional<std::map<std::string, std::set<std::string>>> tableColumns() {
        Result r(PQexec(conn_, "SELECT table_name, column_name FROM information_schema.columns "
                               "WHERE table_schema = current_schema() AND table_name IN ('checkin_days', 'devices')"));
        if (r.status() != PGRES_TUPLES_OK)
            return std::nullopt;
        std::map<std::string, std::set<std::string>> got;
        for (int i = 0; i < PQntuples(r.r); ++i)
            got[PQgetvalue(r.r, i, 0)].insert(PQgetvalue(r.r, i, 1));
        return got;
    }

    bool exec(const char* sql) {
        Result r(PQexec(conn_, sql));
        return r.status() == PGRES_COMMAND_OK || r.status() == PGRES_TUPLES_OK;
    }

    // The check-in statement, prepared on this connection.
    bool prepare() {
        Result r(PQprepare(conn_, "kb_record", kRecord, 3, nullptr));
        return r.status() == PGRES_COMMAND_OK;
    }

    // BEGIN, one statement per check-in and COMMIT sent at once, then the answers read.
    bool runPipeline(std::vector<Pending*>& part) {
        if (PQenterPipelineMode(conn_) != 1)
            return false;
        bool sent = PQsendQueryParams(conn_, "BEGIN", 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
        std::vector<std::string> days;
        days.reserve(part.size());
        for (Pending* p : part) {
            days.push_back(std::to_string(p->dayNumber));
            const char* values[3] = {p->did.c_str(), p->day.c_str(), days.back().c_str()};
            sent = sent && PQsendQueryPrepared(conn_, "kb_record", 3, values, nullptr, nullptr, 0) == 1;
        }
        sent = sent && PQsendQueryParams(conn_, "COMMIT", 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
        sent = sent && PQpipelineSync(conn_) == 1;
        if (!sent) {
            PQexitPipelineMode(conn_);
            return false;
        }
        // Query 0 is BEGIN, 1..n the check-ins, n + 1 COMMIT; a null result ends each one's results.
        bool ok = true;
        std::size_t query = 0;
        for (;;) {
            PGresult* raw = PQgetResult(conn_);
            if (!raw) {
                if (PQstatus(conn_) == CONNECTION_BAD)
                    return false;
                ++query;
                continue;
            }
            Result r(raw);
            const ExecStatusType status = r.status();
            if (status == PGRES_PIPELINE_SYNC)
                break;
            if (query >= 1 && query <= part.size()) {
                if (status == PGRES_TUPLES_OK && PQntuples(r.r) == 1)
                    part[query - 1]->streak = std::clamp(std::atoi(PQgetvalue(r.r, 0, 0)), 1, 1 << 30);
                else
                    ok = false;
            } else if (status != PGRES_COMMAND_OK) {
                ok = false;
            }
        }
        PQexitPipelineMode(conn_);
        if (!ok)
            for (Pending* p : part)
                p->streak.reset();
        return ok;
    }

    std::mutex connMutex_;
    PGconn* conn_ = nullptr;
};

} // namespace

std::unique_ptr<CheckinDayStore> OpenPgDayStore(const std::string& uri, std::string& error) {
    auto store = std::make_unique<PgDayStore>();
    if (!store->open(uri, error))
        return nullptr;
    return store;
}
