#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Random48.h"
#include "base/Vector2.h"
#include "engine/core/AssetFiles.h"
#include "engine/core/Backend.h"
#include "engine/core/RefCounted.h"
#include "engine/core/Renderer.h"
#include "engine/core/Texture.h"

namespace engine {

class ActionManager;
class AnimationCache;
class ArmatureDataStore;
class BitmapFontCache;
class Scene;
class Scheduler;
class SpriteFrameCache;
class TextureCache;
class TouchDispatcher;

// The application's side of the lifecycle events. Without one the director stops and restarts its
// frame loop itself.
class AppDelegate {
  public:
    virtual ~AppDelegate() = default;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
};

// Runs the frames. One frame (step):
//   1. a pending scene replacement: the old scene's exit hooks, then the new scene's enter hooks,
//      then its entered hooks;
//   2. input: the backend's events, touches through the dispatcher;
//   3. the main-loop queue (MainQueue::Shared()): work handed over by other threads;
//   4. actions; 5. per-frame updates; 6. timers;
//   7. drawing: the running scene becomes a DrawList the backend presents, unless it is the very
//      list presented last and the screen still shows it (nothing moved: nothing is redrawn);
//   8. deferred releases.
// Every frame advances exactly kTickSeconds, headless or in a window: one world tick per frame. The
// window loop paces frames to the interval; a frame that runs long is not caught up (the game slows
// down for it rather than jumping).
class Director : public EventSink {
  public:
    explicit Director(Backend& backend);
    ~Director() override;
    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

    // The director running this thread's frames (the latest one created that still lives).
    static Director* current();

    Backend& backend() { return backend_; }
    // For textures made outside the cache (text images): they free their backend image through it.
    std::weak_ptr<BackendLink> backendLink() const { return link_; }
    Scheduler& scheduler() { return *scheduler_; }
    ActionManager& actionManager() { return *actions_; }
    TouchDispatcher& touchDispatcher() { return *touch_; }
    TextureCache& textureCache() { return *textures_; }
    SpriteFrameCache& spriteFrameCache() { return *frames_; }
    AnimationCache& animationCache() { return *animations_; }
    ArmatureDataStore& armatureDataStore() { return *armatures_; }
    BitmapFontCache& bitmapFontCache() { return *fonts_; }
    AssetFiles& assetFiles() { return files_; }
    // The presentation's own generator (particles, decoration), never the match's.
    Random48& random() { return random_; }

    // ---- Geometry: the design size is the window size every node sees.
    void setDesignResolutionSize(float width, float height);
    Vector2 getWinSize() const { return design_; }
    Vector2 getVisibleSize() const { return design_; }
    Vector2 getVisibleOrigin() const { return {0, 0}; }
    Letterbox letterbox() const;

    // ---- Scenes
    void runWithScene(Scene* scene);
    // Takes effect at the start of the next frame.
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const;
    bool hasPendingScene() const;

    // ---- Frames
    void step();
    void runFrames(int n) {
        for (int i = 0; i < n; ++i)
            step();
    }
    // The window loop: frames until end() or a quit event.
    void run();
    void end() { quit_ = true; }
    bool isEnding() const { return quit_; }
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return interval_; }
    void stopAnimation();
    void startAnimation();
    bool isAnimating() const { return animating_; }
    uint64_t getFrameCount() const { return frameCount_; }
    // Whether frames are drawn (on by default). A headless run that wants only what the frames
    // do, not how they look (matches played for their results), turns it off.
    void setDrawingEnabled(bool on) { drawing_ = on; }
    bool isDrawingEnabled() const { return drawing_; }
    double getTotalTime() const { return time_; }
    float getDeltaTime() const;

    // ---- Application
    void setAppDelegate(AppDelegate* d) { app_ = d; }
    void setKeyHandler(std::function<void(const KeyEvent&)> h) { keyHandler_ = std::move(h); }
    void setStickHandler(std::function<void(const Vector2&, int pad)> h) { stickHandler_ = std::move(h); }
    // The gamepad numbered `pad` came in (true) or left (false).
    void setPadHandler(std::function<void(int pad, bool connected)> h) { padHandler_ = std::move(h); }
    void setQuitHandler(std::function<void()> h) { quitHandler_ = std::move(h); }
    void setFocusLostHandler(std::function<void()> h) { focusLostHandler_ = std::move(h); }

    // ---- Caches
    // Every sprite frame, animation and texture leaves its cache (live users keep what they hold).
    void purgeCachedData();
    // Frames and textures nothing but their cache holds.
    void purgeUnusedCachedData();
    // Unloads the sheets' frames that nothing uses any more, and then the textures nothing uses,
    // once this frame's releases are done (a leaving scene's sprites are gone by then).
    void unloadSheetsWhenUnused(std::vector<std::string> sheets);

    // ---- Images
    // The running scene drawn off-screen and saved as a JPEG; false when nothing was written.
    bool saveSnapshot(const std::string& path);
    // The last frame's drawing (the one on screen: a frame that changed nothing is not presented).
    const DrawList& lastFrame() const { return shown_; }

    void releaseLater(RefCounted* r) { pool_.add(r); }

    // ---- EventSink
    void touchBegan(const Vector2& p) override;
    void touchMoved(const Vector2& p) override;
    void touchEnded(const Vector2& p) override;
    void touchCancelled() override;
    void keyEvent(const KeyEvent& e) override;
    void stickMoved(const Vector2& axes, int pad) override;
    void padConnected(int pad) override;
    void padDisconnected(int pad) override;
    void enteredBackground() override;
    void enteringForeground() override;
    void quitRequested() override;
    void focusLost() override;
    Vector2 pixelToDesign(const Vector2& pixel) const override;

  private:
    void setNextScene();

    Backend& backend_;
    Director* previous_ = nullptr;
    std::shared_ptr<BackendLink> link_;
    AssetFiles files_;
    Random48 random_;
    ReleasePool pool_;
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actions_;
    std::unique_ptr<TouchDispatcher> touch_;
    std::unique_ptr<TextureCache> textures_;
    std::unique_ptr<SpriteFrameCache> frames_;
    std::unique_ptr<AnimationCache> animations_;
    std::unique_ptr<ArmatureDataStore> armatures_;
    std::unique_ptr<BitmapFontCache> fonts_;
    Renderer renderer_;
    DrawList shown_; // the last list presented
    Vector2 shownDesign_{0, 0};
    bool presented_ = false;

    Vector2 design_{1280, 720};
    RefPtr<Scene> scene_;
    RefPtr<Scene> next_;
    double interval_ = 1.0 / 60.0;
    bool animating_ = true;
    bool quit_ = false;
    bool drawing_ = true;
    std::vector<std::string> unloads_;
    uint64_t frameCount_ = 0;
    double time_ = 0;

    AppDelegate* app_ = nullptr;
    std::function<void(const KeyEvent&)> keyHandler_;
    std::function<void(const Vector2&, int)> stickHandler_;
    std::function<void(int, bool)> padHandler_;
    std::function<void()> quitHandler_;
    std::function<void()> focusLostHandler_;
};

} // namespace engine
