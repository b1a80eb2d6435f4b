#include "menus/HomeCamera.h"

#include <algorithm>

#include "engine/core/Actions.h"
#include "engine/core/NodeUtil.h"
#include "engine/core/Sprite.h"

using namespace engine;

namespace {

constexpr int kMoveTag = 0x6101;
constexpr Vector2 kDoorAnchor{0.55f, 0.5f};
constexpr float kRoomAnchorY = 0.2f;

} // namespace

HomeCamera::HomeCamera(Sprite& picture, const Vector2& window)
    : picture_(picture), window_(window), baseScale_((window.y + 200) / picture.getContentSize().y) {
    picture_.setAnchorPoint(kDoorAnchor);
    picture_.setScale(baseScale_);
    picture_.setPosition(doorPosition());
}

Vector2 HomeCamera::doorPosition() const {
    return {window_.x / 2, window_.y / 2};
}

// Where the picture sits inside, zoomed in, with its anchor at (anchorX, 0.2): the room's centre
// view for the door's anchor; the corners put an edge of the picture at the screen's edge.
Vector2 HomeCamera::roomPosition(float anchorX) const {
    const Vector2 size = picture_.getContentSize() * roomScale();
    const float y = window_.y / 2 + (kRoomAnchorY - kDoorAnchor.y) * picture_.getContentSize().y * baseScale_;
    return {window_.x / 2 + (anchorX - kDoorAnchor.x) * size.x, y};
}

// How far the picture slides for a side panel: 200 points, or less where the picture would leave
// its edge on screen (a black band beside the panel).
float HomeCamera::doorSlide(bool towardsLeft) const {
    const float w = picture_.getContentSize().x * baseScale_;
    const float spare =
        towardsLeft ? doorPosition().x + (1 - kDoorAnchor.x) * w - window_.x : kDoorAnchor.x * w - doorPosition().x;
    return std::max(0.0f, std::min(kDoorSlide, spare));
}

void HomeCamera::move(const Vector2& anchor, const Vector2& position, float scale, std::function<void()> done) {
    picture_.stopActionByTag(kMoveTag);
    setAnchorPointAndKeepPosition(picture_, anchor);
    auto move = Sequence::create(Spawn::create(EaseExponentialOut(MoveTo::create(kMoveSeconds, position)),
                                               EaseExponentialOut(ScaleTo::create(kMoveSeconds, scale))),
                                 CallFunc::create(std::move(done)));
    move->setTag(kMoveTag);
    picture_.runAction(std::move(move));
}

void HomeCamera::standInRoom() {
    picture_.setAnchorPoint({kDoorAnchor.x, kRoomAnchorY});
    picture_.setScale(roomScale());
    picture_.setPosition(roomPosition(kDoorAnchor.x));
}

void HomeCamera::toDoor(std::function<void()> done) {
    move(kDoorAnchor, doorPosition(), baseScale_, std::move(done));
}

void HomeCamera::toDoorSide(bool leftPanel, std::function<void()> done) {
    const float slide = leftPanel ? doorSlide(false) : -doorSlide(true);
    move(kDoorAnchor, doorPosition() + Vector2(slide, 0), baseScale_, std::move(done));
}

void HomeCamera::toRoom(std::function<void()> done) {
    move({kDoorAnchor.x, kRoomAnchorY}, roomPosition(kDoorAnchor.x), roomScale(), std::move(done));
}

void HomeCamera::toCorner(bool team, bool fromDoor, std::function<void()> done) {
    if (fromDoor) {
        // Zooms in about the corner's side of the picture where it stands.
        const Vector2 anchor{team ? 0.7f : 0.3f, kRoomAnchorY};
        setAnchorPointAndKeepPosition(picture_, anchor);
        move(anchor, picture_.getPosition(), roomScale(), std::move(done));
        return;
    }
    const float w = picture_.getContentSize().x * roomScale();
    const float x = team ? window_.x - (1 - kDoorAnchor.x) * w : kDoorAnchor.x * w;
    move({kDoorAnchor.x, kRoomAnchorY}, {x, roomPosition(kDoorAnchor.x).y}, roomScale(), std::move(done));
}
