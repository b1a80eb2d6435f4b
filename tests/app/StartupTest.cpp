// The game's start-up, headless: the launch's order on a fresh data directory with a clock that
// stands still, the design size for each screen, the daily reset, the lifecycle hooks, and the
// loading scene handing over to the home scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GameApplication.h"
#include "base/Log.h"
#include "base/MainQueue.h"
#include "data/GameDataMgr.h"
#include "data/LanguageUtil.h"
#include "data/store/GameSettings.h"
#include "engine/core/Scene.h"
#include "engine/headless/HeadlessBackend.h"
#include "harness/TempDir.h"
#include "menus/HomeScene.h"
#include "menus/WaitingScene.h"
#include "platform/Clock.h"
#include "platform/DesignSize.h"
#include "platform/DesktopPlatform.h"
#include "widgets/FocusNavigator.h"
#include "widgets/KeyBindings.h"

namespace {

// Starts the whole game on a headless backend and checks what it logs, writes to disk and shows.
// SetUp points the log at the one static list kept here, options() aims the launch at the test's
// own data folder, and launch() replaces the running application as a new process would. Several
// launches in a test share that folder and the fixture's clock, so a later one finds what an
// earlier one stored. onDisk() reads the settings file afresh, which tells a saved change from one
// still in memory. Lines are cleared in SetUp and not between launches.
std::vector<std::string>& Lines() {
    static std::vector<std::string> lines;
    return lines;
}

// The index of the first line containing `part`, or -1.
int LineOf(const std::string& part) {
    for (size_t i = 0; i < Lines().size(); ++i)
        if (Lines()[i].find(part) != std::string::npos)
            return static_cast<int>(i);
    // -1 sits below every real index, so a missing line fails both a check against 0 and the
    // ordering check of the first test.
    return -1;
}

} // namespace

class StartupTest : public ::testing::Test {
  protected:
    // Twelve hours before a UTC midnight: 11 hours on it is 23:00 of the same day, and one more
    // hour makes it 00:00 on 10 March.
    static constexpr int64_t kNoon = 1709985600; // 2024-03-09 12:00 UTC

    void SetUp() override {
        MainQueue::Shared().Clear();
        Lines().clear();
        // The sink captures nothing and copies each line into the static list, so it holds no
        // pointer to the fixture.
        SetLogSink([](const char* l) { Lines().emplace_back(l); });
        clock.set(kNoon);
    }
    void TearDown() override {
        // The application goes first, while the backend, the clock and the singletons it was
        // started with are still there. GameDataMgr is built over a GameSettings, so it is
        // uninstalled before the settings. The sink is removed last, so lines logged during the
        // teardown still have a place to go.
        app.reset();
        GameDataMgr::uninstall();
        GameSettings::uninstall();
        DesktopPlatform::uninstall();
        MainQueue::Shared().Clear();
        SetLogSink(nullptr);
    }

    LaunchOptions options(std::optional<long> seed = 5) {
        LaunchOptions o;
        o.seed = seed;
        // Must name the same folder as temp.file("data"), because the tests read the logs and
        // plant the screenshot through that path.
        o.platform.dataDir = temp.dir() + "data";
        o.platform.assetsRoot = KB_ASSETS_ROOT;
        return o;
    }
    // A launch on a screen of `pixels`, as a new process.
    GameApplication& launch(LaunchOptions o, Vector2 pixels = {1280, 720}) {
        // The old application was given a reference to the old backend, so it has to be destroyed
        // before the backend is replaced. References returned by an earlier launch() end here.
        app.reset();
        backend = std::make_unique<engine::HeadlessBackend>(pixels);
        app = std::make_unique<GameApplication>(*backend, std::move(o), &clock);
        // ASSERT_TRUE needs a function returning void, so a failed start is only recorded here and
        // the test goes on.
        EXPECT_TRUE(app->applicationDidFinishLaunching());
        return *app;
    }
    // The settings file as the next launch would read it.
    std::unique_ptr<GameSettings> onDisk() {
        // Needs a launch first, since the current platform supplies the environment. Each call
        // makes a separate object beside the installed singleton.
        return std::make_unique<GameSettings>(DesktopPlatform::current().settingsEnvironment());
    }

    // Members are destroyed in reverse order, so even without TearDown the application goes before
    // its backend, its clock and the folder.
    TempDir temp;
    ManualClock clock;
    std::unique_ptr<engine::HeadlessBackend> backend;
    std::unique_ptr<GameApplication> app;
};

TEST_F(StartupTest, TheLaunchRunsItsStepsInOrderAndOpensTheHomeSceneOnTheThirdFrame) {
    // A screenshot from an earlier run, and something else in its folder.
    std::filesystem::create_directories(temp.file("data/snapshot"));
    temp.write("data/snapshot/1700000000.jpg", "old");
    temp.write("data/snapshot/notes.txt", "mine");
    GameApplication& a = launch(options());
    const char* steps[] = {"launch: seed 5",
                           "old screenshot(s) removed",
                           "launch: analytics started",
                           "launch: settings opened",
                           "setDesignResolutionSize(1280.00, 720.00)",
                           "Using normal Resource",
                           "launch: language lang/en.txt",
                           "launch: frame interval 0.0167 s",
                           "======music:on",
                           "launch: sound effects preloaded",
                           "launch: daily reset for 2024-03-09",
                           "launch: loading scene towards home"};
    int last = -1;
    for (const char* s : steps) {
        const int at = LineOf(s);
        EXPECT_GT(at, last) << s;
        // A missing or early step must not pull the mark back: with last at 7 and a step not
        // found, at is -1, the check fails, and later steps are still measured from 7.
        last = std::max(last, at);
    }
    EXPECT_FALSE(temp.exists("data/snapshot/1700000000.jpg"));
    EXPECT_TRUE(temp.exists("data/snapshot/notes.txt"));
    EXPECT_NE(temp.read("data/analytics.log").find("\tstart\tdesktop"), std::string::npos);
    EXPECT_EQ(a.director().getAnimationInterval(), 1.0 / 60.0);
    EXPECT_EQ(a.director().assetFiles().searchPaths(), std::vector<std::string>{"phone-en"});

    a.director().runFrames(1);
    EXPECT_TRUE(dynamic_cast<WaitingScene*>(a.director().getRunningScene()));
    a.director().runFrames(2);
    ASSERT_TRUE(HomeScene::running());
    EXPECT_EQ(HomeScene::running()->getState(), HomeScene::home_at_door);
    EXPECT_NE(temp.read("data/bridge.log").find("ad showGamestartAd"), std::string::npos);
}

TEST_F(StartupTest, TheDesignResolutionKeepsTheScreensShapeWithinItsLimits) {
    struct Row {
        Vector2 pixels;
        Vector2 design;
    };
    // The height is 720 in each row and the width follows the screen's shape between 1080 and
    // 1280. 1600 x 1000 gives 1600 * 720 / 1000 = 1152; 2048 x 1536 gives 960 and is raised to
    // 1080; 2400 x 1080 gives 1600 and is held at 1280.
    const Row rows[] = {
        {{2560, 1440}, {1280, 720}}, {{2160, 1440}, {1080, 720}},
        {{2048, 1536}, {1080, 720}}, {{1184, 720}, {1184, 720}},
        {{1920, 1080}, {1280, 720}}, {{2400, 1080}, {1280, 720}},
        {{1600, 1000}, {1152, 720}}, {{1000, 619}, {720.0f / 619 * 1000, 720}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.pixels.x << "x" << r.pixels.y);
        EXPECT_FLOAT_EQ(DesignSizeFor(r.pixels).x, r.design.x);
        EXPECT_FLOAT_EQ(DesignSizeFor(r.pixels).y, r.design.y);
    }
    // A launch on a 4:3 screen lays the game out at 1080 × 720 with bars.
    GameApplication& a = launch(options(), {2048, 1536});
    EXPECT_EQ(a.director().getWinSize(), Vector2(1080, 720));
    EXPECT_GE(LineOf("setDesignResolutionSize(1080.00, 720.00)"), 0);
    a.director().runFrames(3);
    ASSERT_TRUE(HomeScene::running());
    EXPECT_EQ(HomeScene::running()->getContentSize(), Vector2(1080, 720));
}

TEST_F(StartupTest, TheDailyResetComesOncePerUtcDay) {
    launch(options());
    EXPECT_EQ(GameSettings::getInstance()->getIntForKey(SettingsKey::kCupResetsLeft), 1);
    EXPECT_EQ(GameSettings::getInstance()->getStringForKey(SettingsKey::kLastDailyResetDate), "2024-03-09");
    // The player spends the free reset; a second launch the same day leaves that as it is.
    GameSettings::getInstance()->setIntForKey(SettingsKey::kCupResetsLeft, 0, true);
    clock.advance(11 * 3600); // 23:00 UTC
    launch(options());
    EXPECT_EQ(onDisk()->getIntForKey(SettingsKey::kCupResetsLeft), 0);
    clock.advance(3600); // past midnight
    launch(options());
    EXPECT_EQ(onDisk()->getIntForKey(SettingsKey::kCupResetsLeft), 1);
    EXPECT_EQ(onDisk()->getStringForKey(SettingsKey::kLastDailyResetDate), "2024-03-10");
}

TEST_F(StartupTest, TheDevicesMusicPreferenceSetsBothSwitchesAndWithoutOneThePlayersHold) {
    launch(options());
    EXPECT_TRUE(onDisk()->getBoolForKey(SettingsKey::kMusicOn)) << "a new file starts with both on";
    GameSettings::getInstance()->setBoolForKey(SettingsKey::kEffectsOn, false, true);
    LaunchOptions quiet = options();
    quiet.platform.musicOn = false;
    launch(quiet);
    EXPECT_GE(LineOf("======music:false"), 0);
    EXPECT_FALSE(onDisk()->getBoolForKey(SettingsKey::kMusicOn));
    EXPECT_FALSE(onDisk()->getBoolForKey(SettingsKey::kEffectsOn));
    // No preference: what the player left stays, volumes included.
    GameSettings::getInstance()->setBoolForKey(SettingsKey::kEffectsOn, true, false);
    // The effects switch above is set without saving; this call saves, and writes both. The stored
    // 35 is a percentage, heard below as 0.35.
    GameSettings::getInstance()->setIntForKey(SettingsKey::kEffectsVolume, 35, true);
    launch(options());
    EXPECT_FALSE(onDisk()->getBoolForKey(SettingsKey::kMusicOn));
    EXPECT_TRUE(onDisk()->getBoolForKey(SettingsKey::kEffectsOn));
    EXPECT_FLOAT_EQ(backend->recordingAudio().effectsVolume(), 0.35f);
    LaunchOptions loud = options();
    loud.platform.musicOn = true;
    launch(loud);
    EXPECT_TRUE(onDisk()->getBoolForKey(SettingsKey::kMusicOn));
    EXPECT_TRUE(onDisk()->getBoolForKey(SettingsKey::kEffectsOn));
}

TEST_F(StartupTest, TheSeedReplacesTheClockForEveryDrawOfTheGame) {
    // Each call gets its own data folder, so the value read cannot come from an earlier launch's
    // settings, and the order in which EXPECT_EQ evaluates its two launches does not matter.
    const auto actsAfterLaunch = [&](long seed) {
        TempDir other;
        LaunchOptions o = options(seed);
        o.platform.dataDir = other.dir();
        launch(o);
        return GameSettings::getInstance()->getStringForKey(SettingsKey::kActBuff);
    };
    EXPECT_EQ(actsAfterLaunch(11), actsAfterLaunch(11));
    EXPECT_NE(actsAfterLaunch(11), actsAfterLaunch(12));
    // Without one, the clock's seconds are the seed.
    launch(options(std::nullopt));
    EXPECT_EQ(app->seed(), kNoon);
}

TEST_F(StartupTest, BackgroundAndForegroundStopTheLoopBeforeTheSoundAndSaveWhatIsDirty) {
    GameApplication& a = launch(options());
    a.director().runFrames(3);
    ASSERT_TRUE(backend->recordingAudio().music().size());
    // Added without saving, so the 70 on disk below can only come from the save on going to the
    // background; the 5 added later is saved on the return.
    GameSettings::getInstance()->addCoins(70, false);
    // One frame is run after the event before its effects are looked at. The same is done for the
    // foreground event, which must be picked up although the loop is stopped.
    backend->background();
    a.director().runFrames(1);
    EXPECT_FALSE(a.director().isAnimating());
    EXPECT_TRUE(backend->recordingAudio().isMusicPaused());
    EXPECT_EQ(onDisk()->getCoinsCount(), 70);
    EXPECT_NE(temp.read("data/analytics.log").find("\tpause\t"), std::string::npos);
    const uint64_t frames = a.director().getFrameCount();
    a.director().runFrames(5);
    EXPECT_EQ(a.director().getFrameCount(), frames); // stopped: no frames run
    GameSettings::getInstance()->addCoins(5, false);
    backend->foreground();
    a.director().runFrames(1);
    EXPECT_TRUE(a.director().isAnimating());
    EXPECT_FALSE(backend->recordingAudio().isMusicPaused());
    EXPECT_EQ(onDisk()->getCoinsCount(), 75);
    EXPECT_NE(temp.read("data/analytics.log").find("\tresume\t"), std::string::npos);
}

TEST_F(StartupTest, ClosingTheWindowOrTheExitButtonSavesAndEndsTheLoop) {
    GameApplication& a = launch(options());
    a.director().runFrames(3);
    GameSettings::getInstance()->addDiamonds(9, false);
    // Quit is asked for before run() starts, so the loop ends and run() comes back.
    backend->quit();
    a.run();
    EXPECT_TRUE(a.director().isEnding());
    EXPECT_EQ(onDisk()->getDiamondsCount(), 9);

    // This launch destroys the application that a refers to; use b from here on.
    GameApplication& b = launch(options());
    b.director().runFrames(3);
    GameSettings::getInstance()->addCoins(3, false);
    HomeScene::running()->gameExitPressed();
    EXPECT_TRUE(b.director().isEnding());
    EXPECT_EQ(onDisk()->getCoinsCount(), 3);
    EXPECT_NE(temp.read("data/bridge.log").find("ad showGameexitAd"), std::string::npos);
}

TEST_F(StartupTest, TheKeysWorkFromTheFirstScene) {
    GameApplication& a = launch(options());
    a.director().runFrames(3);
    // Enter on the door presses play: the camera goes in.
    backend->key({engine::Key::Enter, true, false});
    a.director().runFrames(1);
    backend->key({engine::Key::Enter, false, false});
    a.director().runFrames(40);
    EXPECT_EQ(HomeScene::running()->getState(), HomeScene::home_room);
    EXPECT_TRUE(a.navigator().isRingShown());
}

// The player's window, keys and language come from the settings file; the command line chooses for
// one run without changing what is kept.
TEST_F(StartupTest, TheStoredWindowKeysAndLanguageHoldUnlessTheCommandLineChoosesForOneRun) {
    launch(options());
    EXPECT_EQ(LanguageUtil::getInstance()->getLanguage(), lang_en) << "a new file: English";
    GameSettings& s = *GameSettings::getInstance();
    s.setStringForKey(SettingsKey::kLanguage, "hk", false);
    s.setBoolForKey(SettingsKey::kFullscreen, true, false);
    s.setStringForKey(SettingsKey::kWindowSize, "1600x900", false);
    KeyBindings keys;
    keys.rebind(0, BindAction::Shoot, 0, engine::Key::L);
    // The text of the bindings is stored, and the next launch makes them active. Saving here
    // writes the three unsaved values above as well.
    s.setStringForKey(SettingsKey::kKeyBindings, keys.toText(), true);

    launch(options());
    EXPECT_EQ(LanguageUtil::getInstance()->getLanguage(), lang_hk);
    EXPECT_TRUE(backend->isFullscreen());
    EXPECT_EQ(backend->windowSize(), Vector2(1600, 900));
    EXPECT_EQ(KeyBindings::active().actionFor(0, BindGroup::Match, engine::Key::L), BindAction::Shoot);

    LaunchOptions once = options();
    once.lang = "cn";
    once.windowFromCommandLine = true;
    launch(once);
    EXPECT_EQ(LanguageUtil::getInstance()->getLanguage(), lang_cn);
    EXPECT_FALSE(backend->isFullscreen()) << "the window the command line opened is left as it is";
    EXPECT_EQ(onDisk()->getStringForKey(SettingsKey::kLanguage), "hk") << "nothing the run chose is stored";
    EXPECT_TRUE(onDisk()->getBoolForKey(SettingsKey::kFullscreen));
    // The active bindings and the language outlive the fixture, and TearDown does not reset them,
    // so the test puts the defaults back for those that follow.
    KeyBindings::active() = KeyBindings();
    LanguageUtil::getInstance()->setLanguage(lang_en);
}
