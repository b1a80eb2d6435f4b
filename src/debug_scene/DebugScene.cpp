/*
 * Puts the pitch, the footballers and a field node together in init, then keeps a passing loop
 * going while the scene runs. A timer or the Space key calls kick, which sends the ball from the
 * footballer at holder_ to the next in the list; the ball's callback then calls landed, which
 * moves holder_ on, so the following kick starts from the receiver. The raw node pointers are
 * borrowed: the scene tree owns those nodes, and they must stay in it as long as the timers,
 * callbacks and update use them. The stats are counted along the way.
 */
#include "debug_scene/DebugScene.h"

#include <algorithm>

#include "base/Log.h"
#include "engine/core/Actions.h"
#include "engine/core/Animation.h"
#include "engine/core/Director.h"
#include "engine/core/Label.h"
#include "engine/core/ParticleBurst.h"
#include "engine/core/SpriteFrame.h"
#include "sound/SoundManager.h"

using namespace engine;

namespace {

constexpr const char* kPitchHalf = "scenes/001/s001_bg.jpg";
constexpr float kPitchScale = 0.6f; // the 3600 × 1300 pitch art, seen around the halfway line

struct Spot {
    const char* body;
    const char* head;
    bool blue;
    Vector2 at; // design points of a 1280 × 720 screen, scaled to the actual width
};
// Red on the left facing right, blue on the right facing left; the ball goes round in list order.
constexpr Spot kSpots[] = {
    {"01", "01", false, {300, 420}}, {"02", "07", true, {980, 420}},  {"03", "03", false, {430, 215}},
    {"02", "08", true, {850, 215}},  {"04", "04", false, {560, 540}}, {"02", "05", true, {720, 540}},
};

// Nearer (lower on the screen) is larger.
float DepthScale(float y, float height) {
    // Node y grows upward, so a larger y is farther away. On a 720-high screen y = 540 gives 1.25
    // - 0.3 = 0.95, while y = 180 gives 1.25 - 0.1 = 1.15.
    return 1.25f - 0.4f * y / height;
}

// Taken in turn by the running kick count, so the fourth kick plays the first of them again.
const char* const kKicks[] = {"man-ch", "man-dt", "man-s"};

} // namespace

RefPtr<DebugScene> DebugScene::create() {
    RefPtr<DebugScene> s(new DebugScene());
    return s->init() ? s : nullptr;
}

// The order matters: the sheet has to be loaded before the animations are built from its frame
// names, and buildPlayers looks up one of those animations for the ring. A false from any stage
// makes create return null.
bool DebugScene::init() {
    Director* d = Director::current();
    if (!d)
        return false;
    if (!d->spriteFrameCache().addSpriteFramesWithFile("players/action_effect.plist")) {
        KbLog("debug scene: no effect sheet; are the generated assets under --assets?");
        return false;
    }
    cacheAnimationWithSpriteFrameNames("e_tiqiu", "tiqiu_%02d.png", 0, 8, 0.1f);
    cacheAnimationWithSpriteFrameNames("e_yanchen", "yanchen%02d.png", 0, 3, 0.1f);
    cacheAnimationWithSpriteFrameNames("e_guangquan", "guangquan-%02d.png", 0, 3, 0.1f);
    if (!buildPitch() || !buildPlayers())
        return false;

    const Vector2 size = getContentSize();
    // Layers of the scene: the pitch at 0, the field with everything that moves at 10, the texts
    // at 50, so no footballer can cover a text.
    RefPtr<Label> title = Label::create("Debug scene   D dialog   T toast   Space kick   F11 full screen", "Arial", 20);
    title->enableStroke(Color3B::Black(), 2);
    title->setAnchorPoint({0, 1});
    title->setPosition({16, size.y - 12});
    addChild(title, 50);
    // Both faces of the text: Latin, and the Chinese fallback for --lang cn and hk.
    RefPtr<Label> sample = Label::create("Aa 0123  中文  繁體", "Thonburi", 24);
    sample->enableStroke(Color3B::Black(), 2);
    sample->setAnchorPoint({1, 1});
    sample->setPosition({size.x - 16, size.y - 10});
    addChild(sample, 50);
    return true;
}

bool DebugScene::buildPitch() {
    RefPtr<Sprite> left = Sprite::create(kPitchHalf);
    RefPtr<Sprite> right = Sprite::create(kPitchHalf);
    if (!left || !right) {
        KbLog("debug scene: no pitch art");
        return false;
    }
    // The art is one half of the pitch; the other half is the same picture mirrored.
    const Vector2 half = left->getContentSize();
    RefPtr<Node> pitch = Node::create();
    left->setPosition({half.x / 2, half.y / 2});
    // Centred one and a half widths along, so the two halves meet at x = half.x.
    right->setPosition({half.x * 1.5f, half.y / 2});
    right->setMirrored(true);
    pitch->addChild(left);
    pitch->addChild(right);
    pitch->setScale(kPitchScale);
    const Vector2 size = getContentSize();
    // Brings the seam between the halves to the middle of the screen. With a half 1000 wide on a
    // 1280 screen, x = 640 - 600 = 40, and the seam lies 600 further on, at 640.
    pitch->setPosition({size.x / 2 - half.x * kPitchScale, size.y / 2 - half.y / 2 * kPitchScale});
    addChild(pitch, 0);
    pitch_ = pitch.get();
    return true;
}

bool DebugScene::buildPlayers() {
    RefPtr<Node> field = Node::create();
    addChild(field, 10);
    field_ = field.get();
    const Vector2 size = getContentSize();
    // Only x follows the screen width; y stays as listed. At a width of 1600 the factor is 1.25,
    // so x = 300 becomes 375.
    const float sx = size.x / 1280.0f;
    std::size_t i = 0;
    for (const Spot& s : kSpots) {
        // Each starts somewhere else in the cycle, so every movement is on screen at once.
        RefPtr<DebugFootballer> f = DebugFootballer::create(s.body, s.head, s.blue, i * 2);
        if (!f)
            return false;
        // The scale is taken from the final position, so perspective and place agree.
        const Vector2 at{s.at.x * sx, s.at.y};
        f->setPosition(at);
        f->setScale(DepthScale(at.y, size.y));
        field_->addChild(f);
        footballers_.push_back(f.get());
        ++i;
    }
    RefPtr<DebugBall> ball = DebugBall::create(field_);
    if (!ball)
        return false;
    // Matches holder_, which starts at 0: the first footballer faces right, so the ball lies 34
    // points to his right, the same gap that kick leaves in front of a receiver.
    ball->setPosition(footballers_[0]->getPosition() + Vector2(34, 0));
    field_->addChild(ball);
    ball_ = ball.get();

    // The ring is optional: without its frame ring_ stays null, and kick and landed test for that.
    if (auto frame = Director::current()->spriteFrameCache().getSpriteFrameByName("guangquan-00.png")) {
        RefPtr<Sprite> ring = Sprite::createWithSpriteFrame(frame);
        ring->runAction(
            RepeatForever::create(Animate::create(Director::current()->animationCache().getAnimation("e_guangquan"))));
        ring->setPosition(footballers_[0]->getPosition());
        // Far below the orders that depthSort hands out, which are minus the y position, so the
        // ring stays under the footballers and the ball.
        field_->addChild(ring, -10000);
        ring_ = ring.get();
    }
    // Sorted once here so that the drawing order is already right before the first update.
    depthSort();
    return true;
}

int DebugScene::movementsStarted() const {
    int n = 0;
    for (const DebugFootballer* f : footballers_)
        n += f->movementsStarted();
    return n;
}

// The key handler captures this, so it must not outlive the scene's time on stage; onExit takes it
// away again.
void DebugScene::onEnter() {
    Scene::onEnter();
    scheduleUpdate();
    schedule([this](float) { kick(); }, kKickInterval, kRepeatForever, 1.0f, "kick");
    if (Director* d = Director::current())
        d->setKeyHandler([this](const KeyEvent& e) { key(e); });
}

void DebugScene::onEnterTransitionDidFinish() {
    Scene::onEnterTransitionDidFinish();
    SoundManager::shared().playBackgroundMusic(true);
    showToast("Welcome to the debug scene");
    // Timed from the end of the transition, not from onEnter, so a long transition does not eat up
    // the delay.
    scheduleOnce([this](float) { showDialog(); }, kDialogDelay, "dialog");
}

void DebugScene::onExit() {
    if (Director* d = Director::current())
        d->setKeyHandler(nullptr);
    Scene::onExit();
}

// Asking again while a dialog still has a parent returns that same one and leaves the count alone.
// The button callbacks use this scene, so it has to be alive when they run.
EzDialog* DebugScene::showDialog() {
    if (dialog())
        return dialog_;
    dialog_ = EzDialog::show(
        "OK or Cancel closes this dialog.",
        [this] {
            stats_.buttonsPressed.push_back("cancel");
            showToast("Cancel pressed");
        },
        [this] {
            stats_.buttonsPressed.push_back("ok");
            showToast("OK pressed");
        },
        false);
    if (dialog_)
        ++stats_.dialogsShown;
    return dialog_;
}

void DebugScene::showToast(const std::string& text) {
    // One at a time: a new toast takes the place of one still showing.
    if (toast_ && toast_->getParent())
        toast_->removeFromParent();
    toast_ = Toast::show(text, this, nullptr, nullptr);
    if (toast_)
        ++stats_.toastsShown;
}

// Does nothing while the ball is in the air, so the timer and the Space key cannot start two
// passes at once. holder_ is left as it is here and changes in landed.
void DebugScene::kick() {
    if (!ball_ || ball_->isInFlight() || footballers_.empty())
        return;
    const std::size_t from = holder_, to = (holder_ + 1) % footballers_.size();
    DebugFootballer* kicker = footballers_[from];
    DebugFootballer* receiver = footballers_[to];
    kicker->playOnce(kKicks[std::size_t(stats_.kicks) % std::size(kKicks)]);
    ++stats_.kicks;
    SoundManager::shared().playEffect(sound_kick);
    // Read before kickTo, so the effect appears where the ball leaves the ground, at the size of
    // the kicker.
    playEffect("e_tiqiu", ball_->getPosition() + Vector2(0, DebugBall::kRadius), kicker->getScale());
    // Short of the receiver's feet, on the side it faces.
    const Vector2 target = receiver->getPosition() + Vector2(receiver->isFacingLeft() ? -34.0f : 34.0f, 0);
    const float distance = (target - ball_->getPosition()).Length();
    // Both numbers grow with the distance. On a 1280 screen the first pass goes from x = 334 to
    // 946 at the same height: 612 points give about 0.87 and 151.8. The clamp takes over under 315
    // and over 840 points. The receiver's index is captured by value, so the callback does not
    // depend on holder_.
    ball_->kickTo(target, std::clamp(distance / 700.0f, 0.45f, 1.2f), 60 + distance * 0.15f,
                  [this, to] { landed(to); });
    if (ring_)
        ring_->setVisible(false);
}

// Ends a pass. Storing the receiver as holder_ is what makes the ball travel round the list.
void DebugScene::landed(std::size_t receiver) {
    holder_ = receiver;
    ++stats_.landings;
    DebugFootballer* f = footballers_[receiver];
    playEffect("e_yanchen", ball_->getPosition(), f->getScale());
    // Hidden since the kick; moved and rescaled before it is shown again, so it never appears at
    // the old place.
    if (ring_) {
        ring_->setPosition(f->getPosition());
        ring_->setScale(f->getScale());
        ring_->setVisible(true);
    }
    // Every third pass is a "goal": a burst of stars over the receiver.
    if (stats_.landings % 3 == 0) {
        if (RefPtr<ParticleBurst> burst = ParticleBurst::create("GoalCelebrate/goal_p_00.plist")) {
            burst->setPosition(f->getPosition() + Vector2(0, 140 * f->getScale()));
            // Above the one-shot effects, which use 15000. The burst is counted only if it could
            // be created.
            field_->addChild(burst, 20000);
            ++stats_.bursts;
            SoundManager::shared().playEffect(sound_playergoal);
        }
    }
}

// Plays an animation once on a sprite of its own. A missing or empty animation is skipped
// silently.
void DebugScene::playEffect(const std::string& animation, const Vector2& at, float scale) {
    AnimationPtr a = Director::current()->animationCache().getAnimation(animation);
    if (!a || a->getFrames().empty())
        return;
    RefPtr<Sprite> fx = Sprite::createWithSpriteFrame(a->getFrames().front().frame);
    if (!fx)
        return;
    fx->setPosition(at);
    fx->setScale(scale);
    // RemoveSelf takes the sprite off the field after the last frame, so nobody has to keep a
    // pointer to it.
    fx->runAction(Sequence::create(Animate::create(a), RemoveSelf::create()));
    field_->addChild(fx, 15000);
}

void DebugScene::key(const KeyEvent& e) {
    if (!e.down || e.repeat)
        return;
    switch (e.key) {
    case Key::D:
        showDialog();
        break;
    case Key::T:
        showToast("A toast");
        break;
    case Key::Space:
        kick();
        break;
    case Key::Escape:
        // Ignored while the dialog is animating or on its way out, so one dialog cannot be
        // answered twice by quick presses.
        if (EzDialog* d = dialog(); d && !d->isAnimating() && !d->isExiting())
            d->leftPressed();
        break;
    default:
        break;
    }
}

void DebugScene::update(float) {
    depthSort();
}

// The order is minus y: a footballer at 215 gets -215 and is drawn after one at 540, who gets
// -540. Fractions are cut off, so nodes less than a point apart may share an order.
void DebugScene::depthSort() {
    // Lower on the screen is nearer: drawn later.
    for (DebugFootballer* f : footballers_)
        field_->reorderChild(f, -int(f->getPositionY()));
    if (ball_)
        field_->reorderChild(ball_, -int(ball_->getPositionY()));
}
