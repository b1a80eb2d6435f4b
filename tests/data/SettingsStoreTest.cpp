// Reads, writes, defaults and balances of the settings store over a real file.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "FaultyFileOps.h"
#include "SettingsTestUtil.h"
#include "data/store/JsonText.h"

namespace {

// Exercises GameSettings through its setters, getters and balance methods, each test in its own
// temporary directory. Setters change the document in memory and mark it dirty; a save happens
// when saveNow is passed or saveIfDirty is called. Persistence is then proved either by opening a
// second store on the same directory or by this helper, which decodes settings.json itself and so
// bypasses the store. If decoding fails it records a test failure and still returns, so the
// caller's own checks go on.
Json::Value OnDisk(const TempDir& dir) {
    Json::Value doc;
    EXPECT_TRUE(JsonConfigMan::decodeDocument(dir.read("settings.json"), BuildSettings::settingsKey(), doc));
    return doc;
}

} // namespace

// Defaults belong to the key, not just to the type: some bools start as true, and a key with no
// default of its own reads as false, 0 or an empty string.
TEST(SettingsStore, DefaultsOfAnEmptyStore) {
    TempDir dir;
    GameSettings s(TestEnvironment(dir));
    EXPECT_TRUE(s.getBoolForKey("KEY2000"));
    EXPECT_TRUE(s.getBoolForKey("KEY2001"));
    for (const char* key : {"KEY2002", "KEY2003", "KEY2010", "KEY2011", "KEY2012", "KEY9999"})
        EXPECT_FALSE(s.getBoolForKey(key)) << key;
    EXPECT_EQ(s.getStringForKey("KEY5002"), "1970-01-01");
    // Asks for the default directly, because a new file already records the app version under this
    // key and a normal read would return that.
    EXPECT_EQ(s.defaultStringValForKey("KEY5000"), "1.0.0");
    EXPECT_EQ(s.getStringForKey("KEY5010"), "");
    EXPECT_EQ(s.getIntForKey("KEY5009"), 0);
    EXPECT_EQ(s.getFloatForKey("KEY9999"), 0.0f);
    EXPECT_EQ(s.getDoubleForKey("KEY4000"), 0.0);
    EXPECT_EQ(s.getCoinsCount(), 0.0);
}

// All values are set without saving and go out in one saveIfDirty. The second store is opened
// after the first is destroyed, so it can only answer from the file.
TEST(SettingsStore, ValuesRoundTripThroughTheFile) {
    TempDir dir;
    // A JSON text stored as a string value: its quotes and escapes have to survive being escaped
    // again inside the document.
    const std::string record = JsonText::writeCompact(Json::Value("{\"dat\":[\"x\"],\"v\":2}\n"));
    // Valid UTF-8, escapes, and bytes that are no UTF-8 at all (with a NUL): all come back as they were.
    const std::string unicode =
        std::string("K\xc3\xa4se \xe2\x9a\xbd \"quoted\"\n\\ tab\t \xff\xc3(\xe2\x82z\0end", 37);
    {
        GameSettings s(TestEnvironment(dir));
        s.setBoolForKey("KEY2003", true, false);
        s.setIntForKey("KEY5009", -7, false);
        s.setFloatForKey("KEY9001", 0.1f, false);
        s.setDoubleForKey("KEY4000", 0.1, false);
        s.setStringForKey("KEY5004", record, false);
        s.setStringForKey("KEY9002", unicode, false);
        // This key has a non-empty default, 1970-01-01, so reading back "" proves that an empty
        // string is stored and not taken for a missing value.
        s.setStringForKey("KEY5002", "", false);
        EXPECT_TRUE(s.isDirty());
        EXPECT_TRUE(s.saveIfDirty());
        EXPECT_FALSE(s.isDirty());
    }
    GameSettings s(TestEnvironment(dir));
    ASSERT_EQ(s.initResult(), JsonConfigObserver::InitResultLoaded);
    EXPECT_TRUE(s.getBoolForKey("KEY2003"));
    EXPECT_EQ(s.getIntForKey("KEY5009"), -7);
    EXPECT_EQ(s.getFloatForKey("KEY9001"), 0.1f);
    EXPECT_EQ(s.getDoubleForKey("KEY4000"), 0.1) << "doubles keep every bit";
    EXPECT_EQ(s.getStringForKey("KEY5004"), record);
    EXPECT_EQ(s.getStringForKey("KEY9002"), unicode);
    EXPECT_EQ(s.getStringForKey("KEY5002"), "") << "an empty string is a set value";
}

TEST(SettingsStore, WritesSaveWhenAskedAndOnlyWhenSomethingChanged) {
    TempDir dir;
    // Declared before the store that is handed its address, so it is destroyed after it.
    FaultyFileOps ops; // counting only
    GameSettings s(TestEnvironment(dir, &ops));
    s.setIntForKey("KEY5011", 40, true);
    const std::string saved = dir.read("settings.json");

    struct Step {
        const char* what;
        std::function<void()> write;
        bool expectWrite;
    };
    // The order matters, since the steps share one store. The unsaved KEY5012 change leaves it
    // dirty, and the next step, which changes nothing itself, must write because of that.
    const std::vector<Step> steps = {
        {"same int with saveNow", [&] { s.setIntForKey("KEY5011", 40, true); }, false},
        {"same value as double", [&] { s.setDoubleForKey("KEY5011", 40.0, true); }, false},
        {"an int that reads as true, set to true", [&] { s.setBoolForKey("KEY5011", true, true); }, false},
        {"saveIfDirty on a clean store", [&] { s.saveIfDirty(); }, false},
        {"a change without saveNow", [&] { s.setIntForKey("KEY5012", 3, false); }, false},
        // The pending change must reach the disk even though this value is unchanged.
        {"same value with saveNow while dirty", [&] { s.setIntForKey("KEY5011", 40, true); }, true},
        {"a change with saveNow", [&] { s.setStringForKey("KEY5010", "2024-01-02", true); }, true},
        {"float equal once widened", [&] { s.setFloatForKey("KEY5010f", 0.1f, true); }, true},
        {"the same float again", [&] { s.setFloatForKey("KEY5010f", 0.1f, true); }, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // Clears the counts, so that each step is judged on its own calls, and makes no write step
        // fail.
        ops.reset(WriteStep::none);
        step.write();
        // A save has to open a file, so a count of zero means that the step never touched the
        // disk.
        EXPECT_EQ(ops.calls[WriteStep::open] > 0, step.expectWrite);
    }
    EXPECT_NE(dir.read("settings.json"), saved);
    const Json::Value doc = OnDisk(dir);
    EXPECT_EQ(doc["KEY5012"].asInt(), 3);
    EXPECT_EQ(doc["KEY5010"].asString(), "2024-01-02");
    // The float is stored widened, about 0.10000000149, which is not the double 0.1; comparing
    // with 0.1 would fail.
    EXPECT_EQ(doc["KEY5010f"].asDouble(), static_cast<double>(0.1f));
}

// JSON has no way to write infinity or NaN. A refused value leaves the key as it was: KEY9000
// keeps 2.5, and the other two are never created.
TEST(SettingsStore, NonFiniteNumbersAreRefusedSoTheFileStaysReadable) {
    TempDir dir;
    GameSettings s(TestEnvironment(dir));
    s.setDoubleForKey("KEY9000", 2.5, true);
    s.setDoubleForKey("KEY9000", std::numeric_limits<double>::infinity(), true);
    s.setFloatForKey("KEY9001", std::numeric_limits<float>::quiet_NaN(), true);
    s.setDoubleForKey("KEY9002", -std::numeric_limits<double>::infinity(), true);
    GameSettings reread(TestEnvironment(dir));
    ASSERT_EQ(reread.initResult(), JsonConfigObserver::InitResultLoaded);
    EXPECT_EQ(reread.getDoubleForKey("KEY9000"), 2.5);
    // Looks into the document, because a getter would return 0 for a missing key and for a stored
    // 0 alike.
    EXPECT_FALSE(JsonText::isSet(JsonText::member(reread.store().document(), "KEY9001")));
    EXPECT_FALSE(JsonText::isSet(JsonText::member(reread.store().document(), "KEY9002")));
}

TEST(SettingsStore, BalancesNeverLeaveZeroToIntMax) {
    TempDir dir;
    GameSettings s(TestEnvironment(dir));
    struct Case {
        double start;
        int delta;
        double expect;
    };
    // The starting balance is clamped before the delta is added: -50 counts as 0, so adding 10
    // gives 10, and 1e300 counts as INT_MAX, so taking 1 gives 2147483646. The sum is clamped
    // again, as 300 - 500 gives 0. Fractions such as 12.5 are kept.
    for (const Case& c : std::vector<Case>{{300, -500, 0},
                                           {40, -40, 0},
                                           {300, 200, 500},
                                           {12.5, 0, 12.5},
                                           {INT_MAX - 5.0, 100, INT_MAX},
                                           {-50, 10, 10},
                                           {1e300, -1, INT_MAX - 1.0}}) {
        SCOPED_TRACE(c.start);
        // Goes in through the plain setter, which does not clamp, so that an out-of-range balance
        // can be set up at all.
        s.setDoubleForKey("KEY4000", c.start, false);
        s.setDoubleForKey("KEY4001", c.start, false);
        s.addCoins(c.delta, false);
        s.addDiamonds(c.delta, true);
        EXPECT_EQ(s.getCoinsCount(), c.expect);
        EXPECT_EQ(s.getDiamondsCount(), c.expect);
    }
    EXPECT_EQ(OnDisk(dir)["KEY4001"].asDouble(), INT_MAX - 1.0) << "saveNow wrote both balances";
}

TEST(SettingsStore, ProcessInstanceIsInstalledAtStartUp) {
    TempDir dir;
    // Drops an instance that may be installed already, so getInstance has to provide the
    // memory-only one.
    GameSettings::uninstall();
    GameSettings* loose = GameSettings::getInstance();
    loose->setIntForKey("KEY5009", 1, true); // memory only: logged, nothing written anywhere
    EXPECT_FALSE(loose->save());
    // The failed save must not clear the dirty mark, or the change would pass for stored.
    EXPECT_TRUE(loose->isDirty());

    GameSettings& installed = GameSettings::install(TestEnvironment(dir));
    EXPECT_EQ(GameSettings::getInstance(), &installed);
    // The 1 set before installation stays behind; the installed store starts from its own
    // directory.
    EXPECT_EQ(installed.getIntForKey("KEY5009"), 0);
    installed.addCoins(25, true);
    GameSettings::uninstall();
    GameSettings again(TestEnvironment(dir));
    EXPECT_EQ(again.getCoinsCount(), 25);
}
