#pragma once

#include <string>

#include "base/Random48.h"
#include "base/Vector2.h"
#include "simulation/TutorialSteps.h"

class PlayerBase;
class SoccerPitch;
class SoccerPitchSprite;
class SoccerScene;
struct GameParam;

// What the tutorial asks the player to do now, in window points: a tap, a swipe from one point to
// another, or a press on a button (a lesson card's close, the item button, the skill button). The
// tests' gesture driver and the window's announcements read it; it is what the hand, the pointer
// and the card show a person.
struct TutorialPrompt {
    enum Kind { none, tap, swipe, press };
    Kind kind = none;
    Vector2 from; // the tap or press point; where a swipe starts
    Vector2 to;   // where a swipe ends
    static const char* KindName(Kind k);
};

// The script of the two tutorial matches: a table of steps (GameParam::tutorial_step), each with the
// function run once per match frame (after the world's tick, by the pitch view's updateTutorial)
// while the tutorial is at it. Around it the world advances the step when the player does what a
// step asks (a pick-up, a pass received, a kick, a goal), and so do the buttons and the lesson cards.
//
// The script changes the match (it moves footballers, places the ball, adds and removes tutorial
// players), so it runs on the match's frames with the tick as its time step, and its one random
// draw (where the blue holder wanders at the attack lesson) comes from a generator of its own
// seeded from the match seed: a recording of a tutorial replays to the same state, and the world's
// own stream is the same whether the script draws or not.
class TutorialScript {
  public:
    TutorialScript(SoccerScene& scene, SoccerPitchSprite& view, long seed);

    // One frame of the script: the current step's function, if it has one.
    void update(float dt);
    // The skill icon of the skill lesson reached its button.
    void onSkillButtonFlyDone();
    // What the current step waits for the player to do (none while it waits for itself).
    TutorialPrompt prompt() const;
    // Times the counter hint of the pick-up lesson was shown (at most once).
    int hintsShown() const { return hintsShown_; }

    static constexpr long kSalt = 0x7e7021a1;

  private:
    struct Frame;
    struct Steps;
    friend struct Steps;

    GameParam& game();
    const GameParam& game() const;
    SoccerPitch& pitch() const;
    // The footballer of the view's i-th field-player sprite (creation order; removed ones leave the
    // list), or null.
    PlayerBase* fieldPlayer(size_t i) const;
    PlayerBase* blueFirst() const;
    Vector2 viewOf(const Vector2& pitchPoint) const;
    Vector2 windowOf(const Vector2& pitchPoint) const;
    Vector2 windowOfView(const Vector2& viewPoint) const;

    void taps(bool on);
    void lines(bool on);
    void text(const char* key, bool highlighted = false, bool autoHide = false);
    void hideText();
    void card(lesson_card_id number);
    void followBall();
    void followPlayer();
    void pause(bool on);
    // The tutorial timer runs down; true in the frame it reaches zero.
    bool wait(float dt);
    // The ball at `p` + offset, `p` facing it and dribbling it.
    void giveBall(PlayerBase* p, const Vector2& offset);
    void moveOrder(PlayerBase* p, const Vector2& to, int msg);

    // The pitch hand: looping the tap in place, standing at the first living pick-up, the swipe
    // loop from A towards B (view points), one stroke of the attack hint, and away.
    void handTapping();
    void handAtFirstItem();
    void handSwipe(const Vector2& a, const Vector2& b);
    void handStrokeOnce(const Vector2& a, const Vector2& m);
    void handAway();

    void sideBoost();
    void flySkillIcon();

    SoccerScene& scene_;
    SoccerPitchSprite& view_;
    Random48 rng_;
    int hintsShown_ = 0;
    // The swipe the hand shows (view points), for the prompt; retries show none.
    bool swipeShown_ = false;
    Vector2 swipeFrom_, swipeTo_;
};
