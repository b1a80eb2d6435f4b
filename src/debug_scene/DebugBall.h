#pragma once

#include <functional>

#include "engine/core/MotionStreak.h"
#include "engine/core/Node.h"
#include "engine/core/Sprite.h"

// The ball on its shadow. The node's position is the ground point under the ball; a kick moves it
// along the ground while the ball itself rises and falls above it, spinning, with a trail behind.
class DebugBall : public engine::Node {
  public:
    // Null (logged) when the ball's pictures are missing. The trail is added to `trailParent`, the
    // node the ball itself lives in, so its points are in the same space as the ball's position.
    static engine::RefPtr<DebugBall> create(engine::Node* trailParent);

    // Flies to `ground` in `seconds`, `height` points up at the top; `landed` runs on arrival.
    void kickTo(const Vector2& ground, float seconds, float height, std::function<void()> landed);
    bool isInFlight() const { return inFlight_; }
    engine::Sprite* getBallSprite() const { return ball_; }
    engine::MotionStreak* getTrail() const { return trail_; }

    void update(float dt) override;
    void onEnter() override;

    static constexpr float kRadius = 18; // the ball's picture is drawn this big (points)

  private:
    DebugBall() = default;
    bool init(engine::Node* trailParent);

    engine::Sprite* ball_ = nullptr;
    engine::MotionStreak* trail_ = nullptr;
    bool inFlight_ = false;
};
