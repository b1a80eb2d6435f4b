/*
 * Plays the skill scenes over the pitch as layers built from timed action sequences. A layer's
 * init goes through initCommon(), which loads its art and pauses the match, and then schedules
 * everything else at once: effects, darkening, the card, the strike and the end.
 * onSkillCastBegin() is the strike, where the skill acts on the match, and onSkillCastFinished()
 * resumes play, gives the camera back to the ball and removes the layer. The flags struck_ and
 * finished_ let each of these act once. On leaving the scene, a layer drops the animations and
 * sheets it recorded while loading.
 */
#include "match_view/SkillCinematics.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "data/LanguageUtil.h"
#include "engine/core/Actions.h"
#include "engine/core/Animation.h"
#include "engine/core/Director.h"
#include "engine/core/Label.h"
#include "match_view/PlayerBaseSprite.h"
#include "match_view/SoccerBallSprite.h"
#include "match_view/SoccerPitchSprite.h"
#include "players/PlayerBase.h"
#include "simulation/MessageDispatcher.h"
#include "simulation/ParamLoader.h"
#include "simulation/Telegram.h"
#include "sound/SoundManager.h"
#include "world/SoccerBall.h"
#include "world/SoccerPitch.h"
#include "world/SoccerTeam.h"

using namespace engine;

namespace {

// The game's angle formula divides by 3.1415, not pi; the art was drawn for it.
constexpr float kHalfTurn = 3.1415f;

AnimationPtr Cached(const std::string& name) {
    Director* d = Director::current();
    return d ? d->animationCache().getAnimation(name) : nullptr;
}

// A missing animation becomes a delay of no length, so the steps after it in a sequence still run.
// The strike and the end of a skill hang on such steps, and without them the match would stay
// paused.
FiniteActionPtr Play(const std::string& name) {
    if (AnimationPtr a = Cached(name))
        return Animate::create(a);
    return DelayTime::create(0);
}

} // namespace

// ---- The shared frame ----------------------------------------------------------------------------

bool SkillLayerBase::initCommon(SoccerPitchSprite* view, PlayerBaseSprite* caster, const Vector2& direction, bool sound,
                                bool face, const std::vector<std::string>& sheets) {
    // These checks come before the player, the camera or the pitch is touched, so a refused layer
    // leaves the match running as it was.
    if (!view || !caster || !caster->getPlayer() || !view->getPitch())
        return false;
    const PitchParam& param = view->getPitch()->Param();
    if (!initWithColor({0, 0, 0, 0}, param.view_width, param.view_height))
        return false;
    view_ = view;
    caster_ = caster;
    direction_ = direction;
    setPosition({0, 0});
    if (sound)
        SoundManager::shared().playEffect(sound_xuli);
    // The list holds pairs, a plist followed by its picture. Only sheets whose loading reported
    // true are recorded, by plist name, because onExit() removes exactly what is in sheets_.
    if (Director* d = Director::current())
        for (size_t i = 0; i + 1 < sheets.size(); i += 2)
            if (d->spriteFrameCache().addSpriteFramesWithFile(sheets[i], sheets[i + 1]))
                sheets_.push_back(sheets[i]);

    PlayerBase* p = caster->getPlayer();
    p->steeringOff();
    if (face) {
        // A direction with x of 0 counts as left. A ball he is dribbling is put 30 to the side he
        // now faces and 10 down, so it matches the new facing while the match stands still.
        const bool right = direction.x > 0;
        p->SetFaceTo(right ? PlayerBase::face_right : PlayerBase::face_left);
        if (p->isDribblingPlayer())
            p->Ball()->SetPos(p->Pos() + Vector2(right ? 30.0f : -30.0f, -10.0f));
    }
    view->setFollowing(SoccerPitchSprite::follow_player, 0.7f, true);
    // From here the match waits for the layer: either a strike that resumes play or
    // onSkillCastFinished() must run to start it again.
    view->getPitch()->SetPaused(true);
    return true;
}

// The name is recorded so that onExit() can take the animation out of the shared cache. Animations
// used but not registered here, such as "skill_common_xuli", stay cached for the next skill.
void SkillLayerBase::cacheAnimation(const std::string& name, const std::string& pattern, int first, int last) {
    cacheAnimationWithSpriteFrameNames(name, pattern, first, last, 0.1f);
    animations_.push_back(name);
}

// Builds a one-shot sprite in the layer's coordinates: an optional hidden wait, the animation, the
// callback, then removal. With a delay of 0.5 it is invisible for half a second and then plays.
// `after` runs when the animation has ended, not when it starts. The returned pointer is owned by
// the layer's child list, so keep it only for a sprite that `stays` or for set-up done at once.
Sprite* SkillLayerBase::effect(const std::string& animation, const Vector2& at, float scale, float delay,
                               std::function<void()> after, bool stays, float rotation) {
    RefPtr<Sprite> s = Sprite::create();
    s->setPosition(at);
    s->setScale(scale);
    s->setRotation(rotation);
    std::vector<FiniteActionPtr> steps;
    if (delay > 0) {
        // Hidden by opacity for the wait; the zero-length fade shows it in the step just before
        // the animation.
        s->setOpacity(0);
        steps.push_back(DelayTime::create(delay));
        steps.push_back(FadeTo::create(0, 255));
    }
    steps.push_back(Play(animation));
    if (after)
        steps.push_back(CallFunc::create(std::move(after)));
    if (!stays)
        steps.push_back(RemoveSelf::create());
    s->runAction(Sequence::create(std::move(steps)));
    addChild(s);
    return s.get();
}

// The layer sits at the caster's depth for 0.8 seconds, then rises to 222 and fades to full in
// 0.3, holds for 0.7 and clears in 0.3. That is 2.1 seconds in all, after which it drops back to
// the depth the caster has by then, which is why casterZ() is asked again.
void SkillLayerBase::darken() {
    const int z = casterZ();
    onChangeZorder(z);
    runAction(Sequence::create(DelayTime::create(0.8f), CallFunc::create([this] { onChangeZorder(222); }),
                               FadeTo::create(0.3f, 255), DelayTime::create(0.7f), FadeTo::create(0.3f, 0),
                               CallFunc::create([this] { onChangeZorder(casterZ()); })));
}

// Effects are centred 70 above the caster's own position; code that needs his position back
// subtracts the same 70.
Vector2 SkillLayerBase::base() const {
    return caster_->getPosition() + Vector2(0, 70);
}

// In degrees, with the sign of atan2 turned round for setRotation(): (1, 0) gives 0 and (0, 1)
// gives about -90.
float SkillLayerBase::angleOf(const Vector2& d) const {
    return -std::atan2(d.y, d.x) / kHalfTurn * 180.0f;
}

int SkillLayerBase::casterZ() const {
    return caster_ ? caster_->getLocalZOrder() : 10;
}

void SkillLayerBase::showCaster(bool on) {
    if (caster_)
        caster_->setVisible(on);
}

// The art faces right; a direction with x of exactly 0 is left unmirrored.
void SkillLayerBase::mirrorFor(Node* n, const Vector2& d) const {
    n->setMirrored(d.x < 0);
}

void SkillLayerBase::onChangeZorder(int z) {
    if (getParent()) {
        getParent()->reorderChild(this, z);
        return;
    }
    // Asked before the view has added the layer (its opening runs in init): the view's own z for
    // cinematics would override it, so it is applied on entering.
    pendingZ_ = z;
}

// Replays what init asked for before the layer had a parent. Depth requests overwrite one another,
// so only the last counts, while cards are queued and all created. Both stores are emptied, so
// entering again does not repeat them.
void SkillLayerBase::onEnter() {
    LayerColor::onEnter();
    if (pendingZ_ && getParent())
        getParent()->reorderChild(this, *pendingZ_);
    pendingZ_.reset();
    for (const Card& c : pendingCards_)
        createSkillCard(this, c.image, c.nameId, c.delay);
    pendingCards_.clear();
}

// createSkillCard() converts a window position into the layer's space, which is only meaningful
// once the layer hangs in the scene; a card asked for during init therefore waits for onEnter().
// Its delay then counts from that moment.
void SkillLayerBase::skillCard(const std::string& image, const char* nameId, int delay) {
    if (isRunning())
        createSkillCard(this, image, nameId, delay);
    else
        pendingCards_.push_back({image, nameId, delay});
}

// The common end of the skills, and harmless if called twice. It resumes the match even if the
// strike did not, as with the skills whose strike leaves the pitch paused.
void SkillLayerBase::onSkillCastFinished() {
    if (finished_)
        return;
    finished_ = true;
    // removeFromParent() may drop the last reference to the layer; this one keeps it alive until
    // the function returns.
    RefPtr<Node> keep(this);
    showCaster(true);
    if (SoccerPitch* pitch = view_->getPitch())
        pitch->SetPaused(false);
    view_->setFollowing(SoccerPitchSprite::follow_ball, -1, false);
    view_->setFollowingTargets(view_->getBallSprite(), nullptr, -1, false);
    removeFromParent();
}

// The cached animations go first, then the sheets their frames came from. This also covers a layer
// taken down before its skill has finished. Without a current director there are no caches to
// reach and the lists are simply emptied.
void SkillLayerBase::onExit() {
    LayerColor::onExit();
    if (Director* d = Director::current()) {
        for (const std::string& a : animations_)
            d->animationCache().removeAnimation(a);
        for (const std::string& s : sheets_)
            d->spriteFrameCache().removeSpriteFramesFromFile(s);
    }
    animations_.clear();
    sheets_.clear();
}

// ---- Gangtiexia: the power kick ------------------------------------------------------------------

RefPtr<SkillGangtiexiaLayer> SkillGangtiexiaLayer::create(SoccerPitchSprite* view, PlayerBaseSprite* caster,
                                                          const Vector2& direction) {
    RefPtr<SkillGangtiexiaLayer> l(new SkillGangtiexiaLayer());
    if (!l->init(view, caster, direction))
        return nullptr;
    return l;
}

// The kick is timed after the darkening: the charge shows at 0.1 seconds, the ball of light at
// 0.5, and at 2.2 the wave appears and the ball is struck. Play already runs while the wave
// animates, and the layer ends with that animation.
bool SkillGangtiexiaLayer::init(SoccerPitchSprite* view, PlayerBaseSprite* caster, const Vector2& direction) {
    if (!initCommon(view, caster, direction, true, true,
                    {"skills/gangtiexia/gangtiexia_sprite.plist", "skills/gangtiexia/gangtiexia_sprite.png",
                     "skills/gangtiexia/gangtiexia_effect.plist", "skills/gangtiexia/gangtiexia_effect.png"}))
        return false;
    cacheAnimation("skill_gangtiexia", "gangtiexia-%02d.png", 0, 4);
    cacheAnimation("skill_dianbo", "dianbo-%02d.png", 0, 5);
    cacheAnimation("skill_guangqiu", "guangqiu-%02d.png", 0, 5);
    darken();

    // initCommon() may just have moved the ball to his feet, so the aim must be worked out after
    // it. With the ball at (200, 300) and the goal's centre at (900, 320) the direction is (700,
    // 20), not normalised, and the wave is turned by about -1.6 degrees.
    PlayerBase* p = caster->getPlayer();
    // Aimed at the goal from where the ball is, whatever direction was passed.
    direction_ = p->Team()->OpponentsGoal()->Center() - p->Ball()->Pos();
    const float a = angleOf(direction_);
    showCaster(false);
    skillCard("skills/gangtiexia/gangtiexia_card.jpg", "LS_133", 10);
    const Vector2 b = base();
    // Kept after its animation, because the real footballer is hidden until the layer ends.
    Sprite* hero = effect("skill_gangtiexia", b, Prm().player_sprite_scale * 1.2f, 0, nullptr, true);
    mirrorFor(hero, direction_);
    effect("skill_common_xuli", b + Vector2(0, 30), kChargeScale, 0.1f);
    effect("skill_guangqiu", b + Vector2(100, 0), kEffectScale, 0.5f);
    RefPtr<Sprite> wave = Sprite::create();
    wave->setPosition(b + Vector2(60, 0));
    wave->setScale(kEffectScale);
    // The pivot lies near the wave's left edge, so turning it swings the far end towards the goal
    // while the near end stays by the caster.
    wave->setAnchorPoint({0.13967767f, 0.5f});
    wave->setRotation(a);
    wave->setOpacity(0);
    wave->runAction(Sequence::create(DelayTime::create(2.2f), FadeTo::create(0, 255),
                                     CallFunc::create([this] { onSkillCastBegin(); }), Play("skill_dianbo"),
                                     CallFunc::create([this] { onSkillCastFinished(); })));
    addChild(wave);
    return true;
}

// Play and the ball camera are resumed before the kick is sent. The player sends the message to
// himself, so the kick is carried out by his own message handling. onSkillCastFinished() later
// repeats the resume, which changes nothing by then.
void SkillGangtiexiaLayer::onSkillCastBegin() {
    if (struck_ || !view_->getPitch())
        return;
    struck_ = true;
    SoundManager::shared().playEffect(sound_tiexia);
    view_->setFollowing(SoccerPitchSprite::follow_ball, -1, false);
    view_->getPitch()->SetPaused(false);
    PlayerBase* p = caster_->getPlayer();
    if (!p)
        return;
    // The vector lives only for the call: the telegram is delivered before it returns.
    Vector2 kick = direction_;
    MessageDispatcher::Instance()->DispatchMsg(0.0, p->ID(), p->ID(), msg_ctrl_skill_kick, &kick);
}

// ---- Qiaoba: the area blast ----------------------------------------------------------------------

RefPtr<SkillQiaobaLayer> SkillQiaobaLayer::create(SoccerPitchSprite* view, PlayerBaseSprite* caster,
                                                  const Vector2& direction) {
    RefPtr<SkillQiaobaLayer> l(new SkillQiaobaLayer());
    if (!l->init(view, caster, direction))
        return nullptr;
    return l;
}

// Builds up to three explosions that start together at 2.6 seconds. The first one alone carries
// the callback, so the strike and the end of the layer come when its animation has played out,
// with the match paused until then.
bool SkillQiaobaLayer::init(SoccerPitchSprite* view, PlayerBaseSprite* caster, const Vector2& direction) {
    if (!initCommon(view, caster, direction, true, true,
                    {"skills/qiaoba/qiaoba_sprite.plist", "skills/qiaoba/qiaoba_sprite.png",
                     "skills/qiaoba/qiaoba_effect.plist", "skills/qiaoba/qiaoba_effect.png"}))
        return false;
    cacheAnimation("skill_qiaoba", "qiaoba-%02d.png", 0, 2);
    cacheAnimation("skill_qiaoba02", "qiaoba-%02d.png", 3, 4);
    cacheAnimation("skill_qiaoba_xuli02", "xuli02-%02d.png", 0, 2);
    cacheAnimation("skill_qiaoba_dianqiu", "dianqiu-%02d.png", 0, 5);
    cacheAnimation("skill_qiaoba_baozha", "baozha-%02d.png", 0, 6);
    darken();

    const float a = angleOf(direction_);
    showCaster(false);
    skillCard("skills/qiaoba/qiaoba_card.jpg", "LS_130", 10);
    const Vector2 b = base();
    const float scale = Prm().player_sprite_scale;
    mirrorFor(effect("skill_qiaoba", b, scale, 0), direction_);
    // A second figure takes over from the opening pose at 0.3 seconds. Its endless animation and
    // its appearance are two separate actions, since a sequence could not get past an action that
    // repeats forever. It has no removal step and goes with the layer.
    RefPtr<Sprite> loop = Sprite::create();
    loop->setPosition(b);
    loop->setScale(scale);
    mirrorFor(loop, direction_);
    loop->setOpacity(0);
    if (AnimationPtr an = Cached("skill_qiaoba02"))
        loop->runAction(RepeatForever::create(Animate::create(an)));
    loop->runAction(Sequence::create(DelayTime::create(0.3f), FadeTo::create(0, 255)));
    addChild(loop);
    effect("skill_common_xuli", b + Vector2(0, 30), kChargeScale, 0.3f, nullptr, false, a);
    effect("skill_qiaoba_xuli02", b + Vector2(30, 30), kEffectScale, 1.8f, nullptr, false, a);
    effect("skill_qiaoba_dianqiu", b + Vector2(450, -10), kEffectScale, 2.1f, nullptr, false, a);

    // The explosions scatter by the presentation's own generator: where they fall changes nothing.
    Random48& rng = Director::current()->random();
    // Draws of 0.5 give a reach of 450 + 100 = 550 for the first explosion, and 275 and -275 for
    // the other two, which fall on either side of the caster.
    const float reach = 450.0f + 200.0f * static_cast<float>(rng.RandFloat());
    const float x1 = (450.0f + 200.0f * static_cast<float>(rng.RandFloat())) / 2;
    const float x2 = -(450.0f + 200.0f * static_cast<float>(rng.RandFloat())) / 2;
    const float r1 = static_cast<float>(rng.RandFloat()), r2 = static_cast<float>(rng.RandFloat());
    // Taking off the 70 that base() added gives the caster's own height on the pitch, which
    // decides where there is room for the two side explosions.
    const float y = b.y - 70, h = view_->getPitch()->Param().view_height;
    float y1, y2;
    // In the top third both go below him, in the bottom third both above, and in the middle one
    // each way. With h of 900 and draws of 0.5, a caster at 700 gets -180 and -380, one at 200
    // gets 320 and 520, and one at 450 gets 320 and -180.
    if (y > 2 * h / 3) {
        y1 = -130 - 100 * r1;
        y2 = -330 - 100 * r2;
    } else if (y < h / 3) {
        y1 = 270 + 100 * r1;
        y2 = 470 + 100 * r2;
    } else {
        y1 = 270 + 100 * r1;
        y2 = -130 - 100 * r2;
    }
    // Strike before finish: the finish hands the match back, so the knock-downs are already sent
    // when play resumes.
    effect(
        "skill_qiaoba_baozha", b + Vector2(reach, 70), kEffectScale, 2.6f,
        [this] {
            onSkillCastBegin();
            onSkillCastFinished();
        },
        false, a);
    effect("skill_qiaoba_baozha", b + Vector2(x1, y1), kEffectScale, 2.6f, nullptr, false, a);
    effect("skill_qiaoba_baozha", b + Vector2(x2, y2), kEffectScale, 2.6f, nullptr, false, a);
    return true;
}

// Hits the opponents standing in a square of side 2 * kHalfSide around the caster, measured in
// pitch coordinates. The drawn explosions play no part in who is hit. The pitch is not resumed
// here; onSkillCastFinished(), called right after, does that.
void SkillQiaobaLayer::onSkillCastBegin() {
    if (struck_)
        return;
    struck_ = true;
    SoundManager::shared().playEffect(sound_qiaoba);
    PlayerBase* p = caster_->getPlayer();
    if (!p)
        return;
    const Vector2 at = p->Pos();
    // The rectangle is given by its low corner and its size, hence the half side taken off and the
    // doubled side.
    const Rect2 square(at.x - kHalfSide, at.y - kHalfSide, 2 * kHalfSide, 2 * kHalfSide);
    for (PlayerBase* o : p->Team()->Opponents()->Members())
        if (square.Contains(o->Pos()))
            MessageDispatcher::Instance()->DispatchMsg(0.0, p->ID(), o->ID(), msg_item_effect,
                                                       IntToExtraInfo(item_effect_knock_down));
}

// ---- Saber: the slash ----------------------------------------------------------------------------

RefPtr<SkillSaberLayer> SkillSaberLayer::create(SoccerPitchSprite* view, PlayerBaseSprite* caster,
                                                const Vector2& direction) {
    RefPtr<SkillSaberLayer> l(new SkillSaberLayer());
    if (!l->init(view, caster, direction))
        return nullptr;
    return l;
}

// The figure holds its first frame for 0.4 seconds, slashes, and stands on. The shock wave starts
// at 2.2 seconds, and the end of its animation triggers both the strike and the finish.
bool SkillSaberLayer::init(SoccerPitchSprite* view, PlayerBaseSprite* caster, const Vector2& direction) {
    if (!initCommon(view, caster, direction, true, true,
                    {"skills/saber/saber_sprite.plist", "skills/saber/saber_sprite.png",
                     "skills/saber/saber_effect.plist", "skills/saber/saber_effect.png"}))
        return false;
    cacheAnimation("skill_saber", "saber-%02d.png", 0, 4);
    cacheAnimation("skill_saber_guangquan", "guangquan-%02d.png", 0, 5);
    cacheAnimation("skill_saber_chongjibo", "chongjibo-%02d.png", 0, 5);
    darken();

    const float a = angleOf(direction_);
    showCaster(false);
    skillCard("skills/saber/saber_card.jpg", "LS_131", 10);
    const Vector2 b = base();
    RefPtr<Sprite> hero = Sprite::createWithSpriteFrameName("saber-00.png");
    if (!hero)
        hero = Sprite::create();
    hero->setPosition(b);
    hero->setScale(Prm().player_sprite_scale);
    mirrorFor(hero, direction_);
    std::unique_ptr<Animate> slash;
    if (AnimationPtr an = Cached("skill_saber")) {
        // A new Animation is built from the same frames, so its own last argument applies to this
        // slash without altering the cached one that others may fetch.
        auto back = std::make_shared<Animation>(an->getFrames(), an->getDelayPerUnit(), true);
        slash = Animate::create(back);
    }
    hero->runAction(Sequence::create(DelayTime::create(0.4f),
                                     slash ? FiniteActionPtr(std::move(slash)) : FiniteActionPtr(DelayTime::create(0)),
                                     DelayTime::create(2.7f), RemoveSelf::create()));
    addChild(hero);
    effect("skill_common_xuli", b + Vector2(0, 30), kChargeScale, 0, nullptr, false, a);
    effect("skill_saber_guangquan", b + Vector2(100, 0), kEffectScale, 0.6f, nullptr, false, a);
    effect(
        "skill_saber_chongjibo", b, kEffectScale, 2.2f,
        [this] {
            onSkillCastBegin();
            onSkillCastFinished();
        },
        false, a);
    return true;
}

// Hits the opponents within a circle around the caster. The match is resumed before the messages
// go out, and the finish follows in the same callback.
void SkillSaberLayer::onSkillCastBegin() {
    if (struck_ || !view_->getPitch())
        return;
    struck_ = true;
    SoundManager::shared().playEffect(sound_saber);
    view_->getPitch()->SetPaused(false);
    PlayerBase* p = caster_->getPlayer();
    if (!p)
        return;
    for (PlayerBase* o : p->Team()->Opponents()->Members())
        if (Vec2DDistanceSq(p->Pos(), o->Pos()) <= Prm().saber_range_sq)
            MessageDispatcher::Instance()->DispatchMsg(0.0, p->ID(), o->ID(), msg_saber_slash, p);
}

// ---- Mingren: the dash ---------------------------------------------------------------------------

RefPtr<SkillMingrenLayer> SkillMingrenLayer::create(SoccerPitchSprite* view, PlayerBaseSprite* caster, const Vector2&) {
    // The direction passed in is ignored: init() takes the dash from the player's own aim and the
    // opening pose from his facing.
    RefPtr<SkillMingrenLayer> l(new SkillMingrenLayer());
    if (!l->init(view, caster))
        return nullptr;
    return l;
}

// Goes 600 times the aim, then is pulled inside the inner area with 60 more to spare at the left
// and right ends. From (500, 300) with aim (1, 0) and an area from x 100 to 1000, 1100 is cut to
// 940. The area must be at least 120 wide, since std::clamp needs its lower bound not above the
// upper.
Vector2 SkillMingrenLayer::DashTarget(const Vector2& from, const Vector2& aim, const Rect2& inner) {
    const Vector2 t = from + aim * 600.0f;
    return {std::clamp(t.x, inner.MinX() + 60, inner.MaxX() - 60), std::clamp(t.y, inner.MinY(), inner.MaxY())};
}

bool SkillMingrenLayer::init(SoccerPitchSprite* view, PlayerBaseSprite* caster) {
    // Checked here as well as in initCommon(), because the player is read before that call.
    if (!caster || !caster->getPlayer())
        return false;
    PlayerBase* p = caster->getPlayer();
    // The aim is where he was running: read before the shared opening turns his steering off.
    aim_ = p->getMingrenSkillTarget();
    // Passes neither sound nor facing: the charging sound waits for onSpriteAppeard(), and the
    // footballer keeps the way he is looking.
    if (!initCommon(view, caster, {p->FacesRight() ? 1.0f : -1.0f, 0}, false, false,
                    {"skills/mingren/mingren_sprite.plist", "skills/mingren/mingren_sprite.png",
                     "skills/mingren/mingren_effect.plist", "skills/mingren/mingren_effect.png"}))
        return false;
    cacheAnimation("skill_mingren", "mingren-%02d.png", 0, 6);
    cacheAnimation("skill_mingren01", "mingren-%02d.png", 5, 6);
    cacheAnimation("skill_mingren_chentu", "chentu-%02d.png", 0, 4);
    cacheAnimation("skill_mingren_baozha", "mr-baozha-%02d.png", 0, 5);
    cacheAnimation("skill_mingren_chongji", "mr-chongjibo-%02d.png", 0, 7);
    cacheAnimation("skill_mingren_xiaoshi", "xiaoshi-%02d.png", 0, 5);
    // The held ball goes to the feet by the footballer's own facing.
    if (p->isDribblingPlayer())
        p->Ball()->SetPos(p->Pos() + Vector2(p->FacesRight() ? 30.0f : -30.0f, -10.0f));
    doSpriteAppear();
    return true;
}

// The first half of the scene: the figure appears in place of the footballer, and 1.9 seconds in
// the target is set and the second half is scheduled by onTargetSelected().
void SkillMingrenLayer::doSpriteAppear() {
    showCaster(false);
    const bool right = caster_->getPlayer()->FacesRight();
    const Vector2 b = base();
    const float scale = Prm().player_sprite_scale;
    RefPtr<Sprite> appear = Sprite::create();
    appear->setPosition(b);
    appear->setScale(scale);
    appear->setAnchorPoint({0.41916168f, 0.28368795f});
    appear->setMirrored(!right);
    // The callback belongs to an action run by this very sprite, so the sprite is alive when it
    // fires. Capturing a RefPtr instead would make the sprite hold itself.
    Sprite* raw = appear.get();
    appear->runAction(Sequence::create(Play("skill_mingren"), CallFunc::create([this, raw] { onSpriteAppeard(raw); }),
                                       RemoveSelf::create()));
    addChild(appear);
    mirrorFor(effect("skill_mingren_chentu", b, kEffectScale, 0.4f), {right ? 1.0f : -1.0f, 0});
    effect("skill_common_xuli", b + Vector2(0, 30), kChargeScale, 1.0f);
    onChangeZorder(casterZ());
    runAction(Sequence::create(DelayTime::create(1.9f), CallFunc::create([this] {
                                   onChangeZorder(222);
                                   onWaitingSelectTarget();
                                   runAction(FadeTo::create(0.2f, 200));
                               })));
}

// Swaps the appearing sprite, which is removed in the next step, for a looping one in the same
// place. Position, scale and anchor have to match the old sprite's or the figure would jump. hero_
// is kept as a member because onTargetSelected() moves it later.
void SkillMingrenLayer::onSpriteAppeard(Node* node) {
    SoundManager::shared().playEffect(sound_xuli);
    hero_ = Sprite::create();
    hero_->setPosition(node->getPosition());
    hero_->setScale(Prm().player_sprite_scale);
    hero_->setAnchorPoint({0.41916168f, 0.28368795f});
    hero_->setMirrored(!caster_->getPlayer() || !caster_->getPlayer()->FacesRight());
    if (AnimationPtr a = Cached("skill_mingren01"))
        hero_->runAction(RepeatForever::create(Animate::create(a)));
    addChild(hero_, 1);
}

// No input is awaited: the target follows at once from the player's position and the aim stored in
// init().
void SkillMingrenLayer::onWaitingSelectTarget() {
    PlayerBase* p = caster_->getPlayer();
    if (!p || !view_->getPitch())
        return;
    onTargetSelected(DashTarget(p->Pos(), aim_, view_->getPitch()->Param().inner_area));
}

// Schedules the dash, counted from this call: the figure vanishes at 1.1 seconds, the wave starts
// at 1.4, the blast at 1.9, and at 2.0 the footballer is moved. target_ stays in pitch coordinates
// for the strike, while q is the same point in the view for the drawing.
void SkillMingrenLayer::onTargetSelected(const Vector2& target) {
    target_ = target;
    const Vector2 q = view_->Mapping().ToView(target);
    const Vector2 b = base();
    if (hero_) {
        if (q.x > b.x)
            hero_->setMirrored(false);
        else if (q.x < b.x)
            hero_->setMirrored(true);
        hero_->runAction(Sequence::create(DelayTime::create(1.1f), FadeTo::create(0, 0), DelayTime::create(0.9f),
                                          CallFunc::create([this] { onSkillCastBegin(); }),
                                          Place::create(q + Vector2(0, 70)), FadeTo::create(0, 255)));
    } else {
        // With no figure to carry the sequence, the layer itself waits the same 1.1 + 0.9 seconds,
        // so the dash happens in either case.
        runAction(Sequence::create(DelayTime::create(2.0f), CallFunc::create([this] { onSkillCastBegin(); })));
    }
    skillCard("skills/mingren/mingren_card.jpg", "LS_132", 0);
    effect("skill_mingren_xiaoshi", b + Vector2(0, 200), kEffectScale, 1.1f);

    PlayerBase* p = caster_->getPlayer();
    // The footballer has not moved yet, so this is the line from his old place to the target.
    const Vector2 d = p ? (target - p->Pos()).Normalized() : Vector2(1, 0);
    const float angle = std::atan2(d.y, d.x) * 57.29578f;
    RefPtr<Node> holder = Node::create();
    holder->setPosition(caster_->getPosition());
    RefPtr<Sprite> wave = Sprite::create();
    wave->setScale(kEffectScale);
    wave->setAnchorPoint({0.05541347f, 0.24796748f});
    // The wave's art points right. For a leftward dash it is turned by the remaining angle and its
    // holder mirrored: 150 degrees becomes a rotation of -30, flipped to point up and left. The
    // mirror sits on the parent so that it applies after the rotation; on the sprite alone the two
    // would mix.
    if (std::fabs(angle) <= 90) {
        wave->setRotation(-angle);
    } else {
        wave->setRotation(angle > 0 ? angle - 180 : angle + 180);
        holder->setMirrored(true);
    }
    wave->setOpacity(0);
    wave->runAction(Sequence::create(DelayTime::create(1.4f), FadeTo::create(0, 255), Play("skill_mingren_chongji"),
                                     RemoveSelf::create()));
    holder->addChild(wave);
    addChild(holder);

    RefPtr<Sprite> blast = Sprite::create();
    blast->setPosition(q);
    blast->setScale(kEffectScale);
    blast->setAnchorPoint({0.5f, 0.2753623f});
    blast->setMirrored(std::fabs(angle) > 90);
    blast->setOpacity(0);
    // This sequence ends the skill. Even with the blast animation missing it finishes at 1.9 + 0.3
    // = 2.2 seconds, after the move at 2.0, so the footballer has reached the target before play
    // resumes.
    blast->runAction(Sequence::create(DelayTime::create(1.9f), FadeTo::create(0, 255), Play("skill_mingren_baozha"),
                                      DelayTime::create(0.3f), CallFunc::create([this] { onSkillCastFinished(); })));
    addChild(blast);

    onChangeZorder(casterZ());
    runAction(Sequence::create(FadeTo::create(0.1f, 255), DelayTime::create(0.7f), FadeTo::create(0.3f, 0),
                               CallFunc::create([this] { onChangeZorder(casterZ()); })));
}

// The strike moves the caster himself and sends no message to opponents. The match stays paused
// until the blast is over.
void SkillMingrenLayer::onSkillCastBegin() {
    if (struck_)
        return;
    struck_ = true;
    SoundManager::shared().playEffect(sound_tiexia);
    PlayerBase* p = caster_->getPlayer();
    if (!p)
        return;
    // Read before SetPos(), because the new facing depends on which way he went. A dash with no
    // change in x faces him left.
    const float oldX = p->Pos().x;
    p->SetPos(target_);
    const bool right = target_.x > oldX;
    p->SetFaceTo(right ? PlayerBase::face_right : PlayerBase::face_left);
    // The ball has to be carried along or it would stay at the old spot. Landing at x 940 from
    // 500, he faces right and the ball lies at 970, 10 below him.
    if (p->isDribblingPlayer()) {
        p->Ball()->SetPos(p->Pos() + Vector2(right ? 30.0f : -30.0f, -10.0f));
        p->StartAction(PlayerBase::action_stand);
    }
}

// ---- Vikings: the change of outfit ---------------------------------------------------------------

RefPtr<SkillVikingsLayer> SkillVikingsLayer::create(SoccerPitchSprite* view, PlayerBaseSprite* caster) {
    RefPtr<SkillVikingsLayer> l(new SkillVikingsLayer());
    if (!l->init(view, caster))
        return nullptr;
    return l;
}

// Works on the whole red side, so the caster is neither hidden nor turned. The darkness is full by
// 0.3 seconds and gone by 1.3, the outfits change at 2.2 and the layer ends at 3.1.
bool SkillVikingsLayer::init(SoccerPitchSprite* view, PlayerBaseSprite* caster) {
    if (!initCommon(view, caster, {1, 0}, true, false,
                    {"skills/vikings/vikings_effect.plist", "skills/vikings/vikings_effect.png"}))
        return false;
    cacheAnimation("skill_vikings_e0", "biashen-%02d.png", 1, 8);
    cacheAnimation("skill_vikings_e1", "bianshen_dimian_%02d.png", 1, 9);
    skillCard("skills/vikings/vikings_card.jpg", "LS_135", 0);
    // Sorted once so the order is current, then frozen: with sorting on, the view could overwrite
    // the depths given below.
    view->sortInFieldNodes();
    view->setSortEnabled(false);
    std::vector<PlayerBaseSprite*> red;
    for (auto& k : view->getKeeperSprites())
        red.push_back(k.get());
    for (auto& f : view->getFieldPlayerSprites())
        red.push_back(f.get());
    for (PlayerBaseSprite* s : red) {
        if (!s->getPlayer() || !s->getPlayer()->IsRed())
            continue;
        // One above the layer's 222, so the red players stay visible while the rest of the pitch
        // is darkened.
        view->reorderChild(s, 223);
        const Vector2 at = s->getPosition();
        effect("skill_vikings_e0", at + Vector2(0, 70), kChargeScale, 0.6f);
        effect("skill_vikings_e1", at, kEffectScale, 1.6f);
    }
    onChangeZorder(222);
    runAction(Sequence::create(FadeTo::create(0.3f, 255), DelayTime::create(0.7f), FadeTo::create(0.3f, 0),
                               DelayTime::create(0.9f), CallFunc::create([this] { onSkillCastBegin(); }),
                               DelayTime::create(0.9f), CallFunc::create([this] { onSkillCastFinished(); })));
    return true;
}

// Sorting returns together with play, since moving players need their depths kept up to date. The
// last 0.9 seconds of the layer run over a match that is already going on.
void SkillVikingsLayer::onSkillCastBegin() {
    if (struck_ || !view_->getPitch())
        return;
    struck_ = true;
    SoundManager::shared().playEffect(sound_saber);
    view_->setSortEnabled(true);
    view_->getPitch()->SetPaused(false);
    std::vector<PlayerBaseSprite*> red;
    for (auto& k : view_->getKeeperSprites())
        red.push_back(k.get());
    for (auto& f : view_->getFieldPlayerSprites())
        red.push_back(f.get());
    for (PlayerBaseSprite* s : red)
        if (s->getPlayer() && s->getPlayer()->IsRed())
            s->replacePlayerSprite("04", "04");
}

// Sorting is restored before the shared ending, which removes the layer; after that call the layer
// may no longer exist.
void SkillVikingsLayer::onSkillCastFinished() {
    view_->setSortEnabled(true);
    SkillLayerBase::onSkillCastFinished();
}

// Covers a layer removed before its strike, which would otherwise leave the view with sorting
// switched off.
void SkillVikingsLayer::onExit() {
    if (view_)
        view_->setSortEnabled(true);
    SkillLayerBase::onExit();
}

// ---- The card ------------------------------------------------------------------------------------

void createSkillCard(Node* parent, const std::string& image, const char* nameId, int delay) {
    Director* d = Director::current();
    RefPtr<Sprite> card = Sprite::create(image);
    if (!d || !card || !parent)
        return;
    // The skill's name in the player's language, on the right of the card's picture.
    if (const std::string name = LanguageUtil::getInstance()->getLocalizedString(nameId); !name.empty()) {
        RefPtr<Label> label = Label::create(name, "Thonburi", 26);
        label->enableStroke(Color3B::Black(), 2);
        label->setDimensions({kCardNameWidth, 0});
        label->setHorizontalAlignment(HAlign::Center);
        label->setPosition({kCardNameX, card->getContentSize().y / 2});
        card->addChild(label);
    }
    const Vector2 win = d->getWinSize();
    // Centred in the window at two thirds of its height, wherever the parent has been scrolled or
    // scaled to.
    const Vector2 p = parent->convertToNodeSpace({win.x / 2, 2 * win.y / 3});
    const Vector2 size = card->getContentSize();
    const float n = static_cast<float>(delay);

    // The holder is twice the picture's size, so placing the doubled card at `size` puts it in the
    // middle. Moves, skew and fades act on the holder, and the cascading opacity carries them to
    // the picture and the name on it.
    RefPtr<Sprite> holder = Sprite::create();
    holder->setContentSize(size * 2.0f);
    holder->setCascadeOpacityEnabled(true);
    card->setScale(2);
    card->setPosition(size);
    holder->addChild(card);
    holder->setPosition(p);
    holder->setOpacity(0);
    // Slides 180 to the right in half a second, then is slanted and flattened at a stroke and
    // shown so for 0.1 seconds before it goes.
    holder->runAction(Sequence::create(DelayTime::create((n + 1) * 0.1f), FadeTo::create(0, 255),
                                       EaseSineOut(MoveBy::create(0.5f, {180, 0})), SkewTo::create(0, 60, 0),
                                       ScaleTo::create(0, 2.0f, 1.2f), DelayTime::create(0.1f), RemoveSelf::create()));
    parent->addChild(holder, 10);

    const Vector2 full = holder->getContentSize();
    if (RefPtr<Sprite> flash = Sprite::create("mask_w.png")) {
        const Vector2 fs = flash->getContentSize();
        // sx stretches the mask to the card's width and sy makes it one unit high, so a height
        // times sy is that many units. A mask of 100 by 50 on a holder of 600 by 400 gives 6 and
        // 0.02: the opening line has scale 0.2, or 10 units, and the full height has scale 8. An
        // empty mask falls back to 1 instead of dividing by zero.
        const float sx = fs.x > 0 ? full.x / fs.x : 1, sy = fs.y > 0 ? 1.0f / fs.y : 1;
        flash->setPosition(p);
        flash->setOpacity(0);
        flash->setScaleX(sx);
        flash->setScaleY(10 * sy);
        // Flickers in steps: the thin line for 0.1 seconds, a gap, the full height at half
        // opacity, a gap, then half and a quarter of the height at full opacity.
        flash->runAction(Sequence::create(
            DelayTime::create(n * 0.1f), FadeTo::create(0, 255), DelayTime::create(0.1f), FadeTo::create(0, 0),
            DelayTime::create(0.3f), Spawn::create(FadeTo::create(0, 128), ScaleTo::create(0, sx, full.y * sy)),
            DelayTime::create(0.1f), FadeTo::create(0, 0), DelayTime::create(0.2f),
            Spawn::create(FadeTo::create(0, 255), ScaleTo::create(0, sx, full.y / 2 * sy)), DelayTime::create(0.1f),
            ScaleTo::create(0, sx, full.y / 4 * sy), DelayTime::create(0.1f), RemoveSelf::create()));
        parent->addChild(flash, 11);
    }
    // Both start with the card and are drawn above it and the flash. One whose animation is not
    // cached is removed as soon as its wait is over.
    for (const char* animation : {"skill_card_shandian", "skill_card_suduxian"}) {
        RefPtr<Sprite> s = Sprite::create();
        s->setPosition(p + Vector2(430, 0));
        s->setScale(2.5641026f);
        s->setOpacity(0);
        s->runAction(Sequence::create(DelayTime::create((n + 1) * 0.1f), FadeTo::create(0, 255), Play(animation),
                                      RemoveSelf::create()));
        parent->addChild(s, 12);
    }
}
