/*
 * Provides the two bridges behind MatchBridge::desktop() and MatchBridge::quiet(): one forwards
 * its calls to DeviceUtil and ViewUtil, the other does nothing and returns an empty snapshot path.
 * Both classes are private to this unit and hold no state. The accessors return references to
 * function-local statics, built on first use, so callers share one instance and must not delete
 * it.
 */
#include "match_view/MatchBridge.h"

#include "engine/core/Director.h"
#include "platform/DeviceUtil.h"
#include "platform/ViewUtil.h"

namespace {

class DesktopBridge : public MatchBridge {
  public:
    void showGamegiftAd() override { DeviceUtil::showGamegiftAd(); }
    void showGamepauseAd() override { DeviceUtil::showGamepauseAd(); }
    void review() override { DeviceUtil::review(); }
    void viewMoreGame() override { DeviceUtil::viewMoreGame(); }
    std::string saveSnapshot() override {
        // The director is looked up when the callback runs, not when it is made; without one the
        // callback reports false.
        return ViewUtil::saveSnapshot([](const std::string& path) {
            engine::Director* d = engine::Director::current();
            return d && d->saveSnapshot(path);
        });
    }
    void share(const std::string& title, const std::string& text, const std::string& imagePath) override {
        DeviceUtil::share(title, text, imagePath);
    }
};

class QuietBridge : public MatchBridge {
  public:
    void showGamegiftAd() override {}
    void showGamepauseAd() override {}
    void review() override {}
    void viewMoreGame() override {}
    std::string saveSnapshot() override { return {}; }
    void share(const std::string&, const std::string&, const std::string&) override {}
};

} // namespace

MatchBridge& MatchBridge::desktop() {
    static DesktopBridge bridge;
    return bridge;
}

MatchBridge& MatchBridge::quiet() {
    static QuietBridge bridge;
    return bridge;
}
