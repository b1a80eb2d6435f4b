// Analytics, links, sharing, advertisements and video on the desktop.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "PlatformFixture.h"
#include "data/store/BuildSettings.h"
#include "platform/DeviceUtil.h"
#include "platform/UmengUtils.h"
#include "platform/VideoPlayer.h"

TEST_F(PlatformTest, AnalyticsAppendsOneLinePerEventAndNeverTheKey) {
    UmengUtils* analytics = UmengUtils::getInstance();
    analytics->init();
    analytics->init(); // once
    analytics->onEvent("evt_race_pro", "104");
    // Tabs separate the fields and a newline ends the record, so both are turned into spaces
    // inside a value; otherwise this event would read as two broken lines.
    analytics->onEvent("evt_tutorial", "two\tfields\nand lines");
    analytics->onPause();
    analytics->onResume();
    // The whole file is compared, so an extra line from the second init() would fail. The times
    // are equal because the fixture's clock stands still, and events without a value keep their
    // last tab, leaving three fields on each line.
    EXPECT_EQ(analyticsLog(), "2024-03-09T12:00:00Z\tstart\tdesktop\n"
                              "2024-03-09T12:00:00Z\tevt_race_pro\t104\n"
                              "2024-03-09T12:00:00Z\tevt_tutorial\ttwo fields and lines\n"
                              "2024-03-09T12:00:00Z\tpause\t\n"
                              "2024-03-09T12:00:00Z\tresume\t\n");

    // An empty channel is logged as "Unknown" so that the field is not blank. Installing again
    // lets init() write a new start line.
    PlatformConfig unnamed;
    unnamed.channel = "";
    install(unnamed);
    UmengUtils::getInstance()->init();
    EXPECT_NE(analyticsLog().find("\tstart\tUnknown\n"), std::string::npos);

    const std::string key(BuildSettings::analyticsKey());
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dataDir()))
        EXPECT_EQ(temp.read("data/" + entry.path().filename().string()).find(key), std::string::npos) << entry.path();
}

TEST_F(PlatformTest, AdsAndStorePagesAreLogged) {
    DeviceUtil::showAd();
    DeviceUtil::showGamestartAd();
    DeviceUtil::showGamepauseAd();
    DeviceUtil::showGamegiftAd();
    DeviceUtil::showGameexitAd();
    DeviceUtil::hideAd();
    DeviceUtil::viewMoreGame();
    DeviceUtil::review();
    // A refused link is logged without its text, and the call still leaves one line.
    DeviceUtil::openUrl("javascript:alert(1)");
    const std::string t = "2024-03-09T12:00:00Z\t";
    // An exact match checks the order and that each call leaves one line. The two store pages go
    // through the same "openUrl" entry, which is written even though opening links is off by
    // default.
    EXPECT_EQ(bridgeLog(), t + "ad showAd\n" + t + "ad showGamestartAd\n" + t + "ad showGamepauseAd\n" + t +
                               "ad showGamegiftAd\n" + t + "ad showGameexitAd\n" + t + "ad hideAd\n" + t + "openUrl " +
                               std::string(BuildSettings::moreGamesUrl()) + "\n" + t + "openUrl " +
                               std::string(BuildSettings::reviewUrl()) + "\n" + t +
                               "openUrl refused (not a web address)\n");
}

// A stand-in xdg-open on PATH records the arguments it gets: the link must arrive as one argument,
// untouched by any shell, and only when links are allowed.
TEST_F(PlatformTest, LinksOpenThroughXdgOpenOnlyWhenAllowed) {
    const std::string bin = temp.dir() + "bin";
    std::filesystem::create_directory(bin);
    const std::string out = temp.dir() + "opened";
    // The script prints the argument count and then each argument followed by a bar. It writes to
    // a ".part" file and renames it, so the polling loop below cannot find "opened" half written.
    temp.write("bin/xdg-open",
               "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > '" + out + ".part' && mv '" + out + ".part' '" + out + "'\n");
    // The lookup on PATH needs an executable file.
    chmod((bin + "/xdg-open").c_str(), 0755);
    const std::string path = std::string(std::getenv("PATH") ? std::getenv("PATH") : "");
    setenv("PATH", (bin + ":" + path).c_str(), 1);

    // A shell would split this at "&" and ";" and run the touch command, leaving a file named
    // "pwned" behind.
    const std::string url = "https://example.org/a?b=1&c=$(touch${IFS}pwned);d";
    DeviceUtil::openUrl(url); // not allowed by default
    // An absence cannot be polled for, so this gives a launch that should not have happened time
    // to leave its file.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(temp.exists("opened"));

    PlatformConfig allow;
    allow.allowOpenUrl = true;
    install(allow);
    DeviceUtil::openUrl(url);
    // The program runs on its own, so its result is polled for up to 500 times 10 ms, about 5
    // seconds.
    for (int i = 0; i < 500 && !temp.exists("opened"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    setenv("PATH", path.c_str(), 1);
    // The leading 1 is the argument count: the link came through whole.
    EXPECT_EQ(temp.read("opened"), "1|" + url + "|");
    EXPECT_FALSE(std::filesystem::exists("pwned"));
    EXPECT_FALSE(temp.exists("pwned"));
}

TEST_F(PlatformTest, SharingFilesThePictureAndTheText) {
    temp.write("shot.jpg", "jpeg bytes");
    // The return value is the number of the share, and the same number names its files under
    // "shared".
    EXPECT_EQ(DeviceUtil::share("Share", "Beat my score!", temp.file("shot.jpg")), 1);
    EXPECT_EQ(temp.read("data/shared/1.jpg"), "jpeg bytes");
    EXPECT_EQ(temp.read("data/shared/1.txt"), "Share\nBeat my score!\n");

    EXPECT_EQ(DeviceUtil::share("Share", "again", temp.file("shot.jpg")), 2);
    // No screenshot (it could not be made): the text alone.
    EXPECT_EQ(DeviceUtil::share("Share", "text only", ""), 3);
    // A picture that cannot be found does not fail the share: it still takes the next number and
    // files its text.
    EXPECT_EQ(DeviceUtil::share("Share", "missing picture", temp.file("gone.jpg")), 4);
    EXPECT_FALSE(temp.exists("data/shared/3.jpg"));
    EXPECT_EQ(temp.read("data/shared/4.txt"), "Share\nmissing picture\n");
    EXPECT_NE(bridgeLog().find("share shared/1.txt with shared/1.jpg\n"), std::string::npos);
    EXPECT_NE(bridgeLog().find("share shared/3.txt with no picture\n"), std::string::npos);
}

TEST_F(PlatformTest, VideoCompletesOnceOnTheNextFrame) {
    int first = 0;
    int second = 0;
    VideoPlayer::play("sample.mp4", [&] { ++first; });
    EXPECT_EQ(first, 0) << "never inside play";
    // The replaced completion is dropped, not called early, so `first` stays 0 to the end.
    VideoPlayer::play("sample.mp4", [&] { ++second; }); // replaces the pending completion
    MainQueue::Shared().RunDue(1.0 / 60.0);
    // The second frame shows that the completion is used up by its first call.
    MainQueue::Shared().RunDue(1.0 / 60.0);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    VideoPlayer::videoFinished(); // a late second notice finds nothing to call
    MainQueue::Shared().RunDue(1.0 / 60.0);
    EXPECT_EQ(second, 1);
    EXPECT_NE(bridgeLog().find("\tvideo sample.mp4\n"), std::string::npos);
}
