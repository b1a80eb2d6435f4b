#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "data/store/GameSettings.h"
#include "platform/Clock.h"

class PurchaseUtil;
class SimulatedStore;
class UmengUtils;
class VideoPlayer;

// How the simulated store answers a purchase.
enum class StoreAnswer {
    approve, // bought (result 0)
    decline, // the payment was refused (result 1)
    cancel,  // the player backed out (result 2)
    never,   // no answer at all, as a store that hangs
};

// The desktop's answers to what a phone would be asked. Filled from the command line.
struct PlatformConfig {
    std::string dataDir;    // the writable directory; "" → $XDG_DATA_HOME/kickbrawl/ (~/.local/share/kickbrawl/)
    std::string assetsRoot; // the folder holding "phone-en/"; "" → "assets" next to the executable
    bool tablet = false;
    // The device's music preference at launch (--music), which sets both sound switches; unset: the
    // desktop has none of its own, and the switches the player left in the settings file hold.
    std::optional<bool> musicOn;
    bool allowOpenUrl = false; // run xdg-open for links; otherwise they are only logged
    StoreAnswer storeAnswer = StoreAnswer::approve;
    double storeDelaySeconds = 0.5;    // how long the store "thinks" before answering
    double storeTimeoutSeconds = 60.0; // a purchase the store has not answered by then has failed
    std::string channel = "desktop";   // distribution channel reported to analytics
};

// The desktop bridge: the process's writable directory and assets, its clock, the device facts
// it caches and the services that stand in for the phone's store, analytics and video player.
// install() sets it up at start-up; everything in DeviceUtil, FileUtil, ViewUtil, PurchaseUtil,
// UmengUtils and VideoPlayer goes through the installed one, so a test gets a fresh bridge (and
// fresh caches) by installing its own.
class DesktopPlatform {
  public:
    // `clock` must outlive the platform; null uses the system clock.
    explicit DesktopPlatform(PlatformConfig config, const Clock* clock = nullptr);
    ~DesktopPlatform();
    DesktopPlatform(const DesktopPlatform&) = delete;
    DesktopPlatform& operator=(const DesktopPlatform&) = delete;

    static DesktopPlatform& install(PlatformConfig config, const Clock* clock = nullptr);
    static DesktopPlatform& current(); // the installed one; a default one when nothing was installed
    static void uninstall();

    const PlatformConfig& config() const { return config_; }
    const std::string& writableDir() const { return writableDir_; } // ends with '/'
    const std::string& assetsRoot() const { return assetsRoot_; }   // ends with '/'
    const Clock& clock() const { return *clock_; }

    // What the settings store needs to open the player's file in this writable directory.
    SettingsEnvironment settingsEnvironment();

    // One line about a bridge call, to the log and to "bridge.log" in the writable directory
    // (tests read it). Any thread.
    void record(std::string_view line);

    std::string& cachedDeviceId() { return deviceId_; }
    std::function<void()>& exitHandler() { return exitHandler_; }
    std::string& cachedSystemVersion() { return systemVersion_; }

    PurchaseUtil& purchases() { return *purchases_; }
    SimulatedStore& store() { return *store_; }
    UmengUtils& analytics() { return *analytics_; }
    VideoPlayer& video() { return *video_; }

    // The writable directory for a --data-dir value ("" for the XDG default), with a trailing '/'.
    static std::string resolveWritableDir(const std::string& dataDir);
    // The default assets root: AssetsRootBeside the running executable.
    static std::string defaultAssetsRoot();
    // The assets of a binary in `exeDir`: "assets/" beside it when it holds the resource directory
    // (a build tree), else the installed "../share/kickbrawl/assets/" when that does; beside it when
    // neither does (the error then names where it looked first).
    static std::string AssetsRootBeside(const std::filesystem::path& exeDir);

  private:
    PlatformConfig config_;
    SystemClock systemClock_;
    const Clock* clock_;
    std::string writableDir_;
    std::string assetsRoot_;
    std::mutex logMutex_;
    std::string deviceId_;
    std::string systemVersion_;
    std::function<void()> exitHandler_;
    std::unique_ptr<SimulatedStore> store_;
    std::unique_ptr<PurchaseUtil> purchases_;
    std::unique_ptr<UmengUtils> analytics_;
    std::unique_ptr<VideoPlayer> video_;
};
