// Loading the real settings file from a temporary writable directory: one table of file states.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "SettingsTestUtil.h"
#include "data/store/JsonText.h"

namespace {

// Launches GameSettings against prepared directories and checks what it reports, what it reads
// back and which files remain. Constructing GameSettings does the whole load, so the files have to
// be in place beforehand and the assertions look at the directory afterwards. Damaged input has to
// end up under a settings.bad name while a usable settings.json takes its place. The big table
// drives most file states through one loop; the later tests cover directories, links, FIFOs,
// repeated damage and the device id, often with a second launch to prove that a value reached the
// disk.
const std::string kDocA = "{\"KEY4000\":300.0,\"KEY5000\":\"0.0.1\",\"KEY5001\":\"dev-A\"}\n";
// Differs from kDocA in every value, so the coin balance alone tells which file was loaded: 300
// for kDocA, 700 for this one.
const std::string kDocB = "{\"KEY4000\":700.0,\"KEY5000\":\"0.0.2\",\"KEY5001\":\"dev-B\"}\n";
// The explicit length is needed because the first byte is NUL and would end a C string at once.
// The 13 bytes are the twelve written ones plus the literal's own terminator.
const std::string kGarbage = std::string("\x00\x9f\x13garbage\xff\xfe", 13);

struct LoadCase {
    const char* name;
    // Unset means the file is not created; an empty string means a file of zero bytes. The two
    // give different results, InitResultNoFile and InitResultCorrupted.
    std::optional<std::string> json; // settings.json before the launch
    std::optional<std::string> temp; // settings.temp
    std::optional<std::string> bad;  // an earlier settings.bad
    JsonConfigObserver::InitResult result;
    double coins;                          // KEY4000 afterwards
    // Left unset, only the existence of the moved file is checked, not its bytes.
    std::optional<std::string> movedAside; // what settings.bad (or .bad.1 when `bad` was set) holds
    // Extra reads for one row, run right after the launch; null skips them. This and the fields
    // below have defaults, so a row may stop early, but a row that sets a later one must fill
    // those before it.
    std::function<void(const GameSettings&)> check = nullptr;
    // Both files were damaged: the twin is kept too, as the next free name.
    std::optional<std::string> twinMovedAside = std::nullopt;
    // The twin was whole beside a damaged file: it became the file, the damaged one is kept aside.
    bool adoptedTwin = false;
};

// The brackets balance, so depth is the only thing wrong with the text: Nested(2) gives "[[]]" and
// a newline.
std::string Nested(int depth) {
    return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']') + "\n";
}

} // namespace

// Each row is written into its own directory, launched once and then held against rules shared by
// the table: the twin is gone, settings.json exists, a loaded file keeps its bytes, and a damaged
// one turns up under a free settings.bad name.
TEST(SettingsLoad, EveryFileStateLoadsOrFallsBackWithoutLosingAFile) {
    using R = JsonConfigObserver;
    // Values are positional: file, twin, earlier bad file, result, coins, moved bytes. Note {}
    // against std::string() in the first three, which is no file against an empty one.
    const std::vector<LoadCase> cases = {
        {"no files", {}, {}, {}, R::InitResultNoFile, 0, {}},
        {"twin only, good",
         {},
         Encipher(kDocA),
         {},
         R::InitResultLoaded,
         300,
         {},
         [](const GameSettings& s) { EXPECT_EQ(s.getStringForKey("KEY5000"), "0.0.1") << "not rewritten"; }},
        {"twin only, damaged",
         {},
         Encipher(kDocA).substr(0, 20),
         {},
         R::InitResultCorrupted,
         0,
         Encipher(kDocA).substr(0, 20)},
        {"both: the file is the last complete write",
         Encipher(kDocA),
         Encipher(kDocB),
         {},
         R::InitResultLoaded,
         300,
         {}},
        {"both, twin damaged", Encipher(kDocA), kGarbage, {}, R::InitResultLoaded, 300, {}},
        {"both, the file damaged and the twin whole: the twin is the only good copy",
         kGarbage,
         Encipher(kDocB),
         {},
         R::InitResultLoaded,
         700,
         kGarbage,
         nullptr,
         {},
         true},
        {"both damaged: both kept",
         kGarbage,
         std::string("torn"),
         {},
         R::InitResultCorrupted,
         0,
         kGarbage,
         nullptr,
         std::string("torn")},
        {"the file empty, the twin whole",
         std::string(),
         Encipher(kDocA),
         {},
         R::InitResultLoaded,
         300,
         std::string(),
         nullptr,
         {},
         true},
        {"valid file",
         Encipher(kDocA),
         {},
         {},
         R::InitResultLoaded,
         300,
         {},
         [](const GameSettings& s) { EXPECT_EQ(s.getStringForKey("KEY5001"), "dev-A"); }},
        {"empty file", std::string(), {}, {}, R::InitResultCorrupted, 0, std::string()},
        {"garbage", kGarbage, {}, {}, R::InitResultCorrupted, 0, kGarbage},
        {"plain JSON, not enciphered", kDocA, {}, {}, R::InitResultCorrupted, 0, kDocA},
        {"written under another key",
         [] {
             std::string s = kDocA;
             // Enciphers in place with a 12-byte key other than the shipped one, so the launch
             // deciphers it to something that is no settings document.
             FuckEncode(reinterpret_cast<uint8_t*>(s.data()), s.size(), "another-key!", 12);
             return s;
         }(),
         {},
         {},
         R::InitResultCorrupted,
         0,
         {}},
        {"root is an array", Encipher("[1,2,3]\n"), {}, {}, R::InitResultCorrupted, 0, Encipher("[1,2,3]\n")},
        {"root is a number", Encipher("5\n"), {}, {}, R::InitResultCorrupted, 0, {}},
        {"root is a string", Encipher("\"KEY4000\"\n"), {}, {}, R::InitResultCorrupted, 0, {}},
        {"nested past the reader's limit", Encipher(Nested(5000)), {}, {}, R::InitResultCorrupted, 0, {}},
        {"an earlier damaged file is kept", kGarbage, {}, std::string("older"), R::InitResultCorrupted, 0, kGarbage},
        {"a number beyond double range is no JSON to the reader",
         Encipher("{\"KEY4000\":1e400}"),
         {},
         {},
         R::InitResultCorrupted,
         0,
         {}},
        {"comments are allowed",
         Encipher("// hand-edited\n{\"KEY4000\": 5 /* coins */, \"KEY5001\": \"dev-C\"}"),
         {},
         {},
         R::InitResultLoaded,
         5,
         {}},
        {"wrong-typed values read as defaults",
         Encipher(R"({"KEY2000":"yes","KEY2002":{"a":1},"KEY4000":"lots","KEY4001":[5],"KEY5002":{"d":1},)"
                  R"("KEY5009":[1,2],"KEY5010":[],"KEY5003":{},"KEY5011":true,"KEY5012":2.9,"KEY5001":"dev-D"})"),
         {},
         {},
         R::InitResultLoaded,
         0,
         {},
         [](const GameSettings& s) {
             // The default for this key is true, so the string "yes" is not what makes it true;
             // the object under KEY2002 falls back to false in the same way.
             EXPECT_TRUE(s.getBoolForKey("KEY2000"));
             EXPECT_FALSE(s.getBoolForKey("KEY2002"));
             EXPECT_EQ(s.getDiamondsCount(), 0);
             // An object is not turned into text; the key's own default date comes back.
             EXPECT_EQ(s.getStringForKey("KEY5002"), "1970-01-01");
             EXPECT_EQ(s.getIntForKey("KEY5009"), 0);
             EXPECT_EQ(s.getStringForKey("KEY5010"), "");
             EXPECT_EQ(s.getStringForKey("KEY5003"), "") << "an object is no record text";
             EXPECT_EQ(s.getIntForKey("KEY5011"), 1) << "jsoncpp reads a bool as 0 or 1";
             EXPECT_EQ(s.getIntForKey("KEY5012"), 2) << "a real read as int is truncated";
         }},
        {"huge numbers are clamped or read as defaults",
         Encipher(R"({"KEY4000":1e308,"KEY4001":-1e300,"KEY5009":1e20,"KEY5011":4294967296,"KEY5012":-2147483649,)"
                  R"("KEY9000":1e300,"KEY5001":"dev-E"})"),
         {},
         {},
         R::InitResultLoaded,
         INT_MAX,
         {},
         [](const GameSettings& s) {
             // A balance below the range is clamped to 0, just as the 1e308 coins of this row come
             // back as INT_MAX.
             EXPECT_EQ(s.getDiamondsCount(), 0);
             // Plain ints are not clamped like balances: a number outside the int range reads as
             // the default 0.
             EXPECT_EQ(s.getIntForKey("KEY5009"), 0);
             EXPECT_EQ(s.getIntForKey("KEY5011"), 0);
             // One below INT_MIN. Wrapping would give INT_MAX and clamping INT_MIN, so 0 shows
             // that the default was taken.
             EXPECT_EQ(s.getIntForKey("KEY5012"), 0);
             EXPECT_EQ(s.getFloatForKey("KEY9000"), 0.0f) << "beyond the float range";
             // The same stored number is out of reach for a float but not for a double, so the
             // getter decides, not the file.
             EXPECT_EQ(s.getDoubleForKey("KEY9000"), 1e300);
             // Reading a number as a string gives its digits, even where the int getter gives up
             // on it.
             EXPECT_EQ(s.getStringForKey("KEY5011"), "4294967296");
         }},
    };

    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // Tests whether the row has a file, not whether it has content, so the empty-file rows
        // still create one.
        if (c.json)
            dir.write("settings.json", *c.json);
        if (c.temp)
            dir.write("settings.temp", *c.temp);
        if (c.bad)
            dir.write("settings.bad", *c.bad);

        GameSettings settings(TestEnvironment(dir));
        EXPECT_EQ(settings.initResult(), c.result);
        EXPECT_EQ(settings.getCoinsCount(), c.coins);
        if (c.check)
            c.check(settings);

        // Holds for every row: the twin has been adopted, moved aside or dropped by the time the
        // constructor returns.
        EXPECT_FALSE(dir.exists("settings.temp"));
        ASSERT_TRUE(dir.exists("settings.json"));
        if (c.result == JsonConfigObserver::InitResultLoaded) {
            // Picks the bytes that should now be in settings.json. With both files whole that is
            // the file; with no file, or a damaged one, it is the twin. A row that expects
            // InitResultLoaded must therefore set at least one of the two.
            const std::string& before = c.json && !c.adoptedTwin ? *c.json : *c.temp;
            EXPECT_TRUE(dir.read("settings.json") == before) << "a good file (or the adopted twin) stays as it was";
        } else {
            // A new file records the device and the version at once.
            EXPECT_EQ(settings.getStringForKey("KEY5001"), kTestDeviceId);
            EXPECT_EQ(settings.getStringForKey("KEY5000"), kTestAppVersion);
            // The device and the version were already saved during construction, so nothing is
            // left pending.
            EXPECT_FALSE(settings.isDirty());
            Json::Value onDisk;
            // Decodes the raw file with the shipped key instead of asking the store, which proves
            // that the new file is enciphered and complete on disk.
            ASSERT_TRUE(JsonConfigMan::decodeDocument(dir.read("settings.json"), BuildSettings::settingsKey(), onDisk));
            EXPECT_EQ(onDisk["KEY5001"].asString(), kTestDeviceId);
            EXPECT_EQ(onDisk["KEY5000"].asString(), kTestAppVersion);
            EXPECT_EQ(onDisk.size(), 2u) << "nothing of the damaged file is carried over";
        }
        // An adopted twin reports InitResultLoaded although the file beside it was damaged, so the
        // result alone does not tell whether something was moved aside.
        const bool damaged = c.result == JsonConfigObserver::InitResultCorrupted || c.adoptedTwin;
        // An earlier settings.bad pushes the new one to settings.bad.1. A damaged twin beside a
        // good file does not count: that row expects no settings.bad at all.
        EXPECT_EQ(dir.exists(c.bad ? "settings.bad.1" : "settings.bad"), damaged) << "moved aside, never deleted";
        if (c.movedAside) {
            EXPECT_TRUE(dir.read(c.bad ? "settings.bad.1" : "settings.bad") == *c.movedAside);
        }
        if (c.bad) {
            EXPECT_EQ(dir.read("settings.bad"), *c.bad);
        }
        // The name .1 is used for one of two reasons, a second damaged file in this launch or an
        // older one already there. A row with both would need a third name, which these checks do
        // not cover.
        EXPECT_EQ(dir.exists("settings.bad.1"), c.twinMovedAside.has_value() || c.bad.has_value());
        if (c.twinMovedAside) {
            EXPECT_TRUE(dir.read("settings.bad.1") == *c.twinMovedAside);
        }
    }
}

// A directory cannot be read as a document, yet it is treated like any damaged file: moved as a
// whole, with a regular file created in its place.
TEST(SettingsLoad, AFileThatIsADirectoryIsMovedAside) {
    TempDir dir;
    std::filesystem::create_directory(dir.file("settings.json"));
    GameSettings settings(TestEnvironment(dir));
    EXPECT_EQ(settings.initResult(), JsonConfigObserver::InitResultCorrupted);
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("settings.bad")));
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.file("settings.json")));
}

// Twelve damaged launches in one directory use up settings.bad and then .1 to .11, which takes the
// numbering past a single digit.
TEST(SettingsLoad, DamagedFilesAreNumberedOnAndNoneIsOverwritten) {
    TempDir dir;
    for (int i = 0; i < 12; ++i) {
        // Overwrites the fresh file that the previous launch left, so each round starts from new
        // damage with its own number in the text.
        dir.write("settings.json", "damaged " + std::to_string(i));
        GameSettings settings(TestEnvironment(dir));
        EXPECT_EQ(settings.initResult(), JsonConfigObserver::InitResultCorrupted);
    }
    EXPECT_EQ(dir.read("settings.bad"), "damaged 0");
    for (int i = 1; i < 12; ++i)
        EXPECT_EQ(dir.read("settings.bad." + std::to_string(i)), "damaged " + std::to_string(i));
    // A gap is filled, a taken name never.
    std::filesystem::remove(dir.file("settings.bad.3"));
    // With .3 removed and .11 the highest in use, the text must land in .3 and not in .12.
    dir.write("settings.json", "damaged 12");
    GameSettings again(TestEnvironment(dir));
    EXPECT_EQ(dir.read("settings.bad.3"), "damaged 12");
    EXPECT_EQ(dir.read("settings.bad.11"), "damaged 11");
}

// Links and special files where the settings belong are never read through nor written through:
// each is set aside like a damaged file, and what a link points at is left alone.
TEST(SettingsLoad, LinksAndSpecialFilesAreSetAsideNeverFollowed) {
    struct Case {
        const char* name;
        // Prepares the directory before the launch. An ASSERT inside leaves only this function,
        // not the test.
        std::function<void(TempDir&)> make;
    };
    const std::string good = Encipher(kDocA);
    const Case cases[] = {
        {"the file a link to a good file",
         [&](TempDir& d) {
             d.write("elsewhere", good);
             std::filesystem::create_symlink(d.file("elsewhere"), d.file("settings.json"));
         }},
        {"the twin a link",
         [&](TempDir& d) {
             d.write("elsewhere", good);
             std::filesystem::create_symlink(d.file("elsewhere"), d.file("settings.temp"));
         }},
        {"the file a FIFO", [&](TempDir& d) { ASSERT_EQ(mkfifo(d.file("settings.json").c_str(), 0600), 0); }},
        {"the twin a FIFO", [&](TempDir& d) { ASSERT_EQ(mkfifo(d.file("settings.temp").c_str(), 0600), 0); }},
    };
    // Opening a FIFO for reading normally blocks until a writer appears, so a launch that tried to
    // read one would hang here rather than fail.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        c.make(dir);
        {
            GameSettings settings(TestEnvironment(dir));
            EXPECT_EQ(settings.initResult(), JsonConfigObserver::InitResultCorrupted);
            // Forces a save after the load, so the checks below also cover writing: the 5 coins
            // must go to a new regular file and not through the link.
            settings.addCoins(5, true);
        }
        // symlink_status looks at the link itself. Following it would report the target, and a
        // link to a regular file would pass as one.
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(dir.file("settings.json"))));
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(dir.file("settings.temp"))));
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(dir.file("settings.bad"))));
        if (dir.exists("elsewhere")) {
            EXPECT_TRUE(dir.read("elsewhere") == good) << "never written through";
        }
        // A second launch reads the coins back, so the replacement file is a complete document.
        EXPECT_EQ(GameSettings(TestEnvironment(dir)).getCoinsCount(), 5);
    }
}

// The second launch is given another device id and version, so the values it returns can only come
// from the file written by the first.
TEST(SettingsLoad, ANewFileReloadsAsLoadedWithTheSameValues) {
    TempDir dir;
    {
        GameSettings first(TestEnvironment(dir));
        ASSERT_EQ(first.initResult(), JsonConfigObserver::InitResultNoFile);
    }
    SettingsEnvironment later = TestEnvironment(dir);
    later.deviceId = [] { return std::string("another-device"); };
    later.appVersion = "10.0.0";
    GameSettings second(later);
    EXPECT_EQ(second.initResult(), JsonConfigObserver::InitResultLoaded);
    EXPECT_EQ(second.getStringForKey("KEY5001"), kTestDeviceId);
    EXPECT_EQ(second.getStringForKey("KEY5000"), kTestAppVersion) << "the version that created the file";
}

// A device id the check-in server would refuse comes back from the device; a usable one stays.
TEST(SettingsLoad, ADamagedDeviceIdIsRestoredFromTheDevice) {
    struct Case {
        // Inserted into the document unquoted, so a row can hold a value of any JSON type; string
        // rows bring their own quotes.
        const char* stored; // the KEY5001 member as JSON, or null for none
        const char* after;
    };
    const std::string longId(257, 'a');
    const Case cases[] = {
        {nullptr, kTestDeviceId},
        {"\"\"", kTestDeviceId},
        {"5", kTestDeviceId},
        {"{\"id\":\"dev-A\"}", kTestDeviceId},
        {"\"two words\"", kTestDeviceId},
        {"\"tab\\there\"", kTestDeviceId},
        {"\"dev-A\"", "dev-A"},
        {"\"0123456789abcdef0123456789abcdef\"", "0123456789abcdef0123456789abcdef"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(none)");
        TempDir dir;
        // A null row yields {"KEY4000":12.0}, and the row "5" yields {"KEY4000":12.0,"KEY5001":5}.
        // The coins are there to show that the repair leaves other members alone.
        const std::string doc =
            std::string("{\"KEY4000\":12.0") + (c.stored ? ",\"KEY5001\":" : "") + (c.stored ? c.stored : "") + "}\n";
        dir.write("settings.json", Encipher(doc));
        {
            GameSettings s(TestEnvironment(dir));
            EXPECT_EQ(s.initResult(), JsonConfigObserver::InitResultLoaded);
            EXPECT_EQ(s.getStringForKey("KEY5001"), c.after);
            EXPECT_FALSE(s.isDirty()) << "restored on disk at once";
        }
        // Opened after the first store is gone, so it sees only what that launch put on disk.
        GameSettings reread(TestEnvironment(dir));
        EXPECT_EQ(reread.getStringForKey("KEY5001"), c.after);
        EXPECT_EQ(reread.getCoinsCount(), 12) << "nothing else changes";
    }
    TempDir dir;
    // 257 characters that would otherwise be acceptable, so length is the only ground for refusal.
    dir.write("settings.json", Encipher("{\"KEY5001\":\"" + longId + "\"}\n"));
    EXPECT_EQ(GameSettings(TestEnvironment(dir)).getStringForKey("KEY5001"), kTestDeviceId) << "too long";
}
