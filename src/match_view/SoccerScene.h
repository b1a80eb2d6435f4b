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
#include "match_view/TouchGestures.h"
#include "match_view/tutorial/TutorialNodes.h"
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
    // A versus match (game.versus): blue's recorded gestures to play, and where the record of
    // wins per side is kept (the settings above).
    const std::vector<GestureQueue::Entry>* blueReplay = nullptr;
};

// Sets up a match between two people: a plain match of `seconds` (both sides the same
// footballers, no skills, no items, no payout), red the mouse's and player 1's, blue player 2's.
void PrepareVersusSceneMatch(long seed, int seconds, SceneMatchSetup& setup);
// A versus match's clock unless told otherwise: three minutes.
constexpr int kVersusMatchSeconds = 180;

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
    // celebrated, no cinematic running, no result up, a controlled footballer (of the side whose
    // person makes them: red's is the finger's; blue's person exists in a versus match only).
    bool matchTakesGestures(SoccerPitch::side who = SoccerPitch::kRed) const;
    // ---- Gestures made by keys and the gamepad: what a finger would do, refused wherever a finger
    // would be (the rule above, an overlay or a dialog up, the tutorial's switches). True when the
    // gesture was taken. Each names the side whose person made it.
    bool acceptsGestures(SoccerPitch::side who = SoccerPitch::kRed) const;
    // A tap on a window point, hit-tested like a finger's (a second within the double-tap window
    // and distance makes a double tap).
    bool syntheticTap(const Vector2& windowPoint, SoccerPitch::side who = SoccerPitch::kRed);
    // A move-to the pitch point, never an attack whoever stands there; a double tap rushes.
    bool syntheticMoveTo(const Vector2& pitchPoint, bool doubleTap, SoccerPitch::side who = SoccerPitch::kRed);
    // A line drawn from one window point to another.
    bool syntheticLine(const Vector2& from, const Vector2& to, SoccerPitch::side who = SoccerPitch::kRed);
    // A versus match: the panel of both players' keys is up (the count-down waits for it).
    engine::Node* versusIntro() const { return versusIntro_.get(); }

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
    engine::Node* getTextBoard() const { return tutorial_.textBoard(); }
    engine::NineSliceSprite* getTextBgNormal() const { return tutorial_.textBgNormal(); }
    engine::NineSliceSprite* getTextBgHighlight() const { return tutorial_.textBgHighlight(); }
    engine::Label* getTextLabel() const { return tutorial_.textLabel(); }
    engine::Label* getTextOutline() const { return tutorial_.textOutline(); }
    engine::Sprite* getTutorialPointer() const { return tutorial_.pointer(); }
    engine::Sprite* getTutorialMask() const { return tutorial_.mask(); }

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

  private:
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
    void refreshScoreLabels();
    void refreshClock();
    void onCelebrationDone();
    bool castSkill(SoccerPitch::skill_type skill);
    void leave(SceneExit where);
    // Holds or releases the presentation timelines that drive the match (the celebration), so a
    // pause holds the match as a whole and a replay lands every frame where the match did.
    void holdMatchTimelines(bool hold);
    void onGestureClick(const Vector2& windowPoint, bool doubleTap, bool hitTest = true,
                        SoccerPitch::side who = SoccerPitch::kRed);
    void onGestureLine(const Vector2& from, const Vector2& to, SoccerPitch::side who = SoccerPitch::kRed);
    void onTap(const Vector2& windowPoint, bool hitTest, SoccerPitch::side who = SoccerPitch::kRed);
    TouchGestures& tapsOf(SoccerPitch::side who) { return who == SoccerPitch::kBlue ? blueTaps_ : touches_; }
    void queueGesture(const Gesture& g, SoccerPitch::side who = SoccerPitch::kRed);
    GestureCommands& gesturesOf(SoccerPitch::side who) {
        return who == SoccerPitch::kBlue ? session_->BlueGestures() : session_->Gestures();
    }
    bool versus() const { return setup_.game.versus; }
    // The camera between plays: the ball, or between two people both their footballers.
    int followStyle() const;
    void showVersusIntro();
    void showVersusResult();
    bool firstTutorial() const { return setup_.game.InTutorial(tutorial_first); }

    SceneMatchSetup setup_;
    Random48 looks_;
    std::unique_ptr<MatchSession> session_;
    SceneInput input_;
    std::unique_ptr<GestureRecorder> recorder_;
    // Blue's person in a versus match: its keys' gestures, and their recorder.
    SceneInput blueInput_;
    std::unique_ptr<GestureRecorder> blueRecorder_;
    // Its double taps (keys make taps without a press).
    TouchGestures blueTaps_;
    engine::RefPtr<engine::Node> versusIntro_;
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
    TutorialNodes tutorial_;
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

    // The finger (red's person): the touch recogniser.
    TouchGestures touches_;
};
