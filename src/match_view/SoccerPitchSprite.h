#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Sprite.h"
#include "match_view/PitchMapping.h"
#include "world/SoccerPitch.h"

class FieldPlayerSprite;
class PitchItemGunmuSprite;
class PitchItemSandianSprite;
class PitchItemShurikenSprite;
class PitchItemYanjiangSprite;
class GoalKeeperSprite;
class PitchItemSprite;
class PlayerBase;
class PlayerBaseSprite;
class PropsItemSprite;
class SoccerBallSprite;
class TutorialScript;

// The visible pitch: the scene art, one sprite per footballer, the ball, the pick-ups and hazards,
// the markers of the controlled footballer, the camera that follows and zooms, and the depth
// order. It is the world's delegate for sprites and effects, and it answers the touch queries of
// the gesture recogniser. Its own coordinates are those of the scene art (view coordinates); the
// node's position and scale are the camera.
//
// The match scene owns the world; before the world goes, the scene calls detach(), after which
// the view and its sprites hold no pointer into it.
class SoccerPitchSprite : public engine::Node, public SoccerPitchDelegate {
  public:
    enum follow_style {
        follow_none = 0,
        follow_ball = 1,
        follow_player = 2,
        follow_player_and_ball = 3,
        follow_ball_and_player = 4,
        follow_full_screen = 5,
        // Two people: both controlled footballers, the one nearer the ball first (kept in view
        // when the widest view cannot hold both), re-picked every frame.
        follow_both_controlled = 6,
    };

    // A child with this tag is a skill cinematic; while one exists the ball is drawn above it.
    static constexpr int kCinematicTag = 200;
    static constexpr int kMovingTipFadeTag = 201;
    static constexpr float kMaxScale = 0.8f;

    // `ballImage` is the chosen ball's picture ("" for none).
    static engine::RefPtr<SoccerPitchSprite> create(SoccerPitch* pitch, const std::string& ballImage = "");
    ~SoccerPitchSprite() override;

    // The world is about to go: every sprite forgets its footballer, ball or item, and the world
    // forgets the view. Nothing of the view touches the world afterwards.
    void detach();
    bool isDetached() const { return pitch_ == nullptr; }

    // One frame, called by the match scene every frame (also before the kick-off).
    void update(float dt) override;

    // ---- Tutorials: the script of a tutorial match (not owned; the match scene keeps it).
    void setTutorialScript(TutorialScript* script) { tutorialScript_ = script; }
    // One frame of the script; nothing outside a tutorial. The match scene calls it once per match
    // frame, after the world's tick.
    void updateTutorial(float dt);
    // The skill lesson's icon reached its button.
    void onTutSkillButtonFlyDone();

    // ---- Camera
    void setFollowing(int style, float scale, bool immediately);
    void setFollowingTargets(engine::Node* first, engine::Node* second, float scale, bool immediately);
    void updateFollowing(float dt);
    float getScaleStepTo(float from, float to, float dt);
    Vector2 getMoveStepTo(const Vector2& from, const Vector2& to, float dt);
    void updateScreenFollowing(const Vector2& focus);
    void setFullScreen();
    int getFollowStyle() const { return followStyle_; }
    engine::Node* getFollowTarget() const { return followTarget_; }
    engine::Node* getFollowTarget2() const { return followTarget2_; }
    const Vector2& getFocus() const { return focus_; }
    float getMinScale() const { return minScale_; }
    float getMaxScaleSpeed() const { return maxScaleSpeed_; }
    // The size of the art the camera frames: the scene picture, or the pitch's art size when the
    // scene number has no picture.
    Vector2 getArtSize() const;

    // ---- The controlled footballer
    PlayerBaseSprite* GetControlledPlayer() const;
    PlayerBaseSprite* getSpriteFor(const PlayerBase* p) const;

    // ---- Touch queries (window points in, world answers out)
    // The field player whose 100 × 120 box, its bottom centred on the feet, holds the point, in
    // the order the sprites were added (red before blue); keepers are never hit.
    PlayerBase* getTouchedPlayer(const Vector2& windowPoint) const;
    // The window point as view coordinates, and on as pitch coordinates.
    Vector2 windowToView(const Vector2& windowPoint) const { return convertToNodeSpace(windowPoint); }
    Vector2 windowToPitch(const Vector2& windowPoint) const { return mapping_.ToPitch(windowToView(windowPoint)); }
    Vector2 viewToWindow(const Vector2& view) const { return convertToWorldSpace(view); }
    void showPassLine(float rotation, float ignored);
    void hidePassLine();
    void showLineToTip(PlayerBaseSprite* sprite, bool on);
    void showMovingTip(const Vector2& pitchPoint, bool fade);

    // ---- Skills: each starts its cinematic (tagged kCinematicTag, z 220) and says whether it did.
    bool castSkillGangtiexia(PlayerBaseSprite* caster, const Vector2& direction);
    bool castSkillQiaoba(PlayerBaseSprite* caster, const Vector2& direction);
    bool castSkillSaber(PlayerBaseSprite* caster, const Vector2& direction);
    bool castSkillMingren(PlayerBaseSprite* caster, const Vector2& direction);
    bool castSkillVikings(PlayerBaseSprite* caster);
    engine::Node* getCinematic() const { return getChildByTag(kCinematicTag); }

    // ---- Pick-ups and the depth list
    // Kind 10 is the tutorial marker (not depth-sorted); 3..6 the item icons. Any other kind is
    // logged and gets nothing (null).
    engine::Node* AddPitchItem(int kind, const Vector2& viewPos);
    void RemovePitchItem(PitchItemSprite* sprite, bool immediately);
    void addZorderSprite(engine::Node* node);
    void removeZOrderSprite(engine::Node* node);
    void sortInFieldNodes();
    void setSortEnabled(bool on) { sortEnabled_ = on; }
    bool isSortEnabled() const { return sortEnabled_; }
    const std::vector<engine::RefPtr<engine::Node>>& getDepthNodes() const { return depthNodes_; }

    // ---- SoccerPitchDelegate
    void addPlayerSprite(PlayerBase* p) override;
    void removePlayerSprite(PlayerBase* p) override;
    void castIceBomb(Vector2 centre, float size) override;
    void onBallCollision(Vector2 point) override;

    // ---- Parts
    SoccerPitch* getPitch() const { return pitch_; }
    const PitchMapping& Mapping() const { return mapping_; }
    SoccerBallSprite* getBallSprite() const { return ballSprite_.get(); }
    const std::vector<engine::RefPtr<FieldPlayerSprite>>& getFieldPlayerSprites() const { return fieldSprites_; }
    const std::vector<engine::RefPtr<GoalKeeperSprite>>& getKeeperSprites() const { return keeperSprites_; }
    const std::vector<engine::RefPtr<PropsItemSprite>>& getPropsItemSprites() const { return propsSprites_; }
    PitchItemGunmuSprite* getGunmuSprite() const { return gunmuSprite_.get(); }
    PitchItemSandianSprite* getSandianSprite() const { return sandianSprite_.get(); }
    PitchItemShurikenSprite* getShurikenSprite() const { return shurikenSprite_.get(); }
    PitchItemYanjiangSprite* getYanjiangSprite() const { return yanjiangSprite_.get(); }
    engine::Node* getControlledMarker() const { return controlledMarker_.get(); }
    // Blue's controlled footballer's ring and "2P" mark, in a versus match only (else null).
    engine::Node* getBlueMarker() const { return blueMarker_.get(); }
    engine::Node* getSecondPlayerMarker() const { return secondPlayerMarker_.get(); }
    engine::Sprite* getOnePlayerMarker() const { return onePlayerMarker_.get(); }
    engine::Sprite* getMovingTip() const { return movingTip_.get(); }
    engine::Sprite* getPassLineArrow() const { return passLineArrow_.get(); }
    engine::Sprite* getBallIndicator() const { return ballIndicator_.get(); }
    engine::Node* getTutorialLayerA() const { return tutorialLayerA_.get(); }
    engine::Node* getTutorialLayerB() const { return tutorialLayerB_.get(); }
    engine::Sprite* getTutorialHand() const { return tutorialHand_.get(); }
    bool hasCinematic() const { return getChildByTag(kCinematicTag) != nullptr; }
    // The sheets this view loaded and unloads when it leaves.
    const std::vector<std::string>& getLoadedSheets() const { return loadedSheets_; }

    void onExit() override;

  private:
    SoccerPitchSprite() = default;
    bool init(SoccerPitch* pitch, const std::string& ballImage);
    bool addCinematic(engine::Node* layer);
    void loadSheet(const std::string& plist, const std::string& texture);
    void cacheAnimations();
    void buildMarkers();
    void initPitchScene(const std::string& name, int pieces, float scale);
    void updateBallIndicator();
    template <typename List> void eraseFrom(List& list, const engine::Node* n);

    SoccerPitch* pitch_ = nullptr;
    PitchMapping mapping_;
    Vector2 window_{1280, 720};
    Vector2 paramArt_{3600, 1300};

    std::vector<std::string> loadedSheets_;
    std::vector<engine::RefPtr<engine::Node>> depthNodes_;
    engine::RefPtr<SoccerBallSprite> ballSprite_;
    std::vector<engine::RefPtr<GoalKeeperSprite>> keeperSprites_;
    std::vector<engine::RefPtr<FieldPlayerSprite>> fieldSprites_;
    std::map<const PlayerBase*, PlayerBaseSprite*> playerSprites_;
    std::vector<engine::RefPtr<PropsItemSprite>> propsSprites_;
    engine::RefPtr<PitchItemGunmuSprite> gunmuSprite_;
    engine::RefPtr<PitchItemSandianSprite> sandianSprite_;
    engine::RefPtr<PitchItemShurikenSprite> shurikenSprite_;
    engine::RefPtr<PitchItemYanjiangSprite> yanjiangSprite_;

    float minScale_ = 0.5f, maxScale_ = kMaxScale;
    float maxScaleSpeed_ = 0.1f, scaleAccel_ = 0.1f, scaleSpeed_ = 0;
    float maxMoveSpeed_ = 580, moveAccel_ = 580, moveSpeed_ = 0;
    int followStyle_ = follow_none;
    bool jumpNextFollow_ = false;
    float fixedScale_ = -1;
    engine::RefPtr<engine::Node> followTarget_;
    engine::RefPtr<engine::Node> followTarget2_;
    Vector2 focus_;

    engine::RefPtr<engine::Node> tutorialLayerA_, tutorialLayerB_;
    engine::RefPtr<engine::Node> controlledMarker_;
    engine::RefPtr<engine::Node> blueMarker_, secondPlayerMarker_;
    // Points the two-person camera at the controlled footballers as they are now.
    void followBothControlled(bool immediately);
    static engine::RefPtr<engine::Node> ControlledRing(const engine::Color3B* tint);
    engine::RefPtr<engine::Sprite> onePlayerMarker_, movingTip_, passLineArrow_, ballIndicator_, tutorialHand_;
    bool sortEnabled_ = true;
    TutorialScript* tutorialScript_ = nullptr;
};
