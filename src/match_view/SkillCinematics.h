#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Layer.h"
#include "engine/core/Sprite.h"

class PlayerBaseSprite;
class SoccerPitchSprite;

// The skill cinematics: short scenes played over the pitch (a child of the pitch view, tagged
// SoccerPitchSprite::kCinematicTag, at z 220) while the match stands still. Each one pauses the
// world, frames its caster, strikes the match at one moment of its timeline (telegrams, or moving
// the caster and the ball) and hands the match back with the camera on the ball, then removes
// itself. The view lets only one run at a time.
//
// Positions are view coordinates (the scene art's) unless pitch coordinates are named.
class SkillLayerBase : public engine::LayerColor {
  public:
    static constexpr float kEffectScale = 5.0f;
    static constexpr float kChargeScale = 3.125f;

    // The moment the skill strikes the match, and the end of the cinematic.
    virtual void onSkillCastBegin() = 0;
    virtual void onSkillCastFinished();
    // Sets the layer's z among the view's children (kept until the view adds it, if asked before).
    void onChangeZorder(int z);
    void onEnter() override;
    void onExit() override;

    bool hasStruck() const { return struck_; }
    bool isFinished() const { return finished_; }
    PlayerBaseSprite* getCaster() const { return caster_; }

  protected:
    SkillLayerBase() = default;
    // The shared opening: the darkness sized to the pitch picture, the charge sound, the sheets and
    // animations, the caster's footballer stops steering and (when `face`) turns to the direction
    // with a held ball put at his feet, the camera on him, the world paused.
    bool initCommon(SoccerPitchSprite* view, PlayerBaseSprite* caster, const Vector2& direction, bool sound, bool face,
                    const std::vector<std::string>& sheets);
    // Registers an animation the layer uses (0.1 s a frame); the exit hook removes it again.
    void cacheAnimation(const std::string& name, const std::string& pattern, int first, int last);
    // A sprite at `at` that shows after `delay` (transparent until then) and plays `animation`
    // once; removed at its end unless it stays. `after` runs when it ends.
    engine::Sprite* effect(const std::string& animation, const Vector2& at, float scale, float delay,
                           std::function<void()> after = nullptr, bool stays = false, float rotation = 0);
    // Darkens the pitch from 0.8 s: to black in 0.3 s, 0.7 s black, back in 0.3 s.
    void darken();
    // The caster's foot point lifted 70 (where the hero is drawn), and the direction's angle.
    Vector2 base() const;
    float angleOf(const Vector2& d) const;
    // The caster's z order among the view's children.
    int casterZ() const;
    // Hides or shows the caster.
    void showCaster(bool on);
    // Mirrors a sprite when the cast goes left.
    void mirrorFor(engine::Node* n, const Vector2& d) const;
    // The skill's banner (createSkillCard) on this layer, made once the layer stands in the view:
    // its place is a point of the window, which a layer outside the view cannot convert.
    void skillCard(const std::string& image, const char* nameId, int delay);

    SoccerPitchSprite* view_ = nullptr;
    PlayerBaseSprite* caster_ = nullptr;
    Vector2 direction_;
    bool struck_ = false;
    bool finished_ = false;

  private:
    std::vector<std::string> animations_;
    std::vector<std::string> sheets_;
    std::optional<int> pendingZ_;
    struct Card {
        std::string image;
        const char* nameId;
        int delay;
    };
    std::vector<Card> pendingCards_;
};

// Skill 7: the ball holder's power kick at the goal centre.
class SkillGangtiexiaLayer : public SkillLayerBase {
  public:
    static engine::RefPtr<SkillGangtiexiaLayer> create(SoccerPitchSprite* view, PlayerBaseSprite* caster,
                                                       const Vector2& direction);
    void onSkillCastBegin() override;

  private:
    bool init(SoccerPitchSprite* view, PlayerBaseSprite* caster, const Vector2& direction);
};

// Skill 4: an area blast that knocks down every opponent within 800 units along each axis.
class SkillQiaobaLayer : public SkillLayerBase {
  public:
    static engine::RefPtr<SkillQiaobaLayer> create(SoccerPitchSprite* view, PlayerBaseSprite* caster,
                                                   const Vector2& direction);
    void onSkillCastBegin() override;
    static constexpr float kHalfSide = 800.0f;

  private:
    bool init(SoccerPitchSprite* view, PlayerBaseSprite* caster, const Vector2& direction);
};

// Skill 5: a sword slash at every opponent within the saber's range.
class SkillSaberLayer : public SkillLayerBase {
  public:
    static engine::RefPtr<SkillSaberLayer> create(SoccerPitchSprite* view, PlayerBaseSprite* caster,
                                                  const Vector2& direction);
    void onSkillCastBegin() override;

  private:
    bool init(SoccerPitchSprite* view, PlayerBaseSprite* caster, const Vector2& direction);
};

// Skill 6: a dash that carries the caster (and a held ball) 600 units along his aim.
class SkillMingrenLayer : public SkillLayerBase {
  public:
    static engine::RefPtr<SkillMingrenLayer> create(SoccerPitchSprite* view, PlayerBaseSprite* caster,
                                                    const Vector2& direction);
    void onSkillCastBegin() override;
    // Where the dash ends (pitch coordinates), from an aim: 600 units along it from the
    // footballer, inside the inner area and 60 units clear of its ends.
    static Vector2 DashTarget(const Vector2& from, const Vector2& aim, const Rect2& inner);
    const Vector2& getTarget() const { return target_; }

  private:
    bool init(SoccerPitchSprite* view, PlayerBaseSprite* caster);
    void doSpriteAppear();
    void onSpriteAppeard(engine::Node* node);
    void onWaitingSelectTarget();
    void onTargetSelected(const Vector2& target);

    engine::RefPtr<engine::Sprite> hero_;
    Vector2 target_;
    Vector2 aim_;
};

// The second tutorial's finale: the whole red side changes outfit.
class SkillVikingsLayer : public SkillLayerBase {
  public:
    static engine::RefPtr<SkillVikingsLayer> create(SoccerPitchSprite* view, PlayerBaseSprite* caster);
    void onSkillCastBegin() override;
    void onSkillCastFinished() override;
    void onExit() override;

  private:
    bool init(SoccerPitchSprite* view, PlayerBaseSprite* caster);
};

// The banner that slides across the upper screen at the start of a cinematic: the card picture with
// the skill's name (text `nameId`, in the player's language), its flash, lightning and speed lines;
// it starts after `delay` tenths of a second.
void createSkillCard(engine::Node* parent, const std::string& image, const char* nameId, int delay);
// Where the card's picture leaves room for the name: its centre and width, in card points.
inline constexpr float kCardNameX = 252;
inline constexpr float kCardNameWidth = 130;
