#include "match_view/SoccerBallSprite.h"

#include <cmath>

#include "base/Log.h"
#include "engine/core/Actions.h"
#include "engine/core/Animation.h"
#include "engine/core/Director.h"
#include "players/PlayerBase.h"

using namespace engine;

namespace {

// The circumference of the ball picture in pixels at scale 1 (a ~71-px ball): one turn a lap.
constexpr float kPictureRound = 223.05289f;
// The game's angle formula divides by 3.1415, not pi; the fire art was drawn for it.
constexpr float kHalfTurn = 3.1415f;

RefPtr<Sprite> Looping(const char* animation) {
    RefPtr<Sprite> s = Sprite::create();
    if (Director* d = Director::current())
        if (AnimationPtr a = d->animationCache().getAnimation(animation))
            s->runAction(RepeatForever::create(Animate::create(a)));
    return s;
}

bool Finite(const Vector2& v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

} // namespace

const char* SoccerBallSprite::TrailFor(const std::string& id) {
    if (id == "02" || id == "06")
        return "scenes/ball/tuowei-02.png";
    if (id == "04")
        return "scenes/ball/tuowei-03.png";
    if (id == "05" || id == "07")
        return "scenes/ball/tuowei-01.png";
    return "scenes/ball/tuowei-04.png";
}

SoccerBallSprite::SoccerBallSprite(SoccerBall* ball, const PitchMapping& mapping) : ball_(ball), mapping_(mapping) {}

SoccerBallSprite::~SoccerBallSprite() {
    detach();
}

void SoccerBallSprite::detach() {
    if (ball_ && ball_->Delegate() == this)
        ball_->SetDelegate(nullptr);
    ball_ = nullptr;
}

RefPtr<SoccerBallSprite> SoccerBallSprite::create(SoccerBall* ball, const PitchMapping& mapping,
                                                  const std::string& image, const std::string& ballId) {
    RefPtr<SoccerBallSprite> s(new SoccerBallSprite(ball, mapping));
    s->init(image, ballId);
    return s;
}

bool SoccerBallSprite::init(const std::string& image, const std::string& ballId) {
    bounceTimer_ = 0;
    if (ball_)
        ball_->SetDelegate(this);
    KbLog("ballID:%s", ballId.c_str());
    trail_ = MotionStreak::create(0.4f, 16, 36, Color3B::White(), TrailFor(ballId));
    image_ = image.empty() ? nullptr : Sprite::create(image);
    if (!image_)
        image_ = Sprite::create();
    image_->setScale(kBaseScale);
    shadow_ = Sprite::create("shade.png");
    if (!shadow_)
        shadow_ = Sprite::create();
    shadow_->setScale(0.5070422f);
    fireFront_ = Looping("skill_tip_red01");
    fireBack_ = Looping("skill_tip_red02");
    for (Sprite* f : {fireFront_.get(), fireBack_.get()})
        f->setAnchorPoint({0.5641026f, 0.30769232f});
    addChild(shadow_, 0);
    addChild(trail_, 1);
    addChild(fireBack_, 2);
    addChild(image_, 3);
    addChild(fireFront_, 4);
    lastPitchPos_ = ball_ ? ball_->Pos() : Vector2();
    setPitchPosition(lastPitchPos_);
    showFire(false);
    return true;
}

void SoccerBallSprite::update(float dt) {
    if (!ball_)
        return;
    const PlayerBase* d = ball_->Dribbler();
    Vector2 p = ball_->Pos();
    // A dribbled ball runs from 20 to 60 units ahead of the feet in 220 / the top speed seconds and
    // snaps back; a dribbler who cannot move keeps it still.
    const float top = d ? static_cast<float>(d->MaxSpeed()) : 0.0f;
    if (d && lastPitchPos_ != ball_->Pos() && top > 0.0f && std::isfinite(top)) {
        const float t = 220.0f / top;
        bounceTimer_ = std::max(bounceTimer_ - dt, 0.0f);
        const float e = (t - bounceTimer_) * 40.0f / t + 20.0f;
        p = {d->Pos().x + (d->FacesRight() ? e : -e), ball_->Pos().y};
        if (bounceTimer_ <= 0)
            bounceTimer_ = t;
    }
    if (!Finite(p))
        return;
    lastPitchPos_ = p;
    setPitchPosition(p);
}

void SoccerBallSprite::setPitchPosition(const Vector2& pitch) {
    const Vector2 view = mapping_.ToView(pitch);
    if (!Finite(view))
        return;
    const float s = mapping_.DepthScale(view.y);
    const float h = ball_ ? ball_->Height() : 0.0f;

    // The picture turns by the distance rolled, the way it rolls.
    const float dist = Vec2DDistance(shadow_->getPosition(), view);
    const float turn = dist / (kBaseScale * kPictureRound) * 360.0f;
    image_->setRotation(image_->getRotation() + (view.x < shadow_->getPositionX() ? -turn : turn));

    viewPos_ = view;
    shadow_->setPosition(view);
    const Vector2 lifted(view.x, static_cast<float>(view.y + (h + 35.5) * s * kBaseScale));
    image_->setPosition(lifted);
    shadow_->setScale(s * 45.0f / 71.0f * 0.8f * (1.0f - std::min(h * 0.4f / 200.0f, 0.4f)));
    image_->setScale(s * kBaseScale * (1.0f + h * 0.3f / 200.0f));

    if (ball_ && (ball_->Dribbler() || ball_->Pos() == ball_->OldPos()))
        trail_->reset();
    trail_->setPosition(lifted);

    const Vector2 v = ball_ ? ball_->Velocity() : Vector2();
    const float r = v.IsZero() ? 0.0f : -90.0f - std::atan2(v.y, v.x) / kHalfTurn * 180.0f;
    for (Sprite* f : {fireFront_.get(), fireBack_.get()}) {
        f->setRotation(r);
        f->setPosition(lifted);
    }
}

void SoccerBallSprite::showFire(bool on) {
    fireFront_->setVisible(on);
    fireBack_->setVisible(on);
}

bool SoccerBallSprite::isFireShown() const {
    return fireFront_->isVisible();
}
