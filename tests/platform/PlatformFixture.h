#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "base/MainQueue.h"
#include "data/store/GameSettings.h"
#include "harness/TempDir.h"
#include "platform/DesktopPlatform.h"

// A desktop bridge over a fresh writable directory and assets root, on a clock that stands still
// at 2024-03-09 12:00:00 UTC.
class PlatformTest : public ::testing::Test {
  protected:
    static constexpr int64_t kNoon = 1709985600;

    void SetUp() override {
        MainQueue::Shared().Clear();
        clock.set(kNoon);
        install(PlatformConfig{});
    }
    void TearDown() override {
        GameSettings::uninstall();
        DesktopPlatform::uninstall();
        MainQueue::Shared().Clear();
    }

    DesktopPlatform& install(PlatformConfig config) {
        config.dataDir = temp.dir() + "data";
        config.assetsRoot = temp.dir() + "assets";
        if (config.storeDelaySeconds == PlatformConfig{}.storeDelaySeconds)
            config.storeDelaySeconds = 0.01;
        return DesktopPlatform::install(config, &clock);
    }

    std::string dataDir() const { return temp.dir() + "data/"; }
    std::string bridgeLog() const { return temp.read("data/bridge.log"); }
    std::string analyticsLog() const { return temp.read("data/analytics.log"); }

    // Runs the game thread's queue until `done` holds, for at most a few seconds of real time
    // (background work answers from other threads).
    bool pumpUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 5000; ++i) {
            MainQueue::Shared().RunDue(1.0 / 60.0);
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    TempDir temp;
    ManualClock clock;
};
