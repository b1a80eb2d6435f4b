#pragma once

#include "base/Random48.h"
#include "engine/core/Menu.h"
#include "engine/core/Node.h"
#include "engine/core/Sprite.h"
#include "world/SoccerPitch.h"

// Receives a skill button's cast request; true when the cast started.
class SkillButtonSpriteDelegate {
  public:
    virtual ~SkillButtonSpriteDelegate() = default;
    virtual bool doCastSkill(SoccerPitch::skill_type skill) = 0;
};

// The round button of one bought skill: grey and lowered while it cools down, raised once it is
// ready, bright and shining while it can be cast right now (a field player is controlled, and for
// the power kick he holds the ball).
class SkillButtonSprite : public engine::Node {
  public:
    // `looks` gives the shine its own rhythm (a draw from the presentation's generator).
    static engine::RefPtr<SkillButtonSprite> create(SoccerPitch* pitch, SoccerPitch::skill_type skill,
                                                    const Vector2& position, Random48& looks);

    void setDelegate(SkillButtonSpriteDelegate* d) { delegate_ = d; }
    void update(float dt) override;
    void popup(bool raised);
    void onActivedButtonClicked();
    void onDisabledButtonClicked();
    // The world goes before the buttons.
    void detach() { pitch_ = nullptr; }

    SoccerPitch::skill_type getSkill() const { return skill_; }
    bool isPopped() const { return popped_; }
    bool isCastableShown() const { return enabledShown_; }
    engine::MenuItem* getActiveItem() const { return activeItem_.get(); }
    engine::MenuItem* getDisabledItem() const { return disabledItem_.get(); }
    engine::Sprite* getActiveSprite() const { return activeSprite_.get(); }
    engine::Node* getGlow() const { return glow_.get(); }
    engine::Menu* getMenu() const { return menu_.get(); }
    // The item a press would reach now: the raised button while ready, else the grey one.
    engine::MenuItem* getShownItem() const;

  private:
    SkillButtonSprite() = default;
    bool init(SoccerPitch* pitch, SoccerPitch::skill_type skill, const Vector2& position, Random48& looks);

    SkillButtonSpriteDelegate* delegate_ = nullptr;
    engine::RefPtr<engine::Sprite> glow_;
    bool popped_ = false;
    bool enabledShown_ = false;
    SoccerPitch::skill_type skill_ = SoccerPitch::skill_gangtiexia;
    Vector2 home_;
    SoccerPitch* pitch_ = nullptr;
    engine::RefPtr<engine::MenuItem> activeItem_, disabledItem_;
    engine::RefPtr<engine::Sprite> activeSprite_, greySprite_;
    engine::RefPtr<engine::Menu> menu_;
};
