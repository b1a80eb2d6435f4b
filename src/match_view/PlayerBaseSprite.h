#pragma once

#include <string>

#include "engine/core/Armature.h"
#include "engine/core/Label.h"
#include "engine/core/MotionStreak.h"
#include "engine/core/Node.h"
#include "engine/core/Sprite.h"
#include "match_view/PitchMapping.h"

class FieldPlayer;
class PlayerActionBase;
class PlayerBase;
class PlayerBaseSprite;

// What a footballer is shown doing. One action is current at a time; a change exits the old one
// (it takes its own effects away) and enters the new one.
class PlayerActionManager {
  public:
    explicit PlayerActionManager(PlayerBaseSprite& owner) : owner_(owner) {}
    // False when `a` is already current.
    bool ReplaceAction(PlayerActionBase* a);
    PlayerActionBase* Current() const { return current_; }
    float Elapsed() const { return elapsed_; }
    void Advance(float dt);
    // Leaves the current action (the sprite is being re-dressed or taken away).
    void Exit();

  private:
    PlayerBaseSprite& owner_;
    PlayerActionBase* current_ = nullptr;
    float elapsed_ = 0;
};

// One footballer on screen. Each frame it reads its footballer (position, facing, action, buffs)
// and mirrors it: a skeletal figure playing the action's movement with its effects, the buff
// overlays and the sprint trail, all sized by depth. The footballer never reads anything back.
//
// The node itself stays at the view's origin; its parts (shade, figure, trail) stand at the
// footballer's view position, which getPosition reports, so the camera and the depth sort see the
// footballer where he is drawn.
class PlayerBaseSprite : public engine::Node {
  public:
    enum skill_tip { tip_none = 0, tip_green = 2 };
    // Effects that end with their action carry this tag (the action's exit takes them away).
    static constexpr int kActionEffectTag = 2;
    static constexpr float kActionEffectScale = 3.125f;

    ~PlayerBaseSprite() override;

    PlayerBase* getPlayer() const { return player_; }
    // The figure (its box and anchor answer the touch queries).
    engine::Armature* getPlayerArmature() const { return armature_.get(); }
    PlayerActionManager& actions() { return actions_; }

    // Places the parts for a pitch position.
    virtual void setPitchPosition(const Vector2& pitch);
    // The figure's view position.
    Vector2 getPosition() const override;
    // Moves the parts to a view position (actions and cinematics move footballers this way).
    void setPosition(const Vector2& view) override;

    // Dresses the footballer in another body and head (the tutorial's change of outfit): the
    // overlays and the old figure go, the new sheets are loaded (and recorded with the view's, to be
    // unloaded when it leaves), the figure stands.
    virtual void replacePlayerSprite(const std::string& body, const std::string& head);
    const std::string& getBodyId() const { return bodyId_; }
    const std::string& getHeadId() const { return headId_; }

    virtual void updateFaceTo() {}
    virtual void updateAction() {}
    // Recolours the hidden debug label.
    virtual void showLineToTip(bool first, bool on);
    void updateSkillTip(int tip);
    int getSkillTip() const { return tip_; }

    void update(float dt) override;
    // The world goes before the view: the sprite forgets its footballer.
    virtual void detach() {
        player_ = nullptr;
        field_ = nullptr;
    }

    // An effect on the figure: a cached animation played once after `delay` and removed (or looping,
    // kept), at `at` / s with scale `scale` / s, in front (z 254) or behind (z -254).
    engine::Sprite* addEffect(const std::string& animation, const Vector2& at, float scale, float delay, bool loop,
                              int z, int tag = -1);
    // The sprite scale s (the figure's size at depth scale 1).
    static float SpriteScale();

    // The overlays, for tests and the tutorials.
    engine::Node* getShieldFront() const { return shieldFront_.get(); }
    engine::Node* getComboBall() const { return comboBall_.get(); }
    engine::Node* getIceBlock() const { return iceBlock_.get(); }
    engine::MotionStreak* getTrail() const { return trail_.get(); }
    engine::Sprite* getShade() const { return shade_.get(); }
    // How many times a shield burst on this footballer.
    int getShieldBursts() const { return shieldBursts_; }
    engine::Label* getLabel() const { return label_.get(); }
    // Where the view records sheets this sprite loads (may be null).
    void setSheetLog(std::vector<std::string>* log) { sheetLog_ = log; }

  protected:
    PlayerBaseSprite(PlayerBase* player, const PitchMapping& mapping, bool keeper);
    bool init();
    // Lays the parts out at a view position with the depth scale there.
    virtual void layout(const Vector2& view, float depth);
    void dress(const std::string& body, const std::string& head);
    void updateBuffs();
    void removeOverlays();

    PlayerBase* player_;
    PitchMapping mapping_;
    bool keeper_;
    PlayerActionManager actions_;
    engine::RefPtr<engine::Sprite> shade_;
    engine::RefPtr<engine::MotionStreak> trail_;
    engine::RefPtr<engine::Armature> armature_;
    engine::RefPtr<engine::Label> label_;
    engine::RefPtr<engine::Node> shieldFront_, shieldBack_, comboBall_, iceBlock_, tipFront_, tipBack_;
    int tip_ = tip_none;
    int shieldBursts_ = 0;
    bool trailShown_ = false;
    Vector2 screen_;
    std::string bodyId_, headId_;
    std::string stateLabel_;
    std::vector<std::string>* sheetLog_ = nullptr;
    const FieldPlayer* field_ = nullptr; // the footballer as a field player, for his state's name
};

class FieldPlayerSprite : public PlayerBaseSprite {
  public:
    static engine::RefPtr<FieldPlayerSprite> create(PlayerBase* player, const PitchMapping& mapping);
    void updateFaceTo() override;
    void updateAction() override;
    void update(float dt) override;

  private:
    using PlayerBaseSprite::PlayerBaseSprite;
};

class GoalKeeperSprite : public PlayerBaseSprite {
  public:
    static engine::RefPtr<GoalKeeperSprite> create(PlayerBase* player, const PitchMapping& mapping);
    void updateFaceTo() override;
    void updateAction() override;
    void update(float dt) override;

  private:
    using PlayerBaseSprite::PlayerBaseSprite;
};
