#pragma once

// The game as its start-up leaves it, headless over the generated assets with a fresh data
// directory and a fixed clock: tests drive it by frames, keys and touches through the backend, as
// a player would.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "app/GameApplication.h"
#include "base/MainQueue.h"
#include "data/GameDataMgr.h"
#include "data/store/GameSettings.h"
#include "engine/core/Scene.h"
#include "engine/headless/HeadlessBackend.h"
#include "harness/TempDir.h"
#include "match_view/SoccerScene.h"
#include "platform/Clock.h"
#include "platform/DesktopPlatform.h"

class LaunchedGame : public ::testing::Test {
  protected:
    explicit LaunchedGame(long seed) : seed_(seed) {}

    void SetUp() override {
        MainQueue::Shared().Clear();
        clock.set(1709985600); // 2024-03-09 12:00 UTC
        LaunchOptions o;
        o.seed = seed_;
        o.platform.dataDir = temp.dir() + "data";
        o.platform.assetsRoot = KB_ASSETS_ROOT;
        backend = std::make_unique<engine::HeadlessBackend>(Vector2(1280, 720));
        app = std::make_unique<GameApplication>(*backend, std::move(o), &clock);
        ASSERT_TRUE(app->applicationDidFinishLaunching());
    }
    void TearDown() override {
        app.reset();
        GameDataMgr::uninstall();
        GameSettings::uninstall();
        DesktopPlatform::uninstall();
        MainQueue::Shared().Clear();
    }

    void frames(int n) { app->director().runFrames(n); }
    bool framesUntil(const std::function<bool()>& done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done())
                return true;
            frames(1);
        }
        return done();
    }
    // A key pressed and let go of, a frame each.
    void press(engine::Key k) {
        backend->key({k, true, false});
        frames(1);
        backend->key({k, false, false});
        frames(1);
    }
    // The match in front, or null.
    SoccerScene* match() {
        if (engine::Scene* s = app->director().getRunningScene())
            for (const auto& c : s->getChildren())
                if (auto* m = dynamic_cast<SoccerScene*>(c.get()))
                    return m;
        return nullptr;
    }

    TempDir temp;
    ManualClock clock;
    std::unique_ptr<engine::HeadlessBackend> backend;
    std::unique_ptr<GameApplication> app;

  private:
    long seed_;
};
