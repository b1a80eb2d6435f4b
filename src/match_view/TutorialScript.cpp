/*
 * Runs the tutorials as a state machine over the tutorial_step kept in the shared game parameters.
 * update() does the work of the current step, such as placing players, switching input, showing
 * text or moving the hand, and writes the next step; some steps have no case here and last until
 * code elsewhere changes the number. The timed steps share one tutorial_timer, which has to be set
 * before it is waited on. prompt() reads the same step, together with the swipe ends the hand left
 * behind, and turns them into the window position a person should tap, swipe or press.
 */
#include "match_view/TutorialScript.h"

#include <algorithm>

#include "base/Log.h"
#include "data/LanguageUtil.h"
#include "engine/core/Actions.h"
#include "engine/core/Animation.h"
#include "engine/core/Director.h"
#include "engine/core/Sprite.h"
#include "match_view/LessonCard.h"
#include "match_view/PlayerBaseSprite.h"
#include "match_view/PropsMenuItemNode.h"
#include "match_view/SkillButtonSprite.h"
#include "match_view/SoccerBallSprite.h"
#include "match_view/SoccerPitchSprite.h"
#include "match_view/SoccerScene.h"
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

// The steps the script itself names (the world names the ones it reads or advances).
enum script_step {
    // The numbers do not give the order of play: the shoes end at 19 and go on to the attack at
    // 29, and the attack ends at 35 and goes back to the shooting card at 20. Follow the
    // assignments in update() before moving or reusing a number.
    step_move_card = 1,
    step_move_lesson = 3,
    step_pass_setup_wait = 6,
    step_pass_card = 7,
    step_pass_lesson = 9,
    step_pass_praise = 13,
    step_pass_timed_out = 14,
    step_pass_retry = 15,
    step_shoes_praise = 19,
    step_shoot_card = 20,
    step_shoot_lesson = 22,
    step_shot_celebrating = 26,
    step_shot_timed_out = 27,
    step_shot_retry = 28,
    step_attack_card = 29,
    step_attack_lesson = 31,
    step_attack_over = 35,
    step_props_card_closed = 39,
    step_props_press = 41,
    step_props_used = 42,
    step_play_on = 43,
    step_play_30s = 44,
    step_boost = 46,
    step_boost_cinematic = 47,
    step_play_27s = 48,
    step_skill_wait_ball = 50,
    step_skill_icon_flying = 51,
    step_skill_press = 52,
    step_skill_pressed = 53,
    step_skill_play_7s = 54,
    step_skill_card = 55,
    step_skill_card_closed = 57,
};

constexpr int kHandLoopTag = 0x7a11;
// Added to a player's position to put the ball beside him: with the passer at {1230, 240} the ball
// lies at {1260, 250}.
const Vector2 kBallOffset(30, 10);

// Looks the animation up in the shared cache and builds nothing. The result is null without a
// director or when the name is not registered, so callers test it.
AnimationPtr HandAnimation() {
    Director* d = Director::current();
    return d ? d->animationCache().getAnimation("tut_hand") : nullptr;
}

// The empty delay stands in for a missing animation, so the sequences built around it still move
// the hand.
std::unique_ptr<FiniteTimeAction> HandPress() {
    if (AnimationPtr a = HandAnimation())
        return Animate::create(a);
    return DelayTime::create(0);
}

// The press animation played backwards, with the same empty delay when there is none.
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

// The seed is combined with kSalt by XOR, so one seed gives the same series of defender targets in
// the attack lesson each time.
TutorialScript::TutorialScript(SoccerScene& scene, SoccerPitchSprite& view, long seed)
    : scene_(scene), view_(view), rng_(seed ^ kSalt) {}

GameParam& TutorialScript::game() {
    return scene_.game();
}

// Lets the const prompt() read the game parameters without being able to write them.
const GameParam& TutorialScript::game() const {
    return const_cast<SoccerScene&>(scene_).game();
}

SoccerPitch& TutorialScript::pitch() const {
    return scene_.pitch();
}

// The index follows the view's list of sprites, not a team's list, so the same index can mean
// another player after one is added or removed. Past the end the result is null.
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

// Goes from pitch to view to window coordinates. The hand is placed in view coordinates, while
// prompt() answers in window coordinates, so the two must not be mixed.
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
    // The local string keeps the characters alive while showTutorialText() reads them.
    const std::string s = LanguageUtil::getInstance()->getLocalizedString(key);
    scene_.showTutorialText(s.c_str(), highlighted, autoHide);
}

void TutorialScript::hideText() {
    scene_.hideTutorialText();
}

void TutorialScript::card(int step) {
    scene_.showTutorial(step);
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

// Subtracts first and then tests: a timer of 1.0 with dt 0.25 runs out on the fourth call. After
// that it stays at or below zero and the answer stays true, so a step that waits again must set
// the timer anew.
bool TutorialScript::wait(float dt) {
    game().tutorial_timer -= dt;
    return game().tutorial_timer <= 0.0f;
}

void TutorialScript::giveBall(PlayerBase* p, const Vector2& offset) {
    if (!p)
        return;
    SoccerBall* ball = pitch().Ball();
    // The ball is placed before the player turns, because he faces the ball's new position. He
    // becomes the dribbler last.
    ball->PlaceAtPosition(p->Pos() + offset);
    p->SetFaceTo(ball->Pos());
    ball->SetDribblingPlayer(p);
}

void TutorialScript::moveOrder(PlayerBase* p, const Vector2& to, int msg) {
    if (!p)
        return;
    Vector2 target = to; // delivered at once: the telegram's payload lives through the call
    // The player is both sender and receiver, and msg chooses between the kinds of move the script
    // orders.
    MessageDispatcher::Instance()->DispatchMsg(0.0, p->ID(), p->ID(), msg, &target);
}

// ---- The hand on the pitch ---------------------------------------------------------------------------

void TutorialScript::handTapping() {
    Sprite* hand = view_.getTutorialHand();
    if (!hand)
        return;
    hand->stopAllActions();
    // handStrokeOnce() ends by fading the hand out, so full opacity has to be restored before it
    // is shown again.
    hand->setOpacity(255);
    hand->setVisible(true);
    if (AnimationPtr a = HandAnimation())
        hand->runAction(RepeatForever::create(Animate::create(a)));
    // Tells prompt() that there are no swipe ends to read from the hand.
    swipeShown_ = false;
}

void TutorialScript::handAtFirstItem() {
    Sprite* hand = view_.getTutorialHand();
    if (!hand)
        return;
    // Points at the first living item in the pitch's order. The pick-up steps call this on each
    // update, so the hand moves on once that item is no longer living; with none left it stays
    // where it was.
    for (PropsItem* item : pitch().PropsItems())
        if (item->isLiving()) {
            hand->setPosition(viewOf(item->Position()));
            return;
        }
}

void TutorialScript::handSwipe(const Vector2& a, const Vector2& b) {
    Sprite* hand = view_.getTutorialHand();
    if (!hand)
        return;
    Vector2 d = b - a;
    d.Normalize();
    // The stroke starts 60 units past a and is 200 long however far b is, so b gives only the
    // direction. From a = (0, 0) to b = (500, 0) it runs from (60, 0) to (260, 0).
    const Vector2 s = a + d * 60.0f, e = s + d * 200.0f;
    hand->stopAllActions();
    hand->setOpacity(255);
    hand->setVisible(true);
    // Place jumps back to the start on each round, then the hand presses, slides, holds, lifts and
    // rests. The moves and pauses take 0.7 s, and the press and lift add their own length.
    auto loop = RepeatForever::create(Sequence::create(Place::create(s), HandPress(), MoveTo::create(0.3f, e),
                                                       DelayTime::create(0.2f), HandLift(), DelayTime::create(0.2f)));
    loop->setTag(kHandLoopTag);
    hand->runAction(std::move(loop));
    swipeShown_ = true;
    // Kept in view coordinates; prompt() converts them to the window when it is asked, so they
    // follow the view's current state.
    swipeFrom_ = s;
    swipeTo_ = e;
}

void TutorialScript::handStrokeOnce(const Vector2& a, const Vector2& m) {
    Sprite* hand = view_.getTutorialHand();
    if (!hand)
        return;
    Vector2 d = m - a;
    d.Normalize();
    // Measured back from the target, unlike handSwipe(): the stroke ends 60 units short of m and
    // starts 200 before that. With a = (0, 0) and m = (500, 0) it runs from (240, 0) to (440, 0).
    const Vector2 e = m - d * 60.0f, s = e - d * 200.0f;
    hand->stopAllActions();
    hand->setOpacity(255);
    hand->setVisible(true);
    // Plays once and ends with an instant fade. The sprite is still flagged visible afterwards,
    // just with no opacity, which is why the swiped attack step still finds it visible and hides
    // it properly.
    hand->runAction(Sequence::create(Place::create(s), HandPress(), MoveTo::create(0.3f, e), DelayTime::create(0.2f),
                                     HandLift(), FadeOut::create(0)));
    swipeShown_ = true;
    swipeFrom_ = s;
    swipeTo_ = e;
}

void TutorialScript::handAway() {
    Sprite* hand = view_.getTutorialHand();
    if (!hand)
        return;
    hand->stopAllActions();
    // Full opacity is put back while hiding, so no half-finished fade is left on the sprite.
    hand->setOpacity(255);
    hand->setVisible(false);
    swipeShown_ = false;
}

// ---- The second tutorial's boost and skill icon -----------------------------------------------------

void TutorialScript::sideBoost() {
    GameParam& g = game();
    // The values and outfit ids are filled in before prepareData(), and the finished record is
    // then handed to the members. Red ends ahead of blue in all four values: 1000 against 900, or
    // 980 for shooting.
    g.red.body = g.red.speed = g.red.tech = g.red.shoot = 1000.0f;
    g.red.body_id = "04";
    g.red.head_id = "04";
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
    // A member may have no sprite in the view, so the lookup is tested before the outfit is
    // changed.
    for (PlayerBase* p : pitch().RedTeam()->Members())
        if (PlayerBaseSprite* s = view_.getSpriteFor(p))
            s->replacePlayerSprite("04", "04");
    pause(false);
}

void TutorialScript::flySkillIcon() {
    const Vector2 win = scene_.getContentSize();
    const float scale = Prm().player_sprite_scale;
    RefPtr<Sprite> icon = Sprite::createWithSpriteFrameName("xuanzhuan-01.png");
    // An empty sprite still runs the sequence below. Without it the callback at the end would not
    // come and the lesson would stay at the flying icon.
    if (!icon)
        icon = Sprite::create();
    icon->setPosition(win * 0.5f);
    icon->setScale(3.0f * scale);
    std::vector<FiniteActionPtr> steps;
    // The icon shrinks from three times its scale to 0.9 of it, then settles at the full scale.
    steps.push_back(EaseSineIn(ScaleTo::create(0.4f, 0.9f * scale)));
    steps.push_back(EaseSineOut(ScaleTo::create(0.2f, scale)));
    if (Director* d = Director::current())
        if (AnimationPtr a = d->animationCache().getAnimation("tut_skill_appear"))
            steps.push_back(Animate::create(a));
    // Lands 180 units right of the middle and half an icon above the bottom edge: in a scene 1000
    // wide, x goes from 500 to 680.
    steps.push_back(JumpTo::create(0.3f, {win.x / 2 + 180, icon->getContentSize().y / 2}, 40, 1));
    steps.push_back(FadeOut::create(0.2f));
    // Runs after the fade and before RemoveSelf, which has to come last because the sequence
    // belongs to the icon. The callback holds this, so the script must outlive the flight.
    steps.push_back(CallFunc::create([this] { view_.onTutSkillButtonFlyDone(); }));
    steps.push_back(RemoveSelf::create());
    icon->runAction(Sequence::create(std::move(steps)));
    scene_.addChild(icon, 90);
}

void TutorialScript::onSkillButtonFlyDone() {
    // The flight may end after the step has changed; the test keeps a late or repeated call from
    // pulling the script back to the press step.
    if (!game().InTutorialStep(step_skill_icon_flying))
        return;
    for (auto& b : scene_.getSkillButtons())
        if (b->getSkill() == SoccerPitch::skill_gangtiexia)
            b->setVisible(true);
    // The pointer and the new step come together, because prompt() asks for a press only when the
    // step matches and the pointer is visible.
    scene_.showTutorialSkill(true);
    game().tutorial_step = step_skill_press;
}

// ---- The script ----------------------------------------------------------------------------------------

void TutorialScript::update(float dt) {
    GameParam& g = game();
    if (!g.tutorial_mode)
        return;
    SoccerPitch& p = pitch();
    SoccerBall* ball = p.Ball();
    // Read once, before the switch. A case that adds or removes players has to read them again
    // before using them, as the attack card does.
    PlayerBase* f0 = fieldPlayer(0);
    PlayerBase* f1 = fieldPlayer(1);

    // One case runs per call, so a step written here does its work on the next update.
    switch (g.tutorial_step) {
    // ---- The first tutorial: moving
    case step_move_card:
        if (f0) {
            f0->SetPos({200, 435});
            giveBall(f0, kBallOffset);
        }
        taps(false);
        lines(false);
        hideText();
        card(step_move_card);
        followPlayer();
        // This number has no case in update(), so nothing more happens here until the step is
        // changed from outside. The steps 8, 21, 30, 38, 45 and 56 set after the other cards work
        // the same way.
        g.tutorial_step = 2;
        break;
    case step_move_lesson:
        taps(true);
        lines(false);
        text("LS_083");
        g.tutorial_counter = 4;
        g.tutorial_step = tutorial_step_pick_up_items;
        // Shows the hand but does not place it; the next step moves it to an item.
        handTapping();
        break;
    case tutorial_step_pick_up_items:
        // This case runs on each update, so the flag keeps the hint from being shown again. The
        // counter starts at 4, and the hint comes once it is down to 2.
        if (!g.tutorial_hint_shown && g.tutorial_counter <= 2) {
            g.tutorial_hint_shown = true;
            ++hintsShown_;
            text("LS_084", true);
        }
        handAtFirstItem();
        break;

    // ---- Passing
    case tutorial_step_items_taken:
        handAway();
        taps(false);
        lines(false);
        text("LS_085");
        g.tutorial_timer = 1.0f;
        g.tutorial_step = step_pass_setup_wait;
        followBall();
        if (f0) {
            f0->SetPos({1230, 240});
            giveBall(f0, kBallOffset);
            // The order's target is the spot he was just put on, so it does not send him away from
            // it.
            moveOrder(f0, {1230, 240}, msg_ctrl_move_to);
        }
        // Comes after the ball is placed, since the receiver stands 300 beyond it: with the ball
        // at x 1260 he gets x 1560.
        p.RedTeam()->addTutorialPlayer({ball->Pos().x + 300, 435}, 12, g.red, false);
        break;
    case step_pass_setup_wait:
        if (wait(dt)) {
            hideText();
            g.tutorial_step = step_pass_card;
        }
        break;
    case step_pass_card:
        hideText();
        taps(false);
        lines(false);
        card(step_pass_card);
        g.tutorial_step = 8;
        break;
    case step_pass_lesson:
        if (f0 && f1)
            handSwipe(viewOf(f0->Pos()), viewOf(f1->Pos()));
        taps(false);
        // With taps off and lines on, the pass has to be drawn.
        lines(true);
        text("LS_086");
        g.tutorial_step = tutorial_step_pass_swipe;
        break;
    case tutorial_step_pass_kicked:
        handAway();
        taps(false);
        lines(false);
        // This case does not set the timer; it runs down the value tutorial_timer holds on entry.
        // If the step changes to received first, the time-out does not happen.
        if (wait(dt))
            g.tutorial_step = step_pass_timed_out;
        break;
    case tutorial_step_pass_received:
        taps(false);
        lines(false);
        text("LS_089");
        g.tutorial_timer = 1.0f;
        g.tutorial_step = step_pass_praise;
        break;
    case step_pass_praise:
        if (!wait(dt))
            break;
        // The passer leaves; the receiver goes on alone. The world forgets the passer everywhere
        // and the view drops its sprite (and any camera target on it).
        p.RedTeam()->removeTutorialPlayer(f0);
        taps(true);
        lines(false);
        text("LS_090");
        // There is no ball play while the shoes are collected. The attack card makes the sprite
        // visible again.
        if (SoccerBallSprite* b = view_.getBallSprite())
            b->setVisible(false);
        p.addTutorialPropsItems();
        g.tutorial_counter = 4;
        g.tutorial_step = tutorial_step_pick_up_shoes;
        handTapping();
        break;
    case step_pass_timed_out:
        taps(false);
        lines(false);
        text("LS_087");
        g.tutorial_timer = 1.0f;
        g.tutorial_step = step_pass_retry;
        break;
    case step_pass_retry:
        if (!wait(dt))
            break;
        if (f0) {
            // Steering and action are reset before he is moved, so the failed try does not carry
            // over into the new one.
            f0->steeringOff();
            f0->StartAction(PlayerBase::action_stand);
            f0->SetPos({1230, 240});
            giveBall(f0, kBallOffset);
            moveOrder(f0, {1230, 240}, msg_ctrl_move_to);
        }
        if (f1) {
            // Relies on the passer having the ball back already: from x 1260 the receiver returns
            // to x 1560, as in the first try.
            f1->SetPos({ball->Pos().x + 300, 435});
            f1->SetFaceTo(ball->Pos());
            f1->steeringOff();
            f1->StartAction(PlayerBase::action_stand);
            moveOrder(f1, f1->Pos(), msg_ctrl_move_to);
        }
        taps(false);
        lines(true);
        text("LS_088");
        // The hand is not shown again on a retry, so prompt() takes the swipe from where the two
        // players stand.
        swipeShown_ = false;
        g.tutorial_step = tutorial_step_pass_swipe;
        break;

    // ---- The fly shoes
    case tutorial_step_pick_up_shoes:
        handAtFirstItem();
        break;
    case tutorial_step_shoes_taken:
        handAway();
        taps(false);
        lines(false);
        text("LS_091");
        g.tutorial_timer = 1.0f;
        g.tutorial_step = step_shoes_praise;
        followBall();
        break;
    case step_shoes_praise:
        if (wait(dt)) {
            hideText();
            // Attacking comes before shooting, although its numbers are higher.
            g.tutorial_step = step_attack_card;
        }
        break;

    // ---- Attacking
    case step_attack_card: {
        // Whoever still dribbles loses the ball first, and both teams drop their controlling
        // player. Otherwise roles from the last lesson would remain while the ball goes to the
        // defender.
        if (PlayerBase* holder = ball->Dribbler()) {
            ball->SetLostDribbling();
            SoccerTeam* team = holder->Team();
            team->ClearControllingPlayer();
            team->Opponents()->ClearControllingPlayer();
            team->SetSupportingPlayer(nullptr);
            team->SetReceiver(nullptr);
        }
        // A blue player who is already there is used again, so running this step twice does not
        // add a second one.
        if (p.BlueTeam()->Members().empty())
            p.BlueTeam()->addTutorialPlayer({2760, 430}, 3, g.blue, false);
        PlayerBase* b = blueFirst();
        // Without a defender the step stays as it is, and the next update tries again.
        if (!b)
            break;
        b->SetPos({2760, 430});
        // The offset is mirrored, so the ball lies on his left at {2730, 440}.
        giveBall(b, {-30, 10});
        if (SoccerBallSprite* s = view_.getBallSprite())
            s->setVisible(true);
        // Read again because the teams may have changed since the top of update().
        f0 = fieldPlayer(0);
        if (f0) {
            f0->SetPos({2460, 240});
            moveOrder(f0, {2460, 240}, msg_ctrl_move_to);
            f0->SetFaceTo(ball->Pos());
        }
        followPlayer();
        hideText();
        taps(false);
        lines(false);
        card(step_attack_card);
        g.tutorial_step = 30;
        break;
    }
    case step_attack_lesson:
        taps(true);
        lines(true);
        text("LS_092");
        // The defender gets his first move after two seconds, and a new one every two seconds from
        // then on.
        g.tutorial_timer = 2.0f;
        g.tutorial_step = tutorial_step_attack_wait;
        break;
    case tutorial_step_attack_wait:
    case tutorial_step_attack_swiped: {
        // Both steps keep the defender moving; once a swipe has been made, the hand is hidden and
        // no new stroke is shown.
        const bool swiped = g.tutorial_step == tutorial_step_attack_swiped;
        if (swiped) {
            if (Sprite* hand = view_.getTutorialHand(); hand && hand->isVisible()) {
                hand->stopAllActions();
                hand->setOpacity(255);
                hand->setVisible(false);
            }
            swipeShown_ = false;
        }
        if (!wait(dt))
            break;
        g.tutorial_timer = 2.0f;
        // x first, then y.
        const float rx = static_cast<float>(rng_.RandFloat());
        const float ry = static_cast<float>(rng_.RandFloat());
        // A square of 300 units to each side around {2760, 430}: draws of 0.75 and 0.25 give
        // {2910, 280}. Both numbers are drawn before the defender is looked up, so the random
        // series advances the same with or without him.
        const Vector2 target(2760 + (2 * rx - 1) * 300, 430 + (2 * ry - 1) * 300);
        PlayerBase* b = blueFirst();
        if (b)
            moveOrder(b, target, msg_move_to);
        // Aims halfway between the new target and where f1 is now: {2910, 280} and {2760, 430}
        // give {2835, 355}.
        if (!swiped && f0 && f1)
            handStrokeOnce(viewOf(f0->Pos()), viewOf((target + f1->Pos()) * 0.5f));
        break;
    }
    case tutorial_step_attack_took_ball:
        handAway();
        taps(false);
        lines(false);
        text("LS_093");
        followBall();
        g.tutorial_timer = 1.0f;
        g.tutorial_step = step_attack_over;
        break;
    case step_attack_over:
        if (!wait(dt))
            break;
        taps(false);
        lines(true);
        // The defender leaves before the shooting lesson, so its pitch has no opponent from this
        // one.
        if (PlayerBase* b = blueFirst())
            p.BlueTeam()->removeTutorialPlayer(b);
        g.tutorial_step = step_shoot_card;
        break;

    // ---- Shooting
    case step_shoot_card:
        hideText();
        taps(false);
        lines(false);
        if (f0) {
            f0->SetPos({2824, 364});
            // The ball is placed directly, without giveBall(), so the dribbler is not changed
            // here; the holder looked up below is the one turned to the goal.
            ball->PlaceAtPosition(f0->Pos() + kBallOffset);
            moveOrder(f0, {2824, 364}, msg_ctrl_move_to);
        }
        if (PlayerBase* holder = ball->Dribbler())
            holder->SetFaceTo(p.RightGoal()->Center());
        card(step_shoot_card);
        g.tutorial_step = 21;
        break;
    case step_shoot_lesson:
        taps(false);
        lines(true);
        text("LS_094");
        g.tutorial_step = tutorial_step_shoot_swipe;
        // The goal gives the direction, while the stroke keeps its fixed length of 200.
        if (f0)
            handSwipe(viewOf(f0->Pos()), viewOf(p.RightGoal()->Center()));
        break;
    case tutorial_step_shoot_swipe:
        taps(false);
        lines(true);
        break;
    case tutorial_step_shot_kicked:
        handAway();
        taps(false);
        lines(false);
        // As with the pass, the time left is whatever the timer held when the step was entered.
        if (wait(dt))
            g.tutorial_step = step_shot_timed_out;
        break;
    case tutorial_step_shot_scored:
        taps(false);
        lines(false);
        hideText();
        // Sets the score to 1 instead of adding to it, so earlier tries make no difference.
        p.RightGoal()->SetGoalsScored(1);
        scene_.showGoalCelebrate();
        g.tutorial_timer = 2.0f;
        g.tutorial_step = step_shot_celebrating;
        break;
    case step_shot_celebrating:
        // The result never comes up over the celebration: the script waits for it to end too.
        if (!wait(dt) || scene_.isCelebrating())
            break;
        hideText();
        // The step moves on before the result is shown, so a later update does not show it again.
        g.tutorial_step = tutorial_step_over;
        scene_.showMatchResult();
        break;
    case step_shot_timed_out:
        taps(false);
        lines(false);
        text("LS_095");
        g.tutorial_timer = 1.0f;
        g.tutorial_step = step_shot_retry;
        break;
    case step_shot_retry:
        if (!wait(dt))
            break;
        // He stays where he is and the ball is brought back to him; with no player, nothing is
        // moved.
        giveBall(f0, kBallOffset);
        taps(false);
        lines(true);
        // Two empty markers: where the swipe starts (the ball) and where it aims (the goal).
        if (Node* a = view_.getTutorialLayerA())
            a->setPosition(ball->Pos());
        if (Node* b = view_.getTutorialLayerB())
            b->setPosition(p.RightGoal()->Center());
        text("LS_096");
        // Sends prompt() to the two markers. They hold pitch coordinates, which it converts with
        // windowOf().
        swipeShown_ = false;
        g.tutorial_step = tutorial_step_shoot_swipe;
        break;

    // ---- The second tutorial: the match item
    case tutorial_step_second_started:
        pause(true);
        taps(false);
        lines(false);
        hideText();
        // A button whose count is spent cannot be pressed: the lesson would wait for ever with
        // the match paused, so it counts as no button.
        if (scene_.hasUsableItemButton()) {
            card(36);
            g.tutorial_step = 38;
        } else {
            // Skips the item lesson and goes on to free play, which also lifts the pause set
            // above.
            taps(true);
            lines(true);
            followPlayer();
            g.tutorial_step = step_play_on;
        }
        break;
    case step_props_card_closed:
        pause(true);
        scene_.showTutorialProps(true);
        taps(false);
        lines(false);
        text("LS_097");
        followPlayer();
        // This step has no case in update(): the match stays paused until the item is used and the
        // step changes.
        g.tutorial_step = step_props_press;
        break;
    case step_props_used:
        // The text hides by itself, because free play starts on the next update without clearing
        // it.
        text("LS_098", false, true);
        scene_.showTutorialProps(false);
        g.tutorial_step = step_play_on;
        break;
    case step_play_on:
        pause(false);
        taps(true);
        lines(true);
        followBall();
        g.tutorial_timer = 30.0f;
        g.tutorial_step = step_play_30s;
        break;
    case step_play_30s:
        if (!wait(dt))
            break;
        pause(true);
        hideText();
        taps(false);
        lines(false);
        card(43);
        g.tutorial_step = 45;
        break;

    // ---- The side boost
    case step_boost:
        sideBoost();
        // Input was switched off before the card and stays off for these three seconds, while the
        // outfit changes.
        g.tutorial_timer = 3.0f;
        g.tutorial_step = step_boost_cinematic;
        break;
    case step_boost_cinematic:
        if (!wait(dt))
            break;
        taps(true);
        lines(true);
        followBall();
        g.tutorial_timer = 27.0f;
        g.tutorial_step = step_play_27s;
        break;
    case step_play_27s:
        if (wait(dt))
            g.tutorial_step = step_skill_wait_ball;
        break;

    // ---- The skill
    case step_skill_wait_ball: {
        PlayerBase* e = ball->Dribbler();
        // Tested again on each update with no time limit: the lesson needs a red outfield player
        // on the ball while the game is on.
        if (!p.GameOn() || !e || !e->IsRed() || e->IsGoalKeeper())
            break;
        pause(true);
        // The ball goes to the side he faces. At {500, 300} facing left, it lies at {470, 310}.
        ball->PlaceAtPosition(e->Pos() + Vector2(e->FacesRight() ? 30.0f : -30.0f, 10.0f));
        taps(false);
        lines(false);
        text("LS_099");
        scene_.showTutorialMask(89);
        flySkillIcon();
        followBall();
        // onSkillButtonFlyDone() accepts the end of the flight only in this step. The flight takes
        // at least 1.1 s, so the step is in place before the callback.
        g.tutorial_step = step_skill_icon_flying;
        break;
    }
    case step_skill_pressed:
        scene_.showTutorialSkill(false);
        taps(true);
        lines(true);
        hideText();
        g.tutorial_timer = 7.0f;
        g.tutorial_step = step_skill_play_7s;
        break;
    case step_skill_play_7s:
        if (wait(dt))
            g.tutorial_step = step_skill_card;
        break;
    case step_skill_card:
        pause(true);
        taps(false);
        lines(false);
        hideText();
        card(50);
        followBall();
        g.tutorial_step = 56;
        break;
    case step_skill_card_closed:
        // Shows the whole set, where the icon's landing showed just the buttons of the taught
        // skill.
        for (auto& b : scene_.getSkillButtons())
            b->setVisible(true);
        scene_.showTutorialSkill(false);
        taps(true);
        lines(true);
        hideText();
        pause(false);
        followBall();
        g.tutorial_step = tutorial_step_over;
        break;
    default:
        break;
    }
}

// ---- What a person is asked to do ----------------------------------------------------------------

TutorialPrompt TutorialScript::prompt() const {
    TutorialPrompt out;
    const GameParam& g = game();
    if (!g.tutorial_mode)
        return out;
    if (LessonCard* c = scene_.getLessonCard(); c && !c->isClosed() && c->getCloseButton()) {
        // An open card with a close button comes before whatever the step asks for; the answer is
        // the middle of that button.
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
        // Picks the item the same way as handAtFirstItem(), so the prompt and the hand agree.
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
        // The swipe ends come from the hand if it showed a stroke, else from the markers for a
        // shot, else from the two players for a pass. With a player missing, the prompt stays
        // empty.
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
        // Has to be measured before d is normalized. A hand stroke that covers 120 units in the
        // window is lengthened to 200, while one of 350 keeps its length.
        const float len = std::max(d.Length(), 200.0f);
        d.Normalize();
        out.kind = TutorialPrompt::swipe;
        out.from = f0 ? windowOf(f0->Pos()) + Vector2(0, 40) : a;
        out.to = out.from + d * len;
        break;
    }
    case tutorial_step_attack_wait:
    case tutorial_step_attack_swiped: {
        SoccerBall* ball = p.Ball();
        if (!f0)
            break;
        // A loose ball is to be tapped. While somebody dribbles it, the prompt is a swipe towards
        // the first blue player.
        if (!ball->Dribbler()) {
            out.kind = TutorialPrompt::tap;
            out.from = windowOf(ball->Pos());
        } else if (PlayerBase* b = blueFirst()) {
            out.kind = TutorialPrompt::swipe;
            out.from = windowOf(f0->Pos()) + Vector2(0, 40);
            Vector2 d = windowOf(b->Pos()) - windowOf(f0->Pos());
            d.Normalize();
            // With the defender (300, 400) away, the direction is (0.6, 0.8) and the swipe ends
            // (120, 160) from its start.
            out.to = out.from + d * 200.0f;
        }
        break;
    }
    case step_props_press:
    case step_skill_press: {
        // The button the pointer points at, pressed at its middle.
        Node* pointer = scene_.getTutorialPointer();
        // The step alone is not enough: while the pointer is hidden, nothing is asked for.
        if (!pointer || !pointer->isVisible())
            break;
        Node* button = nullptr;
        if (g.tutorial_step == step_props_press) {
            button = scene_.getPropsMenuItem();
        } else {
            // The loop does not stop at a match, so the last visible button of this skill is
            // taken.
            for (auto& b : scene_.getSkillButtons())
                if (b->getSkill() == SoccerPitch::skill_gangtiexia && b->isVisible())
                    button = b->getActiveItem();
        }
        if (!button)
            break;
        out.kind = TutorialPrompt::press;
        out.from = button->convertToWorldSpace(button->getContentSize() * 0.5f);
        break;
    }
    default:
        break;
    }
    return out;
}
