/*
 * Plays the looping demonstrations for moving, attacking, shooting, passing and the side boost.
 * Each create goes through initCard, which calls buildDemonstration for the nodes that last and
 * playTutorial for the first cycle. A cycle puts its lasting nodes back to their start, adds
 * short-lived ones that remove themselves where the lesson needs them, and gives the moving nodes
 * their own sequences. These are tied together only by a common start and matching durations, so
 * changing one delay means checking the others. A footballer's sequence ends in nextCycle, which
 * starts the next round.
 */
#include "match_view/tutorial/LessonCards.h"

#include <cmath>
#include <numbers>

#include "engine/core/Actions.h"
#include "engine/core/Animation.h"
#include "match_view/tutorial/TutorialArt.h"

using namespace engine;

namespace {

RefPtr<Sprite> Ball() {
    RefPtr<Sprite> ball = Sprite::create(LessonCard::kBallPicture);
    if (!ball)
        ball = Sprite::create();
    ball->setScale(LessonCard::kBallScale);
    return ball;
}

} // namespace

// ---- Moving --------------------------------------------------------------------------------------

RefPtr<Tutorial01Layer> Tutorial01Layer::create(GameParam& game) {
    RefPtr<Tutorial01Layer> card(new Tutorial01Layer(game));
    return card->initCard(true) ? card : nullptr;
}

void Tutorial01Layer::buildDemonstration() {
    footballer_ = addFootballer("01", "01", {120, 30}, false);
}

void Tutorial01Layer::playTutorial(Node*, int variant) {
    const Vector2 a{120, 70};
    const Vector2 b = variant == 1 ? Vector2(600, 200) : Vector2(600, 70);
    // The run goes at 200 points a second: 480 points take 2.4 s for variant 0, and about 497 take
    // 2.49 s for variant 1, whose tap is higher up.
    const float t = (b - a).Length() / 200;
    footballer_->setPosition(a);
    changePlayerAction(footballer_, move_stand);

    RefPtr<Sprite> hand = addHidden(tutorial_art::kHandFrame, b);
    hand->setAnchorPoint(tutorial_art::kHandAnchor);
    // The 2 * t after the press covers the footballer's wait and run, as he arrives at 2 * t +
    // 0.2.
    hand->runAction(Sequence::create(DelayTime::create(0.2f), Show::create(),
                                     Animate::create(tutorial_art::HandAnimation(kHandFrameSeconds)),
                                     DelayTime::create(2 * t), RemoveSelf::create()));
    RefPtr<Sprite> circle = addHidden("tut_circle_01.png", b);
    circle->runAction(Sequence::create(DelayTime::create(0.2f), Show::create(),
                                       Animate::create(tutorial_art::CircleAnimation()), RemoveSelf::create()));
    // The dots stand at fifths of the way, the last on the tap itself. For t = 2.4 the first
    // starts at 0.44 s and the fifth at 1.4 s; that one is gone by about 3.58 s, before he arrives
    // at 5.0 s.
    for (int k = 1; k <= 5; ++k) {
        RefPtr<Sprite> dot = addHidden("tut_dot_01.png", a + (b - a) * (float(k) / 5));
        dot->setOpacity(0);
        // FadeIn changes opacity alone, so the dot has to be visible from the start, at opacity 0.
        dot->setVisible(true);
        dot->runAction(Sequence::create(DelayTime::create(0.2f + float(k) * t / 10), FadeIn::create(0.5f),
                                        DelayTime::create(0.49f * t), FadeOut::create(0.5f), RemoveSelf::create()));
    }
    footballer_->runAction(Sequence::create(DelayTime::create(t + 0.2f), play(footballer_, move_run),
                                            MoveTo::create(t, b), play(footballer_, move_stand),
                                            DelayTime::create(0.4f), nextCycle(variant)));
}

// ---- Attacking -----------------------------------------------------------------------------------

RefPtr<Tutorial02Layer> Tutorial02Layer::create(GameParam& game) {
    RefPtr<Tutorial02Layer> card(new Tutorial02Layer(game));
    return card->initCard(true) ? card : nullptr;
}

void Tutorial02Layer::buildDemonstration() {
    const float w = dialogSize().x;
    footballer_ = addFootballer("01", "01", {120, 70}, false);
    opponent_ = addFootballer("02", "01", {w / 2 + 100, 70}, true);
    ball_ = Ball();
    dialog_->addChild(ball_);
}

void Tutorial02Layer::playTutorial(Node*, int variant) {
    const float w = dialogSize().x;
    const Vector2 a{120, 70}, l{w / 2 - 100, 70}, r{w / 2 + 100, 70};
    // In a dialog 754 wide the approach is 157 points at 200 a second, 0.785 s, and the strike 200
    // points at 400 a second, 0.5 s.
    const float t1 = (l - a).Length() / 200, t2 = (r - l).Length() / 400;
    opponent_->setPosition(r);
    footballer_->setPosition(a);
    changePlayerAction(opponent_, move_stand);
    changePlayerAction(footballer_, move_stand);
    // This ball is kept from cycle to cycle, so the turn and the shift of the last hit are undone
    // here.
    ball_->setRotation(0);
    ball_->setPosition(r + Vector2(-30, 10));

    flashArrow({w / 2, 70}, 0, 0);
    swipeHand(l, r - l, 0);
    footballer_->runAction(Sequence::create(
        play(footballer_, move_run), MoveTo::create(t1, l), DelayTime::create(1.1f), play(footballer_, move_strike),
        MoveTo::create(t2, r), play(footballer_, move_stand), DelayTime::create(0.4f), nextCycle(variant)));
    // The strike lands: the opponent is knocked away and the ball rolls loose.
    const float hit = t1 + 1.1f + t2;
    // In a dialog 754 wide `hit` is 2.385 s. The knock and the roll end 0.1 s later, which leaves
    // 0.3 s before nextCycle puts everything back.
    opponent_->runAction(
        Sequence::create(DelayTime::create(hit), play(opponent_, move_knocked), MoveBy::create(0.1f, {100, 0})));
    ball_->runAction(Sequence::create(DelayTime::create(hit), MoveBy::create(0, {30, 0}),
                                      Spawn::create(MoveBy::create(0.1f, {30, 0}), RotateBy::create(0.1f, -180))));
}

// ---- Shooting ------------------------------------------------------------------------------------

RefPtr<Tutorial03Layer> Tutorial03Layer::create(GameParam& game) {
    RefPtr<Tutorial03Layer> card(new Tutorial03Layer(game));
    return card->initCard(true) ? card : nullptr;
}

void Tutorial03Layer::buildDemonstration() {
    footballer_ = addFootballer("01", "01", {dialogSize().x / 2 - 180, 70}, false);
}

void Tutorial03Layer::playTutorial(Node*, int variant) {
    const float w = dialogSize().x;
    footballer_->setPosition({w / 2 - 180, 70});
    changePlayerAction(footballer_, move_stand);
    // Each cycle has its own ball, because the previous one is removed at about 2.13 s, a little
    // after its cycle ended at 1.9 s.
    RefPtr<Sprite> ball = Ball();
    ball->setPosition({w / 2 - 150, 70});
    dialog_->addChild(ball);
    // The ball leaves 0.3 s after the shooting movement begins. The jump's -20 takes back the
    // instant lift of 20, so it lands at the height it started from.
    ball->runAction(Sequence::create(DelayTime::create(1.4f), MoveBy::create(0, {0, 20}),
                                     JumpBy::create(1.0f / 3, {400, -20}, 40, 1), DelayTime::create(0.4f),
                                     RemoveSelf::create()));
    flashArrow({w / 2, 70}, 0, 0);
    swipeHand({w / 2 - 100, 70}, {200, 0}, 0);
    footballer_->runAction(Sequence::create(DelayTime::create(1.1f), play(footballer_, move_shoot),
                                            DelayTime::create(0.4f), play(footballer_, move_stand),
                                            DelayTime::create(0.4f), nextCycle(variant)));
}

// ---- Passing -------------------------------------------------------------------------------------

namespace {
constexpr Vector2 kPasserStart{120, 30}, kPasserStop{180, 30}, kReceiver{640, 150};
} // namespace

RefPtr<Tutorial04Layer> Tutorial04Layer::create(GameParam& game) {
    RefPtr<Tutorial04Layer> card(new Tutorial04Layer(game));
    return card->initCard(true) ? card : nullptr;
}

void Tutorial04Layer::buildDemonstration() {
    passer_ = addFootballer("01", "01", kPasserStart, false);
    receiver_ = addFootballer("01", "01", kReceiver, true);
}

void Tutorial04Layer::playTutorial(Node*, int variant) {
    const Vector2 p = kPasserStart, q = kPasserStop, r = kReceiver;
    const float t = (q - p).Length() / 200;
    const Vector2 m = (q + r) * 0.5f;
    const Vector2 d = Vec2DNormalize(r - q);
    // Without this the 5-point step he takes in each cycle would add up.
    receiver_->setPosition(r);
    passer_->setPosition(p);
    changePlayerAction(receiver_, move_stand);
    changePlayerAction(passer_, move_stand);

    // The way from (180, 30) to (640, 150) rises by 14.6 degrees, passed on negated. The arrow
    // sits midway, and the hand slides 200 points centred on the same spot.
    flashArrow(m, -std::atan2(d.y, d.x) * 180 / std::numbers::pi_v<float>, t);
    swipeHand(m - d * 100, d * 200, t);

    // The ball rolls with the passer to his stop, waits for the kick and flies to the receiver.
    const Vector2 flight = (r - Vector2(30, 0)) - (q + Vector2(30, 0));
    const float flightTime = flight.Length() / 1200;
    RefPtr<Sprite> ball = Ball();
    ball->setPosition(p + Vector2(30, 10));
    dialog_->addChild(ball);
    ball->runAction(Sequence::create(Spawn::create(MoveBy::create(t, q - p), RotateBy::create(t, -360)),
                                     DelayTime::create(1.2f), JumpBy::create(flightTime, flight, 40, 1),
                                     DelayTime::create(0.4f), RemoveSelf::create()));
    // The ball leaves at t + 1.2, so his step starts 0.1 s before it lands and ends with it; the
    // factor -5 turns the step towards the passer.
    receiver_->runAction(
        Sequence::create(DelayTime::create(t + flightTime + 1.1f), MoveBy::create(0.1f, Vec2DNormalize(flight) * -5)));
    passer_->runAction(Sequence::create(play(passer_, move_run), MoveBy::create(t, q - p), DelayTime::create(1.1f),
                                        play(passer_, move_pass), DelayTime::create(0.2f), play(passer_, move_stand),
                                        DelayTime::create(0.6f), nextCycle(variant)));
}

// ---- The side boost ------------------------------------------------------------------------------

RefPtr<Tutorial05Layer> Tutorial05Layer::create(GameParam& game) {
    RefPtr<Tutorial05Layer> card(new Tutorial05Layer(game));
    return card->initCard(false) ? card : nullptr;
}

void Tutorial05Layer::buildDemonstration() {
    footballer_ = addFootballer("04", "04", {dialogSize().x / 2, 70}, false);
}

void Tutorial05Layer::playTutorial(Node*, int variant) {
    Node* f = footballer_;
    // He stays on his spot, so no position needs putting back. One cycle takes 3 s, 0.9 s of it
    // running and 0.9 s attacking.
    f->runAction(Sequence::create(play(f, move_stand), DelayTime::create(0.4f), play(f, move_run),
                                  DelayTime::create(0.9f), play(f, move_stand), DelayTime::create(0.4f),
                                  play(f, move_attack), DelayTime::create(0.9f), play(f, move_stand),
                                  DelayTime::create(0.4f), nextCycle(variant)));
}
