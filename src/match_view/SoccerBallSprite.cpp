/*
 * Keeps the ball's picture at the view position and depth size of the world's ball. Construction
 * registers the sprite as the ball's delegate, update copies the position, and detach cuts the
 * link, so it must run while the ball still exists.
 */
#include "match_view/SoccerBallSprite.h"

using namespace engine;

SoccerBallSprite::SoccerBallSprite(SoccerBall* ball, const PitchMapping& mapping)
    : ball_(ball), mapping_(mapping), image_(Node::create()) {
    addChild(image_);
    if (ball_) {
        ball_->SetDelegate(this);
        setPitchPosition(ball_->Pos());
    }
}

SoccerBallSprite::~SoccerBallSprite() {
    detach();
}

void SoccerBallSprite::detach() {
    // Another delegate may have been set since, and its registration must survive this sprite.
    if (ball_ && ball_->Delegate() == this)
        ball_->SetDelegate(nullptr);
    ball_ = nullptr;
}

RefPtr<SoccerBallSprite> SoccerBallSprite::create(SoccerBall* ball, const PitchMapping& mapping) {
    return RefPtr<SoccerBallSprite>(new SoccerBallSprite(ball, mapping));
}

void SoccerBallSprite::update(float) {
    if (ball_)
        setPitchPosition(ball_->Pos());
}

void SoccerBallSprite::setPitchPosition(const Vector2& pitch) {
    viewPos_ = mapping_.ToView(pitch);
    image_->setPosition(viewPos_);
    image_->setScale(mapping_.DepthScale(viewPos_.y));
}
