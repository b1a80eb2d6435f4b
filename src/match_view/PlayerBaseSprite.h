#pragma once

#include <string>

#include "engine/core/Node.h"
#include "match_view/PitchMapping.h"

class PlayerBase;

// One footballer on screen. The node itself stays at the view's origin; its parts (the body and,
// for field players, the shade) stand at the footballer's view position, which getPosition
// reports, so the camera and the depth sort see the footballer where it is drawn. Each frame the
// sprite reads its footballer and mirrors it; the footballer never reads anything back.
class PlayerBaseSprite : public engine::Node {
  public:
    PlayerBase* getPlayer() const { return player_; }
    // The body whose box and anchor answer the touch queries (the armature once one is dressed).
    engine::Node* getPlayerArmature() const { return body_.get(); }

    // Places the parts for a pitch position.
    virtual void setPitchPosition(const Vector2& pitch);
    // The body's view position.
    Vector2 getPosition() const override;
    // Moves the parts to a view position (actions and cinematics move footballers this way).
    void setPosition(const Vector2& view) override;

    // Dresses the footballer in another body and head (the tutorial's change of outfit).
    virtual void replacePlayerSprite(const std::string& body, const std::string& head);
    const std::string& getBodyId() const { return bodyId_; }
    const std::string& getHeadId() const { return headId_; }

    virtual void updateFaceTo() {}
    virtual void updateAction() {}
    virtual void showLineToTip(bool, bool) {}

    void update(float dt) override;
    // The world goes before the view: the sprite forgets its footballer.
    virtual void detach() { player_ = nullptr; }

  protected:
    PlayerBaseSprite(PlayerBase* player, const PitchMapping& mapping);
    // Lays the parts out at a view position with the depth scale there.
    virtual void layout(const Vector2& view, float depth);

    PlayerBase* player_;
    PitchMapping mapping_;
    engine::RefPtr<engine::Node> body_;
    Vector2 screen_;
    std::string bodyId_, headId_;
};

class FieldPlayerSprite : public PlayerBaseSprite {
  public:
    static engine::RefPtr<FieldPlayerSprite> create(PlayerBase* player, const PitchMapping& mapping);

  private:
    using PlayerBaseSprite::PlayerBaseSprite;
};

class GoalKeeperSprite : public PlayerBaseSprite {
  public:
    static engine::RefPtr<GoalKeeperSprite> create(PlayerBase* player, const PitchMapping& mapping);

  private:
    using PlayerBaseSprite::PlayerBaseSprite;
};
