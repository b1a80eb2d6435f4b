/*
 * Runs the tutorials as a table of steps: on each frame update() looks up the function for the
 * current step, and that function arranges the pitch, waits on a timer or moves the step on. A
 * step without a function does nothing here and lasts until something else changes it. Step, timer
 * and counter live in the shared GameParam, and the one timer must be set before a waiting step is
 * entered. prompt() reads the same step, plus the last swipe the hand showed, to say in window
 * coordinates what the person should do.
 */
#include "match_view/tutorial/TutorialScript.h"

#include <algorithm>
#include <array>

#include "base/Log.h"
#include "data/LanguageUtil.h"
#include "engine/core/Actions.h"
#include "engine/core/Animation.h"
#include "engine/core/Director.h"
#include "engine/core/Sprite.h"
#include "match_view/PlayerBaseSprite.h"
#include "match_view/PropsMenuItemNode.h"
#include "match_view/SkillButtonSprite.h"
#include "match_view/SoccerBallSprite.h"
#include "match_view/SoccerPitchSprite.h"
#include "match_view/SoccerScene.h"
#include "match_view/tutorial/LessonCard.h"
#include "players/PlayerBase.h"
#include "simulation/MessageDispatcher.h"
#include "simulation/ParamLoader.h"
#include "simulation/Telegram.h"
#include "simulation/TutorialSteps.h"
#include "world/SoccerBall.h"
#include "world/SoccerPitch.h"
#include "world/SoccerTeam.h"
#include "world/items/PropsItem.h"

using namespace engine;

namespace {

constexpr int kHandLoopTag = 0x7a11;
// Where the ball lies relative to its holder: a footballer at (1230, 240) has it at (1260, 250).
const Vector2 kBallOffset(30, 10);

AnimationPtr HandAnimation() {
    Director* d = Director::current();
    return d ? d->animationCache().getAnimation("tut_hand") : nullptr;
}

// Without the animation a delay of zero takes its place, so the swipe sequences always get an
// action here and the hand still moves.
std::unique_ptr<FiniteTimeAction> HandPress() {
    if (AnimationPtr a = HandAnimation())
        return Animate::create(a);
    return DelayTime::create(0);
}

std::unique_ptr<FiniteTimeAction> HandLift() {
    if (AnimationPtr a = HandAnimation())
        return Animate::create(a)->reverse();
    return DelayTime::create(0);
}

} // namespace

const char* TutorialPrompt::KindName(Kind k) {
    switch (k) {
    case tap:
        return "tap";
    case swipe:
        return "swipe";
    case press:
        return "press";
    default:
        return "none";
    }
}

// The seed is mixed with a constant before it feeds the script's own generator. Equal seeds still
// give equal draws, so the blue holder's wandering in attackWait can be repeated.
TutorialScript::TutorialScript(SoccerScene& scene, SoccerPitchSprite& view, long seed)
    : scene_(scene), view_(view), rng_(seed ^ kSalt) {}

GameParam& TutorialScript::game() {
    return scene_.game();
}

// The cast is there to reach the scene's game() from a const method; the result goes out as const
// again, so prompt() can read the state but not change it through this.
const GameParam& TutorialScript::game() const {
    return const_cast<SoccerScene&>(scene_).game();
}

SoccerPitch& TutorialScript::pitch() const {
    return scene_.pitch();
}

// An index past the end gives null, so with fewer than two footballers in the view the f0 or f1 of
// a Frame is null and the steps have to test them.
PlayerBase* TutorialScript::fieldPlayer(size_t i) const {
    const auto& sprites = view_.getFieldPlayerSprites();
    return i < sprites.size() ? sprites[i]->getPlayer() : nullptr;
}

PlayerBase* TutorialScript::blueFirst() const {
    const auto& members = pitch().BlueTeam()->Members();
    return members.empty() ? nullptr : members.front();
}

Vector2 TutorialScript::viewOf(const Vector2& p) const {
    return view_.Mapping().ToView(p);
}

Vector2 TutorialScript::windowOfView(const Vector2& v) const {
    return view_.viewToWindow(v);
}

// Positions pass through two conversions, pitch to view and view to window. The hand is placed in
// view coordinates, while prompt() answers in window coordinates, so the two must not be mixed.
Vector2 TutorialScript::windowOf(const Vector2& p) const {
    return windowOfView(viewOf(p));
}

// ---- The script's words ----------------------------------------------------------------------------

void TutorialScript::taps(bool on) {
    scene_.setTapsEnabled(on);
}

void TutorialScript::lines(bool on) {
    scene_.setLinesEnabled(on);
}

void TutorialScript::text(const char* key, bool highlighted, bool autoHide) {
    const std::string s = LanguageUtil::getInstance()->getLocalizedString(key);
    scene_.showTutorialText(s.c_str(), highlighted, autoHide);
}

void TutorialScript::hideText() {
    scene_.hideTutorialText();
}

void TutorialScript::card(lesson_card_id number) {
    scene_.showTutorial(number);
}

void TutorialScript::followBall() {
    view_.setFollowing(SoccerPitchSprite::follow_ball, -1, true);
}

void TutorialScript::followPlayer() {
    view_.setFollowing(SoccerPitchSprite::follow_player, -1, true);
}

void TutorialScript::pause(bool on) {
    pitch().SetPaused(on);
}

// Takes the time off first and tests afterwards: a timer of 1.0 with frames of 0.25 s is up on the
// fourth call. It is not reset here and goes on below zero, so a caller that gets true must leave
// the step or set a new time, or it will get true again on the next frame.
bool TutorialScript::wait(float dt) {
    game().tutorial_timer -= dt;
    return game().tutorial_timer <= 0.0f;
}

// The ball is placed before the player turns, since the facing is taken from the ball's new
// position. With no player nothing happens and the ball stays where it was.
void TutorialScript::giveBall(PlayerBase* p, const Vector2& offset) {
    if (!p)
        return;
    SoccerBall* ball = pitch().Ball();
    ball->PlaceAtPosition(p->Pos() + offset);
    p->SetFaceTo(ball->Pos());
    ball->SetDribblingPlayer(p);
}

// The player is both sender and receiver of the telegram, so the order concerns that player alone.
// A null player is skipped, which lets steps pass on the result of a lookup.
void TutorialScript::moveOrder(PlayerBase* p, const Vector2& to, int msg) {
    if (!p)
        return;
    Vector2 target = to; // delivered at once: the telegram's payload lives through the call
    MessageDispatcher::Instance()->DispatchMsg(0.0, p->ID(), p->ID(), msg, &target);
}

// ---- The hand on the pitch ---------------------------------------------------------------------------

void TutorialScript::handTapping() {
    Sprite* hand = view_.getTutorialHand();
    if (!hand)
        return;
    // Whatever the hand was doing is stopped first, and full opacity is put back because
    // handStrokeOnce() ends by fading the hand out.
    hand->stopAllActions();
    hand->setOpacity(255);
    hand->setVisible(true);
    if (AnimationPtr a = HandAnimation())
        hand->runAction(RepeatForever::create(Animate::create(a)));
    // Tapping has no stroke, so prompt() must not go on using the end points of an earlier swipe.
    swipeShown_ = false;
}

// Called on every frame of the pick-up steps, so the hand moves on to the next living item as soon
// as the one it points at is gone. With no living item left it stays where it is.
void TutorialScript::handAtFirstItem() {
    Sprite* hand = view_.getTutorialHand();
    if (!hand)
        return;
    for (PropsItem* item : pitch().PropsItems())
        if (item->isLiving()) {
            hand->setPosition(viewOf(item->Position()));
            return;
        }
}

// Point b gives only the direction. The stroke starts 60 past a and is 200 long: from a (0, 0)
// towards b (500, 0) it runs from (60, 0) to (260, 0), however far away b is. Both points are in
// view coordinates.
void TutorialScript::handSwipe(const Vector2& a, const Vector2& b) {
    Sprite* hand = view_.getTutorialHand();
    if (!hand)
        return;
    Vector2 d = b - a;
    d.Normalize();
    const Vector2 s = a + d * 60.0f, e = s + d * 200.0f;
    hand->stopAllActions();
    hand->setOpacity(255);
    hand->setVisible(true);
    // Each round begins by putting the hand back at the start, because the move leaves it at the
    // end. Pressing before the move and lifting after it makes it read as one drag.
    auto loop = RepeatForever::create(Sequence::create(Place::create(s), HandPress(), MoveTo::create(0.3f, e),
                                                       DelayTime::create(0.2f), HandLift(), DelayTime::create(0.2f)));
    loop->setTag(kHandLoopTag);
    hand->runAction(std::move(loop));
    // The end points are remembered in view coordinates, so that prompt() can ask for the very
    // stroke the hand is showing.
    swipeShown_ = true;
    swipeFrom_ = s;
    swipeTo_ = e;
}

// Unlike handSwipe(), this measures back from the far point: for a (0, 0) and m (500, 0) the hand
// goes from (240, 0) to (440, 0) and stops 60 short of m. When m is closer than 260 the start
// falls behind a: with m at (200, 0) it is (-60, 0).
void TutorialScript::handStrokeOnce(const Vector2& a, const Vector2& m) {
    Sprite* hand = view_.getTutorialHand();
    if (!hand)
        return;
    Vector2 d = m - a;
    d.Normalize();
    const Vector2 e = m - d * 60.0f, s = e - d * 200.0f;
    hand->stopAllActions();
    hand->setOpacity(255);
    hand->setVisible(true);
    // The closing fade takes no time and leaves the hand transparent, yet still flagged as
    // visible. Code that shows the hand again therefore has to restore its opacity as well.
    hand->runAction(Sequence::create(Place::create(s), HandPress(), MoveTo::create(0.3f, e), DelayTime::create(0.2f),
                                     HandLift(), FadeOut::create(0)));
    swipeShown_ = true;
    swipeFrom_ = s;
    swipeTo_ = e;
}

// passKicked and shotKicked call this on every frame; calling it again on a hidden hand changes
// nothing further. The opacity is restored so that the next showing does not start out
// transparent.
void TutorialScript::handAway() {
    Sprite* hand = view_.getTutorialHand();
    if (!hand)
        return;
    hand->stopAllActions();
    hand->setOpacity(255);
    hand->setVisible(false);
    swipeShown_ = false;
}

// ---- The second tutorial's boost and skill icon -----------------------------------------------------

void TutorialScript::sideBoost() {
    GameParam& g = game();
    // Red gets 1000 in all four values, blue 900 in three and 980 for shoot, so red leads by 100
    // everywhere but in shoot, where it leads by 20.
    g.red.body = g.red.speed = g.red.tech = g.red.shoot = 1000.0f;
    g.red.body_id = "04";
    g.red.head_id = "04";
    // The set is prepared after its fields are changed and before it is handed to the players; the
    // blue side below keeps the same order.
    g.red.prepareData();
    for (PlayerBase* p : pitch().RedTeam()->Members())
        p->SetParam(g.red);
    g.blue.body = g.blue.speed = g.blue.tech = 900.0f;
    g.blue.shoot = 980.0f;
    g.blue.prepareData();
    for (PlayerBase* p : pitch().BlueTeam()->Members())
        p->SetParam(g.blue);

    // The change of outfit is a cinematic around the controlled footballer. Without one (nobody
    // is controlled) the cinematic cannot be framed: the side changes outfit at once and play
    // goes on, where the cinematic would have let it.
    if (PlayerBaseSprite* caster = view_.GetControlledPlayer(); caster && view_.castSkillVikings(caster))
        return;
    KbLog("tutorial: no footballer to frame the change of outfit; the red side changes at once");
    for (PlayerBase* p : pitch().RedTeam()->Members())
        if (PlayerBaseSprite* s = view_.getSpriteFor(p))
            s->replacePlayerSprite("04", "04");
    // The match was paused by play30s before the boost card. With no cinematic to end that pause,
    // it is ended here.
    pause(false);
}

// Shrinks the icon into place, plays its animation if there is one, lets it jump to the lower edge
// and fade, and then tells the view it has landed. Apart from the optional animation this takes
// 0.4 + 0.2 + 0.3 + 0.2 = 1.1 s. The step has no function of its own meanwhile, so it is that call
// at the end that lets the lesson go on.
void TutorialScript::flySkillIcon() {
    const Vector2 win = scene_.getContentSize();
    const float scale = Prm().player_sprite_scale;
    RefPtr<Sprite> icon = Sprite::createWithSpriteFrameName("xuanzhuan-01.png");
    // With the picture missing an empty sprite still runs the sequence; without it the call at the
    // end would not come and the step would stay put.
    if (!icon)
        icon = Sprite::create();
    icon->setPosition(win * 0.5f);
    icon->setScale(3.0f * scale);
    // The actions are gathered in a list because the animation in the middle may be absent, which
    // would change the length of the sequence.
    std::vector<FiniteActionPtr> steps;
    steps.push_back(EaseSineIn(ScaleTo::create(0.4f, 0.9f * scale)));
    steps.push_back(EaseSineOut(ScaleTo::create(0.2f, scale)));
    if (Director* d = Director::current())
        if (AnimationPtr a = d->animationCache().getAnimation("tut_skill_appear"))
            steps.push_back(Animate::create(a));
    steps.push_back(JumpTo::create(0.3f, {win.x / 2 + 180, icon->getContentSize().y / 2}, 40, 1));
    steps.push_back(FadeOut::create(0.2f));
    // The call uses this script when the icon lands, so the script has to live at least as long as
    // the icon's actions.
    steps.push_back(CallFunc::create([this] { view_.onTutSkillButtonFlyDone(); }));
    steps.push_back(RemoveSelf::create());
    icon->runAction(Sequence::create(std::move(steps)));
    // At z 90 the icon lies just above the mask, which skillWaitBall puts at 89.
    scene_.addChild(icon, 90);
}

// Acts only while the icon is flying, so a late or repeated call cannot throw the tutorial back to
// the skill press. It shows the one skill button the lesson is about and leaves the others as they
// are; skillCardClosed shows them all.
void TutorialScript::onSkillButtonFlyDone() {
    if (!game().InTutorialStep(tutorial_step_skill_icon_flying))
        return;
    for (auto& b : scene_.getSkillButtons())
        if (b->getSkill() == SoccerPitch::skill_gangtiexia)
            b->setVisible(true);
    scene_.showTutorialSkill(true);
    game().tutorial_step = tutorial_step_skill_press;
}

// ---- The script ----------------------------------------------------------------------------------------

// What the script has at hand in one frame.
struct TutorialScript::Frame {
    // Gathered by update() for a single call. The pointers are not refreshed when a step adds or
    // removes a footballer, so do not use one after its player has been removed, and do not keep
    // any for the next frame.
    GameParam& g;
    SoccerPitch& p;
    SoccerBall* ball;
    PlayerBase* f0;
    PlayerBase* f1;
    float dt;
};

// One function per step, run every frame while the tutorial is at it; a step without one waits for
// the world, a card or a button to move the script on.
struct TutorialScript::Steps {
    using Run = void (*)(TutorialScript&, Frame&);

    // ---- The first tutorial: moving
    static void moveCard(TutorialScript& s, Frame& f) {
        if (f.f0) {
            f.f0->SetPos({200, 435});
            s.giveBall(f.f0, kBallOffset);
        }
        s.taps(false);
        s.lines(false);
        s.hideText();
        s.card(lesson_card_move);
        s.followPlayer();
        // The step moves to one without a function, so the card is opened once and not again on
        // every frame. The other card steps work the same way.
        f.g.tutorial_step = tutorial_step_move_card_open;
    }
    static void moveLesson(TutorialScript& s, Frame& f) {
        s.taps(true);
        s.lines(false);
        s.text("LS_083");
        f.g.tutorial_counter = 4;
        f.g.tutorial_step = tutorial_step_pick_up_items;
        s.handTapping();
    }
    static void pickUpItems(TutorialScript& s, Frame& f) {
        // The hint comes when the counter, which moveLesson sets to 4, has come down to 2 or less.
        // The flag keeps the text from sliding in anew on each later frame.
        if (!f.g.tutorial_hint_shown && f.g.tutorial_counter <= 2) {
            f.g.tutorial_hint_shown = true;
            ++s.hintsShown_;
            s.text("LS_084", true);
        }
        s.handAtFirstItem();
    }

    // ---- Passing
    static void itemsTaken(TutorialScript& s, Frame& f) {
        s.handAway();
        s.taps(false);
        s.lines(false);
        s.text("LS_085");
        // This second belongs to the next step, passSetupWait, which starts counting on the
        // following frame.
        f.g.tutorial_timer = 1.0f;
        f.g.tutorial_step = tutorial_step_pass_setup_wait;
        s.followBall();
        if (f.f0) {
            f.f0->SetPos({1230, 240});
            s.giveBall(f.f0, kBallOffset);
            s.moveOrder(f.f0, {1230, 240}, msg_ctrl_move_to);
        }
        // The receiver is placed from the ball, so the ball has to be given first: with the passer
        // at (1230, 240) the ball is at x 1260 and the receiver comes in at x 1560. Without a
        // passer it is wherever the ball lies, plus 300.
        f.p.RedTeam()->addTutorialPlayer({f.ball->Pos().x + 300, 435}, 12, f.g.red, false);
    }
    static void passSetupWait(TutorialScript& s, Frame& f) {
        if (s.wait(f.dt)) {
            s.hideText();
            f.g.tutorial_step = tutorial_step_pass_card;
        }
    }
    static void passCard(TutorialScript& s, Frame& f) {
        s.hideText();
        s.taps(false);
        s.lines(false);
        s.card(lesson_card_pass);
        f.g.tutorial_step = tutorial_step_pass_card_open;
    }
    static void passLesson(TutorialScript& s, Frame& f) {
        // The hand repeats its swipe for as long as the next step lasts, since that step has no
        // function and leaves the hand alone; passKicked takes it away.
        if (f.f0 && f.f1)
            s.handSwipe(s.viewOf(f.f0->Pos()), s.viewOf(f.f1->Pos()));
        s.taps(false);
        s.lines(true);
        s.text("LS_086");
        f.g.tutorial_step = tutorial_step_pass_swipe;
    }
    // Runs on every frame while the ball is on its way. The timer must already hold the time
    // allowed for the pass when this step begins; when it runs out first, the lesson goes to the
    // retry.
    static void passKicked(TutorialScript& s, Frame& f) {
        s.handAway();
        s.taps(false);
        s.lines(false);
        if (s.wait(f.dt))
            f.g.tutorial_step = tutorial_step_pass_timed_out;
    }
    static void passReceived(TutorialScript& s, Frame& f) {
        s.taps(false);
        s.lines(false);
        s.text("LS_089");
        f.g.tutorial_timer = 1.0f;
        f.g.tutorial_step = tutorial_step_pass_praise;
    }
    static void passPraise(TutorialScript& s, Frame& f) {
        if (!s.wait(f.dt))
            return;
        // The passer leaves; the receiver goes on alone. The world forgets the passer everywhere
        // and the view drops its sprite (and any camera target on it).
        f.p.RedTeam()->removeTutorialPlayer(f.f0);
        // From here on f.f0 points at a footballer who has left the team, so the rest of the step
        // does not touch it.
        s.taps(true);
        s.lines(false);
        s.text("LS_090");
        // The ball stays out of sight through the lesson on the shoes; attackCard shows it again.
        if (SoccerBallSprite* b = s.view_.getBallSprite())
            b->setVisible(false);
        f.p.addTutorialPropsItems();
        // Starts a new count for the second set of items, as moveLesson did for the first.
        f.g.tutorial_counter = 4;
        f.g.tutorial_step = tutorial_step_pick_up_shoes;
        s.handTapping();
    }
    static void passTimedOut(TutorialScript& s, Frame& f) {
        s.taps(false);
        s.lines(false);
        s.text("LS_087");
        f.g.tutorial_timer = 1.0f;
        f.g.tutorial_step = tutorial_step_pass_retry;
    }
    static void passRetry(TutorialScript& s, Frame& f) {
        if (!s.wait(f.dt))
            return;
        // Both footballers are stopped and stood still before the new try, so that a run or kick
        // from the failed pass does not go on. The orders name the places they were just put on.
        if (f.f0) {
            f.f0->steeringOff();
            f.f0->StartAction(PlayerBase::action_stand);
            f.f0->SetPos({1230, 240});
            s.giveBall(f.f0, kBallOffset);
            s.moveOrder(f.f0, {1230, 240}, msg_ctrl_move_to);
        }
        if (f.f1) {
            // Read after the passer has been given the ball, so the receiver is again 300 to its
            // right: 1260 + 300 = 1560, as in itemsTaken.
            f.f1->SetPos({f.ball->Pos().x + 300, 435});
            f.f1->SetFaceTo(f.ball->Pos());
            f.f1->steeringOff();
            f.f1->StartAction(PlayerBase::action_stand);
            s.moveOrder(f.f1, f.f1->Pos(), msg_ctrl_move_to);
        }
        s.taps(false);
        s.lines(true);
        s.text("LS_088");
        // The retry shows no hand, so prompt() has to work out the swipe from where the two
        // footballers stand.
        s.swipeShown_ = false;
        f.g.tutorial_step = tutorial_step_pass_swipe;
    }

    // ---- The fly shoes
    static void pickUpShoes(TutorialScript& s, Frame&) { s.handAtFirstItem(); }
    static void shoesTaken(TutorialScript& s, Frame& f) {
        s.handAway();
        s.taps(false);
        s.lines(false);
        s.text("LS_091");
        f.g.tutorial_timer = 1.0f;
        f.g.tutorial_step = tutorial_step_shoes_praise;
        s.followBall();
    }
    static void shoesPraise(TutorialScript& s, Frame& f) {
        if (s.wait(f.dt)) {
            s.hideText();
            f.g.tutorial_step = tutorial_step_attack_card;
        }
    }

    // ---- Attacking
    static void attackCard(TutorialScript& s, Frame& f) {
        // The ball is taken from its holder before a blue player gets it. Both teams drop their
        // controlling player, and the holder's team also drops its supporter and receiver, so that
        // neither side keeps roles from the possession that has just ended.
        if (PlayerBase* holder = f.ball->Dribbler()) {
            f.ball->SetLostDribbling();
            SoccerTeam* team = holder->Team();
            team->ClearControllingPlayer();
            team->Opponents()->ClearControllingPlayer();
            team->SetSupportingPlayer(nullptr);
            team->SetReceiver(nullptr);
        }
        // A blue player is added only when there is none, since this step can run more than once.
        if (f.p.BlueTeam()->Members().empty())
            f.p.BlueTeam()->addTutorialPlayer({2760, 430}, 3, f.g.blue, false);
        PlayerBase* b = s.blueFirst();
        // Returning here leaves the step unchanged, so the whole setup is tried again on the next
        // frame.
        if (!b)
            return;
        b->SetPos({2760, 430});
        // The offset is mirrored against kBallOffset: the ball lies at (2730, 440), on the side
        // where the red footballer is put, and the holder turns that way.
        s.giveBall(b, {-30, 10});
        if (SoccerBallSprite* sprite = s.view_.getBallSprite())
            sprite->setVisible(true);
        PlayerBase* f0 = s.fieldPlayer(0);
        if (f0) {
            f0->SetPos({2460, 240});
            s.moveOrder(f0, {2460, 240}, msg_ctrl_move_to);
            f0->SetFaceTo(f.ball->Pos());
        }
        s.followPlayer();
        s.hideText();
        s.taps(false);
        s.lines(false);
        s.card(lesson_card_attack);
        f.g.tutorial_step = tutorial_step_attack_card_open;
    }
    static void attackLesson(TutorialScript& s, Frame& f) {
        s.taps(true);
        s.lines(true);
        s.text("LS_092");
        f.g.tutorial_timer = 2.0f;
        f.g.tutorial_step = tutorial_step_attack_wait;
    }
    // Waiting for the attack (and after the first swipe): the blue holder wanders every 2 s.
    static void attackWait(TutorialScript& s, Frame& f) {
        // One function serves two steps. Once the person has swiped, the hand goes away and no new
        // strokes are shown, but the blue holder keeps wandering until the ball is won.
        const bool swiped = f.g.tutorial_step == tutorial_step_attack_swiped;
        if (swiped) {
            if (Sprite* hand = s.view_.getTutorialHand(); hand && hand->isVisible()) {
                hand->stopAllActions();
                hand->setOpacity(255);
                hand->setVisible(false);
            }
            s.swipeShown_ = false;
        }
        if (!s.wait(f.dt))
            return;
        f.g.tutorial_timer = 2.0f;
        // x first, then y.
        const float rx = static_cast<float>(s.rng_.RandFloat());
        // The two draws are separate statements because C++ leaves the order of evaluating
        // function arguments open; this way a given seed always leads to the same targets.
        const float ry = static_cast<float>(s.rng_.RandFloat());
        // A draw of 0.5 is the middle, and the ends lie 300 to either side: draws of 0.75 and 0.5
        // give (2910, 430). The centre is the place where attackCard put the holder, so the
        // wandering does not drift away.
        const Vector2 target(2760 + (2 * rx - 1) * 300, 430 + (2 * ry - 1) * 300);
        PlayerBase* b = s.blueFirst();
        if (b)
            s.moveOrder(b, target, msg_move_to);
        // The stroke aims halfway between where the holder is heading and where f1 stands now:
        // with the target at (2910, 430) and f1 at (2760, 430) that is (2835, 430). It is shown
        // once per order, so it matches the current target.
        if (!swiped && f.f0 && f.f1)
            s.handStrokeOnce(s.viewOf(f.f0->Pos()), s.viewOf((target + f.f1->Pos()) * 0.5f));
    }
    static void attackTookBall(TutorialScript& s, Frame& f) {
        s.handAway();
        s.taps(false);
        s.lines(false);
        s.text("LS_093");
        s.followBall();
        f.g.tutorial_timer = 1.0f;
        f.g.tutorial_step = tutorial_step_attack_over;
    }
    static void attackOver(TutorialScript& s, Frame& f) {
        if (!s.wait(f.dt))
            return;
        s.taps(false);
        s.lines(true);
        // The blue player leaves only now, a second after the ball was won, so the praise is read
        // with both still on the pitch.
        if (PlayerBase* b = s.blueFirst())
            f.p.BlueTeam()->removeTutorialPlayer(b);
        f.g.tutorial_step = tutorial_step_shoot_card;
    }

    // ---- Shooting
    static void shootCard(TutorialScript& s, Frame& f) {
        s.hideText();
        s.taps(false);
        s.lines(false);
        if (f.f0) {
            f.f0->SetPos({2824, 364});
            // The ball is moved without giveBall(), so its dribbler does not change. Whoever holds
            // it is then turned towards the goal rather than towards the ball.
            f.ball->PlaceAtPosition(f.f0->Pos() + kBallOffset);
            s.moveOrder(f.f0, {2824, 364}, msg_ctrl_move_to);
        }
        if (PlayerBase* holder = f.ball->Dribbler())
            holder->SetFaceTo(f.p.RightGoal()->Center());
        s.card(lesson_card_shoot);
        f.g.tutorial_step = tutorial_step_shoot_card_open;
    }
    static void shootLesson(TutorialScript& s, Frame& f) {
        s.taps(false);
        s.lines(true);
        s.text("LS_094");
        f.g.tutorial_step = tutorial_step_shoot_swipe;
        // Only the direction to the goal counts; the stroke stays 200 long however far the goal
        // is.
        if (f.f0)
            s.handSwipe(s.viewOf(f.f0->Pos()), s.viewOf(f.p.RightGoal()->Center()));
    }
    // Sets the input again on every frame, so swipes stay on and taps off for as long as the
    // person takes to shoot.
    static void shootSwipe(TutorialScript& s, Frame&) {
        s.taps(false);
        s.lines(true);
    }
    // The counterpart of passKicked: the timer has to be running when the step begins, and a shot
    // that has not scored by then leads to the retry.
    static void shotKicked(TutorialScript& s, Frame& f) {
        s.handAway();
        s.taps(false);
        s.lines(false);
        if (s.wait(f.dt))
            f.g.tutorial_step = tutorial_step_shot_timed_out;
    }
    static void shotScored(TutorialScript& s, Frame& f) {
        s.taps(false);
        s.lines(false);
        s.hideText();
        f.p.RightGoal()->SetGoalsScored(1);
        s.scene_.showGoalCelebrate();
        // The step changes in the same call, so the goal is set and the celebration started once
        // only.
        f.g.tutorial_timer = 2.0f;
        f.g.tutorial_step = tutorial_step_shot_celebrating;
    }
    // The timer is asked first on each frame and runs on below zero during a longer celebration.
    // The result therefore comes on the first frame after both the 2 s and the celebration are
    // over.
    static void shotCelebrating(TutorialScript& s, Frame& f) {
        // The result never comes up over the celebration: the script waits for it to end too.
        if (!s.wait(f.dt) || s.scene_.isCelebrating())
            return;
        s.hideText();
        f.g.tutorial_step = tutorial_step_over;
        s.scene_.showMatchResult();
    }
    static void shotTimedOut(TutorialScript& s, Frame& f) {
        s.taps(false);
        s.lines(false);
        s.text("LS_095");
        f.g.tutorial_timer = 1.0f;
        f.g.tutorial_step = tutorial_step_shot_retry;
    }
    static void shotRetry(TutorialScript& s, Frame& f) {
        if (!s.wait(f.dt))
            return;
        s.giveBall(f.f0, kBallOffset);
        s.taps(false);
        s.lines(true);
        // Two empty markers: where the swipe starts (the ball) and where it aims (the goal).
        if (Node* a = s.view_.getTutorialLayerA())
            a->setPosition(f.ball->Pos());
        // The markers hold pitch positions, not view positions; prompt() converts them with
        // windowOf().
        if (Node* b = s.view_.getTutorialLayerB())
            b->setPosition(f.p.RightGoal()->Center());
        s.text("LS_096");
        // Makes prompt() use the markers instead of the hand's stroke, which started from the
        // earlier place.
        s.swipeShown_ = false;
        f.g.tutorial_step = tutorial_step_shoot_swipe;
    }

    // ---- The second tutorial: the match item
    static void secondStarted(TutorialScript& s, Frame& f) {
        s.pause(true);
        s.taps(false);
        s.lines(false);
        s.hideText();
        // A button whose count is spent cannot be pressed: the lesson would wait for ever with
        // the match paused, so it counts as no button.
        if (s.scene_.hasUsableItemButton()) {
            s.card(lesson_card_props);
            f.g.tutorial_step = tutorial_step_props_card_open;
        } else {
            // Without a usable button the card and the press are skipped. The next step, playOn,
            // ends the pause, and the tutorial continues with its 30 s of play.
            s.taps(true);
            s.lines(true);
            s.followPlayer();
            f.g.tutorial_step = tutorial_step_play_on;
        }
    }
    static void propsCardClosed(TutorialScript& s, Frame& f) {
        // The match stays paused until the item has been used: the next step has no function, and
        // playOn is what resumes play.
        s.pause(true);
        s.scene_.showTutorialProps(true);
        s.taps(false);
        s.lines(false);
        s.text("LS_097");
        s.followPlayer();
        f.g.tutorial_step = tutorial_step_props_press;
    }
    static void propsUsed(TutorialScript& s, Frame& f) {
        // This text hides itself, after 0.5 + 4 + 0.5 = 5 s, because the next step that hides the
        // board comes only after 30 s of play.
        s.text("LS_098", false, true);
        s.scene_.showTutorialProps(false);
        f.g.tutorial_step = tutorial_step_play_on;
    }
    static void playOn(TutorialScript& s, Frame& f) {
        s.pause(false);
        s.taps(true);
        s.lines(true);
        s.followBall();
        // This step runs for one frame and only sets things up; the time is counted in play30s.
        f.g.tutorial_timer = 30.0f;
        f.g.tutorial_step = tutorial_step_play_30s;
    }
    static void play30s(TutorialScript& s, Frame& f) {
        if (!s.wait(f.dt))
            return;
        s.pause(true);
        s.hideText();
        s.taps(false);
        s.lines(false);
        s.card(lesson_card_boost);
        f.g.tutorial_step = tutorial_step_boost_card_open;
    }

    // ---- The side boost
    static void boost(TutorialScript& s, Frame& f) {
        s.sideBoost();
        f.g.tutorial_timer = 3.0f;
        f.g.tutorial_step = tutorial_step_boost_cinematic;
    }
    // Taps and lines have been off since play30s opened the boost card, and they come back here.
    // With the 27 s that follow, the skill lesson is due 30 s after the boost.
    static void boostCinematic(TutorialScript& s, Frame& f) {
        if (!s.wait(f.dt))
            return;
        s.taps(true);
        s.lines(true);
        s.followBall();
        f.g.tutorial_timer = 27.0f;
        f.g.tutorial_step = tutorial_step_play_27s;
    }
    static void play27s(TutorialScript& s, Frame& f) {
        if (s.wait(f.dt))
            f.g.tutorial_step = tutorial_step_skill_wait_ball;
    }

    // ---- The skill
    static void skillWaitBall(TutorialScript& s, Frame& f) {
        PlayerBase* e = f.ball->Dribbler();
        // Waits, without a time limit, until the match is on and a red footballer other than the
        // goalkeeper has the ball. The pause therefore always falls on a moment when the skill can
        // be shown on a red holder.
        if (!f.p.GameOn() || !e || !e->IsRed() || e->IsGoalKeeper())
            return;
        s.pause(true);
        // The ball is put on the side the holder faces: for one at (500, 300) facing left it goes
        // to (470, 310).
        f.ball->PlaceAtPosition(e->Pos() + Vector2(e->FacesRight() ? 30.0f : -30.0f, 10.0f));
        s.taps(false);
        s.lines(false);
        s.text("LS_099");
        s.scene_.showTutorialMask(89);
        s.flySkillIcon();
        s.followBall();
        f.g.tutorial_step = tutorial_step_skill_icon_flying;
    }
    static void skillPressed(TutorialScript& s, Frame& f) {
        s.scene_.showTutorialSkill(false);
        s.taps(true);
        s.lines(true);
        s.hideText();
        f.g.tutorial_timer = 7.0f;
        f.g.tutorial_step = tutorial_step_skill_play_7s;
    }
    // Leaves 7 s of play between the press and the closing card.
    static void skillPlay7s(TutorialScript& s, Frame& f) {
        if (s.wait(f.dt))
            f.g.tutorial_step = tutorial_step_skill_card;
    }
    static void skillCard(TutorialScript& s, Frame& f) {
        s.pause(true);
        s.taps(false);
        s.lines(false);
        s.hideText();
        s.card(lesson_card_skill);
        s.followBall();
        f.g.tutorial_step = tutorial_step_skill_card_open;
    }
    static void skillCardClosed(TutorialScript& s, Frame& f) {
        // The lesson may have left buttons hidden, so all of them are shown before play goes on
        // freely.
        for (auto& b : s.scene_.getSkillButtons())
            b->setVisible(true);
        s.scene_.showTutorialSkill(false);
        s.taps(true);
        s.lines(true);
        s.hideText();
        s.pause(false);
        s.followBall();
        // The last step has no function, so from here on update() changes nothing more.
        f.g.tutorial_step = tutorial_step_over;
    }

    // Pairs a step with its function; two steps may share one, as attackWait shows. The order of
    // the rows is for the reader only, since Find() goes by the step's value.
    struct Row {
        tutorial_step step;
        Run run;
    };
    // The script, in the order a player meets it.
    static constexpr Row kScript[] = {
        {tutorial_step_move_card, moveCard},
        {tutorial_step_move_lesson, moveLesson},
        {tutorial_step_pick_up_items, pickUpItems},
        {tutorial_step_items_taken, itemsTaken},
        {tutorial_step_pass_setup_wait, passSetupWait},
        {tutorial_step_pass_card, passCard},
        {tutorial_step_pass_lesson, passLesson},
        {tutorial_step_pass_kicked, passKicked},
        {tutorial_step_pass_received, passReceived},
        {tutorial_step_pass_praise, passPraise},
        {tutorial_step_pass_timed_out, passTimedOut},
        {tutorial_step_pass_retry, passRetry},
        {tutorial_step_pick_up_shoes, pickUpShoes},
        {tutorial_step_shoes_taken, shoesTaken},
        {tutorial_step_shoes_praise, shoesPraise},
        {tutorial_step_attack_card, attackCard},
        {tutorial_step_attack_lesson, attackLesson},
        {tutorial_step_attack_wait, attackWait},
        {tutorial_step_attack_swiped, attackWait},
        {tutorial_step_attack_took_ball, attackTookBall},
        {tutorial_step_attack_over, attackOver},
        {tutorial_step_shoot_card, shootCard},
        {tutorial_step_shoot_lesson, shootLesson},
        {tutorial_step_shoot_swipe, shootSwipe},
        {tutorial_step_shot_kicked, shotKicked},
        {tutorial_step_shot_scored, shotScored},
        {tutorial_step_shot_celebrating, shotCelebrating},
        {tutorial_step_shot_timed_out, shotTimedOut},
        {tutorial_step_shot_retry, shotRetry},
        {tutorial_step_second_started, secondStarted},
        {tutorial_step_props_card_closed, propsCardClosed},
        {tutorial_step_props_used, propsUsed},
        {tutorial_step_play_on, playOn},
        {tutorial_step_play_30s, play30s},
        {tutorial_step_boost, boost},
        {tutorial_step_boost_cinematic, boostCinematic},
        {tutorial_step_play_27s, play27s},
        {tutorial_step_skill_wait_ball, skillWaitBall},
        {tutorial_step_skill_pressed, skillPressed},
        {tutorial_step_skill_play_7s, skillPlay7s},
        {tutorial_step_skill_card, skillCard},
        {tutorial_step_skill_card_closed, skillCardClosed},
    };

    // The step's function, or null when the step waits for something else.
    static Run Find(int step) {
        // Built on the first call and kept. It has one place for each value up to
        // tutorial_step_over, so a step numbered above that must not get a row unless the size
        // grows with it.
        static const std::array<Run, tutorial_step_over + 1> byStep = [] {
            std::array<Run, tutorial_step_over + 1> a{};
            // Places start out null, and that is how a step without a row is recognised. If a step
            // had two rows, the later one would win.
            for (const Row& r : kScript)
                a[static_cast<size_t>(r.step)] = r.run;
            return a;
        }();
        // The step comes from the game state as a plain int, so a value outside the table gives
        // null and update() does nothing.
        return step >= 0 && step < static_cast<int>(byStep.size()) ? byStep[static_cast<size_t>(step)] : nullptr;
    }
};

// Runs at most one step function a frame. A step set by that function starts on the next frame, so
// a timer set along with it loses none of the current dt.
void TutorialScript::update(float dt) {
    GameParam& g = game();
    if (!g.tutorial_mode)
        return;
    if (Steps::Run run = Steps::Find(g.tutorial_step)) {
        Frame f{g, pitch(), pitch().Ball(), fieldPlayer(0), fieldPlayer(1), dt};
        run(*this, f);
    }
}

// ---- What a person is asked to do ----------------------------------------------------------------

TutorialPrompt TutorialScript::prompt() const {
    // Goes out unchanged wherever there is nothing to ask for: outside the tutorials, in steps
    // that wait, or when the player, item or button needed is not there.
    TutorialPrompt out;
    const GameParam& g = game();
    if (!g.tutorial_mode)
        return out;
    // An open lesson card comes before any step: while it can be closed, the answer is to press
    // the middle of its close button.
    if (LessonCard* c = scene_.getLessonCard(); c && !c->isClosed() && c->getCloseButton()) {
        MenuItem* b = c->getCloseButton();
        out.kind = TutorialPrompt::press;
        out.from = b->convertToWorldSpace(b->getContentSize() * 0.5f);
        return out;
    }
    SoccerPitch& p = pitch();
    PlayerBase* f0 = fieldPlayer(0);
    switch (g.tutorial_step) {
    case tutorial_step_pick_up_items:
    case tutorial_step_pick_up_shoes:
        // Takes the first living item, as handAtFirstItem() does, so the prompt and the hand
        // agree. The inner break leaves only the loop; the one after it leaves the switch.
        for (PropsItem* item : p.PropsItems())
            if (item->isLiving()) {
                out.kind = TutorialPrompt::tap;
                out.from = windowOf(item->Position());
                break;
            }
        break;
    case tutorial_step_pass_swipe:
    case tutorial_step_shoot_swipe: {
        const bool pass = g.tutorial_step == tutorial_step_pass_swipe;
        Vector2 a, b;
        // Three sources in order: the stroke the hand last showed, the two markers for a repeated
        // shot, or the two footballers for a repeated pass. The first is in view coordinates and
        // the others are in pitch coordinates, hence the different conversions.
        if (swipeShown_) {
            a = windowOfView(swipeFrom_);
            b = windowOfView(swipeTo_);
        } else if (!pass) {
            // The retry's markers: from the ball to the goal.
            a = windowOf(view_.getTutorialLayerA()->getPosition());
            b = windowOf(view_.getTutorialLayerB()->getPosition());
        } else if (PlayerBase* f1 = fieldPlayer(1); f0 && f1) {
            a = windowOf(f0->Pos());
            b = windowOf(f1->Pos());
        } else {
            break;
        }
        // From the footballer with the ball, as far as the hand shows (never shorter than a line).
        Vector2 d = b - a;
        // The length is taken before Normalize() reduces d to a direction. Points 120 apart give a
        // swipe of 200; points 260 apart keep their 260.
        const float len = std::max(d.Length(), 200.0f);
        d.Normalize();
        out.kind = TutorialPrompt::swipe;
        // The whole swipe is shifted to start 40 above the footballer's position, keeping its
        // direction: from (300, 200) going right by 200 it runs from (300, 240) to (500, 240).
        out.from = f0 ? windowOf(f0->Pos()) + Vector2(0, 40) : a;
        out.to = out.from + d * len;
        break;
    }
    case tutorial_step_attack_wait:
    case tutorial_step_attack_swiped: {
        SoccerBall* ball = p.Ball();
        if (!f0)
            break;
        // A loose ball is to be tapped. A held one calls for a swipe from the first footballer
        // towards the first blue player.
        if (!ball->Dribbler()) {
            out.kind = TutorialPrompt::tap;
            out.from = windowOf(ball->Pos());
        } else if (PlayerBase* b = blueFirst()) {
            out.kind = TutorialPrompt::swipe;
            out.from = windowOf(f0->Pos()) + Vector2(0, 40);
            // The direction is taken between the two footballers' own positions, without the 40
            // added to the start, so the swipe runs parallel to the line between them.
            Vector2 d = windowOf(b->Pos()) - windowOf(f0->Pos());
            d.Normalize();
            out.to = out.from + d * 200.0f;
        }
        break;
    }
    case tutorial_step_props_press:
    case tutorial_step_skill_press: {
        // The button the pointer points at, pressed at its middle.
        Node* pointer = scene_.getTutorialPointer();
        // While the pointer is hidden nothing is asked for, even if the step is already the one
        // for pressing.
        if (!pointer || !pointer->isVisible())
            break;
        Node* button = nullptr;
        if (g.tutorial_step == tutorial_step_props_press) {
            button = scene_.getPropsMenuItem();
        } else {
            // The skill button counts only while visible, and the press goes to its active item
            // rather than to the button as a whole.
            for (auto& b : scene_.getSkillButtons())
                if (b->getSkill() == SoccerPitch::skill_gangtiexia && b->isVisible())
                    button = b->getActiveItem();
        }
        if (!button)
            break;
        out.kind = TutorialPrompt::press;
        // Half the content size is the middle in the button's own coordinates; the conversion also
        // takes in where its parents are placed.
        out.from = button->convertToWorldSpace(button->getContentSize() * 0.5f);
        break;
    }
    default:
        break;
    }
    return out;
}
