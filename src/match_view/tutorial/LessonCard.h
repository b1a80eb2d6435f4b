#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Action.h"
#include "engine/core/Label.h"
#include "engine/core/Menu.h"
#include "engine/core/Sprite.h"
#include "widgets/NoTouchLayer.h"

#include "simulation/TutorialSteps.h"

struct GameParam;

// What one lesson card teaches and where it leaves the tutorial script.
struct LessonInfo {
    lesson_card_id openedAt; // the card's number (what the script opens)
    const char* textKey;     // its explanation
    const char* label;       // the analytics label of "evt_tutorial"
    tutorial_step nextStep;  // the step its close sets
};

// A modal panel between two tutorial steps: a title, a localised explanation, a small looping
// demonstration and one button that closes it, reports the lesson and moves the script on. The
// demonstration runs as actions on the card's own nodes, so it ends with the card. The close button
// acts once, whatever presses it (a tap, two taps in one frame, a repeated key).
class LessonCard : public NoTouchLayer {
  public:
    std::string screenName() const override { return "lesson card"; }
    // The demonstration footballers' movements.
    enum demo_move { move_stand, move_run, move_pass, move_shoot, move_strike, move_attack, move_knocked };

    void willAutoExit() override {}

    // The close button's handler: one "evt_tutorial" event with the card's label, the click, the card
    // leaves and the script moves on to its next step. Later calls do nothing.
    virtual void closeCallback(engine::Node* sender);
    // Switches a demonstration footballer to a movement.
    static void changePlayerAction(engine::Node* footballer, int kind);

    // Told once, at the close, with the card's number (the match's recording).
    void setOnClosed(std::function<void(int number)> f) { onClosed_ = std::move(f); }
    const LessonInfo& getLesson() const { return lesson_; }
    bool isClosed() const { return closed_; }
    engine::Sprite* getDialog() const { return dialog_.get(); }
    engine::MenuItem* getCloseButton() const { return closeButton_.get(); }
    // The title's and the button's words, in the player's language.
    engine::Label* getTitleLabel() const { return titleLabel_.get(); }
    engine::Label* getCloseLabel() const { return closeLabel_.get(); }
    // Demonstration cycles started so far (the first one at creation).
    int getCycles() const { return cycles_; }

    static constexpr int kZOrder = 254;
    static constexpr const char* kEvent = "evt_tutorial";
    static constexpr const char* kFont = "Thonburi";
    static constexpr float kTextSize = 34;
    static constexpr float kBallScale = 0.4787234f;
    static constexpr const char* kBallPicture = "ui/team/ball/0.png";
    static constexpr float kHandFrameSeconds = 0.1f;
    // Where the pictures leave room for their words (the title's on its ribbon right of the ball, the
    // button's right of its tick), in the picture's points.
    static constexpr Vector2 kTitleWordAt{194, 40};
    static constexpr float kTitleWordWidth = 240, kTitleWordSize = 30;
    static constexpr Vector2 kButtonWordAt{118, 35};
    static constexpr float kButtonWordWidth = 122, kButtonWordSize = 24;

  protected:
    LessonCard(GameParam& game, const LessonInfo& lesson) : game_(game), lesson_(lesson) {}

    // The frame every card shares: the dimmer, the dialog with its title and text, the close button
    // under it, and the first demonstration cycle. `handAndCircle`: the card's demonstration taps.
    bool initCard(bool handAndCircle);
    // Builds the card's own demonstration nodes, once, before the first cycle.
    virtual void buildDemonstration() {}
    // One cycle of the demonstration; it starts the next one itself through nextCycle.
    virtual void playTutorial(engine::Node* sender, int variant) = 0;
    // An action that starts the next cycle with the other variant. It goes last in the sequence of
    // the node whose actions end the cycle.
    std::unique_ptr<engine::FiniteTimeAction> nextCycle(int variant);

    // A demonstration footballer on the dialog: its sheets loaded, dressed, standing, scaled as on
    // the pitch; facing left when `facesLeft`.
    // Without its art a plain node stands in, so the demonstration keeps its timing.
    engine::RefPtr<engine::Node> addFootballer(const std::string& body, const std::string& head, const Vector2& at,
                                               bool facesLeft);
    // An action that switches `footballer` to a movement; run it on that footballer.
    static std::unique_ptr<engine::FiniteTimeAction> play(engine::Node* footballer, int kind);
    // A picture from the frame cache on the dialog, hidden until its actions show it.
    engine::RefPtr<engine::Sprite> addHidden(const char* frame, const Vector2& at);
    // A hand that shows at once, taps, slides along `by` in 0.5 s, waits, lifts, waits and goes.
    void swipeHand(const Vector2& from, const Vector2& by, float delay);
    // The arrow at `at`: shown at half opacity after `delay`, brightening, held, faded and gone.
    void flashArrow(const Vector2& at, float rotation, float delay);
    // The cards' text style: white text with a 3-point white rim under the same text in black with a
    // 1-point black rim (black text with a white outline), anchored at its top centre, wrapped at
    // `width` (0: one line). Returns the height the text takes.
    static float addOutlinedText(engine::Node& parent, const std::string& text, const Vector2& at, float width);
    // Where a picture `height` tall is centred on the dialog: at its mid-height, or lower when the
    // explanation reaches down there (a longer text in some language), so the two never overlap.
    float middleClearOfText(float height) const;
    // The dialog's size.
    Vector2 dialogSize() const { return dialog_->getContentSize(); }

    GameParam& game_;
    const LessonInfo lesson_;
    engine::RefPtr<engine::Sprite> dialog_;
    engine::RefPtr<engine::MenuItemImage> closeButton_;
    engine::RefPtr<engine::Label> titleLabel_, closeLabel_;
    bool closed_ = false;
    std::function<void(int)> onClosed_;
    int cycles_ = 0;
    float textBottom_ = 0; // the explanation's lower edge on the dialog
};

// The match scene's lesson card of a number, not yet added (it goes at z 254); null for a number
// that is no card's.
engine::RefPtr<LessonCard> CreateLessonCard(int number, GameParam& game);
