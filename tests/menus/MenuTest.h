/*
 * Builds a working menu for each test, takes it down again, and lets the test act as a player and
 * inspect the result. SetUp wires the layers from the bottom up, since most are handed one built
 * before them, and TearDown removes the scene before what its screens use. In between, a test
 * opens the home scene, taps or presses keys, runs frames for waits, and finds what is showing by
 * walking the running scene's tree. Saved state is checked through a second settings and career
 * pair loaded from the same environment, separate from the installed pair.
 */
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Log.h"
#include "base/MainQueue.h"
#include "base/Tick.h"
#include "data/GameDataMgr.h"
#include "data/LanguageUtil.h"
#include "data/store/GameSettings.h"
#include "engine/core/Label.h"
#include "engine/core/Scene.h"
#include "engine/headless/HeadlessEngine.h"
#include "harness/Frames.h"
#include "harness/TempDir.h"
#include "match_view/SettingsSoundSwitches.h"
#include "match_view/tutorial/TutorialTipLayer.h"
#include "menus/GameFlow.h"
#include "menus/HomeScene.h"
#include "platform/Clock.h"
#include "platform/DesktopPlatform.h"
#include "platform/FileUtil.h"
#include "sound/SoundManager.h"
#include "widgets/Dialogs.h"
#include "widgets/FocusNavigator.h"
#include "widgets/Toast.h"

namespace menu_test {

// Everything a menu screen meets, real: the headless engine over the generated assets, the desktop
// bridge and the settings file in a temporary directory on a clock standing at 2024-03-09 12:00
// UTC, the texts, the sound manager on recording audio, the career, the game flow with the
// tutorial's tap-here pointers, and the keys.
class MenuTest : public ::testing::Test {
  protected:
    static constexpr int64_t kNoon = 1709985600;

    MenuTest() : engine({1280, 720}, KB_ASSETS_ROOT, {"phone-en"}) {}

    void SetUp() override {
        MainQueue::Shared().Clear();
        // The list is static and outlives each fixture object, so lines from the test before must
        // be dropped here.
        logLines().clear();
        SetLogSink([](const char* l) { logLines().emplace_back(l); });
        clock.set(kNoon);
        PlatformConfig config;
        config.dataDir = temp.dir() + "data";
        config.assetsRoot = KB_ASSETS_ROOT;
        config.storeDelaySeconds = 0.01;
        DesktopPlatform::install(config, &clock);
        settings = &GameSettings::install(DesktopPlatform::current().settingsEnvironment());
        LanguageUtil* texts = LanguageUtil::getInstance();
        texts->setAssetReader(FileUtil::contentOfFileInResource);
        texts->setLanguage(lang_en);
        switches = std::make_unique<SettingsSoundSwitches>(*settings);
        sound = std::make_unique<SoundManager>(engine.audio(), *switches);
        SoundManager::install(sound.get());
        career = &GameDataMgr::install(*settings, 7, texts);
        flow = std::make_unique<GameFlow>(*career);
        // The flow's date comes from the manual clock, so a test that moves the clock also moves
        // the day.
        flow->setToday([this] { return UtcDateString(clock.nowSeconds()); });
        nav = std::make_unique<FocusNavigator>(engine.director());
        engine.director().setKeyHandler([this](const engine::KeyEvent& e) { nav->onKey(e); });
    }

    void TearDown() override {
        // The key handler calls through nav, so no frame or key may run between this reset and
        // clearing the handler.
        nav.reset();
        engine.director().setKeyHandler(nullptr);
        // An empty scene takes the menu's place while the flow, career and settings still exist,
        // so screens leaving the stage can still reach them.
        engine.director().runWithScene(engine::Scene::create());
        engine.runFrames(2);
        flow.reset();
        GameDataMgr::uninstall();
        SoundManager::install(nullptr);
        GameSettings::uninstall();
        DesktopPlatform::uninstall();
        MainQueue::Shared().Clear();
        SetLogSink(nullptr);
    }

    // The sink's lambda captures nothing, so the lines it stores need static storage rather than a
    // member.
    static std::vector<std::string>& logLines() {
        static std::vector<std::string> lines;
        return lines;
    }
    static bool logged(const std::string& part) {
        for (const auto& l : logLines())
            if (l.find(part) != std::string::npos)
                return true;
        return false;
    }

    void frames(int n) { engine.runFrames(n); }
    void seconds(double s) { engine.runFrames(Frames(s)); }
    engine::Scene* running() { return engine.director().getRunningScene(); }

    // Runs a home scene as the first scene.
    HomeScene* startHome(THomeSceneInitView view = init_view_door) {
        engine.director().replaceScene(HomeScene::scene(view));
        frames(2);
        return HomeScene::running();
    }

    // A finger on the middle of a node.
    void tap(const engine::Node* n) {
        // A fatal assertion only leaves this helper: after a null node the test is marked failed,
        // but the caller carries on without the tap.
        ASSERT_TRUE(n);
        engine.tap(FocusNavigator::pressPoint(*n));
    }
    void key(engine::Key k) {
        // Press and release each get their own frame, so the press is handled before the release
        // arrives.
        engine.backend().key({k, true, false});
        frames(1);
        engine.backend().key({k, false, false});
        frames(1);
    }

    // Every node of a type on screen now, in drawing order.
    template <typename T> std::vector<T*> shown() {
        std::vector<T*> out;
        // Visits a parent before its children, so back() is the match met last, which callers take
        // as the topmost. Nodes that don't match or aren't running are still descended into. The
        // pointers are not owning and may dangle once later frames remove the nodes.
        std::function<void(engine::Node*)> walk = [&](engine::Node* n) {
            if (auto* t = dynamic_cast<T*>(n); t && n->isRunning())
                out.push_back(t);
            for (const auto& c : n->getChildren())
                walk(c.get());
        };
        if (running())
            walk(running());
        return out;
    }
    // The texts of the message boxes up now.
    std::vector<std::string> boxTexts() {
        std::vector<std::string> out;
        // A box that is closing can still be in the tree, so it is left out here.
        for (MessageBox* b : shown<MessageBox>())
            if (!b->isExiting())
                out.push_back(b->getPanel().label->getString());
        return out;
    }
    std::vector<std::string> toastTexts() {
        std::vector<std::string> out;
        for (Toast* t : shown<Toast>())
            out.push_back(t->getLabel()->getString());
        return out;
    }
    // Closes the newest message box through its close button.
    void closeBox() {
        std::vector<MessageBox*> boxes = shown<MessageBox>();
        ASSERT_FALSE(boxes.empty());
        // Gives a box that has just appeared time to open before its button is tapped; the second
        // wait lets it close.
        seconds(0.35);
        tap(boxes.back()->getCloseButton());
        seconds(0.35);
    }
    std::string text(const char* id) { return LanguageUtil::getInstance()->getLocalizedString(id); }

    // The settings file as a new launch reads it.
    struct Disk {
        // Declared before the career, which is built on it, so that the career is destroyed first.
        std::unique_ptr<GameSettings> settings;
        std::unique_ptr<GameDataMgr> career;
    };
    Disk reload() {
        Disk d;
        d.settings = std::make_unique<GameSettings>(DesktopPlatform::current().settingsEnvironment());
        d.career = std::make_unique<GameDataMgr>(*d.settings, 1);
        return d;
    }
    std::string bridgeLog() const { return temp.read("data/bridge.log"); }
    std::string analyticsLog() const { return temp.read("data/analytics.log"); }

    engine::HeadlessEngine engine;
    TempDir temp;
    ManualClock clock;
    GameSettings* settings = nullptr;
    std::unique_ptr<SettingsSoundSwitches> switches;
    std::unique_ptr<SoundManager> sound;
    GameDataMgr* career = nullptr;
    std::unique_ptr<GameFlow> flow;
    std::unique_ptr<FocusNavigator> nav;
    int tipsMade() const { return flow->tipsMade(); }
    // Takes every tap-here pointer off the screen.
    void dropTips() {
        // shown() has finished its walk and returned a separate list, so removing nodes here
        // cannot disturb the traversal.
        for (TutorialTipLayer* t : shown<TutorialTipLayer>())
            t->removeFromParent();
        frames(1);
    }
};

} // namespace menu_test
