// `kickbrawl save decode` and `save encode` on real settings files, through the real binary.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "data/store/BuildSettings.h"
#include "data/store/GameSettings.h"
#include "data/store/JsonConfigMan.h"
#include "data/store/JsonText.h"
#include "data/store/SettingsCipher.h"
#include "harness/TempDir.h"

namespace {

// What one run of the binary left behind. The status stays -1 unless the process exits by itself,
// and no test expects -1, so a run that never started or was cut off cannot pass for a success or
// a refusal.
struct CommandRun {
    int status = -1;
    std::string out;
    std::vector<std::string> errLines;
};

// Runs the binary through a shell. Standard output comes back over the pipe while standard error
// goes to stderr.txt in the test's folder, so the two never mix; each run overwrites that file.
// `args` is pasted in unquoted so that the shell splits it into words, which means paths inside it
// must hold no blanks. `env` goes in front of the program as a command prefix.
CommandRun Kickbrawl(const TempDir& dir, const std::string& args, const std::string& env = "") {
    const std::string errPath = dir.file("stderr.txt");
    const std::string command = env + " " + KICKBRAWL_BIN + " " + args + " 2>'" + errPath + "'";
    CommandRun r;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        ADD_FAILURE() << command;
        return r;
    }
    char buf[4096];
    // Drains the pipe before pclose, or a child with more output than the pipe holds would wait on
    // the write. The count n is passed on, so zero bytes in the output are kept.
    for (size_t n; (n = fread(buf, 1, sizeof buf, pipe)) > 0;)
        r.out.append(buf, n);
    // pclose gives a wait status, not an exit code: on Linux an exit with 2 arrives as 512, and
    // WEXITSTATUS turns it back into 2.
    const int raw = pclose(pipe);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::istringstream err(dir.read("stderr.txt"));
    // getline adds no empty entry after a final line break, so "text\n" counts as one line, which
    // the tests for a single error line rely on. With no error output the list is empty, so
    // callers check that before they use entry 0.
    for (std::string line; std::getline(err, line);)
        r.errLines.push_back(line);
    return r;
}

// Fixed device and version values. The device id ends up in the file as KEY5001, where the decode
// test looks for it.
SettingsEnvironment Env(const std::string& dir) {
    SettingsEnvironment env;
    env.writableDir = dir;
    env.deviceId = [] { return std::string("cli-device"); };
    env.appVersion = "1.2.3";
    return env;
}

// A settings file as the game leaves it: balances, flags, dates, and career records (JSON text in
// string values, records nested inside records) with text that needs escaping.
void WriteGameFile(const std::string& dir) {
    GameSettings s(Env(dir));
    Json::Value stage(Json::objectValue);
    stage["id"] = 100;
    stage["sc"] = 3;
    stage["ul"] = true;
    Json::Value stages(Json::objectValue);
    // The append turns the null member into an array, giving {"dat":[["{...}\n"]],"v":2}: the
    // stage is text inside a document that is itself stored as text, so decode has to unfold two
    // levels.
    stages["dat"].append(Json::Value(Json::arrayValue));
    stages["dat"][0].append(JsonText::writeCompact(stage));
    stages["v"] = 2;
    s.setStringForKey("KEY5004", JsonText::writeCompact(stages), false);
    // writeCompact ends its text with a line break, and pop_back takes just that off. Decode must
    // show the difference ("$jsonl" with the break, "$json" without), or encode could not give
    // back the same bytes.
    std::string bare = JsonText::writeCompact(stage);
    bare.pop_back();
    s.setStringForKey("KEY5008", bare, false);        // a record without the line break
    s.setStringForKey("KEY5003", "{not json", false); // text that only looks like a record
    // A two-byte UTF-8 letter, a quote, a backslash and a line break. The hex escape ends at the
    // "s" because that is no hex digit; a letter from a to f there would be taken into the escape.
    s.setStringForKey("KEY9000", "K\xc3\xa4se \"\\\n", false);
    // 0.1 has no exact binary form, so the round trip holds only if the number is read and printed
    // the same way by both commands.
    s.setDoubleForKey("KEY4000", 0.1, false);
    s.setBoolForKey("KEY2003", true, false);
    s.setIntForKey("KEY5009", 1, true);
}

} // namespace

TEST(SaveCommand, DecodeThenEncodeGivesBackTheSameFile) {
    TempDir dir;
    WriteGameFile(dir.dir());
    const std::string original = dir.read("settings.json");

    const CommandRun decoded = Kickbrawl(dir, "save decode " + dir.file("settings.json"));
    ASSERT_EQ(decoded.status, 0) << (decoded.errLines.empty() ? "" : decoded.errLines[0]);
    Json::Value shown;
    ASSERT_TRUE(JsonText::parse(decoded.out, shown)) << decoded.out;
    // Follows both levels down: the outer record under "$jsonl", then dat[0][0], again a "$jsonl"
    // because the stage's text kept its line break.
    EXPECT_EQ(shown["KEY5004"]["$jsonl"]["dat"][0][0]["$jsonl"]["sc"].asInt(), 3) << "records shown as JSON";
    EXPECT_EQ(shown["KEY5008"]["$json"]["id"].asInt(), 100);
    EXPECT_EQ(shown["KEY5003"].asString(), "{not json");
    EXPECT_EQ(shown["KEY5001"].asString(), "cli-device");
    EXPECT_NE(decoded.out.find("K\xc3\xa4se"), std::string::npos) << "readable text, not escapes";

    dir.write("doc.json", decoded.out);
    const CommandRun encoded = Kickbrawl(dir, "save encode " + dir.file("doc.json") + " " + dir.file("copy.json"));
    ASSERT_EQ(encoded.status, 0) << (encoded.errLines.empty() ? "" : encoded.errLines[0]);
    // Compared inside EXPECT_TRUE, so a failure does not print the enciphered bytes.
    EXPECT_TRUE(dir.read("copy.json") == original) << "byte for byte";
    // The output is built under its own name plus ".temp"; after a success that name must be gone.
    EXPECT_FALSE(dir.exists("copy.json.temp"));
}

TEST(SaveCommand, AnEditedDocumentLoadsInTheGame) {
    TempDir dir;
    WriteGameFile(dir.dir());
    CommandRun decoded = Kickbrawl(dir, "save decode " + dir.file("settings.json"));
    ASSERT_EQ(decoded.status, 0);
    Json::Value doc;
    ASSERT_TRUE(JsonText::parse(decoded.out, doc));
    doc["KEY4000"] = 5000.0;
    // The edit is made inside the wrapper, which stays in place and tells encode to fold the
    // object back into text with a line break.
    doc["KEY5004"]["$jsonl"]["v"] = 3;
    dir.write("edited.json", JsonText::writePretty(doc));
    // Encode does not make folders: a target in a missing one is refused with "cannot write".
    std::filesystem::create_directory(dir.file("game"));
    ASSERT_EQ(Kickbrawl(dir, "save encode " + dir.file("edited.json") + " " + dir.file("game/settings.json")).status,
              0);

    GameSettings s(Env(dir.file("game")));
    // Asserted before the values, so a file that did not load fails here and not as a wrong
    // balance below.
    ASSERT_EQ(s.initResult(), JsonConfigObserver::InitResultLoaded);
    EXPECT_EQ(s.getCoinsCount(), 5000);
    Json::Value stages;
    ASSERT_TRUE(JsonText::parse(s.getStringForKey("KEY5004"), stages));
    EXPECT_EQ(stages["v"].asInt(), 3);
    EXPECT_TRUE(stages["dat"][0][0].isString()) << "the inner record is text again";
}

TEST(SaveCommand, DecodeDefaultsToThePlayersOwnFile) {
    TempDir dir;
    std::filesystem::create_directories(dir.file("xdg/kickbrawl"));
    WriteGameFile(dir.file("xdg/kickbrawl"));
    // XDG_DATA_HOME names the parent folder, and the program adds "kickbrawl" to it. The option
    // further down names the folder that holds settings.json itself, so the two paths differ by
    // one level yet must print the same text.
    const CommandRun viaXdg = Kickbrawl(dir, "save decode", "env XDG_DATA_HOME='" + dir.file("xdg") + "'");
    EXPECT_EQ(viaXdg.status, 0);
    EXPECT_NE(viaXdg.out.find("\"KEY5009\" : 1"), std::string::npos);

    const CommandRun viaOption = Kickbrawl(dir, "--data-dir " + dir.file("xdg/kickbrawl") + " save decode");
    EXPECT_EQ(viaOption.status, 0);
    EXPECT_EQ(viaOption.out, viaXdg.out);
}

TEST(SaveCommand, DamagedInputsFailWithOneLine) {
    TempDir dir;
    dir.write("empty", "");
    // The length is given with the bytes: two control bytes, seven letters and 0xff make 10.
    dir.write("garbage", std::string("\x01\x02garbage\xff", 10));
    // Plain JSON serves both ways: decode must refuse it because it is not enciphered, while
    // encode accepts it, so the "cannot write" cases fail on their target alone.
    dir.write("plain.json", "{\"KEY4000\":1}\n");
    dir.write("array.json", "[1,2]\n");
    {
        // An array enciphered in place with the real key. It deciphers and parses, so only the
        // check that the root is an object can refuse it.
        std::string bytes = "[1,2]\n";
        const std::string key(BuildSettings::settingsKey());
        FuckEncode(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size(), key.data(), key.size());
        dir.write("array.bin", bytes);
    }
    std::filesystem::create_directory(dir.file("adir"));
    // Written before the failing encodes, so that a target opened or emptied too early shows up
    // after the loop.
    dir.write("prev.out", "previous");

    struct Case {
        std::string args;
        std::string says; // part of the one error line
    };
    const std::vector<Case> cases = {
        {"save decode " + dir.file("missing"), "cannot read"},
        {"save decode " + dir.file("adir"), "cannot read"},
        {"save decode " + dir.file("empty"), "is not a settings file"},
        {"save decode " + dir.file("garbage"), "is not a settings file"},
        {"save decode " + dir.file("plain.json"), "is not a settings file"},
        {"save decode " + dir.file("array.bin"), "is not a settings file"},
        {"save encode " + dir.file("missing.json") + " " + dir.file("prev.out"), "cannot read"},
        {"save encode " + dir.file("garbage") + " " + dir.file("prev.out"), "is not JSON"},
        {"save encode " + dir.file("array.json") + " " + dir.file("prev.out"), "must hold one JSON object"},
        {"save encode " + dir.file("plain.json") + " " + dir.file("no/such/dir/out"), "cannot write"},
        {"save encode " + dir.file("plain.json") + " " + dir.file("adir"), "cannot write"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const CommandRun r = Kickbrawl(dir, c.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(r.out.empty()) << r.out;
        ASSERT_EQ(r.errLines.size(), 1u);
        // rfind with position 0 can match only at the start, so this tests for the prefix "save ".
        EXPECT_EQ(r.errLines[0].rfind("save ", 0), 0u) << r.errLines[0];
        EXPECT_NE(r.errLines[0].find(c.says), std::string::npos) << r.errLines[0];
    }
    EXPECT_EQ(dir.read("prev.out"), "previous") << "a failed encode leaves the target alone";
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("adir")));

    // Wrong usage exits with 2, while a well-formed command that fails on its files exits with 1
    // as above.
    for (const char* usage : {"save", "save encode only-one", "save frobnicate"})
        EXPECT_EQ(Kickbrawl(dir, usage).status, 2) << usage;
}

// Whatever the game can write comes back byte for byte, strings and objects that look like the
// decoder's own wrappers included; and encode writes nothing the game could not read back.
TEST(SaveCommand, WrapperLikeStringsAndObjectsSurviveDecodeAndEncode) {
    auto record = [](const std::string& text) { return Json::Value(text); };
    struct Case {
        const char* name;
        Json::Value value; // stored under KEY9000 (and as a record inside KEY5004)
    };
    // Real objects, not text. Printed as they stand they would look like decode's own output:
    // {"$json":"x"} could be an object of the file or a record shown as JSON. The "$object" key is
    // the escape that keeps the two apart, so it has to survive a round trip itself.
    Json::Value marker(Json::objectValue);
    marker["$json"] = "x";
    Json::Value deeper(Json::objectValue);
    deeper["$jsonl"] = marker;
    Json::Value literal(Json::objectValue);
    literal["$object"] = Json::Value(Json::objectValue);
    const Case cases[] = {
        {"text of a wrapper, with the line break", record("{\"$json\":\"x\"}\n")},
        {"text of a wrapper, without it", record("{\"$jsonl\":{\"a\":1}}")},
        {"text of the escape", record("{\"$object\":{\"$json\":[1]}}\n")},
        {"an object that is a wrapper", marker},
        {"a wrapper in a wrapper", deeper},
        {"the escape itself", literal},
        {"a wrapper beside other members",
         [] {
             Json::Value v(Json::objectValue);
             v["$json"] = "x";
             v["other"] = 1;
             return v;
         }()},
        {"a record holding wrapper text", record("{\"dat\":[\"{\\\"$json\\\":\\\"q\\\"}\\n\"],\"v\":2}\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so a copy.json left by an earlier one cannot pass for this
        // one's result.
        TempDir dir;
        Json::Value doc(Json::objectValue);
        doc["KEY5001"] = "cli-device";
        doc["KEY9000"] = c.value;
        Json::Value stages(Json::objectValue);
        stages["dat"] = Json::Value(Json::arrayValue);
        // Puts each value at a second depth. KEY9000 holds it as it is; here a string goes in
        // unchanged and an object goes in as its JSON text, so the marker object becomes the
        // string {"$json":"x"} with a line break, inside a record.
        stages["dat"].append(c.value.isString() ? c.value : Json::Value(JsonText::writeCompact(c.value)));
        doc["KEY5004"] = JsonText::writeCompact(stages);
        // Enciphered directly and not through GameSettings, so the document can hold objects as
        // values and has exactly the members set above.
        const std::string original = JsonConfigMan::encodeDocument(doc, BuildSettings::settingsKey());
        dir.write("settings.json", original);

        const CommandRun decoded = Kickbrawl(dir, "save decode " + dir.file("settings.json"));
        ASSERT_EQ(decoded.status, 0);
        dir.write("doc.json", decoded.out);
        const CommandRun encoded = Kickbrawl(dir, "save encode " + dir.file("doc.json") + " " + dir.file("copy.json"));
        ASSERT_EQ(encoded.status, 0) << (encoded.errLines.empty() ? "" : encoded.errLines[0]);
        EXPECT_TRUE(dir.read("copy.json") == original) << decoded.out;
    }
    // The root itself named like a wrapper is an object of the file too.
    TempDir dir;
    Json::Value root(Json::objectValue);
    // The file's root is {"$jsonl":{"KEY4000":3.0}}. If decode printed it bare, encode would take
    // it for a record and refuse it, as the next test shows, so decode has to mark it.
    root["$jsonl"] = Json::Value(Json::objectValue);
    root["$jsonl"]["KEY4000"] = 3.0;
    const std::string original = JsonConfigMan::encodeDocument(root, BuildSettings::settingsKey());
    dir.write("settings.json", original);
    const CommandRun decoded = Kickbrawl(dir, "save decode " + dir.file("settings.json"));
    dir.write("doc.json", decoded.out);
    ASSERT_EQ(Kickbrawl(dir, "save encode " + dir.file("doc.json") + " " + dir.file("copy.json")).status, 0);
    EXPECT_TRUE(dir.read("copy.json") == original);
}

TEST(SaveCommand, EncodeRefusesWhatTheGameCouldNotRead) {
    struct Case {
        const char* json;
        const char* says;
    };
    // The first two have a wrapper as the root, the next three a wrapper around the wrong kind of
    // value. 1e400 is correct JSON grammar but beyond a double, whose largest value is about
    // 1.8e308.
    const Case cases[] = {
        {"{\"$jsonl\": {\"KEY4000\": 1}}", "must hold one JSON object"}, // a record, not a document
        {"{\"$json\": [1]}", "must hold one JSON object"},
        {"{\"KEY5004\": {\"$json\": 5}}", "\"$json\" must hold an object or an array"},
        {"{\"KEY5004\": {\"$jsonl\": \"text\"}}", "\"$jsonl\" must hold an object or an array"},
        {"{\"KEY5004\": {\"$object\": 3}}", "\"$object\" must hold an object"},
        {"{\"KEY4000\": 1e400}", "is not JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        TempDir dir;
        dir.write("in.json", c.json);
        dir.write("out", "previous");
        const CommandRun r = Kickbrawl(dir, "save encode " + dir.file("in.json") + " " + dir.file("out"));
        EXPECT_EQ(r.status, 1);
        ASSERT_EQ(r.errLines.size(), 1u);
        EXPECT_NE(r.errLines[0].find(c.says), std::string::npos) << r.errLines[0];
        EXPECT_EQ(dir.read("out"), "previous");
    }
}

// The output and its temporary name: only a regular file is replaced, no link is written through,
// and input that is not a regular file of a sane size is refused at once.
TEST(SaveCommand, OnlyRegularFilesAreReadOrReplaced) {
    // One folder for all cases, which run in order and build on each other: the FIFO made for the
    // encode case is the one the decode case after it reads.
    TempDir dir;
    dir.write("in.json", "{\"KEY4000\": 2}");
    dir.write("victim", "keep me");
    const std::string encode = "save encode " + dir.file("in.json") + " ";
    struct Case {
        const char* name;
        // Called just before the command runs, not when the table is built, so each link or FIFO
        // appears only when its case comes up.
        std::function<void()> make;
        std::string args;
        int status;
        // Looked at only when the status is not 0; a case that succeeds leaves it empty.
        const char* says;
    };
    const std::vector<Case> cases = {
        {"a device as the output", [] {}, encode + "/dev/null", 1, "not a regular file"},
        {"a link as the output", [&] { std::filesystem::create_symlink(dir.file("victim"), dir.file("link")); },
         encode + dir.file("link"), 1, "not a regular file"},
        {"a link planted at the temporary name",
         [&] { std::filesystem::create_symlink(dir.file("victim"), dir.file("out.temp")); }, encode + dir.file("out"),
         0, ""},
        {"a FIFO at the temporary name", [&] { ASSERT_EQ(mkfifo(dir.file("fifo-out.temp").c_str(), 0600), 0); },
         encode + dir.file("fifo-out"), 1, "not a regular file"},
        {"a FIFO as the input", [&] { ASSERT_EQ(mkfifo(dir.file("fifo.json").c_str(), 0600), 0); },
         "save encode " + dir.file("fifo.json") + " " + dir.file("x"), 1, "not a regular file"},
        {"a FIFO to decode", [] {}, "save decode " + dir.file("fifo.json"), 1, "not a regular file"},
        {"an endless device to decode", [] {}, "save decode /dev/zero", 1, "not a regular file"},
        {"a huge input",
         [&] {
             dir.write("huge.json", "{}");
             // 17 << 20 is 17,825,792 bytes. The file is stretched without writing them, so the
             // case is quick, and the size alone must get it refused.
             std::filesystem::resize_file(dir.file("huge.json"), 17u << 20u);
         },
         "save decode " + dir.file("huge.json"), 1, "larger than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        // Opening a FIFO that has no writer normally blocks, and /dev/zero never ends, so a
        // command that opened or read them without a check would hang the test here.
        const CommandRun r = Kickbrawl(dir, c.args);
        EXPECT_EQ(r.status, c.status) << (r.errLines.empty() ? "" : r.errLines[0]);
        if (c.status != 0) {
            ASSERT_EQ(r.errLines.size(), 1u);
            EXPECT_NE(r.errLines[0].find(c.says), std::string::npos) << r.errLines[0];
        }
        EXPECT_EQ(dir.read("victim"), "keep me") << "never written through a link";
    }
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link")));
    // symlink_status looks at the name itself and does not follow it. A planted link that was
    // renamed into place would show as a link here, although reading through it would look right.
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(dir.file("out"))));
    // Asked without following links too, so a leftover link counts as existing even if its target
    // is gone.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(dir.file("out.temp"))));
    // A user with enough rights could replace the device by renaming a file over it, so its kind
    // is checked and not just the exit status.
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
}

TEST(PlatformOptions, TheDesktopsSettingsAreGlobalOptions) {
    TempDir dir;
    WriteGameFile(dir.dir());
    // Starts with a blank because the global options are put in front of it; they must come before
    // the subcommand.
    const std::string decode = " save decode " + dir.file("settings.json");
    EXPECT_EQ(
        Kickbrawl(dir, "--store never --store-delay 2.5 --tablet --music off --open-links --channel beta" + decode)
            .status,
        0);
    // Values a loose parser would let through. 2.5 is accepted above while -1 and 61 are not, so
    // the delay has a lower and an upper bound. NaN compares false with both, so a test for "too
    // small or too large" alone would miss it. strtod would read 0x10 as 16 and stop at the comma
    // in 1,5 with 1.
    for (const char* bad :
         {"--store maybe", "--music loud", "--store-delay -1", "--store-delay 61", "--store-delay NaN",
          "--store-delay inf", "--store-timeout nan", "--store-timeout 0x10", "--store-delay 1,5"}) {
        const CommandRun r = Kickbrawl(dir, std::string(bad) + decode);
        // A bad option value counts as wrong usage, hence 2 and not 1, even though the decode
        // behind it would succeed.
        EXPECT_EQ(r.status, 2) << bad;
        ASSERT_EQ(r.errLines.size(), 1u) << bad;
    }
}
