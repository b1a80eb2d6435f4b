#pragma once

#include "engine/core/Node.h"
#include "match_view/PitchMapping.h"
#include "world/SoccerBall.h"

// The match ball on screen. Like the footballers it stays at the view's origin and reports the
// ball's view position, so the camera follows and the depth sort places the true ball.
class SoccerBallSprite : public engine::Node, public SoccerBallDelegate {
  public:
    static engine::RefPtr<SoccerBallSprite> create(SoccerBall* ball, const PitchMapping& mapping);
    ~SoccerBallSprite() override;

    void update(float dt) override;
    // Lays the ball out for a pitch position.
    void setPitchPosition(const Vector2& pitch);
    Vector2 getPosition() const override { return viewPos_; }
    void setPosition(const Vector2& view) override { setPitchPosition(mapping_.ToPitch(view)); }

    // SoccerBallDelegate
    void showFire(bool on) override { fire_ = on; }
    bool isFireShown() const { return fire_; }

    SoccerBall* getBall() const { return ball_; }
    // The world goes before the view: the sprite forgets the ball (and the ball the sprite).
    void detach();
    engine::Node* getBallImage() const { return image_.get(); }

  private:
    SoccerBallSprite(SoccerBall* ball, const PitchMapping& mapping);

    SoccerBall* ball_;
    PitchMapping mapping_;
    engine::RefPtr<engine::Node> image_;
    Vector2 viewPos_;
    bool fire_ = false;
};
