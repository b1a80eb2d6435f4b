/*
 * Owns the running scene, the managers and the caches, and drives them one frame at a time on top
 * of a backend. A step switches to a pending scene, takes in events, advances queued work, actions
 * and timers by one fixed tick, draws if something can be seen, and last frees what was released
 * for later. The run loop paces these steps against the backend's clock, or blocks on events while
 * animation is stopped. Scene changes and sheet unloads asked for during a frame are only
 * recorded, and take effect at fixed points of a step.
 */
#include "engine/core/Director.h"

#include "base/Log.h"
#include "base/MainQueue.h"
#include "base/Tick.h"
#include "engine/core/ActionManager.h"
#include "engine/core/Animation.h"
#include "engine/core/ArmatureData.h"
#include "engine/core/BitmapFont.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/core/SpriteFrame.h"
#include "engine/core/Texture.h"
#include "engine/core/TouchDispatcher.h"

namespace engine {

namespace {
// One per thread. Constructor and step set it and put the former value back later, so directors
// can nest.
thread_local Director* t_current = nullptr;
}

void RefCounted::releaseLater() {
    // With a current director the object lives until that director's pool drains; without one
    // there is no pool to wait for, and the reference is dropped at once.
    if (Director* d = Director::current())
        d->releaseLater(this);
    else
        release();
}

Director* Director::current() {
    return t_current;
}

Director::Director(Backend& backend)
    : backend_(backend), previous_(t_current), link_(std::make_shared<BackendLink>(BackendLink{&backend})),
      scheduler_(std::make_unique<Scheduler>()), actions_(std::make_unique<ActionManager>()),
      touch_(std::make_unique<TouchDispatcher>()), textures_(std::make_unique<TextureCache>(link_, files_)),
      frames_(std::make_unique<SpriteFrameCache>(*textures_, files_)),
      animations_(std::make_unique<AnimationCache>(*frames_)), armatures_(std::make_unique<ArmatureDataStore>(files_)),
      fonts_(std::make_unique<BitmapFontCache>(*textures_, files_)) {
    t_current = this;
}

Director::~Director() {
    // Scenes first, while the managers their nodes talk to still exist.
    if (scene_) {
        if (scene_->isRunning())
            scene_->onExit();
        scene_->cleanup();
    }
    // Dropping the scenes and draining the pool here lets their nodes die before the managers and
    // caches are emptied. A pending scene goes without ever having been entered.
    scene_ = nullptr;
    next_ = nullptr;
    pool_.drain();
    touch_->removeAllDelegates();
    actions_->removeAllActions();
    scheduler_->unscheduleAll();
    armatures_->clear();
    fonts_->removeAll();
    animations_->removeAll();
    frames_->removeSpriteFrames();
    textures_->removeAllTextures();
    // A second drain, for objects whose release was put off while the managers and caches were
    // being emptied.
    pool_.drain();
    // Textures that outlive this director (held elsewhere) must not call a backend that may be gone.
    link_->backend = nullptr;
    t_current = previous_;
}

void Director::setDesignResolutionSize(float width, float height) {
    design_ = {width, height};
}

Letterbox Director::letterbox() const {
    return Letterbox::ShowAll(backend_.frameSize(), design_);
}

// ---- Scenes --------------------------------------------------------------------------------------

void Director::runWithScene(Scene* scene) {
    if (!scene)
        return;
    // Only the first scene is entered within this call; with one already running, the change waits
    // for the next step.
    if (scene_) {
        replaceScene(scene);
        return;
    }
    next_ = scene;
    setNextScene();
}

void Director::replaceScene(Scene* scene) {
    // Until the next step a later call overrides an earlier one; null leaves a pending scene in
    // place.
    if (scene)
        next_ = scene;
}

Scene* Director::getRunningScene() const {
    return scene_.get();
}

bool Director::hasPendingScene() const {
    return next_ != nullptr;
}

void Director::setNextScene() {
    RefPtr<Scene> incoming = std::move(next_);
    // Cleared before any scene callback runs, so a replaceScene made from onExit or onEnter is
    // kept for the next step instead of being lost.
    next_ = nullptr;
    RefPtr<Scene> outgoing = std::move(scene_);
    touch_->touchCancelled();
    if (outgoing) {
        outgoing->onExit();
        outgoing->cleanup();
        // The reference held here passes to the pool, and detach gives it up without a second
        // release. The old scene thus stays alive until the pool drains, even if its own code is
        // still on the call stack.
        outgoing->releaseLater();
        outgoing.detach();
    }
    scene_ = incoming;
    if (scene_) {
        scene_->onEnter();
        scene_->onEnterTransitionDidFinish();
    }
}

// ---- Frames --------------------------------------------------------------------------------------

float Director::getDeltaTime() const {
    // The fixed tick, not measured time: a slow frame makes the game run slower rather than take
    // bigger steps.
    return kTickSeconds;
}

void Director::setAnimationInterval(double seconds) {
    if (seconds > 0)
        interval_ = seconds;
}

void Director::stopAnimation() {
    animating_ = false;
}

void Director::startAnimation() {
    animating_ = true;
}

void Director::step() {
    Director* const outer = t_current;
    // Anything released for later during this step lands in this director's pool, even when
    // another director was current; the former one is restored at the end.
    t_current = this;
    if (next_)
        setNextScene();
    backend_.pumpEvents(*this, false);
    // Tested after the events, since they may have stopped animation or asked to quit; either
    // skips the frame, but the pool below is still drained.
    if (animating_ && !quit_) {
        ++frameCount_;
        const float dt = kTickSeconds;
        MainQueue::Shared().RunDue(dt);
        actions_->update(dt);
        scheduler_->update(dt);
        if (drawing_ && backend_.canShow()) {
            renderer_.begin();
            if (scene_)
                scene_->visit(renderer_, Affine::Identity());
            // The redraw request is taken every frame, so an expose during a changing frame is not
            // carried over to a later one at rest.
            const bool lost = backend_.needsRedraw();
            if (lost || !presented_ || design_ != shownDesign_ || !renderer_.list().sameAs(shown_)) {
                backend_.present(renderer_.list(), design_);
                // Keeps the list just presented for the next comparison by swapping rather than
                // copying; the old one goes back to the renderer, which begins afresh next frame.
                renderer_.swapList(shown_);
                shownDesign_ = design_;
                presented_ = true;
            }
        }
        backend_.frameEnded();
        time_ += dt;
    }
    // Drained before the unloads, so that objects waiting in the pool no longer count as users of
    // a sheet or texture.
    pool_.drain();
    if (!unloads_.empty()) {
        // Taken out of the member first, so the loop walks a list that nothing else can add to.
        const std::vector<std::string> sheets = std::move(unloads_);
        unloads_.clear();
        for (const std::string& s : sheets)
            frames_->removeUnusedSpriteFramesFromFile(s);
        textures_->removeUnusedTextures();
    }
    t_current = outer;
}

void Director::unloadSheetsWhenUnused(std::vector<std::string> sheets) {
    unloads_.insert(unloads_.end(), sheets.begin(), sheets.end());
}

void Director::run() {
    double next = backend_.now();
    while (!quit_) {
        if (!animating_) {
            // Stopped (in the background): only events, until the foreground restarts frames.
            backend_.pumpEvents(*this, true);
            // Restarts the schedule, so the time spent stopped does not count as lateness.
            next = backend_.now();
            continue;
        }
        step();
        if (quit_)
            break;
        // Deadlines advance by whole intervals, so small delays even out. With a 20 ms interval
        // and a deadline of 120: at 110 it sleeps until 120; at 130 it goes straight on and the
        // next deadline is 140; at 150 it is over one interval late, and the deadline moves to
        // 150.
        next += interval_;
        const double now = backend_.now();
        if (now < next)
            backend_.sleepUntil(next);
        else if (now - next > interval_)
            next = now; // a long frame is not caught up: the next frame starts a fresh interval
    }
}

// ---- Caches --------------------------------------------------------------------------------------

void Director::purgeCachedData() {
    // Users go before what they use: fonts hold their page texture, so textures come last.
    // Armature data is not touched.
    animations_->removeAll();
    frames_->removeSpriteFrames();
    fonts_->removeAll();
    textures_->removeAllTextures();
}

void Director::purgeUnusedCachedData() {
    frames_->removeUnusedSpriteFrames();
    textures_->removeUnusedTextures();
}

bool Director::saveSnapshot(const std::string& path) {
    if (!scene_)
        return false;
    // A renderer of its own leaves the frame list and the last presented one alone, so a snapshot
    // does not affect whether the next frame is presented.
    Renderer r;
    r.begin();
    scene_->visit(r, Affine::Identity());
    return backend_.saveJpeg(r.list(), design_, path);
}

// ---- Events --------------------------------------------------------------------------------------

void Director::touchBegan(const Vector2& p) {
    touch_->touchBegan(p);
}

void Director::touchMoved(const Vector2& p) {
    touch_->touchMoved(p);
}

void Director::touchEnded(const Vector2& p) {
    touch_->touchEnded(p);
}

void Director::touchCancelled() {
    touch_->touchCancelled();
}

void Director::keyEvent(const KeyEvent& e) {
    if (keyHandler_)
        keyHandler_(e);
}

void Director::stickMoved(const Vector2& axes, int pad) {
    if (stickHandler_)
        stickHandler_(axes, pad);
}

void Director::padConnected(int pad) {
    if (padHandler_)
        padHandler_(pad, true);
}

void Director::padDisconnected(int pad) {
    if (padHandler_)
        padHandler_(pad, false);
}

void Director::enteredBackground() {
    // Cancelled first, so no touch stays open while the app is away. With an app set, stopping the
    // frames is left to it; enteringForeground mirrors this.
    touch_->touchCancelled();
    if (app_)
        app_->applicationDidEnterBackground();
    else
        stopAnimation();
}

void Director::enteringForeground() {
    if (app_)
        app_->applicationWillEnterForeground();
    else
        startAnimation();
}

void Director::focusLost() {
    if (focusLostHandler_)
        focusLostHandler_();
}

void Director::quitRequested() {
    if (quitHandler_)
        quitHandler_();
    else
        end();
}

Vector2 Director::pixelToDesign(const Vector2& pixel) const {
    // Computed from the current frame size on each call, so a resize needs no update here. For a
    // 1000 × 600 frame and a 400 × 300 design the scale is 2 and the left bar 100 pixels, so pixel
    // (300, 200) becomes point (100, 200).
    return letterbox().pixelToDesign(pixel);
}

} // namespace engine
