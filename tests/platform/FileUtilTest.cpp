// Assets by name, emptying directories without following links, and screenshots.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "PlatformFixture.h"
#include "data/LanguageUtil.h"
#include "platform/FileUtil.h"
#include "platform/ViewUtil.h"

namespace fs = std::filesystem;

namespace {

// Lists one level by name. A set is used because directory iteration has no fixed order.
std::set<std::string> Entries(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.insert(e.path().filename().string());
    return names;
}

} // namespace

TEST_F(PlatformTest, AssetsAreReadByRelativeNameOnly) {
    fs::create_directories(temp.file("assets/phone-en/lang"));
    temp.write("assets/phone-en/lang/en.txt", "LS_001=Cup Run\n");
    // The name starts with two dots but is an ordinary file, so a check for parent steps must
    // compare whole path components, not prefixes.
    temp.write("assets/phone-en/..notes", "dots are fine");
    // This sits two levels above assets/phone-en, where "../../secret.txt" points. As the file
    // exists, an empty answer means refusal, not absence.
    temp.write("secret.txt", "outside the assets");

    struct Case {
        std::string name;
        std::string content;
    };
    // The length 13 in the last row keeps the NUL and the "x" after the 11 characters of
    // "lang/en.txt". A reader that stopped at the NUL would open the real file.
    const std::vector<Case> cases = {
        {"lang/en.txt", "LS_001=Cup Run\n"},
        {"..notes", "dots are fine"},
        {"lang/missing.txt", ""},
        {"lang", ""}, // a directory
        {"", ""},
        {temp.file("secret.txt"), ""}, // absolute
        {"../../secret.txt", ""},
        {"lang/../../../secret.txt", ""},
        {"lang/..", ""},
        {"..", ""},
        {std::string("lang/en.txt\0x", 13), ""},
    };
    // Refused, missing and empty files look alike to a caller of contentOfFileInResource: each
    // reads as an empty string.
    for (const Case& c : cases)
        EXPECT_EQ(FileUtil::contentOfFileInResource(c.name), c.content) << c.name;
    EXPECT_FALSE(FileUtil::pathOfResource("../secret.txt"));
    EXPECT_EQ(*FileUtil::pathOfResource("lang/en.txt"), temp.dir() + "assets/phone-en/lang/en.txt");

    // The language files reach the texts through this reader.
    LanguageUtil lang(&FileUtil::contentOfFileInResource);
    lang.setLanguage(lang_en);
    EXPECT_EQ(lang.getLocalizedString("LS_001"), "Cup Run");
}

TEST_F(PlatformTest, DeleteFilesInDirRemovesFilesAndLinksButNotDirectoriesWithOrWithoutSlash) {
    for (const std::string& suffix : {std::string(), std::string("/"), std::string("//")}) {
        SCOPED_TRACE("suffix '" + suffix + "'");
        TempDir dir;
        TempDir outside;
        outside.write("keep.txt", "not ours");
        dir.write("a.txt", "a");
        dir.write("1.jpg", "jpg");
        fs::create_directory(dir.file("sub"));
        dir.write("sub/inner.txt", "inner");
        fs::create_symlink(outside.file("keep.txt"), dir.file("link-to-file"));
        fs::create_directory_symlink(outside.dir(), dir.file("link-to-dir"));

        // dir() ends in a slash, so it is cut off first and the suffix alone decides whether the
        // path has none, one or two.
        const std::string path = dir.dir().substr(0, dir.dir().size() - 1) + suffix;
        // The four are a.txt, 1.jpg and the two links; "sub" and its file stay and are not
        // counted.
        EXPECT_EQ(FileUtil::deleteFilesInDir(path), 4);
        EXPECT_EQ(Entries(dir.dir()), (std::set<std::string>{"sub"}));
        EXPECT_TRUE(dir.exists("sub/inner.txt"));
        EXPECT_EQ(outside.read("keep.txt"), "not ours") << "links are removed, never followed";
    }
    // A missing directory counts as nothing to delete, not as an error.
    EXPECT_EQ(FileUtil::deleteFilesInDir(temp.dir() + "no-such-dir"), 0);
}

TEST_F(PlatformTest, TheLaunchClearsOnlyTheGamesOwnSnapshots) {
    const std::string snap = ViewUtil::snapshotDir();
    ASSERT_TRUE(FileUtil::createDir(snap));
    // Only 1709985600.jpg and 7.jpg are digits followed by exactly ".jpg"; the others each break
    // that pattern in one way.
    for (const char* name : {"1709985600.jpg", "7.jpg", "notes.txt", "a7.jpg", "7.jpeg", "7.jpg.txt", "7.JPG"})
        temp.write("data/snapshot/" + std::string(name), "x");
    // The directory and the link below have matching names, so the name is not enough: an entry
    // must also be a regular file itself. That is why two are cleared and not four.
    fs::create_directory(snap + "42.jpg");
    TempDir outside;
    outside.write("99.jpg", "someone else's");
    fs::create_symlink(outside.file("99.jpg"), snap + "99.jpg");

    EXPECT_EQ(ViewUtil::clearSnapshots(), 2);
    EXPECT_EQ(Entries(snap),
              (std::set<std::string>{"notes.txt", "a7.jpg", "7.jpeg", "7.jpg.txt", "7.JPG", "42.jpg", "99.jpg"}));
    EXPECT_EQ(outside.read("99.jpg"), "someone else's");

    // A snapshot folder that is a link leads nowhere.
    fs::remove_all(snap);
    // The real folder has to be gone before a link can take its name. The path is given without
    // the trailing slash of snap, since it names the link itself.
    fs::create_directory_symlink(outside.dir(), temp.file("data/snapshot"));
    outside.write("5.jpg", "theirs");
    // 5.jpg fits the pattern, so zero shows that the folder link was not entered.
    EXPECT_EQ(ViewUtil::clearSnapshots(), 0);
    EXPECT_TRUE(outside.exists("5.jpg"));
}

TEST_F(PlatformTest, SnapshotsAreNamedByTheSecondAndReportFailure) {
    int renders = 0;
    // The counter goes into the bytes, so the test can tell which call wrote the file last.
    const auto writeImage = [&](const std::string& path) {
        ++renders;
        TempDir::writeFile(path, "jpeg bytes " + std::to_string(renders));
        return true;
    };
    const std::string first = ViewUtil::saveSnapshot(writeImage);
    // 1709985600 is kNoon in seconds, the time on the fixture's clock.
    EXPECT_EQ(first, dataDir() + "snapshot/1709985600.jpg");
    EXPECT_EQ(ViewUtil::saveSnapshot(writeImage), first) << "the same second, the same name";
    EXPECT_EQ(temp.read("data/snapshot/1709985600.jpg"), "jpeg bytes 2");

    // A new second means a new name. Without it, the file left by the earlier saves would be there
    // already, and the writer that writes nothing would seem to have succeeded.
    clock.advance(1);
    EXPECT_EQ(ViewUtil::saveSnapshot([](const std::string&) { return false; }), "");
    EXPECT_EQ(ViewUtil::saveSnapshot([](const std::string&) { return true; }), "") << "said so, but wrote nothing";
    // A missing writer is reported like a failed one, with an empty path.
    EXPECT_EQ(ViewUtil::saveSnapshot(nullptr), "");
}
