// The writable directory, the device facts and the clock of the desktop bridge.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/utsname.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <regex>

#include "PlatformFixture.h"
#include "data/store/BuildSettings.h"
#include "platform/Clock.h"
#include "platform/DeviceUtil.h"

namespace {

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
  public:
    // A null `value` removes the variable for the scope, which is not the same as setting it to an
    // empty string.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied into a string before anything changes, because the pointer from
        // getenv may stop being valid once setenv or unsetenv runs.
        if (const char* old = std::getenv(name))
            old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // Objects in one block are destroyed in reverse order, so nested overrides of the same
    // variable unwind correctly. A variable that was not set before is removed again instead of
    // being left empty.
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

  private:
    // Only the pointer is kept, so the name must outlive the object; the callers here pass string
    // literals.
    const char* name_;
    // Empty means the variable was not set at all; an empty string in it means it was set to
    // nothing.
    std::optional<std::string> old_;
};

// The mask drops the file type bits, so a directory with mode 040700 compares as 0700. If stat
// fails, the expectation records it and the zeroed struct gives 0, which matches none of the modes
// expected below.
mode_t ModeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 0777;
}

} // namespace

// Each result ends in exactly one slash although the inputs have none, so callers can append a
// file name directly.
TEST_F(PlatformTest, WritableDirectoryFollowsXdgAndTheDataDirOption) {
    {
        ScopedEnv xdg("XDG_DATA_HOME", "/srv/xdg");
        EXPECT_EQ(DesktopPlatform::resolveWritableDir(""), "/srv/xdg/kickbrawl/");
        EXPECT_EQ(DesktopPlatform::resolveWritableDir("/tmp/mine"), "/tmp/mine/") << "--data-dir wins";
    }
    {
        ScopedEnv xdg("XDG_DATA_HOME", "relative/dir"); // invalid by the XDG rules: ignored
        ScopedEnv home("HOME", "/home/player");
        EXPECT_EQ(DesktopPlatform::resolveWritableDir(""), "/home/player/.local/share/kickbrawl/");
    }
    {
        ScopedEnv xdg("XDG_DATA_HOME", nullptr);
        ScopedEnv home("HOME", "/home/player");
        EXPECT_EQ(DesktopPlatform::resolveWritableDir(""), "/home/player/.local/share/kickbrawl/");
    }
}

TEST_F(PlatformTest, TheWritableDirectoryIsCreatedPrivate) {
    EXPECT_EQ(ModeOf(dataDir()), 0700u);
    EXPECT_EQ(DeviceUtil::writableDir(), dataDir());

    // Neither level exists yet, so the platform has to make "xdg", "deeper" and its own directory
    // inside them.
    const std::string xdgBase = temp.dir() + "xdg/deeper";
    ScopedEnv xdg("XDG_DATA_HOME", xdgBase.c_str());
    PlatformConfig config;
    // Built directly because the fixture's install() would fill in dataDir, and then XDG_DATA_HOME
    // would not be consulted.
    DesktopPlatform platform(config, &clock);
    EXPECT_EQ(platform.writableDir(), xdgBase + "/kickbrawl/");
    EXPECT_EQ(ModeOf(xdgBase + "/kickbrawl"), 0700u);
    EXPECT_EQ(ModeOf(xdgBase), 0700u) << "parents made for it are private too";
}

TEST_F(PlatformTest, DeviceIdIsStableAndKeptInTheWritableDirectory) {
    const std::string id = DeviceUtil::deviceId();
    EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{32}"))) << id;
    EXPECT_EQ(temp.read("data/device-id"), id + "\n");
    EXPECT_EQ(DeviceUtil::deviceId(), id);

    // install() points at the same data directory again, so an unchanged id has to come from the
    // file.
    install(PlatformConfig{}); // a new launch
    EXPECT_EQ(DeviceUtil::deviceId(), id);

    // Content that does not have the form of an id is replaced, on disk as well, and not handed
    // out.
    temp.write("data/device-id", "not an id\n");
    install(PlatformConfig{});
    const std::string fresh = DeviceUtil::deviceId();
    EXPECT_NE(fresh, id);
    EXPECT_TRUE(std::regex_match(fresh, std::regex("[0-9a-f]{32}")));
    EXPECT_EQ(temp.read("data/device-id"), fresh + "\n");

    // Another installation gets another id.
    TempDir elsewhere;
    PlatformConfig config;
    config.dataDir = elsewhere.dir();
    // Goes round the fixture's install(), which would set dataDir back to the shared directory.
    DesktopPlatform::install(config, &clock);
    EXPECT_NE(DeviceUtil::deviceId(), fresh);
}

TEST_F(PlatformTest, DeviceFactsComeFromTheHostAndTheBuild) {
    utsname u{};
    ASSERT_EQ(uname(&u), 0);
    EXPECT_EQ(DeviceUtil::systemVersion(), std::string(u.sysname) + " " + u.release);
    EXPECT_EQ(DeviceUtil::runningAppVersion(), BuildSettings::appVersion());
    EXPECT_EQ(DeviceUtil::apkSig(), BuildSettings::appSignature());
    EXPECT_EQ(DeviceUtil::gameChannel(), "android");
    EXPECT_EQ(DeviceUtil::osType(), "100");
    EXPECT_TRUE(DeviceUtil::isMusicOn());
    // Music counts as on even though no choice was made; the two calls keep "on by default" apart
    // from "chosen".
    EXPECT_FALSE(DeviceUtil::musicPreference()) << "no --music: no preference";

    PlatformConfig tablet;
    tablet.tablet = true;
    tablet.musicOn = false;
    install(tablet);
    EXPECT_EQ(DeviceUtil::osType(), "101");
    EXPECT_FALSE(DeviceUtil::isMusicOn());
}

TEST_F(PlatformTest, TimeAndUtcDatesComeFromTheInjectedClock) {
    EXPECT_EQ(DeviceUtil::currentTime(), kNoon);
    EXPECT_EQ(DeviceUtil::currentUtcDateString(), "2024-03-09");
    // Noon plus 43,200 seconds is midnight, so one less is the last second of the day and the
    // advance by 1 below crosses into the next.
    clock.set(kNoon + 12 * 3600 - 1);
    EXPECT_EQ(DeviceUtil::currentUtcDateString(), "2024-03-09") << "23:59:59 UTC";
    clock.advance(1);
    EXPECT_EQ(DeviceUtil::currentUtcDateString(), "2024-03-10");

    struct Case {
        int64_t seconds;
        const char* date;
    };
    // The rows cover the epoch, a leap day in a century year, a time before 1970 and one beyond
    // 32-bit signed seconds. For -1, division that truncates toward zero would give day 0 and the
    // wrong date, so days must round down.
    for (const Case& c :
         {Case{0, "1970-01-01"}, Case{951782400, "2000-02-29"}, Case{-1, "1969-12-31"}, Case{4102444800, "2100-01-01"}})
        EXPECT_EQ(UtcDateString(c.seconds), c.date) << c.seconds;
    EXPECT_EQ(UtcIsoTime(kNoon), "2024-03-09T12:00:00Z");
}

TEST_F(PlatformTest, NewSettingsRecordThisDeviceAndExitSavesPendingChanges) {
    DesktopPlatform& platform = DesktopPlatform::current();
    GameSettings& settings = GameSettings::install(platform.settingsEnvironment());
    EXPECT_EQ(settings.initResult(), JsonConfigObserver::InitResultNoFile);
    EXPECT_EQ(settings.getStringForKey(SettingsKey::kDeviceId), DeviceUtil::deviceId());
    EXPECT_EQ(settings.getStringForKey(SettingsKey::kFileAppVersion), DeviceUtil::runningAppVersion());

    int exits = 0;
    DeviceUtil::setExitHandler([&] { ++exits; });
    settings.addCoins(75, false);
    DeviceUtil::exitGame();
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(settings.isDirty());
    // A second GameSettings built from the same environment sees only what was stored, so 75 here
    // shows that exitGame wrote the coins out and did not merely clear the dirty flag.
    EXPECT_EQ(GameSettings(platform.settingsEnvironment()).getCoinsCount(), 75);
    EXPECT_NE(bridgeLog().find("\texitGame\n"), std::string::npos);
}
