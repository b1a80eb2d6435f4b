// Two reference servers sharing one PostgreSQL database, as several machines behind one address
// would: each device is granted its day once however its check-ins are spread.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "CheckinProcess.h"
#include "harness/TempDir.h"
#include "harness/TempPostgres.h"

using namespace checkin_process;

namespace {

constexpr const char* kSalt = "PGTESTSALT12345";

} // namespace

TEST(CheckinPostgres, TwoServersOnOneDatabaseGrantEachDeviceOnceAndRefuseAForeignSchema) {
    TempPostgres pg;
    ASSERT_TRUE(pg.running()) << pg.why();
    TempDir dir;
    const KeyPair key = MakeKey(dir.dir(), "key", 2048);
    const std::string publicPem = ReadText(key.publicPem);
    const std::vector<std::string> args = {"--key", key.privatePem, "--salt", kSalt, "--db", pg.uri()};
    // Started together, so both make (or find) the tables at once.
    ServerProcess a(dir.file("a"), args), b(dir.file("b"), args);
    ASSERT_TRUE(a.running());
    ASSERT_TRUE(b.running());

    // 200 check-ins at once for 50 devices, each device's four spread over both servers.
    std::vector<std::string> dids;
    for (int i = 0; i < 200; ++i)
        dids.push_back("pg-device-" + std::to_string(i % 50));
    const std::vector<Checkin> results = CheckInTogether({a.url(), b.url()}, kSalt, publicPem, dids, 20);
    for (std::size_t i = 0; i < results.size(); ++i) {
        // Verified by the game's own client: signature, seq, date and device.
        EXPECT_EQ(results[i].outcome, 200) << i;
        EXPECT_EQ(results[i].did, dids[i]) << i;
        EXPECT_EQ(results[i].checkinDays, 1) << i;
    }
    bool ok = false;
    const std::string days = pg.query("SELECT did, count(*) FROM checkin_days GROUP BY did ORDER BY did", &ok);
    ASSERT_TRUE(ok);
    std::istringstream rows(days);
    int devices = 0;
    for (std::string row; std::getline(rows, row); ++devices)
        EXPECT_TRUE(row.ends_with("|1")) << row;
    EXPECT_EQ(devices, 50);
    EXPECT_EQ(pg.query("SELECT count(*), min(streak), max(streak) FROM devices"), "50|1|1\n");

    // The same device again the same day: still day 1, still one row.
    const Checkin again = CheckInOnce(b.url(), kSalt, publicPem, "pg-device-7");
    EXPECT_EQ(again.outcome, 200);
    EXPECT_EQ(again.checkinDays, 1);
    EXPECT_EQ(pg.query("SELECT count(*) FROM checkin_days WHERE did = 'pg-device-7'"), "1\n");
    EXPECT_EQ(a.Stop(), 0);
    EXPECT_EQ(b.Stop(), 0);

    // A database whose devices table is someone else's is refused at start, in one line.
    pg.query("CREATE DATABASE other", &ok);
    ASSERT_TRUE(ok);
    pg.query("CREATE TABLE devices (id serial PRIMARY KEY, owner text)", &ok, "other");
    ASSERT_TRUE(ok);
    const Result foreign = Kickbrawl({"--data-dir", dir.file("c"), "checkin-server", "--port", "0", "--key",
                                      key.privatePem, "--salt", kSalt, "--db", pg.uri("other")});
    EXPECT_EQ(foreign.status, 1);
    EXPECT_EQ(foreign.err,
              "kickbrawl: cannot open " + pg.uri("other") + ": not a check-in store (its tables have other columns)\n");
    // Nobody listens at a database's address: one line too, without the URI's password.
    const Result unreachable = Kickbrawl({"--data-dir", dir.file("c"), "checkin-server", "--port", "0", "--key",
                                          key.privatePem, "--db", "postgresql://kb:secret@127.0.0.1:1/postgres"});
    EXPECT_EQ(unreachable.status, 1);
    EXPECT_TRUE(unreachable.err.starts_with("kickbrawl: cannot open postgresql://kb:***@127.0.0.1:1/postgres: "))
        << unreachable.err;
    EXPECT_EQ(unreachable.err.find("secret"), std::string::npos);
    EXPECT_EQ(std::count(unreachable.err.begin(), unreachable.err.end(), '\n'), 1);
}
