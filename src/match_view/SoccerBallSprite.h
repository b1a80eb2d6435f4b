#pragma once

#include <string>

#include "engine/core/MotionStreak.h"
#include "engine/core/Node.h"
#include "engine/core/Sprite.h"
#include "match_view/PitchMapping.h"
#include "world/SoccerBall.h"

// The match ball on screen: its shadow on the ground, the picture lifted by its height and turning
// as it rolls, a trail while it flies, fire for a fire kick; a dribbled ball bounces ahead of its
// dribbler's feet. Like the footballers it stays at the view's origin and reports the ball's view
// position (on the ground), so the camera and the depth sort see the true ball.
class SoccerBallSprite : public engine::Node, public SoccerBallDelegate {
  public:
    static constexpr float kBaseScale = 0.4787234f;

    // `image` is the chosen ball's picture, `ballId` picks its trail.
    static engine::RefPtr<SoccerBallSprite> create(SoccerBall* ball, const PitchMapping& mapping,
                                                   const std::string& image, const std::string& ballId);
    ~SoccerBallSprite() override;

    void update(float dt) override;
    // Lays the ball out for a pitch position.
    void setPitchPosition(const Vector2& pitch);
    Vector2 getPosition() const override { return viewPos_; }
    void setPosition(const Vector2& view) override { setPitchPosition(mapping_.ToPitch(view)); }

    // SoccerBallDelegate
    void showFire(bool on) override;
    bool isFireShown() const;

    SoccerBall* getBall() const { return ball_; }
    // The world goes before the view: the sprite forgets the ball (and the ball the sprite).
    void detach();

    engine::Sprite* getBallImage() const { return image_.get(); }
    engine::Sprite* getShadow() const { return shadow_.get(); }
    engine::MotionStreak* getTrail() const { return trail_.get(); }
    engine::Sprite* getFireFront() const { return fireFront_.get(); }
    const Vector2& getLastPitchPos() const { return lastPitchPos_; }
    // The trail picture for a ball id.
    static const char* TrailFor(const std::string& ballId);

  private:
    SoccerBallSprite(SoccerBall* ball, const PitchMapping& mapping);
    bool init(const std::string& image, const std::string& ballId);

    SoccerBall* ball_;
    PitchMapping mapping_;
    engine::RefPtr<engine::Sprite> image_, shadow_, fireFront_, fireBack_;
    engine::RefPtr<engine::MotionStreak> trail_;
    Vector2 lastPitchPos_;
    Vector2 viewPos_;
    float bounceTimer_ = 0;
};
