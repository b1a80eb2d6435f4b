/*
 * Keeps a footballer's sprite where its footballer stands. Pitch positions pass through the
 * mapping and view positions come in directly, but both end in layout, which moves the body, sizes
 * it for its depth and records the point that getPosition returns. Each update turns the figure
 * and picks its action before it reads the new position.
 */
#include "match_view/PlayerBaseSprite.h"

#include "players/PlayerBase.h"

using namespace engine;

PlayerBaseSprite::PlayerBaseSprite(PlayerBase* player, const PitchMapping& mapping)
    : player_(player), mapping_(mapping), body_(Node::create()) {
    // Anchored at the bottom centre, so scaling by depth leaves the feet on the spot.
    body_->setAnchorPoint({0.5f, 0.0f});
    addChild(body_, 1);
    if (player_) {
        bodyId_ = player_->BodyResId();
        headId_ = player_->HeadResId();
        // Virtual calls made in a constructor stop at this class, so a subclass's own layout does
        // not take part in this first placement.
        setPitchPosition(player_->Pos());
    }
}

void PlayerBaseSprite::replacePlayerSprite(const std::string& body, const std::string& head) {
    bodyId_ = body;
    headId_ = head;
}

void PlayerBaseSprite::setPitchPosition(const Vector2& pitch) {
    const Vector2 view = mapping_.ToView(pitch);
    layout(view, mapping_.DepthScale(view.y));
}

Vector2 PlayerBaseSprite::getPosition() const {
    return screen_;
}

void PlayerBaseSprite::setPosition(const Vector2& view) {
    layout(view, mapping_.DepthScale(view.y));
}

void PlayerBaseSprite::layout(const Vector2& view, float depth) {
    screen_ = view;
    body_->setPosition(view);
    body_->setScale(depth);
}

void PlayerBaseSprite::update(float) {
    updateFaceTo();
    updateAction();
    // A detached sprite stays where it was last laid out.
    if (player_)
        setPitchPosition(player_->Pos());
}

RefPtr<FieldPlayerSprite> FieldPlayerSprite::create(PlayerBase* player, const PitchMapping& mapping) {
    return RefPtr<FieldPlayerSprite>(new FieldPlayerSprite(player, mapping));
}

RefPtr<GoalKeeperSprite> GoalKeeperSprite::create(PlayerBase* player, const PitchMapping& mapping) {
    return RefPtr<GoalKeeperSprite>(new GoalKeeperSprite(player, mapping));
}
