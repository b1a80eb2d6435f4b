#include "app/GameApplication.h"

#include "match_view/SoccerScene.h"
#include "platform/DesignSize.h"

#include <cstdio>

#include "base/Log.h"
#include "data/GameDataMgr.h"
#include "data/LanguageUtil.h"
#include "data/PostMatchRules.h"
#include "data/store/GameSettings.h"
#include "engine/core/Director.h"
#include "engine/http/HttpClient.h"
#include "match_view/MatchControls.h"
#include "match_view/SettingsSoundSwitches.h"
#include "menus/DesktopSettings.h"
#include "menus/HomeScene.h"
#include "menus/PurchaseBoxes.h"
#include "menus/WaitingScene.h"
#include "online/EzHttp.h"
#include "platform/DeviceUtil.h"
#include "platform/FileUtil.h"
#include "platform/PurchaseUtil.h"
#include "platform/UmengUtils.h"
#include "platform/ViewUtil.h"
#include "sound/SoundManager.h"
#include "widgets/FocusNavigator.h"

namespace {

constexpr const char* kResourceDir = "phone-en";

} // namespace

GameApplication::GameApplication(engine::Backend& backend, LaunchOptions options, const Clock* clock)
    : backend_(backend), options_(std::move(options)), clock_(clock),
      director_(std::make_unique<engine::Director>(backend)) {
    director_->setAppDelegate(this);
}

GameApplication::~GameApplication() {
    navigator_.reset();
    if (director_) {
        MatchControls::removeKeyPath(*director_);
        director_->setQuitHandler(nullptr);
        director_->setAppDelegate(nullptr);
    }
    if (launched_) {
        DeviceUtil::setExitHandler(nullptr);
        PurchaseUtil::getInstance()->setPresenter(nullptr);
        GameSettings::getInstance()->saveIfDirty();
    }
    // The scene goes before what its screens use.
    director_.reset();
    flow_.reset();
    checkin_.reset();
    ezHttp_.reset();
    http_.reset();
    if (sound_)
        SoundManager::install(nullptr);
}

bool GameApplication::applicationDidFinishLaunching() {
    if (launched_)
        return true;
    launched_ = true;
    // The desktop bridge first: every step below asks it for the writable directory or the clock.
    DesktopPlatform& platform = DesktopPlatform::install(options_.platform, clock_);

    // 1. One seed for the game's own draws: the career's, the presentation's and each match's.
    seed_ = options_.seed ? *options_.seed : static_cast<long>(DeviceUtil::currentTime());
    random_.Seed(seed_);
    director_->random().Seed(random_.Next());
    KbLog("launch: seed %ld", seed_);

    // 2. Screenshots of earlier runs.
    const int removed = ViewUtil::clearSnapshots();
    KbLog("launch: %d old screenshot(s) removed", removed);

    // 3. Analytics.
    platform.analytics().init();
    KbLog("launch: analytics started");

    // 4. The settings file.
    GameSettings& settings = GameSettings::install(platform.settingsEnvironment());
    KbLog("launch: settings opened (%d)", static_cast<int>(settings.initResult()));
    // The player's window (unless the command line chose one for this run) and keys.
    if (!options_.windowFromCommandLine) {
        const desktop_settings::WindowChoice window = desktop_settings::StoredWindow(settings);
        backend_.setWindowSize(window.size);
        backend_.setFullscreen(window.fullscreen);
    }
    desktop_settings::LoadKeyBindings(settings);

    // 5, 6. The design resolution for this screen, show-all.
    const Vector2 design = DesignSizeFor(backend_.frameSize());
    director_->setDesignResolutionSize(design.x, design.y);
    KbLog("setDesignResolutionSize(%.2f, %.2f)", design.x, design.y);

    // 7. One resource set; its pictures are drawn one point a pixel (content scale 1).
    KbLog("Using normal Resource");
    KbLog("launch: assets from %s", platform.assetsRoot().c_str());
    director_->assetFiles().setRoot(platform.assetsRoot());
    director_->assetFiles().setSearchPaths({kResourceDir});

    // 8. The language.
    LanguageUtil* texts = LanguageUtil::getInstance();
    texts->setAssetReader(FileUtil::contentOfFileInResource);
    const std::optional<GameLangType> chosen =
        options_.lang ? LanguageUtil::languageForCode(*options_.lang) : std::optional<GameLangType>();
    texts->setLanguage(chosen.value_or(desktop_settings::StoredLanguage(settings)));
    KbLog("launch: language %s", LanguageUtil::fileForLanguage(texts->getLanguage()));

    // 9. The frame rate.
    director_->setAnimationInterval(1.0 / 60.0);
    KbLog("launch: frame interval %.4f s", director_->getAnimationInterval());

    // 10. The device's music preference becomes both switches, as the phone's launch does; a desktop
    // without one (no --music) keeps the switches the player left.
    if (const std::optional<bool> music = DeviceUtil::musicPreference()) {
        settings.setBoolForKey(SettingsKey::kMusicOn, *music, false);
        settings.setBoolForKey(SettingsKey::kEffectsOn, *music, true);
    }
    KbLog("======music:%s", settings.getBoolForKey(SettingsKey::kMusicOn) ? "on" : "false");
    switches_ = std::make_unique<SettingsSoundSwitches>(settings);
    sound_ = std::make_unique<SoundManager>(backend_.audio(), *switches_);
    SoundManager::install(sound_.get());
    sound_->applyVolumes();
    // 11.
    sound_->preload();
    KbLog("launch: sound effects preloaded");

    // 12. The daily reset: one free cup reset on the first launch of each UTC day.
    const std::string today = DeviceUtil::currentUtcDateString();
    if (ApplyDailyReset(settings, today))
        KbLog("launch: daily reset for %s", today.c_str());

    // The career over the settings, the game flow, the check-in and the keys.
    GameDataMgr& career = GameDataMgr::install(settings, random_.Next(), texts);
    flow_ = std::make_unique<GameFlow>(career);
    flow_->setMatchFactory(
        [this, &career](std::function<void(const MatchExit&)> finished) -> engine::RefPtr<engine::Scene> {
            SceneMatchSetup setup;
            if (!PrepareSceneMatch(career, nextMatchSeed(), setup))
                return nullptr;
            // The first tutorial is scripted: its lessons wait for the gestures they show.
            setup.autopilot = options_.matchAutopilot && setup.stageId != 100;
            if (options_.matchSeconds)
                setup.game.match_time = *options_.matchSeconds;
            setup.onResult = [this](const MatchResult& result) { flow_->matchResulted(result); };
            setup.onExit = [finished](SceneExit where, const MatchResult& result) {
                finished({result, where == SceneExit::team});
            };
            engine::RefPtr<engine::Scene> scene = SoccerScene::scene(std::move(setup));
            MatchControls::attach(scene.get());
            return scene;
        });
    // Two people at this machine: a plain match, its record of wins kept in the settings.
    flow_->setVersusFactory(
        [this, &settings](std::function<void(const MatchExit&)> finished) -> engine::RefPtr<engine::Scene> {
            SceneMatchSetup setup;
            PrepareVersusSceneMatch(nextMatchSeed(), options_.matchSeconds.value_or(kVersusMatchSeconds), setup);
            setup.settings = &settings;
            setup.onExit = [finished](SceneExit, const MatchResult& result) { finished({result, false}); };
            engine::RefPtr<engine::Scene> scene = SoccerScene::scene(std::move(setup));
            MatchControls::attach(scene.get());
            return scene;
        });
    if (!options_.checkin.baseUrl.empty()) {
        http_ = std::make_unique<engine::HttpClient>();
        ezHttp_ = std::make_unique<EzHttp>(*http_);
        const CheckinDevice device{settings.getStringForKey(SettingsKey::kDeviceId),
                                   DeviceUtil::osType(),
                                   DeviceUtil::systemVersion(),
                                   DeviceUtil::runningAppVersion(),
                                   DeviceUtil::gameChannel(),
                                   DeviceUtil::apkSig()};
        checkin_ = std::make_unique<CheckinManager>(*ezHttp_, options_.checkin, device,
                                                    [] { return DeviceUtil::currentUtcDateString(); });
        flow_->setCheckin(checkin_.get());
    }
    purchaseBoxes_ = std::make_unique<PurchaseBoxes>();
    PurchaseUtil::getInstance()->setPresenter(purchaseBoxes_.get());
    // What the store charged while the game was not there to hear it (a kill, a quit before a late
    // answer) is paid now; the home scene says so.
    PurchaseUtil::getInstance()->creditApproved(true);
    navigator_ = std::make_unique<FocusNavigator>(*director_);
    // The keys are the running match's while it is in front, the navigator's everywhere else.
    MatchControls::installKeyPath(*director_, *navigator_);
    director_->setQuitHandler([this] { quit(); });
    DeviceUtil::setExitHandler([this] { director_->end(); });

    // 13. The loading scene, towards the home scene.
    director_->runWithScene(WaitingScene::create(target_home_start));
    KbLog("launch: loading scene towards home");
    return true;
}

void GameApplication::applicationDidEnterBackground() {
    director_->stopAnimation();
    if (UmengUtils* a = UmengUtils::getInstance())
        a->onPause();
    if (sound_)
        sound_->handleBackground();
    // A phone may end a backgrounded game without a word.
    GameSettings::getInstance()->saveIfDirty();
}

void GameApplication::applicationWillEnterForeground() {
    director_->startAnimation();
    if (UmengUtils* a = UmengUtils::getInstance())
        a->onResume();
    if (sound_)
        sound_->handleForeground();
    GameSettings::getInstance()->saveIfDirty();
}

void GameApplication::quit() {
    GameSettings::getInstance()->saveIfDirty();
    director_->end();
}

void GameApplication::run() {
    director_->run();
    GameSettings::getInstance()->saveIfDirty();
}
