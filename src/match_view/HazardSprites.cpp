/*
 * Draws four pitch hazards by answering the notices of their items. Each class follows one
 * pattern: create registers the sprite as its item's delegate, the notices build, move and remove
 * pictures, and detach, also run by the destructor, ends the link. Flat parts are children of the
 * hazard node itself, while parts that must sort by depth are added to the pitch view and
 * registered in its order list. Those have to leave that list as well as their parent. View and
 * item are plain pointers that these classes do not own.
 */
#include "match_view/HazardSprites.h"

#include <string>

#include "engine/core/Actions.h"
#include "engine/core/Animation.h"
#include "engine/core/Director.h"
#include "match_view/SoccerPitchSprite.h"
#include "simulation/ParamLoader.h"
#include "sound/SoundManager.h"

using namespace engine;

namespace {

// Null without a director; callers must check the result.
AnimationPtr Cached(const char* name) {
    Director* d = Director::current();
    return d ? d->animationCache().getAnimation(name) : nullptr;
}

// A missing animation becomes a wait of zero length, so the sequence around it still reaches its
// later steps, such as RemoveSelf.
FiniteActionPtr Play(const char* name) {
    if (AnimationPtr a = Cached(name))
        return Animate::create(a);
    return DelayTime::create(0);
}

// An empty sprite replaces a missing frame, so callers can place and add the result without a null
// check.
RefPtr<Sprite> Frame(const char* name) {
    RefPtr<Sprite> s = Sprite::createWithSpriteFrameName(name);
    return s ? s : Sprite::create();
}

// Takes a depth-sorted sprite out of the view.
void Unsort(SoccerPitchSprite* view, RefPtr<Sprite>& s) {
    if (!s)
        return;
    // The sprite leaves the order list too, or the view would go on sorting something no longer on
    // screen. As `s` is a reference, the caller's member becomes null, which later notices test
    // for.
    if (view)
        view->removeZOrderSprite(s);
    s->removeFromParent();
    s = nullptr;
}

// Shared by the bolts, the strikes and onMove, so that all three keep the same spacing around the
// cloud.
constexpr Vector2 kStrikeOffsets[3] = {{0, -130}, {150, -20}, {-120, 38}};

} // namespace

// ---- Rolling logs --------------------------------------------------------------------------------

RefPtr<PitchItemGunmuSprite> PitchItemGunmuSprite::create(SoccerPitchSprite* view, PitchItemGunmu* item) {
    RefPtr<PitchItemGunmuSprite> s(new PitchItemGunmuSprite());
    s->view_ = view;
    s->item_ = item;
    if (item)
        item->SetDelegate(s.get());
    return s;
}

PitchItemGunmuSprite::~PitchItemGunmuSprite() {
    detach();
}

// Clears the delegate only while it is still this sprite, so one registered later keeps its place.
// A second call does nothing. The item is read here, so detach must run while it still exists.
void PitchItemGunmuSprite::detach() {
    if (item_ && item_->Delegate() == this)
        item_->SetDelegate(nullptr);
    item_ = nullptr;
}

void PitchItemGunmuSprite::onSpawn(int i) {
    if (!item_ || i < 0 || i > 1)
        return;
    SoundManager::shared().playEffect(sound_gunmu01);
    const Vector2 at = view_->Mapping().ToView(item_->LogPosition(i));
    const bool right = item_->IsRollingRight();
    bases_[i] = Frame("gunmu-05.png");
    logs_[i] = Sprite::create();
    for (Sprite* s : {bases_[i].get(), logs_[i].get()}) {
        // Both pictures share one anchor and one position, which keeps the rolling log on its
        // base; the explosion uses the same anchor.
        s->setAnchorPoint({0.49f, 0.32f});
        s->setMirrored(!right);
        s->setPosition(at);
    }
    // The base lies flat and stays in this node; the log goes into the view, to be sorted among
    // the other registered sprites.
    addChild(bases_[i]);
    if (AnimationPtr a = Cached("item_gunmu"))
        logs_[i]->runAction(RepeatForever::create(Animate::create(a)));
    view_->addChild(logs_[i], 10);
    view_->addZorderSprite(logs_[i]);
    // Sorting at once gives the new log its proper depth without waiting for a later sort.
    view_->sortInFieldNodes();
}

// A base and its log are set and cleared together, so testing the base covers both.
void PitchItemGunmuSprite::onMove(int i) {
    if (!item_ || i < 0 || i > 1 || !bases_[i])
        return;
    const Vector2 at = view_->Mapping().ToView(item_->LogPosition(i));
    bases_[i]->setPosition(at);
    logs_[i]->setPosition(at);
}

void PitchItemGunmuSprite::onDestroy(int i) {
    if (i < 0 || i > 1 || !bases_[i])
        return;
    SoundManager::shared().playEffect(sound_gunmu);
    RefPtr<Sprite> boom = Sprite::create();
    boom->setAnchorPoint({0.49f, 0.32f});
    // The explosion copies direction, place and depth from the log, so it has to be built before
    // Unsort clears that pointer. It then plays by itself and is removed by its own last action.
    boom->setMirrored(logs_[i]->isMirrored());
    boom->setPosition(logs_[i]->getPosition());
    boom->runAction(Sequence::create(Play("item_gunmu_explode"), RemoveSelf::create()));
    view_->addChild(boom, logs_[i]->getLocalZOrder());
    bases_[i]->removeFromParent();
    bases_[i] = nullptr;
    Unsort(view_, logs_[i]);
}

// ---- Lightning -----------------------------------------------------------------------------------

RefPtr<PitchItemSandianSprite> PitchItemSandianSprite::create(SoccerPitchSprite* view, PitchItemSandian* item) {
    RefPtr<PitchItemSandianSprite> s(new PitchItemSandianSprite());
    s->view_ = view;
    s->item_ = item;
    if (item)
        item->SetDelegate(s.get());
    return s;
}

PitchItemSandianSprite::~PitchItemSandianSprite() {
    detach();
}

void PitchItemSandianSprite::detach() {
    if (item_ && item_->Delegate() == this)
        item_->SetDelegate(nullptr);
    item_ = nullptr;
}

void PitchItemSandianSprite::onSpawn(float warmUp) {
    if (!item_)
        return;
    // A repeated spawn replaces the cloud instead of stacking a second one.
    if (cloud_)
        cloud_->removeFromParent();
    cloud_ = Node::create();
    cloud_->setPosition(view_->Mapping().ToView(item_->Position()));
    addChild(cloud_);
    cloudSprite_ = Sprite::create("sandian-y.png");
    // The loose image is tried first, then the sprite frame; Frame never returns null, so the
    // lines below can use the result.
    if (!cloudSprite_)
        cloudSprite_ = Frame("sandian-y.png");
    cloudSprite_->setScale(0.1f);
    // The picture inside the cloud node is scaled, not the node, so bolts added later keep their
    // own size. With an effect scale of 1 it grows from 0.1 to about 6.68 over the warm-up.
    cloudSprite_->runAction(EaseSineOut(ScaleTo::create(warmUp, Prm().effect_sprite_scale * 6.67741935483871f)));
    cloud_->addChild(cloudSprite_);
}

void PitchItemSandianSprite::onMove() {
    if (!item_ || !cloud_)
        return;
    const Vector2 at = view_->Mapping().ToView(item_->Position());
    cloud_->setPosition(at);
    // Strikes live in the view and must be moved by hand; the bolts are children of the cloud and
    // follow it.
    for (int k = 0; k < 3; ++k)
        if (strikes_[k])
            strikes_[k]->setPosition(at + kStrikeOffsets[k]);
}

void PitchItemSandianSprite::onStartHitting() {
    if (!cloud_)
        return;
    // Clears any earlier set first, since overwriting the pointers would leave the old strikes in
    // the view and its order list.
    onStopHitting();
    const Vector2 at = cloud_->getPosition();
    const float scale = Prm().effect_sprite_scale;
    for (int k = 0; k < 3; ++k) {
        // The waits are 0.3, 0.4 and 0.5 s, so the three flashes have cycles of different length
        // and do not fire together. The zero-length fades switch a sprite on before its animation
        // and off after it.
        auto flash = [k](const char* animation) {
            return RepeatForever::create(Sequence::create(DelayTime::create(static_cast<float>(k + 3) * 0.1f),
                                                          FadeTo::create(0, 255), Play(animation),
                                                          FadeTo::create(0, 0)));
        };
        bolts_[k] = Sprite::create();
        // Bolts are placed relative to the cloud, strikes in view coordinates. For k = 1 and a
        // cloud at (400, 300) the bolt is at (150, 140) within the cloud and the strike at (550,
        // 280) in the view.
        bolts_[k]->setPosition(Vector2(0, 160) + kStrikeOffsets[k]);
        bolts_[k]->setScale(scale);
        bolts_[k]->setOpacity(0);
        bolts_[k]->runAction(flash("item_sandian_d"));
        cloud_->addChild(bolts_[k]);
        strikes_[k] = Sprite::create();
        strikes_[k]->setPosition(at + kStrikeOffsets[k]);
        strikes_[k]->setScale(scale);
        strikes_[k]->setAnchorPoint({0.39666668f, 0.065656565f});
        strikes_[k]->setOpacity(0);
        strikes_[k]->runAction(flash("item_sandian"));
        view_->addChild(strikes_[k], 10);
        view_->addZorderSprite(strikes_[k]);
    }
    view_->sortInFieldNodes();
}

// Can be called with nothing showing, as onStartHitting and onDestroy both do; empty slots are
// passed over.
void PitchItemSandianSprite::onStopHitting() {
    for (int k = 0; k < 3; ++k) {
        Unsort(view_, strikes_[k]);
        if (bolts_[k])
            bolts_[k]->removeFromParent();
        bolts_[k] = nullptr;
    }
}

void PitchItemSandianSprite::onDestroy() {
    if (!cloud_)
        return;
    onStopHitting();
    // The cloud shrinks to a tenth in 0.1 s and then removes itself. Its parent keeps it alive
    // meanwhile, so the member can be cleared at once and a new spawn does not touch the old
    // cloud.
    cloud_->runAction(Sequence::create(EaseSineOut(ScaleBy::create(0.1f, 0.1f)), RemoveSelf::create()));
    cloud_ = nullptr;
    cloudSprite_ = nullptr;
}

// ---- Shuriken ------------------------------------------------------------------------------------

RefPtr<PitchItemShurikenSprite> PitchItemShurikenSprite::create(SoccerPitchSprite* view, PitchItemShuriken* item) {
    RefPtr<PitchItemShurikenSprite> s(new PitchItemShurikenSprite());
    s->view_ = view;
    s->item_ = item;
    if (item)
        item->SetDelegate(s.get());
    return s;
}

PitchItemShurikenSprite::~PitchItemShurikenSprite() {
    detach();
}

void PitchItemShurikenSprite::detach() {
    if (item_ && item_->Delegate() == this)
        item_->SetDelegate(nullptr);
    item_ = nullptr;
}

void PitchItemShurikenSprite::onSpawn() {
    if (!item_)
        return;
    // Removes a blade left from an earlier spawn, including its entry in the order list.
    onDestroy();
    blade_ = Node::create();
    blade_->setPosition(view_->Mapping().ToView(item_->Position()));
    blade_->setScaleX(scale_);
    // Half height makes the spinning disc look as if it lay on the ground.
    blade_->setScaleY(scale_ * 0.5f);
    // The second picture is drawn over the first and 80 higher in the blade's own units, which the
    // halved height turns into 40 on screen at scale 1.
    for (const std::string name : {"dao-1-y.png", "dao-1.png"}) {
        RefPtr<Sprite> s = Frame(name.c_str());
        if (name == "dao-1.png")
            s->setPosition({0, 80});
        // The pictures turn, not the blade node. Rotating the node would turn the flattening with
        // it.
        s->runAction(RepeatForever::create(RotateBy::create(0.5f, -360)));
        blade_->addChild(s);
    }
    view_->addChild(blade_, 10);
    view_->addZorderSprite(blade_);
    view_->sortInFieldNodes();
}

void PitchItemShurikenSprite::onMove() {
    if (!item_ || !blade_)
        return;
    const Vector2 at = view_->Mapping().ToView(item_->Position());
    blade_->setPosition(at);
    // The size follows the depth at the new place: a factor of 0.8 with scale_ at 1 gives 0.8
    // across and 0.4 up.
    const float s = view_->Mapping().DepthScale(at.y);
    blade_->setScaleX(s * scale_);
    blade_->setScaleY(s * 0.5f * scale_);
}

void PitchItemShurikenSprite::onDestroy() {
    if (!blade_)
        return;
    // The blade is a plain Node, which Unsort does not take, so the same steps are written out
    // here.
    view_->removeZOrderSprite(blade_);
    blade_->removeFromParent();
    blade_ = nullptr;
}

// ---- Lava ----------------------------------------------------------------------------------------

RefPtr<PitchItemYanjiangSprite> PitchItemYanjiangSprite::create(SoccerPitchSprite* view, PitchItemYanjiang* item) {
    RefPtr<PitchItemYanjiangSprite> s(new PitchItemYanjiangSprite());
    s->view_ = view;
    s->item_ = item;
    if (item)
        item->SetDelegate(s.get());
    return s;
}

PitchItemYanjiangSprite::~PitchItemYanjiangSprite() {
    detach();
}

void PitchItemYanjiangSprite::detach() {
    if (item_ && item_->Delegate() == this)
        item_->SetDelegate(nullptr);
    item_ = nullptr;
}

void PitchItemYanjiangSprite::onSpawn() {
    if (!item_)
        return;
    // A repeated spawn replaces the pit, and its glow and bubbles go with it as children.
    if (pit_)
        pit_->removeFromParent();
    pit_ = Frame("yanjian-1.png");
    pit_->setPosition(view_->Mapping().ToView(item_->Position()));
    pit_->setScale(0.1f);
    pit_->runAction(EaseSineOut(ScaleTo::create(0.2f, 1.0f)));
    addChild(pit_);
    const Vector2 size = pit_->getContentSize();
    RefPtr<Sprite> glow = Frame("yanjian-g-1.png");
    // Positions from here on are in the pit's own coordinates, so half its size is its middle, and
    // glow and bubbles grow and shrink with it.
    glow->setPosition(size * 0.5f);
    glow->setScale(Prm().effect_sprite_scale);
    glow->runAction(RepeatForever::create(Sequence::create(FadeTo::create(0.3f, 128), FadeTo::create(0.3f, 255))));
    pit_->addChild(glow);
    const Vector2 bubbles[3] = {{113, 80}, {271, 110}, {180, 130}};
    for (int k = 0; k < 3; ++k) {
        RefPtr<Sprite> b = Sprite::create();
        b->setPosition(bubbles[k]);
        b->setOpacity(0);
        // Waits of 0.3, 0.4 and 0.5 s keep the bubbles out of step, as with the lightning.
        b->runAction(RepeatForever::create(Sequence::create(DelayTime::create(static_cast<float>(k + 3) * 0.1f),
                                                            FadeTo::create(0, 255), Play("item_yanjiang"),
                                                            FadeTo::create(0, 0))));
        pit_->addChild(b);
    }
}

void PitchItemYanjiangSprite::onActived() {
    // An eruption only comes out of a pit that is there.
    if (!item_ || !pit_)
        return;
    SoundManager::shared().playEffect(sound_yanjiang);
    // No member keeps the flame: eruptions can overlap, and one already running plays on when the
    // pit is destroyed.
    RefPtr<Sprite> flame = Frame("yanjian-h-1.png");
    flame->setPosition(view_->Mapping().ToView(item_->Position()));
    flame->setAnchorPoint({0.5f, 0.1995842f});
    flame->setScaleX(1);
    flame->setScaleY(0.5f);
    // The flame stretches to full height in 0.1 s, narrows to nothing while rising 80 in 0.15 s
    // and fades in another 0.15 s. After 2 s more it drops back by 80 and is handed to
    // onFireDispear, about 2.4 s after it began.
    flame->runAction(Sequence::create(FadeTo::create(0, 255), ScaleTo::create(0, 1, 0.5f), ScaleTo::create(0.1f, 1, 1),
                                      Spawn::create(ScaleTo::create(0.15f, 0, 1), MoveBy::create(0.15f, {0, 80})),
                                      FadeOut::create(0.15f), DelayTime::create(2), MoveBy::create(0, {0, -80}),
                                      CallFuncN::create([this](Node* n) { onFireDispear(n); })));
    view_->addChild(flame, 10);
    view_->addZorderSprite(flame);
    view_->sortInFieldNodes();
}

void PitchItemYanjiangSprite::onFireDispear(Node* flame) {
    // Holds the flame until both removals are done, as they may drop the last other references
    // while its own action is still calling.
    RefPtr<Node> keep(flame);
    view_->removeZOrderSprite(flame);
    flame->removeFromParent();
}

void PitchItemYanjiangSprite::onDestroy() {
    if (!pit_)
        return;
    // Shrinks and removes itself like the cloud; the cleared member makes a second notice, or a
    // late eruption, do nothing.
    pit_->runAction(Sequence::create(EaseSineOut(ScaleBy::create(0.1f, 0.1f)), RemoveSelf::create()));
    pit_ = nullptr;
}
