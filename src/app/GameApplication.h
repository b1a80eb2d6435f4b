#pragma once

#include <memory>
#include <optional>
#include <string>

#include "base/Random48.h"
#include "base/Vector2.h"
#include "engine/core/Director.h"
#include "menus/GameFlow.h"
#include "online/CheckinManager.h"
#include "platform/DesktopPlatform.h"

class FocusNavigator;
class PurchaseBoxes;
class SettingsSoundSwitches;
class SoundManager;
namespace engine {
class HttpClient;
}
class EzHttp;

// What the command line hands the game's start-up.
struct LaunchOptions {
    std::optional<long> seed; // replaces the clock as the seed of the game's draws
    // For this run only, over what the settings file says: the language ("en", "cn" or "hk"), the
    // window's size and full screen (the window already has them: the launch leaves it as it is).
    std::optional<std::string> lang;
    bool windowFromCommandLine = false;
    PlatformConfig platform;
    CheckinSettings checkin; // where the daily check-in goes; an empty base URL turns it off
    // Tools that walk the screens (the screen crawler, the gallery): the autopilot plays red in every
    // match the menus start, on a clock of this many seconds when set.
    bool matchAutopilot = false;
    std::optional<int> matchSeconds;
};

// The application: brings the process's services up in their order, runs the loading scene towards
// the home scene, and answers the platform's lifecycle events. One per process; it owns the
// director over the backend it is given (a window, or headless for tests and benchmarks).
class GameApplication : public engine::AppDelegate {
  public:
    GameApplication(engine::Backend& backend, LaunchOptions options, const Clock* clock = nullptr);
    ~GameApplication() override;
    GameApplication(const GameApplication&) = delete;
    GameApplication& operator=(const GameApplication&) = delete;

    // The launch, in order: the seed, the old screenshots, analytics, the settings file, the design
    // resolution and asset search path, the language, the frame rate, the sound switches, the daily
    // reset, then the loading scene with the home scene as its target. True when it ran.
    bool applicationDidFinishLaunching();
    // Stops the frame loop, pauses analytics and sound, and saves what is unsaved.
    void applicationDidEnterBackground() override;
    // Restarts the frame loop, resumes analytics and sound, and saves what is unsaved.
    void applicationWillEnterForeground() override;
    // The window's close button: saves what is unsaved, then ends the frame loop.
    void quit();
    // The window loop until the game ends.
    void run();

    engine::Director& director() { return *director_; }
    GameFlow& flow() { return *flow_; }
    FocusNavigator& navigator() { return *navigator_; }
    long seed() const { return seed_; }
    // A fresh seed for the next match, from the game's own generator.
    long nextMatchSeed() { return random_.Next(); }

  private:
    engine::Backend& backend_;
    LaunchOptions options_;
    const Clock* clock_;
    std::unique_ptr<engine::Director> director_;
    long seed_ = 0;
    Random48 random_;
    std::unique_ptr<SettingsSoundSwitches> switches_;
    std::unique_ptr<SoundManager> sound_;
    std::unique_ptr<engine::HttpClient> http_;
    std::unique_ptr<EzHttp> ezHttp_;
    std::unique_ptr<CheckinManager> checkin_;
    std::unique_ptr<GameFlow> flow_;
    std::unique_ptr<FocusNavigator> navigator_;
    std::unique_ptr<PurchaseBoxes> purchaseBoxes_;
    bool launched_ = false;
};
