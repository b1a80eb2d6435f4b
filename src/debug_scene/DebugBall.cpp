/*
 * Shows a ball that flies between ground points. The motion is split: the node travels along the
 * ground while its ball sprite jumps and spins inside it, and update joins the two positions to
 * place the trail. A kick holds inFlight_ true until arrival, and the trail follows only during
 * that time.
 */
#include "debug_scene/DebugBall.h"

#include "base/Log.h"
#include "engine/core/Actions.h"

using namespace engine;

RefPtr<DebugBall> DebugBall::create(Node* trailParent) {
    RefPtr<DebugBall> b(new DebugBall());
    return b->init(trailParent) ? b : nullptr;
}

bool DebugBall::init(Node* trailParent) {
    RefPtr<Sprite> shade = Sprite::create("shade.png");
    RefPtr<Sprite> ball = Sprite::create("ui/team/ball/1.png");
    RefPtr<MotionStreak> trail = MotionStreak::create(0.4f, 16, 36, Color3B::White(), "scenes/ball/tuowei-04.png");
    // All the art is checked before anything is attached, so a failed init leaves no stray trail
    // in the parent.
    if (!shade || !ball || !trail) {
        KbLog("debug scene: the ball is missing its art");
        return false;
    }
    const float scale = 2 * kRadius / ball->getContentSize().x;
    shade->setScale(scale);
    shade->setOpacity(170);
    addChild(shade, -1);
    ball->setScale(scale);
    // Raised by one radius so that the ball rests on the ground point instead of being centred on
    // it.
    ball->setPosition({0, kRadius});
    addChild(ball, 0);
    ball_ = ball.get();
    if (trailParent)
        trailParent->addChild(trail, -1);
    trail->setVisible(false);
    trail_ = trail.get();
    return true;
}

void DebugBall::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void DebugBall::kickTo(const Vector2& ground, float seconds, float height, std::function<void()> landed) {
    inFlight_ = true;
    // Clears the points of the previous flight, which would otherwise show up again.
    trail_->reset();
    trail_->setVisible(true);
    // One full turn per 223 points travelled: a 71-point ball rolling without slipping, at its scale.
    const float turns = (ground - getPosition()).Length() / 223.05f;
    // The jump has no sideways part, since the node supplies it. A kick of 446.1 points makes two
    // turns, or 720 degrees.
    ball_->runAction(Spawn::create(JumpBy::create(seconds, {0, 0}, height, 1), RotateBy::create(seconds, 360 * turns)));
    // The flag is cleared before landed runs, so that landed may start another kick without its
    // state being overwritten.
    runAction(Sequence::create(MoveTo::create(seconds, ground), CallFunc::create([this, landed = std::move(landed)] {
                                   inFlight_ = false;
                                   trail_->setVisible(false);
                                   if (landed)
                                       landed();
                               })));
}

void DebugBall::update(float) {
    // The sprite's position is relative to this node, so the sum is the ball's place in the
    // parent's space.
    if (inFlight_)
        trail_->setPosition(getPosition() + ball_->getPosition());
}
