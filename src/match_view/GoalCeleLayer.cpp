/*
 * Plays the celebration shown over the match after a goal, as a chain of timed actions that ends
 * in one callback. init() shows the old score and picks a branch. Without dancers, the blue score
 * fades in and handleBgExpanded() swaps it. With dancers, three pairs rise and onDancerReady()
 * counts them, until the sixth, or a timeout, leads to handleGirlsReady() and the swap. Both
 * branches meet in swapScore(), whose last action calls handleExit(). ready_ lets the dancers'
 * wait end once, and done_ does the same for the whole layer.
 */
#include "match_view/GoalCeleLayer.h"

#include "base/Log.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/ParticleBurst.h"
#include "match_view/DigitNodes.h"
#include "sound/SoundManager.h"

using namespace engine;

namespace {

constexpr const char* kReadyEvent = "readyToHandsUp";
constexpr const char* kBurst = "GoalCelebrate/goal_p_00.plist";

// Null is accepted because the separator stays null when its sprite frame is not found.
void FadeInFromNothing(Node* n) {
    if (!n)
        return;
    n->setOpacity(0);
    n->runAction(EaseExponentialOut(FadeIn::create(0.5f)));
}

void AddBurst(Node* parent, const Vector2& at) {
    if (RefPtr<ParticleBurst> p = ParticleBurst::create(kBurst)) {
        p->setAutoRemoveOnFinish(true);
        p->setPosition(at);
        parent->addChild(p, 10);
    }
}

} // namespace

RefPtr<GoalCeleLayer> GoalCeleLayer::create(int oldRed, int oldBlue, int newRed, int newBlue,
                                            std::function<void()> done, bool cheerEither) {
    RefPtr<GoalCeleLayer> l(new GoalCeleLayer());
    if (!l->init(oldRed, oldBlue, newRed, newBlue, std::move(done), cheerEither))
        return nullptr;
    return l;
}

bool GoalCeleLayer::init(int oldRed, int oldBlue, int newRed, int newBlue, std::function<void()> done,
                         bool cheerEither) {
    if (!NoTouchLayer::init({0, 0, 0, 128}))
        return false;
    done_cb_ = std::move(done);
    newRed_ = newRed;
    newBlue_ = newBlue;
    // Only red's numbers decide the side: 1 to 2 makes it a red goal, while an unchanged red score
    // counts as blue's.
    red_ = oldRed < newRed;
    cheer_ = red_ || cheerEither;
    const Vector2 win = getContentSize();
    const Vector2 c = win * 0.5f;

    if (cheer_) {
        SoundManager::shared().playEffect(sound_playergoal);
        addChild(LayerColor::create({0, 0, 0, 128}));
    } else {
        SoundManager::shared().playEffect(sound_opponentgoal);
        if (RefPtr<Sprite> mask = Sprite::create("mask.png")) {
            const Vector2 size = mask->getContentSize();
            // Stretches the mask over the whole window, so a 480-wide picture in a 960-wide window
            // gets scale 2. A picture without a size keeps scale 1 instead of dividing by zero.
            mask->setScaleX(size.x > 0 ? win.x / size.x : 1.0f);
            mask->setScaleY(size.y > 0 ? win.y / size.y : 1.0f);
            mask->setPosition(c);
            mask->setOpacity(0);
            mask->runAction(FadeTo::create(0.5f, 128));
            addChild(mask);
        }
    }

    const float y = c.y + 100;
    oldRedNode_ = createScoreNode(oldRed);
    oldRedNode_->setPosition({c.x - 120, y});
    oldBlueNode_ = createScoreNode(oldBlue);
    oldBlueNode_->setPosition({c.x + 120, y});
    addChild(oldRedNode_, 5);
    addChild(oldBlueNode_, 5);
    if (RefPtr<Sprite> mh = Sprite::createWithSpriteFrameName("mh.png")) {
        separator_ = mh;
        mh->setPosition({c.x, y});
        addChild(mh, 5);
    }
    FadeInFromNothing(oldRedNode_);
    FadeInFromNothing(separator_);

    if (!cheer_) {
        // The blue side's swap starts once its old score is in.
        oldBlueNode_->setOpacity(0);
        oldBlueNode_->runAction(Sequence::create(EaseExponentialOut(FadeIn::create(0.5f)),
                                                 CallFunc::create([this] { handleBgExpanded(); })));
        return true;
    }
    FadeInFromNothing(oldBlueNode_);

    // The cup has to exist before the first pair is added, since addDancerPair() spaces the
    // dancers by its width.
    cup_ = Sprite::create("ui/loading_cup.png");
    if (cup_) {
        cup_->setAnchorPoint({0.5f, 1});
        cup_->setPosition(c);
        addChild(cup_, 1);
        FadeInFromNothing(cup_);
    }
    addDancerPair(0.45f, 0, 0);
    runAction(Sequence::create(DelayTime::create(0.4f), CallFunc::create([this] { addDancerPair(0.7f, 100, 1); })));
    runAction(Sequence::create(DelayTime::create(0.8f), CallFunc::create([this] { addDancerPair(1.0f, 250, 2); })));
    // The way out when fewer than six report, for instance because an armature could not be
    // created. ready_ is already set during the one-second pause after the sixth dancer, so this
    // cannot start the swap a second time.
    runAction(Sequence::create(DelayTime::create(kDancerTimeoutSeconds), CallFunc::create([this] {
                                   if (ready_)
                                       return;
                                   KbLog("goal celebration: %d of 6 dancers ready after %.0f s; going on", waiting_,
                                         kDancerTimeoutSeconds);
                                   handleGirlsReady();
                               })));
    return true;
}

void GoalCeleLayer::addDancerPair(float scale, float outward, int pair) {
    const Vector2 win = getContentSize();
    const float half = cup_ ? cup_->getContentSize().x / 2 : 100;
    for (int side = 0; side < 2; ++side) {
        RefPtr<Armature> d = Armature::create("goal_cele");
        if (!d) {
            KbLog("goal celebration: no dancer armature");
            continue;
        }
        d->setScale(scale);
        d->setMirrored(side == 1);
        // Hung by the top edge of the window's bottom: the figure starts just out of sight.
        const float h = d->getContentSize().y * scale;
        // Side 0 stands left of the middle and side 1 right. With a cup 200 wide and outward 250,
        // they stand 350 either side of the centre.
        const float x = win.x / 2 + (side == 0 ? -1.0f : 1.0f) * (half + outward);
        d->setPosition({x, -h});
        d->runAction(EaseExponentialOut(MoveBy::create(0.7f, {0, 0.9f * h})));
        d->getAnimation().setFrameEventCallback([this](Armature* a, const std::string& event, int) {
            if (event == kReadyEvent)
                onDancerReady(a);
        });
        d->getAnimation().play("Animation1");
        addChild(d, 2 + pair);
        dancers_.push_back(d);
    }
}

void GoalCeleLayer::onDancerReady(Armature* dancer) {
    if (ready_)
        return;
    // Each dancer holds her pose here until handleGirlsReady() resumes them all. Once ready_ is
    // set, a latecomer is no longer stopped, as nothing would start her again.
    dancer->getAnimation().pause();
    if (++waiting_ > 5) {
        ready_ = true;
        runAction(Sequence::create(DelayTime::create(1.0f), CallFunc::create([this] { handleGirlsReady(); })));
    }
}

void GoalCeleLayer::handleGirlsReady() {
    // Set again for the timeout path, which gets here without onDancerReady() having set it.
    ready_ = true;
    for (auto& d : dancers_)
        d->getAnimation().resume();
    Director* dir = Director::current();
    const Vector2 win = getContentSize();
    for (int i = 0; i < 3 && dir; ++i) {
        // Each remainder is a percentage of the window, so a draw of 150 gives 50 and puts the
        // burst halfway across.
        const long r1 = dir->random().Next(), r2 = dir->random().Next();
        AddBurst(this, {win.x * static_cast<float>(r1 % 100) / 100.0f, win.y * static_cast<float>(r2 % 100) / 100.0f});
    }
    if (red_)
        swapScore(oldRedNode_, newRed_);
    else
        swapScore(oldBlueNode_, newBlue_);
}

void GoalCeleLayer::handleBgExpanded() {
    const Vector2 top = oldBlueNode_->getPosition() + Vector2(0, oldBlueNode_->getContentSize().y / 2);
    AddBurst(this, top);
    swapScore(oldBlueNode_, newBlue_);
}

void GoalCeleLayer::swapScore(Node* oldScore, int newScore) {
    RefPtr<Node> fresh = createScoreNode(newScore);
    fresh->setPosition(oldScore->getPosition());
    fresh->setScale(5.0f);
    fresh->setOpacity(0);
    fresh->runAction(EaseExponentialOut(Spawn::create(FadeIn::create(0.8f), ScaleTo::create(0.8f, 1.0f))));
    addChild(fresh, 6);
    // The exit hangs on the old score's actions: 0.8 s of fading and 1.5 s of rest, so the layer
    // ends 2.3 s after the swap starts.
    oldScore->runAction(
        Sequence::create(FadeOut::create(0.8f), DelayTime::create(1.5f), CallFunc::create([this] { handleExit(); })));
}

void GoalCeleLayer::handleExit() {
    if (done_)
        return;
    done_ = true;
    // The callback may drop the last other reference to this layer, so this one keeps it alive
    // until removeFromParent() has returned.
    RefPtr<Node> keep(this);
    if (done_cb_)
        done_cb_();
    removeFromParent();
}
