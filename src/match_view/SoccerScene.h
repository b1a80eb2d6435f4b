#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Random48.h"
#include "control/Autopilot.h"
#include "control/GestureQueue.h"
#include "data/GameDataMgr.h"
#include "engine/core/BitmapFont.h"
#include "engine/core/Layer.h"
#include "engine/core/Menu.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "match/MatchSession.h"
#include "match/Replay.h"
#include "match_view/MatchBridge.h"
#include "match_view/PauseLayer.h"
#include "match_view/SkillButtonSprite.h"
#include "simulation/GameParam.h"
#include "simulation/TutorialSteps.h"
#include "widgets/ScreenLog.h"

class GameSettings;
class LessonCard;
class PropsMenuItemNode;
class SoccerPitchSprite;
class TutorialScript;

namespace engine {
class Label;
class NineSliceSprite;
} // namespace engine

// Where a match leads when it is left: the mission list (continue, or exit from the pause panel)
// or the team screen (the lose screen's team button).
enum class SceneExit { missions = 2, team = 3 };

// Everything a match needs to be played on screen. The parameters are prepared before the scene
// is built (from a career stage with PrepareSceneMatch, or from plain switches); the rest says
// where the result goes.
struct SceneMatchSetup {
    GameParam game;
    long seed = 0;
    // Red is played by the autopilot (headless runs, benchmarks) as well as by any touches.
    bool autopilot = false;
    autopilot_level autopilotLevel = autopilot_expert;
    // Where stars, item counts and the match result go, and coins and the sound switches; either
    // may be null (a run that keeps nothing).
    GameDataMgr* career = nullptr;
    GameSettings* settings = nullptr;
    MatchBridge* bridge = nullptr; // the desktop's when null
    // The stage the match is of (race mode none for a match without one), what the parameters were
    // prepared from, the match item taken in ("" for none) with its count, and the skills owned
    // (catalogue ids).
    int raceMode = race_mode_none;
    int stageId = 0;
    RaceParams race;
    RaceProfile profile;
    std::string itemId;
    int itemCount = 0;
    std::vector<std::string> skills;
    // Called once when the result comes up, after stars and coins are saved and before any screen
    // shows them: the career's rules that follow a result are applied (and saved) here.
    std::function<void(const MatchResult&)> onResult;
    // Called when the match is left; the scene does not replace itself.
    std::function<void(SceneExit, const MatchResult&)> onExit;
    // When set, the match is recorded here: its setup, every gesture the red side makes and every
    // cast, item use and card closed, each with its frame.
    RecordedMatch* record = nullptr;
    // A recording's gestures to play (the red side has no other input then).
    const std::vector<GestureQueue::Entry>* replay = nullptr;
};

// Prepares a match of the career's chosen stage (raceParams): the match parameters for the active
// footballer, the stage, the item (blue's looks drawn as the headless career match draws them);
// the level buff is used up (and saved) here, before the match begins. A request without a stage
// (race mode none) is refused with a log line: the caller goes home instead.
bool PrepareSceneMatch(GameDataMgr& career, long seed, SceneMatchSetup& setup);
// Sets a match up as a recording holds it (nothing of a career is read or written).
bool PrepareRecordedMatch(const RecordedMatch& m, SceneMatchSetup& setup, std::string& error);

// The screen a match is played on. It owns the match session (the one copy of the frame order,
// clock, celebration, lead rule and result rules) and calls it once a frame after the count-down;
// around it: the pitch view, the heads-up display (score, clock, pause, skill and item buttons),
// the goal celebration's overlay, the pause panel and the result with its payout. Touches become
// gestures for the session's gesture commands at the frame they were made.
class SoccerScene : public engine::Layer,
                    public SkillButtonSpriteDelegate,
                    public PauseLayerDelegate,
                    public NamedScreen {
  public:
    static engine::RefPtr<SoccerScene> create(SceneMatchSetup setup);
    // An engine scene holding a new match scene; null when it could not be built.
    static engine::RefPtr<engine::Scene> scene(SceneMatchSetup setup);
    ~SoccerScene() override;

    // ---- Frame and life cycle
    void update(float dt) override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void playMatchStart();
    // "match" from the kick-off to the result.
    std::string screenName() const override { return matchStarted_ && !resultShown_ ? "match" : ""; }
    void StartMatch();
    void showGoalCelebrate();
    void showMatchResult();

    // ---- Touches (the gesture recogniser)
    bool onTouchBegan(engine::Touch& t) override;
    void onTouchMoved(engine::Touch& t) override;
    void onTouchEnded(engine::Touch& t) override;
    void onTouchCancelled(engine::Touch& t) override;

    // The match takes gestures, from a finger or a key alike: kicked off, not paused, no goal being
    // celebrated, no cinematic running, no result up, a controlled footballer.
    bool matchTakesGestures() const;
    // ---- Gestures made by keys and the gamepad: what a finger would do, refused wherever a finger
    // would be (the rule above, an overlay or a dialog up, the tutorial's switches). True when the
    // gesture was taken.
    bool acceptsGestures() const;
    // A tap on a window point, hit-tested like a finger's (a second within the double-tap window
    // and distance makes a double tap).
    bool syntheticTap(const Vector2& windowPoint);
    // A move-to the pitch point, never an attack whoever stands there; a double tap rushes.
    bool syntheticMoveTo(const Vector2& pitchPoint, bool doubleTap);
    // A line drawn from one window point to another.
    bool syntheticLine(const Vector2& from, const Vector2& to);

    // ---- A recording's presses: the button's own press path, as a finger's.
    bool pressRecorded(const SceneEvent& e);

    // ---- Buttons
    bool doCastSkill(SoccerPitch::skill_type skill) override;
    void menuPauseCallback();
    void menuPropsCallback();
    void useProps();

    // ---- PauseLayerDelegate
    void onPuaseGame() override;
    void onResumeGame() override;
    void onRestartGame() override {}
    void onExitGame() override;

    // ---- Tutorials (the nodes exist in tutorial matches only; outside them these do nothing)
    // Opens the lesson card of a script step (1, 7, 20, 29, 36, 43, 50) at z 254.
    void showTutorial(int card);
    // The text board slides in from the right; with autoHide it slides out again after 4 s.
    void showTutorialText(const char* text, bool highlighted, bool autoHide);
    void hideTutorialText();
    // The pointer at the first skill button / the item button, with the mask just under it.
    void showTutorialSkill(bool on);
    void showTutorialProps(bool on);
    void showTutorialMask(int z);
    // The match item can be used: a button with something left to use.
    bool hasUsableItemButton() const;
    TutorialScript* tutorialScript() const { return script_.get(); }
    LessonCard* getLessonCard() const { return lessonCard_.get(); }
    engine::Node* getTextBoard() const { return textBoard_.get(); }
    engine::NineSliceSprite* getTextBgNormal() const { return textBgNormal_.get(); }
    engine::NineSliceSprite* getTextBgHighlight() const { return textBgHighlight_.get(); }
    engine::Label* getTextLabel() const { return textLabel_.get(); }
    engine::Label* getTextOutline() const { return textOutline_.get(); }
    engine::Sprite* getTutorialPointer() const { return tutorialPointer_.get(); }
    engine::Sprite* getTutorialMask() const { return tutorialMask_.get(); }

    // The debug dump written when pausing.
    void printPitchInfo() const;

    // ---- What the scene shows and knows (tests, the desktop controls, the tutorials)
    MatchSession& session() { return *session_; }
    SoccerPitch& pitch() { return session_->Pitch(); }
    GameParam& game() { return setup_.game; }
    SoccerPitchSprite* pitchView() const { return view_.get(); }
    bool isEntered() const { return entered_; }
    bool isMatchStarted() const { return matchStarted_; }
    bool isPaused() const { return paused_; }
    bool isResultShown() const { return resultShown_; }
    bool isCelebrating() const { return celebrating_; }
    int shownSeconds() const { return shownSeconds_; }
    const MatchResult& result() const { return result_; }
    const MatchSummary& summary() const { return summary_; }
    engine::BitmapLabel* getTimeLabel() const { return timeLabel_.get(); }
    engine::BitmapLabel* getRedScoreLabel() const { return redScoreLabel_.get(); }
    engine::BitmapLabel* getBlueScoreLabel() const { return blueScoreLabel_.get(); }
    engine::Node* getClockBoard() const { return clockBoard_.get(); }
    engine::MenuItem* getPauseButton() const { return pauseButton_.get(); }
    engine::Menu* getPauseMenu() const { return pauseMenu_.get(); }
    const std::vector<engine::RefPtr<SkillButtonSprite>>& getSkillButtons() const { return skillButtons_; }
    PropsMenuItemNode* getPropsButton() const { return propsNode_.get(); }
    engine::MenuItem* getPropsMenuItem() const { return propsItem_.get(); }
    // The newest overlay at z 254 (pause, celebration, result), or null.
    engine::Node* topOverlay() const;
    void setTapsEnabled(bool on);
    void setLinesEnabled(bool on);
    // The presentation's own generator, seeded from the match seed: skill waits, shines, the
    // scene's cosmetic draws. The match's generator is never drawn from here.
    Random48& looks() { return looks_; }

    static constexpr int kOverlayZ = 254;
    // The gesture thresholds: window points and seconds.
    static constexpr float kTapSeconds = 0.5f;
    static constexpr float kTapSlop = 40.0f;
    static constexpr float kLineLength = 100.0f;
    static constexpr float kDoubleTapSeconds = 0.5f;
    static constexpr float kDoubleTapSlop = 40.0f;

  private:
    enum gesture_state {
        gesture_idle = 0,
        gesture_pressed = 1,
        gesture_tap = 2,
        gesture_ignored = 4,
        gesture_line = 5
    };

    // The red side's gestures: those the touch layer queued for the frame, then the autopilot's.
    class SceneInput : public InputSource {
      public:
        void Frame(uint64_t frame, GestureCommands& commands) override;
        GestureQueue queue;
        std::unique_ptr<Autopilot> autopilot;
    };

    explicit SoccerScene(SceneMatchSetup setup);
    bool init();
    void buildHud();
    void buildSkillButtons();
    void buildPropsButton();
    void buildTutorialNodes();
    void refreshScoreLabels();
    void refreshClock();
    void onCelebrationDone();
    bool castSkill(SoccerPitch::skill_type skill);
    void leave(SceneExit where);
    // Holds or releases the presentation timelines that drive the match (the celebration), so a
    // pause holds the match as a whole and a replay lands every frame where the match did.
    void holdMatchTimelines(bool hold);
    void onGestureClick(const Vector2& windowPoint, bool doubleTap, bool hitTest = true);
    void onGestureLine(const Vector2& from, const Vector2& to);
    void onTap(const Vector2& windowPoint, bool hitTest);
    void queueGesture(const Gesture& g);
    bool firstTutorial() const { return setup_.game.InTutorial(tutorial_first); }

    SceneMatchSetup setup_;
    Random48 looks_;
    std::unique_ptr<MatchSession> session_;
    SceneInput input_;
    std::unique_ptr<GestureRecorder> recorder_;
    engine::RefPtr<SoccerPitchSprite> view_;

    engine::RefPtr<engine::BitmapLabel> redScoreLabel_, blueScoreLabel_, timeLabel_;
    engine::RefPtr<engine::Sprite> scoreBoard_, clockBoard_;
    engine::RefPtr<engine::Menu> pauseMenu_;
    engine::RefPtr<engine::MenuItem> pauseButton_;
    std::vector<engine::RefPtr<SkillButtonSprite>> skillButtons_;
    engine::RefPtr<PropsMenuItemNode> propsNode_;
    engine::RefPtr<engine::MenuItem> propsItem_;
    engine::RefPtr<engine::Node> celebration_;

    std::unique_ptr<TutorialScript> script_;
    engine::RefPtr<engine::Node> textBoard_;
    engine::RefPtr<engine::NineSliceSprite> textBgNormal_, textBgHighlight_;
    engine::RefPtr<engine::Label> textLabel_, textOutline_;
    engine::RefPtr<engine::Sprite> tutorialPointer_, tutorialMask_;
    engine::RefPtr<LessonCard> lessonCard_;
    // The skill press of the skill lesson is recorded once, cast or not (the script needs it).
    bool tutorialPressRecorded_ = false;

    int redScore_ = 0, blueScore_ = 0;
    bool autoAdjustControlled_ = true;
    bool celebrating_ = false;
    bool paused_ = false;
    bool entered_ = false;
    bool matchStarted_ = false;
    bool resultShown_ = false;
    float matchTime_ = 180;
    int shownSeconds_ = 180;
    // What the labels show now, so they are laid out only when it changes.
    int labelRed_ = -1, labelBlue_ = -1, labelSeconds_ = -1;
    MatchResult result_;
    MatchSummary summary_;

    gesture_state gestureState_ = gesture_idle;
    double holdTime_ = 0;
    double lastTapTimer_ = -1;
    Vector2 lastTapPos_;
};
