/*
 * Turns the state of a running match into a scene and moves the camera over it. init takes the
 * pitch, loads frames and animations before the nodes that look them up, then adds hazards, scene
 * art, markers, the ball and the footballers. On each update the sprites refresh first, the depth
 * sort then assigns z, the markers read those positions and z values, and the camera moves last.
 * The camera eases its scale and focus_ toward one or two follow targets, which removing a
 * footballer has to repair. The world may go before the view, so detach cuts the links between
 * them, and after it update does nothing.
 */
#include "match_view/SoccerPitchSprite.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "base/Geometry.h"
#include "base/Log.h"
#include "engine/core/Actions.h"
#include "engine/core/Animation.h"
#include "engine/core/Director.h"
#include "engine/core/Label.h"
#include "engine/core/SpriteFrame.h"
#include "match_view/HazardSprites.h"
#include "match_view/PitchItemSprites.h"
#include "match_view/PlayerBaseSprite.h"
#include "match_view/SkillCinematics.h"
#include "match_view/SoccerBallSprite.h"
#include "match_view/tutorial/TutorialScript.h"
#include "players/PlayerBase.h"
#include "simulation/ParamLoader.h"
#include "sound/SoundManager.h"
#include "world/SoccerBall.h"
#include "world/SoccerTeam.h"
#include "world/items/PropsItem.h"

using namespace engine;

namespace {

// A row names a printf pattern and the first and last frame numbers, so one run of pictures can
// serve two animations: item_gunmu takes 0 to 2 and item_gunmu_explode 2 to 4 of the same pattern.
struct EffectAnimation {
    const char* name;
    const char* pattern;
    int first, last;
    float delay;
};

// The effects every match registers: footballers' actions, the ball, items, skills and markers.
constexpr EffectAnimation kEffects[] = {
    {"ball_collision", "collision_%02d.png", 0, 3, 0.1f},
    {"player_dizzy", "dizzy_%02d.png", 0, 2, 0.1f},
    {"e_paobuchentu", "paobuchentu-%02d.png", 0, 2, 0.1f},
    {"e_biaoxue", "biaoxue-%02d.png", 1, 4, 0.1f},
    {"e_daoguang", "daoguang%02d.png", 0, 8, 0.1f},
    {"e_yanchen", "yanchen%02d.png", 0, 3, 0.1f},
    {"e_tiqiu", "tiqiu_%02d.png", 0, 8, 0.1f},
    {"e_tuigongji", "tuigongji-%02d.png", 0, 6, 0.1f},
    {"e_chuanqiu", "chuanqiu-%02d.png", 0, 1, 0.1f},
    {"e_canying_00", "canying-00-%02d.png", 0, 2, 0.1f},
    {"e_guangquan", "guangquan-%02d.png", 0, 3, 0.1f},
    {"e_huolong", "huolong-%02d.png", 0, 5, 0.1f},
    {"e_xuli", "xuli-%02d.png", 0, 2, 0.1f},
    {"e_languang", "languang%02d.png", 0, 6, 0.1f},
    {"e_sheqiu", "sheqiu%02d.png", 0, 5, 0.1f},
    {"e_yanwu", "yanwu%02d.png", 0, 2, 0.1f},
    {"e_canying_04", "canying-04-%02d.png", 0, 3, 0.1f},
    {"e_gongji", "gongji%02d.png", 0, 3, 0.1f},
    {"e_dimian", "dimian%02d.png", 0, 5, 0.1f},
    {"e_feijiaocanying", "feijiaocanying%02d.png", 0, 3, 0.1f},
    {"e_pinzhang", "pinzhang-%02d.png", 0, 3, 0.1f},
    {"e_canying_03", "canying-03-%02d.png", 0, 1, 0.1f},
    {"e_canying_01", "canying-01-%02d.png", 0, 2, 0.1f},
    {"e_chentu_00", "chentu-00-%02d.png", 0, 2, 0.1f},
    {"e_feituicanying", "feituicanying-%02d.png", 0, 3, 0.1f},
    {"e_canying_02", "canying-02-%02d.png", 0, 2, 0.1f},
    {"e_chentu_01", "chentu-01-%02d.png", 0, 4, 0.1f},
    {"e_intercept_01", "intercept_e0_%02d.png", 0, 4, 0.1f},
    {"e_intercept_02", "intercept_e1_%02d.png", 0, 4, 0.1f},
    {"skill_card_shandian", "skill-shandian-%02d.png", 0, 2, 0.1f},
    {"skill_card_suduxian", "suduxian-%02d.png", 0, 3, 0.2f},
    {"skill_common_xuli", "xuli-%02d.png", 0, 2, 0.1f},
    {"skill_tip_red01", "hongdian-%02d.png", 0, 6, 0.1f},
    {"skill_tip_red02", "honghuo-%02d.png", 0, 7, 0.1f},
    {"skill_tip_green01", "lvdian-%02d.png", 0, 6, 0.1f},
    {"skill_tip_green02", "lvhuo-%02d.png", 0, 7, 0.1f},
    {"tip_move", "tip_move_%02d.png", 0, 6, 0.05f},
    {"tip_1p", "1p-%02d.png", 0, 5, 0.1f},
    {"item_gunmu", "gunmu-%02d.png", 0, 2, 0.1f},
    {"item_gunmu_explode", "gunmu-%02d.png", 2, 4, 0.1f},
    {"item_sandian", "shandian-%02d.png", 1, 11, 0.1f},
    {"item_sandian_ren", "sandian-ren-%02d.png", 0, 4, 0.2f},
    {"item_sandian_d", "sandian-d-%02d.png", 0, 3, 0.1f},
    {"item_lianqiu", "lianqiu-%02d.png", 0, 5, 0.1f},
    {"item_lianqiu_expode", "lianqiu-%02d.png", 6, 9, 0.1f},
    {"item_dun_front", "dun-a-%02d.png", 0, 3, 0.1f},
    {"item_dun_black", "dun-b-%02d.png", 0, 3, 0.1f},
    {"item_dun_explode", "dun-po-%02d.png", 0, 3, 0.1f},
    {"item_yanjiang", "yanjian-q-%02d.png", 0, 4, 0.1f},
    {"item_mask", "daoju-zhedan-%02d.png", 0, 8, 0.1f},
    {"item_dispear", "daoju-texiao-%02d.png", 0, 3, 0.1f},
    {"item_icebomb", "bing-texiao-%02d.png", 1, 3, 0.1f},
    {"item_icebombdispear", "bing-suikai-%02d.png", 0, 3, 0.1f},
    {"tut_dot1", "dot02-%02d.png", 0, 4, 0.1f},
    {"tut_skill_appear", "xuanzhuan-%02d.png", 1, 7, 0.1f},
};

// What the view takes out of the shared caches when it leaves.
constexpr const char* kExitAnimations[] = {
    "ball_collision",   "skill_card_shandian", "skill_card_suduxian", "skill_common_xuli",
    "skill_tip_red01",  "skill_tip_red02",     "skill_tip_green01",   "skill_tip_green02",
    "tip_move",         "item_gunmu",          "item_gunmu_explode",  "item_sandian",
    "item_sandian_ren", "item_sandian_d",      "item_lianqiu",        "item_lianqiu_expode",
    "item_dun_front",   "item_dun_black",      "item_dun_explode",    "item_yanjiang",
    "item_mask",        "item_dispear",        "item_icebomb",        "item_icebombdispear",
};

// init puts these straight into the frame cache rather than through loadSheet, so loadedSheets_
// does not list them and onExit depends on kExitSheets for their names.
constexpr const char* kSharedSheets[] = {
    "players/action_effect.plist",     "scenes/sceneui.plist",   "pitchitem/pitchitems_01.plist",
    "pitchitem/pitchitems_02.plist",   "tutorial/tut_dot.plist", "skills/skill_common.plist",
    "tutorial/tut_skill_appear.plist",
};
// A sheet added to kSharedSheets has to be named here as well if leaving the view is to offer it
// for unloading.
constexpr const char* kExitSheets[] = {
    "players/action_effect.plist",   "scenes/sceneui.plist",      "pitchitem/pitchitems_01.plist",
    "pitchitem/pitchitems_02.plist", "skills/skill_common.plist",
};

// The frames of the item kinds the world spawns.
const char* ItemFrame(int kind) {
    // A kind without a picture yields null, which AddPitchItem must test before it builds a
    // sprite. The tutorial pick-up is handled there earlier and does not reach this switch.
    switch (kind) {
    case item_effect_fly_shoes:
        return "daoju-jiasu-1.png";
    case item_effect_ice_bomb:
        return "daoju-bingdan-1.png";
    case item_effect_shield:
        return "daoju-dun-1.png";
    case item_effect_lianqiu:
        return "daoju-lianqiu-1.png";
    default:
        return nullptr;
    }
}

// The result is null when there is no current Director, so callers test it before making an
// Animate.
AnimationPtr Cached(const std::string& name) {
    Director* d = Director::current();
    return d ? d->animationCache().getAnimation(name) : nullptr;
}

// A sprite that plays a cached animation once and removes itself.
RefPtr<Sprite> OneShot(const std::string& animation) {
    RefPtr<Sprite> s = Sprite::create();
    // Without the animation the sprite still runs RemoveSelf, so a missing effect leaves no empty
    // node behind in the view.
    if (AnimationPtr a = Cached(animation))
        s->runAction(Sequence::create(Animate::create(a), RemoveSelf::create()));
    else
        s->runAction(RemoveSelf::create());
    return s;
}

// Falls back to an empty sprite when the frame is missing, so callers can set positions and run
// actions without a null test. The content size may then be zero, which castIceBomb allows for.
RefPtr<Sprite> FrameSprite(const std::string& frame) {
    RefPtr<Sprite> s = Sprite::createWithSpriteFrameName(frame);
    return s ? s : Sprite::create();
}

// Does not stop at the target: the caller must pass a step no larger than the gap, as
// getScaleStepTo and updateFollowing do. Equal values take the subtracting branch, where a capped
// step is zero.
float StepToward(float from, float to, float step) {
    return to > from ? from + step : from - step;
}

// Keeps a camera coordinate where the scaled art covers the window; an axis where the art is
// smaller than the window is centred instead (its range would be empty).
float ClampAxis(float pos, float art, float scale, float window) {
    // With art 2000 wide at scale 0.8 and a window of 1280, the scaled art is 1600 and the
    // position may run from -320 to 0, so 50 becomes 0 and -500 becomes -320. Art 1000 wide scales
    // to 800 and is placed at 240. The early return also keeps std::clamp from getting a lower
    // bound above its upper one, which is undefined.
    const float scaled = art * scale;
    if (scaled < window)
        return (window - scaled) / 2.0f;
    return std::clamp(pos, -(scaled - window), 0.0f);
}

} // namespace

// init refuses before it stores the pitch or registers as its delegate, so a view dropped here
// leaves nothing to undo in the world.
RefPtr<SoccerPitchSprite> SoccerPitchSprite::create(SoccerPitch* pitch, const std::string& ballImage) {
    RefPtr<SoccerPitchSprite> v(new SoccerPitchSprite());
    if (!v->init(pitch, ballImage))
        return nullptr;
    return v;
}

// The world may still point at this view and its sprites if nobody detached them earlier. If
// somebody did, pitch_ is null and the call returns at once.
SoccerPitchSprite::~SoccerPitchSprite() {
    detach();
}

void SoccerPitchSprite::loadSheet(const std::string& plist, const std::string& texture) {
    Director* d = Director::current();
    if (!d)
        return;
    const bool ok = texture.empty() ? d->spriteFrameCache().addSpriteFramesWithFile(plist)
                                    : d->spriteFrameCache().addSpriteFramesWithFile(plist, texture);
    // Only sheets that really loaded are recorded, and once each. onExit hands the list over for
    // unloading, and addPlayerSprite reads it to skip sheets already there, so a failed sheet is
    // tried again for the next footballer who needs it.
    if (ok && std::find(loadedSheets_.begin(), loadedSheets_.end(), plist) == loadedSheets_.end())
        loadedSheets_.push_back(plist);
}

void SoccerPitchSprite::cacheAnimations() {
    for (const EffectAnimation& e : kEffects)
        cacheAnimationWithSpriteFrameNames(e.name, e.pattern, e.first, e.last, e.delay);
}

bool SoccerPitchSprite::init(SoccerPitch* pitch, const std::string& ballImage) {
    Director* d = Director::current();
    if (!pitch || !d)
        return false;
    sortEnabled_ = true;
    pitch_ = pitch;
    pitch_->SetDelegate(this);
    mapping_ = PitchMapping(pitch->Param());
    window_ = d->getWinSize();
    paramArt_ = {pitch->Param().view_width, pitch->Param().view_height};

    // The camera: never closer than 0.8, never so far that the art leaves a gap.
    maxScale_ = kMaxScale;
    // Taking the larger ratio makes the art cover the window on both axes. A 1280x720 window over
    // 2400x1200 art gives 0.533 and 0.6, so the widest view is 0.6; with a kMaxScale of 0.8 the
    // zoom speed below becomes 0.2 * 0.3 = 0.06 a second.
    minScale_ = std::min(kMaxScale, std::max(window_.x / paramArt_.x, window_.y / paramArt_.y));
    maxScaleSpeed_ = (kMaxScale - minScale_) * 0.3f;
    // When both limits coincide the speed comes out as zero and a zoom to a fixed scale would
    // never move. The negated test catches NaN too.
    if (!(maxScaleSpeed_ > 0.0f))
        maxScaleSpeed_ = 0.1f;
    scaleAccel_ = maxScaleSpeed_;
    scaleSpeed_ = 0;
    maxMoveSpeed_ = 580;
    moveAccel_ = 580;
    moveSpeed_ = 0;
    jumpNextFollow_ = false;
    // A scale of zero or less means that updateFollowing works out the zoom from the distance
    // between the targets.
    fixedScale_ = -1;
    focus_ = paramArt_ * 0.5f;

    tutorialLayerA_ = Node::create();
    tutorialLayerB_ = Node::create();
    addChild(tutorialLayerA_);
    addChild(tutorialLayerB_);

    // Each body and head sheet once, whoever wears it.
    std::set<std::string> bodies, heads;
    for (SoccerTeam* team : {pitch_->RedTeam(), pitch_->BlueTeam()})
        for (PlayerBase* p : team->Members()) {
            bodies.insert(p->BodyResId());
            heads.insert(p->HeadResId());
        }
    for (const std::string& id : bodies)
        loadSheet("players/man_" + id + "_body.plist", "players/man_" + id + "_body.png");
    for (const std::string& id : heads)
        loadSheet("players/man_" + id + "_head.plist", "players/man_" + id + "_head.png");
    for (const char* sheet : kSharedSheets)
        d->spriteFrameCache().addSpriteFramesWithFile(sheet);
    // Has to run before buildMarkers, which takes tip_1p and tip_move out of the animation cache
    // once and does not look again.
    cacheAnimations();

    // The hazards the match has, each as its item's delegate.
    if (PitchItemYanjiang* lava = pitch_->Yanjiang()) {
        yanjiangSprite_ = PitchItemYanjiangSprite::create(this, lava);
        addChild(yanjiangSprite_, 1);
    }
    // A hazard the pitch lacks leaves its sprite pointer null, which is why detach tests these
    // four one by one.
    if (PitchItemGunmu* logs = pitch_->Gunmu()) {
        gunmuSprite_ = PitchItemGunmuSprite::create(this, logs);
        addChild(gunmuSprite_, 1);
    }
    if (PitchItemSandian* storm = pitch_->Sandian()) {
        sandianSprite_ = PitchItemSandianSprite::create(this, storm);
        addChild(sandianSprite_, 1);
    }
    if (PitchItemShuriken* blade = pitch_->Shuriken()) {
        shurikenSprite_ = PitchItemShurikenSprite::create(this, blade);
        addChild(shurikenSprite_, 10);
    }
    for (PropsItem* item : pitch_->PropsItems()) {
        RefPtr<PropsItemSprite> s = PropsItemSprite::create(this, item);
        addChild(s, 10);
        propsSprites_.push_back(s);
    }

    switch (pitch_->Param().scene_id) {
    case 1:
        initPitchScene("001", 6, 2.0f);
        break;
    case 2:
        initPitchScene("002", 6, 2.0f);
        break;
    case 3:
        initPitchScene("003", 3, 2.0f);
        break;
    case 4:
        initPitchScene("004", 2, 2.0f);
        break;
    // The match goes on without a background: initPitchScene is what sets the content size, and
    // getArtSize falls back on the size from the pitch parameters.
    default:
        KbLog("pitch view: scene %d has no art", pitch_->Param().scene_id);
        break;
    }

    buildMarkers();

    ballSprite_ = SoccerBallSprite::create(pitch_->Ball(), mapping_, ballImage, pitch_->Game().ball_id);
    addChild(ballSprite_, 10);
    // The ball joins the same depth list as the footballers, so it passes in front of them or
    // behind them according to its view height.
    depthNodes_.push_back(ballSprite_);
    for (SoccerTeam* team : {pitch_->RedTeam(), pitch_->BlueTeam()})
        for (PlayerBase* p : team->Members())
            addPlayerSprite(p);
    addChild(Node::create(), 218);

    if (pitch_->Game().tutorial_mode) {
        tutorialHand_ = FrameSprite("tut_hand_01.png");
        tutorialHand_->setAnchorPoint({0.096f, 0.7407407f});
        tutorialHand_->setVisible(false);
        addChild(tutorialHand_, 219);
    }
    return true;
}

// Builds the whole pitch from a picture of its left half. The right half is the same picture
// mirrored, so a picture 1200 wide gives a scene 2400 wide with halves centred at 600 and 1799.9.
// The missing 0.1 makes the halves overlap slightly, so no gap shows at the seam.
void SoccerPitchSprite::initPitchScene(const std::string& name, int pieces, float scale) {
    const std::string bg = "scenes/" + name + "/s" + name + "_bg.jpg";
    // The camera never comes closer than maxScale: the art is kept at that size in the window's
    // pixels, and at that zoom it is copied texel for texel.
    if (Director* d = Director::current())
        d->textureCache().addImage(bg, std::min(1.0f, maxScale_ * d->letterbox().scale));
    RefPtr<Sprite> left = Sprite::create(bg);
    RefPtr<Sprite> right = Sprite::create(bg);
    // Leaves before the content size is set and before the scenery sheet is loaded, so a scene
    // without its background gets no pieces either.
    if (!left || !right) {
        KbLog("pitch view: no scene art %s", bg.c_str());
        return;
    }
    const Vector2 size = left->getContentSize();
    left->setPosition({size.x / 2, size.y / 2});
    right->setMirrored(true);
    right->setPosition({1.5f * size.x - 0.1f, size.y / 2});
    addChild(left, 0);
    addChild(right, 0);
    setContentSize({2 * size.x, size.y});

    if (pieces < 1)
        return;
    const std::string sheet = "scenes/" + name + "/s" + name + ".plist";
    loadSheet(sheet, "scenes/" + name + "/s" + name + ".png");
    RefPtr<Node> batch = Node::create();
    // At z 218 the pieces lie over the depth-sorted nodes, which are numbered from 10 up, and
    // under a cinematic at 220. Their half opacity lets the play show through.
    addChild(batch, 218);
    for (int i = 1; i <= pieces; ++i) {
        char frame[32];
        std::snprintf(frame, sizeof frame, "s%s_%02d.png", name.c_str(), i);
        for (int mirrored = 0; mirrored < 2; ++mirrored) {
            RefPtr<Sprite> piece = FrameSprite(frame);
            piece->setPosition({mirrored ? 1.5f * size.x - 1.0f : size.x / 2, size.y / 2});
            piece->setMirrored(mirrored != 0);
            piece->setOpacity(128);
            piece->setScale(scale);
            batch->addChild(piece);
        }
    }
}

RefPtr<Node> SoccerPitchSprite::ControlledRing(const Color3B* tint) {
    // A flat pulsing ring on the ground under a controlled footballer.
    RefPtr<Node> marker = Node::create();
    marker->setAnchorPoint({0.5f, 0.5f});
    // The flattening sits on the parent and the rotation on the child. The ring therefore turns as
    // a circle and is squashed afterwards, which looks like a disc lying on the grass; scaled on
    // the ring itself, the ellipse would swing round.
    marker->setScaleX(0.6f);
    marker->setScaleY(0.3f);
    RefPtr<Sprite> ring = FrameSprite("tip_ctr_circle1.png");
    if (tint)
        ring->setColor(*tint);
    // Each of the four parts lasts two seconds and ends where it began, at opacity 255, offset 0,
    // scale 1 and a full turn, so the loop repeats without a jump. A change to one duration must
    // be matched in the others.
    ring->runAction(RepeatForever::create(Spawn::create(
        Sequence::create(FadeTo::create(1, 215), FadeTo::create(1, 255)),
        Sequence::create(MoveBy::create(1, {0, 10}), MoveBy::create(1, {0, -10})),
        Sequence::create(ScaleTo::create(1, 1.1f), ScaleTo::create(1, 1.0f)), RotateBy::create(2, -360))));
    marker->addChild(ring);
    marker->setVisible(false);
    return marker;
}

void SoccerPitchSprite::buildMarkers() {
    // Between two people each side's ring is in its own colour, and blue's person's mark says 2P.
    const bool versus = pitch_ && pitch_->IsVersus();
    const Color3B red{255, 80, 70}, blue{70, 150, 255};
    controlledMarker_ = ControlledRing(versus ? &red : nullptr);
    addChild(controlledMarker_, 2);
    if (versus) {
        // blueMarker_ and secondPlayerMarker_ exist only in a versus match and are made together;
        // update tests the first and then uses both.
        blueMarker_ = ControlledRing(&blue);
        addChild(blueMarker_, 2);
        RefPtr<Label> mark = Label::create("2P", "Arial", 40);
        mark->setFontFillColor(blue);
        mark->enableStroke({255, 255, 255}, 3);
        mark->runAction(
            RepeatForever::create(Sequence::create(MoveBy::create(0.3f, {0, 8}), MoveBy::create(0.3f, {0, -8}))));
        secondPlayerMarker_ = mark;
        secondPlayerMarker_->setVisible(false);
        addChild(secondPlayerMarker_, 2);
    }

    onePlayerMarker_ = Sprite::create();
    if (AnimationPtr a = Cached("tip_1p"))
        onePlayerMarker_->runAction(RepeatForever::create(Animate::create(a)));
    onePlayerMarker_->setVisible(false);
    addChild(onePlayerMarker_, 2);

    movingTip_ = Sprite::create();
    if (AnimationPtr a = Cached("tip_move"))
        movingTip_->runAction(RepeatForever::create(Animate::create(a)));
    // Hidden by opacity rather than visibility, because showMovingTip brings the tip back with
    // setOpacity and fades it out the same way.
    movingTip_->setOpacity(0);
    addChild(movingTip_, 2);

    passLineArrow_ = FrameSprite("tip_line_arrow.png");
    // Anchored at the middle of its left edge, the arrow turns about the controlled footballer's
    // position, where update puts it, instead of about its own centre.
    passLineArrow_->setAnchorPoint({0, 0.5f});
    passLineArrow_->setVisible(false);
    addChild(passLineArrow_, 2);

    ballIndicator_ = FrameSprite("tip_ball_pos.png");
    ballIndicator_->setVisible(false);
    // Above a cinematic at 220 and the ball raised to 221, so the mark stays readable during a
    // skill.
    addChild(ballIndicator_, 223);
}

// Must run while the world is still alive, since it calls into the pitch and its sprites' links.
// Clearing pitch_ at the end makes a second call, such as the destructor's, return at once.
void SoccerPitchSprite::detach() {
    if (!pitch_)
        return;
    // Another delegate may have been registered since init, and it must not be removed by this
    // view.
    if (pitch_->Delegate() == this)
        pitch_->SetDelegate(nullptr);
    if (ballSprite_)
        ballSprite_->detach();
    for (auto& s : fieldSprites_)
        s->detach();
    for (auto& s : keeperSprites_)
        s->detach();
    for (auto& s : propsSprites_)
        s->detach();
    if (gunmuSprite_)
        gunmuSprite_->detach();
    if (sandianSprite_)
        sandianSprite_->detach();
    if (shurikenSprite_)
        shurikenSprite_->detach();
    if (yanjiangSprite_)
        yanjiangSprite_->detach();
    // The map is keyed by the world's footballer pointers, which mean nothing once the world is
    // gone. It owns no sprites, so clearing it destroys none.
    playerSprites_.clear();
    pitch_ = nullptr;
}

// ---- Frame -----------------------------------------------------------------------------------------

void SoccerPitchSprite::update(float dt) {
    if (!pitch_)
        return;
    // The ball and the footballers go first because the sort, the markers and the camera below
    // read their positions; run later, those would trail the figures by a frame.
    if (ballSprite_)
        ballSprite_->update(dt);
    for (auto& s : keeperSprites_)
        s->update(dt);
    for (auto& s : fieldSprites_)
        s->update(dt);
    sortInFieldNodes();

    if (PlayerBaseSprite* c = GetControlledPlayer()) {
        const Vector2 at = c->getPlayerArmature()->getPosition();
        controlledMarker_->setVisible(true);
        controlledMarker_->setPosition(at);
        onePlayerMarker_->setVisible(true);
        onePlayerMarker_->setPosition(at + Vector2(0, 175));
        // The mark takes the z its footballer has just received from the sort, so it is covered by
        // whoever stands in front of him. This has to follow sortInFieldNodes.
        reorderChild(onePlayerMarker_, c->getLocalZOrder());
        // The arrow is kept in place even while hidden; showPassLine sets just its rotation and
        // visibility.
        passLineArrow_->setPosition(at);
    } else {
        controlledMarker_->setVisible(false);
        onePlayerMarker_->setVisible(false);
        passLineArrow_->setVisible(false);
    }
    if (blueMarker_) {
        PlayerBaseSprite* b = getSpriteFor(pitch_->ControlledPlayer(SoccerPitch::kBlue));
        blueMarker_->setVisible(b != nullptr);
        secondPlayerMarker_->setVisible(b != nullptr);
        if (b) {
            const Vector2 at = b->getPlayerArmature()->getPosition();
            blueMarker_->setPosition(at);
            secondPlayerMarker_->setPosition(at + Vector2(0, 175));
            reorderChild(secondPlayerMarker_, b->getLocalZOrder());
        }
    }
    // Control can pass to another footballer, or the other one can come nearer to the ball, at any
    // frame, so this style picks its targets anew here. The other styles keep the nodes chosen
    // when setFollowing was called.
    if (followStyle_ == follow_both_controlled)
        followBothControlled(false);

    for (auto& s : propsSprites_)
        s->update(dt);
    updateFollowing(dt);
    // Comes after the camera because it works from the scale and position the camera has just set.
    updateBallIndicator();
}

void SoccerPitchSprite::updateTutorial(float dt) {
    if (pitch_ && tutorialScript_ && pitch_->Game().tutorial_mode)
        tutorialScript_->update(dt);
}

void SoccerPitchSprite::onTutSkillButtonFlyDone() {
    if (tutorialScript_)
        tutorialScript_->onSkillButtonFlyDone();
}

void SoccerPitchSprite::sortInFieldNodes() {
    if (sortEnabled_) {
        // Stable, so equal heights keep their order and a frame draws the same every run.
        std::stable_sort(depthNodes_.begin(), depthNodes_.end(), [](const RefPtr<Node>& a, const RefPtr<Node>& b) {
            return a->getPositionY() > b->getPositionY();
        });
        // A greater y is farther up the pitch and is drawn first: nodes at 500, 300 and 100 get z
        // 10, 11 and 12. Nodes on the list that are not children of this view are passed over and
        // use up no number.
        int z = 10;
        for (auto& n : depthNodes_)
            if (n->getParent() == this)
                reorderChild(n, z++);
    }
    // Repeated every frame because the sort above has just put the ball back among the
    // footballers. Over the cinematic's z of 220 it stays visible through the darkness, and the
    // first sort after the cinematic returns it to its depth.
    if (ballSprite_ && hasCinematic())
        reorderChild(ballSprite_, 221);
}

void SoccerPitchSprite::updateBallIndicator() {
    if (!ballSprite_)
        return;
    const float scale = getScale();
    // Undoes the camera to get the window's rectangle in view units. At scale 0.8 and position x
    // -400, a 1280 window spans 500 to 2100; a ball at 2300 then gets its mark at 2050, 50 inside
    // the edge. Only x is tested, and the mark takes the ball's own y.
    const Vector2 origin = getPosition() * (-1.0f / scale);
    const Vector2 size = window_ * (1.0f / scale);
    const Vector2 ball = ballSprite_->getPosition();
    if (ball.x < origin.x) {
        ballIndicator_->setVisible(true);
        ballIndicator_->setPosition({origin.x + 50, ball.y});
    } else if (ball.x > origin.x + size.x) {
        ballIndicator_->setVisible(true);
        ballIndicator_->setPosition({origin.x + size.x - 50, ball.y});
    } else {
        ballIndicator_->setVisible(false);
    }
}

// ---- Camera ----------------------------------------------------------------------------------------

Vector2 SoccerPitchSprite::getArtSize() const {
    const Vector2 content = getContentSize();
    return content.x > 0 && content.y > 0 ? content : paramArt_;
}

void SoccerPitchSprite::setFollowing(int style, float scale, bool immediately) {
    // Remembered because update acts on one style, follow_both_controlled. In the pairs below the
    // order matters: the camera holds on to the first target when both do not fit. With nobody
    // controlled, the ball takes the first place by itself, while follow_player is left without a
    // target and the camera stands still.
    followStyle_ = style;
    Node* player = GetControlledPlayer();
    Node* ball = ballSprite_.get();
    switch (style) {
    case follow_none:
        setFollowingTargets(nullptr, nullptr, scale, immediately);
        break;
    case follow_ball:
        setFollowingTargets(nullptr, ball, scale, immediately);
        break;
    case follow_player:
        setFollowingTargets(player, nullptr, scale, immediately);
        break;
    case follow_ball_and_player:
        setFollowingTargets(ball, player, scale, immediately);
        break;
    case follow_full_screen:
        setFullScreen();
        break;
    case follow_both_controlled:
        followBothControlled(immediately);
        break;
    default: // follow_player_and_ball and anything beyond
        setFollowingTargets(player, ball, scale, immediately);
        break;
    }
}

// Frames both: zooms out as they part (to the widest view at most) and centres between them; when
// even that cannot hold both, the one nearer the ball stays in view and the other as near as it may.
void SoccerPitchSprite::followBothControlled(bool immediately) {
    PlayerBaseSprite* red = getSpriteFor(pitch_->ControlledPlayer(SoccerPitch::kRed));
    PlayerBaseSprite* blue = getSpriteFor(pitch_->ControlledPlayer(SoccerPitch::kBlue));
    Node* a = red ? red->getPlayerArmature() : nullptr;
    Node* b = blue ? blue->getPlayerArmature() : nullptr;
    if (a && b) {
        const Vector2 ball = pitch_->Ball()->Pos();
        // Puts the one nearer the ball first, since updateFollowing protects the first target. At
        // equal distances red stays first.
        if (Vec2DDistanceSq(blue->getPlayer()->Pos(), ball) < Vec2DDistanceSq(red->getPlayer()->Pos(), ball))
            std::swap(a, b);
    }
    // With one controlled footballer he is followed alone, and with none the ball is.
    Node* first = a ? a : (b ? b : ballSprite_.get());
    Node* second = a && b ? b : nullptr;
    // update calls this every frame, so unchanged targets end here. The scale passed on below is
    // -1, which means this style sets its own zoom and ignores the one given to setFollowing.
    if (!immediately && first == followTarget_.get() && second == followTarget2_.get())
        return;
    setFollowingTargets(first, second, -1, immediately);
}

void SoccerPitchSprite::setFollowingTargets(Node* first, Node* second, float scale, bool immediately) {
    jumpNextFollow_ = immediately;
    // With a minScale_ of 0.6, a request for 0.5 becomes 0.6, 0.7 is kept, and -1 passes through
    // as the sign for automatic zoom.
    fixedScale_ = scale > 0.0f && scale < minScale_ ? minScale_ : scale;
    followTarget2_ = second;
    // updateFollowing needs a first target, so a lone second one fills both places; the midpoint
    // of the two is then the target itself.
    followTarget_ = first ? first : second;
    // With the jump flag set, a step of zero seconds still places the camera fully, so the new
    // framing holds before the next frame.
    if (immediately)
        updateFollowing(0);
}

float SoccerPitchSprite::getScaleStepTo(float from, float to, float dt) {
    // The acceleration is added per call, not per second. init makes it equal to the top speed, so
    // a zoom starts at full speed: at 0.06 a second and 60 frames a second, each step is 0.001.
    scaleSpeed_ = std::min(scaleSpeed_ + scaleAccel_, maxScaleSpeed_);
    float step = dt * scaleSpeed_;
    const float gap = std::fabs(to - from);
    if (step >= gap) {
        step = gap;
        scaleSpeed_ = 0;
    }
    return StepToward(from, to, step);
}

Vector2 SoccerPitchSprite::getMoveStepTo(const Vector2& from, const Vector2& to, float dt) {
    moveSpeed_ = std::min(moveSpeed_ + moveAccel_, maxMoveSpeed_);
    // The step shrinks with the zoom: at scale 0.8 and 0.05 s it is 580 * 0.05 * 0.8 = 23.2 view
    // units. updateFollowing sets the new scale before calling, so that is the one used.
    float step = dt * moveSpeed_ * getScale();
    const Vector2 d = to - from;
    const float gap = d.Length();
    // Landing exactly on the target stops the camera from swinging past it, and also covers a gap
    // of zero, which the division below could not take.
    if (step >= gap) {
        moveSpeed_ = 0;
        return to;
    }
    return from + d * (step / gap);
}

void SoccerPitchSprite::updateFollowing(float dt) {
    if (!followTarget_)
        return;
    const Vector2 p1 = followTarget_->getPosition();
    const Vector2 p2 = followTarget2_ ? followTarget2_->getPosition() : p1;
    // The focus is eased from its own last value, so one NaN would stay in the camera for good. A
    // frame with a bad position is skipped instead.
    if (!std::isfinite(p1.x) || !std::isfinite(p1.y) || !std::isfinite(p2.x) || !std::isfinite(p2.y))
        return;

    float target = fixedScale_;
    if (!(fixedScale_ > 0.0f)) {
        const float dx = std::fabs(p1.x - p2.x), dy = std::fabs(p1.y - p2.y);
        // Keeps 400 window units free along each axis, 200 on either side. In a 1280x720 window,
        // targets 1760 apart in x and 200 in y give 880 / 1760 = 0.5 and 0.8; the smaller wins and
        // is then raised to minScale_, say 0.6.
        const float sx = window_.x - 400 >= dx ? 0.8f : (window_.x - 400) / dx;
        const float sy = window_.y - 400 >= dy ? 0.8f : (window_.y - 400) / dy;
        target = std::max(minScale_, std::min(sx, sy));
    }
    const float scale = jumpNextFollow_ ? target : getScaleStepTo(getScale(), target, dt);
    setScale(scale);

    const Vector2 m = (p1 + p2) * 0.5f;
    // How far the focus may leave the first target while he stays 200 window units from the edge.
    // At scale 0.6 and width 1280 it is 440 / 0.6 = 733: with targets at x 200 and 1960 the
    // midpoint is 1080, 880 away, so the aim stops at 933. In y the midpoint is used as it is.
    const float limit = (window_.x / 2 - 200) / scale;
    const float gapX = std::fabs(m.x - p1.x);
    Vector2 aim(StepToward(p1.x, m.x, std::min(gapX, limit)), m.y);
    // The flag serves the scale above and the focus here, so it is cleared only after both have
    // read it.
    if (jumpNextFollow_)
        jumpNextFollow_ = false;
    else
        aim = getMoveStepTo(focus_, aim, dt);
    updateScreenFollowing(aim);
}

void SoccerPitchSprite::updateScreenFollowing(const Vector2& focus) {
    // Stores the focus before clamping, so the next easing step starts from the point aimed at and
    // not from what the edge of the art allowed.
    focus_ = focus;
    const float scale = getScale();
    const Vector2 art = getArtSize();
    // Places the focus at the window's centre: at scale 0.8 and width 1280, a focus x of 1000
    // gives 640 - 800 = -160. A focus of 300 gives 400, which the clamp turns into 0, the art's
    // left edge.
    Vector2 pos = window_ * 0.5f - focus * scale;
    pos.x = ClampAxis(pos.x, art.x, scale, window_.x);
    pos.y = ClampAxis(pos.y, art.y, scale, window_.y);
    setPosition(pos);
}

void SoccerPitchSprite::setFullScreen() {
    // Without targets updateFollowing returns early and leaves this framing alone until
    // setFollowing names new ones.
    followTarget_ = nullptr;
    followTarget2_ = nullptr;
    const Vector2 art = getArtSize();
    // Fits the width and may go below minScale_: art of 2400x1200 in a 1280x720 window gets 0.533,
    // is 640 high and is centred with 40 above and below.
    const float scale = window_.x / art.x;
    setScale(scale);
    setPosition({ClampAxis(0, art.x, scale, window_.x), ClampAxis(0, art.y, scale, window_.y)});
}

// ---- The controlled footballer and touch queries ---------------------------------------------------

PlayerBaseSprite* SoccerPitchSprite::getSpriteFor(const PlayerBase* p) const {
    if (!p)
        return nullptr;
    auto it = playerSprites_.find(p);
    return it == playerSprites_.end() ? nullptr : it->second;
}

PlayerBaseSprite* SoccerPitchSprite::GetControlledPlayer() const {
    return pitch_ ? getSpriteFor(pitch_->ControlledPlayer()) : nullptr;
}

PlayerBase* SoccerPitchSprite::getTouchedPlayer(const Vector2& windowPoint) const {
    const Vector2 at = windowToView(windowPoint);
    // Keepers are not searched. Where hit boxes overlap, the footballer earlier in the list wins,
    // whatever the drawing order.
    for (const auto& s : fieldSprites_) {
        PlayerBase* p = s->getPlayer();
        Node* body = s->getPlayerArmature();
        if (!p || !body)
            continue;
        const Rect2 box = body->getBoundingBox();
        const Vector2 anchor = body->getAnchorPoint();
        // A figure facing left is mirrored, so its foot lies at the opposite fraction of the box.
        // With a box from 400, 200 wide, and an anchor of 0.3, the foot is at 460 facing right and
        // at 540 facing left. The touch area is measured from the foot, so a wide pose does not
        // enlarge it.
        const float ax = p->FacesRight() ? anchor.x : 1.0f - anchor.x;
        const Vector2 foot(box.x + box.width * ax, box.y + box.height * anchor.y);
        const Rect2 hit(foot.x - 50, foot.y, 100, 120);
        if (hit.Contains(at))
            return p;
    }
    return nullptr;
}

void SoccerPitchSprite::showPassLine(float rotation, float) {
    passLineArrow_->setRotation(rotation);
    passLineArrow_->setVisible(true);
}

void SoccerPitchSprite::hidePassLine() {
    showLineToTip(nullptr, false);
    passLineArrow_->setVisible(false);
}

void SoccerPitchSprite::showLineToTip(PlayerBaseSprite*, bool on) {
    for (auto& s : fieldSprites_)
        s->showLineToTip(false, on);
    for (auto& s : keeperSprites_)
        s->showLineToTip(false, on);
}

void SoccerPitchSprite::showMovingTip(const Vector2& pitchPoint, bool fade) {
    // An earlier fade still running would go on dimming the tip just shown. It is stopped by its
    // tag because the looping tip_move animation runs on the same sprite and must continue.
    movingTip_->stopActionByTag(kMovingTipFadeTag);
    movingTip_->setOpacity(255);
    movingTip_->setPosition(mapping_.ToView(pitchPoint));
    if (fade) {
        auto f = Sequence::create(DelayTime::create(0.5f), FadeTo::create(1.0f, 0));
        f->setTag(kMovingTipFadeTag);
        movingTip_->runAction(std::move(f));
    }
}

// ---- Skills ----------------------------------------------------------------------------------------

bool SoccerPitchSprite::addCinematic(Node* layer) {
    if (!layer)
        return false;
    // The view holds the layer from here on; the cast methods pass a pointer from a temporary
    // RefPtr that lasts just until this call returns. A layer whose create refused arrives as
    // null, and the cast reports false.
    addChild(layer, 220, kCinematicTag);
    return true;
}

bool SoccerPitchSprite::castSkillGangtiexia(PlayerBaseSprite* caster, const Vector2& direction) {
    return addCinematic(SkillGangtiexiaLayer::create(this, caster, direction).get());
}

bool SoccerPitchSprite::castSkillQiaoba(PlayerBaseSprite* caster, const Vector2& direction) {
    return addCinematic(SkillQiaobaLayer::create(this, caster, direction).get());
}

bool SoccerPitchSprite::castSkillSaber(PlayerBaseSprite* caster, const Vector2& direction) {
    return addCinematic(SkillSaberLayer::create(this, caster, direction).get());
}

bool SoccerPitchSprite::castSkillMingren(PlayerBaseSprite* caster, const Vector2& direction) {
    return addCinematic(SkillMingrenLayer::create(this, caster, direction).get());
}

bool SoccerPitchSprite::castSkillVikings(PlayerBaseSprite* caster) {
    return addCinematic(SkillVikingsLayer::create(this, caster).get());
}

// ---- Pick-ups and the depth list -------------------------------------------------------------------

Node* SoccerPitchSprite::AddPitchItem(int kind, const Vector2& viewPos) {
    // The tutorial pick-up stays flat at z 2 with the ground markers. The other kinds join
    // depthNodes_, so footballers can pass before and behind them.
    if (kind == item_effect_tutorial) {
        RefPtr<PitchItemTutSprite> s = PitchItemTutSprite::create();
        s->setPosition(viewPos);
        addChild(s, 2);
        return s.get();
    }
    const char* frame = ItemFrame(kind);
    if (!frame) {
        KbLog("pitch view: no picture for item kind %d", kind);
        return nullptr;
    }
    RefPtr<PitchItemIconSprite> s = PitchItemIconSprite::create(FrameSprite(frame));
    s->setPosition(viewPos);
    addChild(s, 10);
    depthNodes_.push_back(s);
    return s.get();
}

template <typename List> void SoccerPitchSprite::eraseFrom(List& list, const Node* n) {
    list.erase(std::remove_if(list.begin(), list.end(), [n](const auto& e) { return e.get() == n; }), list.end());
}

void SoccerPitchSprite::RemovePitchItem(PitchItemSprite* sprite, bool immediately) {
    if (!sprite)
        return;
    // The sprite is held for the length of the call, because the depth list gives up its reference
    // before dispear runs. Taken off that list first, it is no longer reordered while it
    // disappears.
    RefPtr<PitchItemSprite> keep(sprite);
    eraseFrom(depthNodes_, sprite);
    sprite->dispear(immediately);
}

void SoccerPitchSprite::addZorderSprite(Node* node) {
    // Nothing checks for duplicates, so a node should be added once; a second entry would use up a
    // z number at each sort. Removal erases every entry for the node.
    if (node)
        depthNodes_.push_back(node);
}

void SoccerPitchSprite::removeZOrderSprite(Node* node) {
    eraseFrom(depthNodes_, node);
}

// ---- Delegate --------------------------------------------------------------------------------------

void SoccerPitchSprite::addPlayerSprite(PlayerBase* p) {
    // A second call for the same footballer is ignored, so he cannot get two figures.
    if (!p || playerSprites_.count(p))
        return;
    // A footballer who joins later (the tutorials' own) may wear a body or head nobody wore at the
    // start: its frames must be there before its figure is made.
    for (const std::string& sheet :
         {"players/man_" + p->BodyResId() + "_body", "players/man_" + p->HeadResId() + "_head"})
        if (std::find(loadedSheets_.begin(), loadedSheets_.end(), sheet + ".plist") == loadedSheets_.end())
            loadSheet(sheet + ".plist", sheet + ".png");
    RefPtr<PlayerBaseSprite> s;
    if (p->IsGoalKeeper()) {
        RefPtr<GoalKeeperSprite> k = GoalKeeperSprite::create(p, mapping_);
        keeperSprites_.push_back(k);
        s = k;
    } else {
        RefPtr<FieldPlayerSprite> f = FieldPlayerSprite::create(p, mapping_);
        fieldSprites_.push_back(f);
        s = f;
    }
    // The map holds a plain pointer; the typed lists above own the sprite. removePlayerSprite must
    // therefore clear the map and the lists together.
    playerSprites_[p] = s.get();
    s->setSheetLog(&loadedSheets_);
    addChild(s, 10);
    depthNodes_.push_back(s);
}

void SoccerPitchSprite::removePlayerSprite(PlayerBase* p) {
    PlayerBaseSprite* s = getSpriteFor(p);
    if (!s)
        return;
    // Keeps the sprite alive while the lists below let go of it, as it is still compared, detached
    // and removed from the view afterwards.
    RefPtr<PlayerBaseSprite> keep(s);
    playerSprites_.erase(p);
    eraseFrom(fieldSprites_, s);
    eraseFrom(keeperSprites_, s);
    eraseFrom(depthNodes_, s);
    // The camera must not keep framing a footballer who is gone: it falls back to the ball.
    if (followTarget_ == s || followTarget2_ == s) {
        Node* other = followTarget_ == s ? followTarget2_.get() : followTarget_.get();
        // Both targets can be the same sprite when setFollowingTargets was given just a second
        // one. With no other target left the camera takes the ball; otherwise it follows the
        // remaining target alone.
        if (other == s)
            other = nullptr;
        followTarget_ = other ? other : ballSprite_.get();
        followTarget2_ = other && other != followTarget_.get() ? other : nullptr;
    }
    s->detach();
    s->removeFromParent();
}

void SoccerPitchSprite::castIceBomb(Vector2 centre, float size) {
    const Vector2 v = mapping_.ToView(centre);
    RefPtr<Sprite> ring = FrameSprite("bin-guan-1.png");
    ring->setPosition(v);
    const float w = ring->getContentSize().x;
    // The ring grows until it is 2 * size wide: a picture 100 wide with size 200 is scaled by 4 to
    // 400. A missing picture has no width, and the factor 1 avoids dividing by zero. Ring and
    // blast lie at z 3 and 4, over the ground markers and under the footballers.
    ring->runAction(
        Sequence::create(EaseSineIn(ScaleBy::create(0.3f, w > 0 ? 2 * size / w : 1.0f)), RemoveSelf::create()));
    addChild(ring, 3);
    RefPtr<Sprite> blast = OneShot("item_icebomb");
    blast->setPosition(v);
    blast->setScale(Prm().effect_sprite_scale);
    addChild(blast, 4);
}

void SoccerPitchSprite::onBallCollision(Vector2 point) {
    if (!pitch_ || !ballSprite_)
        return;
    const Vector2 v = mapping_.ToView(point);
    const float s = mapping_.DepthScale(v.y);
    const double h = pitch_->Ball()->Height();
    SoundManager::shared().playEffect(sound_collision);
    RefPtr<Sprite> hit = OneShot("ball_collision");
    hit->setScale(3.125f * 0.4787234f);
    // Lifts the spark from the ground point to the ball's height, shrunk by the depth scale like
    // the rest of the figure: at height 100 and depth scale 1 the lift is 135.5 * 0.4787, about 65
    // view units.
    hit->setPosition({v.x, static_cast<float>(v.y + (h + 35.5) * s * 0.478723406791687)});
    // Kept as the game always had it: y is compared with half the pitch length, so the spark is
    // always drawn in front of the ball.
    const int z = ballSprite_->getLocalZOrder() + (point.y > pitch_->cxClient() / 2.0f ? -1 : 1);
    addChild(hit, z);
}

void SoccerPitchSprite::onExit() {
    if (Director* d = Director::current()) {
        for (const char* a : kExitAnimations)
            d->animationCache().removeAnimation(a);
        // Only once nothing shows them: a footballer figure kept elsewhere keeps its frames.
        std::vector<std::string> sheets = loadedSheets_;
        // The list is a copy that the director takes over, joined with the shared sheets init
        // loaded on its own. loadedSheets_ is cleared below, so a footballer added later would
        // load his sheets again instead of counting on frames that may be gone.
        sheets.insert(sheets.end(), std::begin(kExitSheets), std::end(kExitSheets));
        d->unloadSheetsWhenUnused(std::move(sheets));
    }
    loadedSheets_.clear();
    Node::onExit();
}
