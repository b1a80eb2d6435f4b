#include <fstream>
#include <sstream>

#include "SceneFixture.h"
#include "data/LanguageUtil.h"
#include "engine/core/Label.h"
#include "match/Replay.h"
#include "match_view/PlayerBaseSprite.h"
#include "match_view/PropsMenuItemNode.h"
#include "match_view/SceneMatch.h"
#include "match_view/SkillButtonSprite.h"
#include "match_view/SoccerBallSprite.h"
#include "match_view/tutorial/LessonCard.h"
#include "match_view/tutorial/TutorialScript.h"
#include "players/PlayerBase.h"
#include "simulation/TutorialSteps.h"
#include "world/SoccerBall.h"
#include "world/SoccerTeam.h"

namespace {

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Text(const char* key) {
    return LanguageUtil::getInstance()->getLocalizedString(key);
}

} // namespace

// The tutorials played as a person plays them: a driver that looks at what the scene shows (the
// card's close button, the hand on the pitch, the pointer at a button) and touches the window
// there through the real dispatcher, on the real scene over the generated art, with the career
// and settings file in a temporary directory.
class TutorialTest : public SceneTest {
  public:
    TutorialTest() {
        LanguageUtil::getInstance()->setAssetReader(
            [](const std::string& name) { return Slurp(std::string(KB_ASSETS_ROOT) + "/phone-en/" + name); });
        LanguageUtil::getInstance()->setLanguage(lang_en);
    }

    SceneMatchSetup tutorial(int stage, bool autopilot = false) {
        SceneMatchSetup s = missionSetup(stage, 7, autopilot);
        return s;
    }
    int step() { return scene->game().tutorial_step; }
    TutorialPrompt prompt() { return scene->tutorialScript()->prompt(); }

    // One gesture as the prompt asks for it; false when it asks for none.
    bool act(const TutorialPrompt& p) {
        switch (p.kind) {
        case TutorialPrompt::tap:
        case TutorialPrompt::press:
            engine.tap(p.from);
            return true;
        case TutorialPrompt::swipe:
            engine.drag(p.from, p.to, 6);
            return true;
        default:
            return false;
        }
    }

    // One frame, watching what a person would see.
    void frame() {
        frames(1);
        watch();
    }
    void watch() {
        if (steps.empty() || steps.back() != step())
            steps.push_back(step());
        if (engine::Label* l = scene->getTextLabel(); l && scene->getTextBoard()->isVisible())
            if (texts.empty() || texts.back() != l->getString())
                texts.push_back(l->getString());
        if (scene->isResultShown() && scene->isCelebrating())
            overlapped = true;
    }
    // Plays as the prompts say, a gesture every half second (a person is not faster), until
    // `done` holds; `override` may make the gesture itself (true when it did).
    bool play(const std::function<bool()>& done, double seconds,
              const std::function<bool(const TutorialPrompt&)>& override = nullptr) {
        const int limit = Frames(seconds);
        int quiet = 0;
        for (int f = 0; f < limit; ++f) {
            if (done())
                return true;
            if (quiet <= 0) {
                const TutorialPrompt p = prompt();
                if ((override && override(p)) || act(p)) {
                    watch();
                    quiet = Frames(0.5);
                }
            }
            --quiet;
            frame();
        }
        return done();
    }
    bool playToStep(int s, double seconds) {
        return play([&] { return step() == s; }, seconds);
    }
    bool visited(int s) const { return std::find(steps.begin(), steps.end(), s) != steps.end(); }
    int shown(const char* key) const { return static_cast<int>(std::count(texts.begin(), texts.end(), Text(key))); }
    // A recording written and read back as `kickbrawl replay` reads it, then played through the
    // scene; `ok` is false when it cannot be read or played.
    MatchSummary replayThroughFile(const RecordedMatch& rec, bool& ok) {
        std::stringstream file;
        WriteReplayHeader(file);
        WriteRecordedMatch(file, rec);
        std::vector<RecordedMatch> read;
        std::string error;
        ok = ReadReplay(file, read, error) && read.size() == 1;
        if (!ok) {
            ADD_FAILURE() << "the recording does not read back: " << error;
            return {};
        }
        return ReplaySceneMatch(engine.director(), read[0], &ok);
    }

    std::vector<int> steps;
    std::vector<std::string> texts;
    bool overlapped = false;
};

// The first tutorial from its first card to its result, played through the gestures its hand and
// cards ask for: every step of the lesson in order, the counter hint once, the goal celebrated
// before the result shows, and the fixed reward (three stars, ten coins) in the settings file.
TEST_F(TutorialTest, TheFirstTutorialPlaysToItsWinAndPaysItsReward) {
    ASSERT_TRUE(run(tutorial(100)));
    ASSERT_TRUE(scene->tutorialScript());
    ASSERT_TRUE(play([&] { return scene->isResultShown(); }, 240)) << "stuck at step " << step();

    // The steps that last beyond their frame (the others move on within the frame that set them).
    const std::vector<int> path = {
        tutorial_step_move_card_open,   tutorial_step_pick_up_items,    tutorial_step_pass_setup_wait,
        tutorial_step_pass_card_open,   tutorial_step_pass_swipe,       tutorial_step_pass_kicked,
        tutorial_step_pass_praise,      tutorial_step_pick_up_shoes,    tutorial_step_shoes_praise,
        tutorial_step_attack_card_open, tutorial_step_attack_wait,      tutorial_step_attack_swiped,
        tutorial_step_attack_over,      tutorial_step_shoot_card_open,  tutorial_step_shoot_swipe,
        tutorial_step_shot_kicked,      tutorial_step_shot_celebrating, tutorial_step_over};
    std::vector<int> seen;
    for (int s : steps)
        if (std::find(path.begin(), path.end(), s) != path.end() && (seen.empty() || seen.back() != s))
            seen.push_back(s);
    EXPECT_EQ(seen, path);
    EXPECT_FALSE(visited(tutorial_step_pass_timed_out)) << "the pass was received";
    EXPECT_EQ(shown("LS_084"), 1) << "the counter hint once";
    EXPECT_EQ(scene->tutorialScript()->hintsShown(), 1);
    for (const char* key : {"LS_083", "LS_085", "LS_086", "LS_089", "LS_090", "LS_091", "LS_092", "LS_093", "LS_094"})
        EXPECT_EQ(shown(key), 1) << key;
    EXPECT_FALSE(overlapped) << "the result came up over the celebration";
    EXPECT_FALSE(scene->isCelebrating());

    // The passer left the match: one red footballer, and no sprite or camera target of the other.
    EXPECT_EQ(scene->pitch().RedTeam()->Members().size(), 1u);
    EXPECT_TRUE(scene->pitch().BlueTeam()->Members().empty());
    EXPECT_EQ(scene->pitchView()->getFieldPlayerSprites().size(), 1u);
    // The blue holder of the attack lesson joined later in a kit nobody wore at the start: its
    // figure had its frames.
    EXPECT_FALSE(logged("misses frame")) << "a footballer was drawn without his frames";

    EXPECT_EQ(scene->result().stars, 3);
    EXPECT_EQ(scene->result().coins, 10);
    // On disk: a fresh read of the settings file has them.
    GameSettings reread(environment());
    EXPECT_EQ(reread.getCoinsCount(), 10);
    GameDataMgr again(reread, 3);
    ASSERT_TRUE(again.getStage(100));
    EXPECT_EQ(again.getStage(100)->stars, 3);
}

// A pass nobody takes: after 3 s "LS_087", then "LS_088" and the same pass set up again, without
// the hand; the second pass goes on as the first would have.
TEST_F(TutorialTest, APassNobodyTakesIsSetUpAgainWithoutTheHand) {
    ASSERT_TRUE(run(tutorial(100)));
    ASSERT_TRUE(playToStep(tutorial_step_pass_swipe, 90)) << step();
    ASSERT_TRUE(scene->pitchView()->getTutorialHand()->isVisible());
    // Away from the team-mate: a kick into space.
    const TutorialPrompt p = prompt();
    ASSERT_EQ(p.kind, TutorialPrompt::swipe);
    engine.drag(p.from, p.from + (p.from - p.to), 6);
    ASSERT_TRUE(play([&] { return step() == tutorial_step_pass_swipe && visited(tutorial_step_pass_retry); }, 10,
                     [](const TutorialPrompt&) { return true; }))
        << step();
    EXPECT_TRUE(visited(tutorial_step_pass_kicked));
    EXPECT_TRUE(visited(tutorial_step_pass_timed_out));
    EXPECT_EQ(shown("LS_087"), 1);
    EXPECT_EQ(scene->getTextLabel()->getString(), Text("LS_088"));
    EXPECT_FALSE(scene->pitchView()->getTutorialHand()->isVisible()) << "no hand on the retry";
    PlayerBase* f0 = scene->pitchView()->getFieldPlayerSprites()[0]->getPlayer();
    EXPECT_EQ(scene->pitch().Ball()->Dribbler(), f0);
    EXPECT_NEAR(f0->Pos().x, 1230, 1);
    EXPECT_TRUE(scene->session().Gestures().LinesEnabled());
    EXPECT_FALSE(scene->session().Gestures().TapsEnabled());
    // The retry is taken as a person would: along the line to the team-mate.
    ASSERT_TRUE(playToStep(tutorial_step_pick_up_shoes, 20)) << step();
}

// A shot that does not go in: "LS_095", "LS_096" and another try from the same footballer, without
// the hand; a footballer taking the ball while the shot is on its way goes straight back to the try.
TEST_F(TutorialTest, AMissedShotIsTriedAgainAndATakenBallGoesBackToTheTry) {
    ASSERT_TRUE(run(tutorial(100)));
    ASSERT_TRUE(playToStep(tutorial_step_shoot_swipe, 180)) << step();
    const TutorialPrompt p = prompt();
    ASSERT_EQ(p.kind, TutorialPrompt::swipe);
    engine.drag(p.from, p.from + (p.from - p.to), 6);
    ASSERT_TRUE(play([&] { return step() == tutorial_step_shoot_swipe && visited(tutorial_step_shot_retry); }, 10,
                     [](const TutorialPrompt&) { return true; }))
        << step();
    EXPECT_TRUE(visited(tutorial_step_shot_timed_out));
    EXPECT_EQ(shown("LS_095"), 1);
    EXPECT_EQ(scene->getTextLabel()->getString(), Text("LS_096"));
    EXPECT_FALSE(scene->pitchView()->getTutorialHand()->isVisible()) << "no hand on the retry";
    PlayerBase* f0 = scene->pitchView()->getFieldPlayerSprites()[0]->getPlayer();
    EXPECT_EQ(scene->pitch().Ball()->Dribbler(), f0);
    // The retry's markers: the ball and the goal.
    EXPECT_EQ(scene->pitchView()->getTutorialLayerB()->getPosition(), scene->pitch().RightGoal()->Center());

    // The second shot, and the ball taken while it flies: back to the try at once.
    const TutorialPrompt again = prompt();
    ASSERT_EQ(again.kind, TutorialPrompt::swipe);
    engine.drag(again.from, again.from + (again.from - again.to), 6);
    ASSERT_TRUE(framesUntil([&] { return step() == tutorial_step_shot_kicked; }, Frames(1)));
    frames(3);
    scene->pitch().Ball()->SetDribblingPlayer(f0);
    EXPECT_EQ(step(), tutorial_step_shoot_swipe);
    EXPECT_EQ(scene->game().tutorial_timer, 0.0f);
    frames(Frames(4));
    EXPECT_EQ(step(), tutorial_step_shoot_swipe) << "no time-out after the take";

    // And a shot at the goal ends it.
    ASSERT_TRUE(play([&] { return scene->isResultShown(); }, 30)) << step();
    EXPECT_FALSE(overlapped);
}

// The celebrating step waits for the celebration: the result comes after the overlay is gone, never over it.
TEST_F(TutorialTest, TheResultWaitsForTheCelebrationToEnd) {
    ASSERT_TRUE(run(tutorial(100)));
    ASSERT_TRUE(play([&] { return scene->isCelebrating(); }, 240)) << step();
    EXPECT_EQ(step(), tutorial_step_shot_celebrating);
    int resultFrame = -1;
    for (int f = 1; f < Frames(12) && resultFrame < 0; ++f) {
        frame();
        if (scene->isResultShown()) {
            resultFrame = f;
        } else if (f == Frames(2.5)) {
            EXPECT_EQ(step(), tutorial_step_shot_celebrating) << "2 s are up, the celebration is not";
        }
    }
    ASSERT_GE(resultFrame, 0);
    EXPECT_GE(resultFrame, MatchSession::kRedCelebrationFrames - 1) << "longer than the script's 2 s";
    EXPECT_FALSE(overlapped);
    EXPECT_EQ(scene->pitch().RightGoal()->NumGoalsScored(), 1);
}

// A recording of the first tutorial (gestures, cards closed) replays through the scene to the same
// end: the script's draws and the cards' closes land where they did.
TEST_F(TutorialTest, ARecordedTutorialReplaysToTheSameState) {
    RecordedMatch rec;
    SceneMatchSetup s = tutorial(100);
    s.record = &rec;
    ASSERT_TRUE(run(std::move(s)));
    ASSERT_TRUE(play([&] { return scene->isResultShown(); }, 240)) << step();
    const MatchSummary played = scene->summary();
    rec.frames = played.frames;
    rec.stateHash = played.stateHash;
    int cards = 0;
    for (const SceneEvent& e : rec.events)
        cards += e.kind == SceneEvent::Kind::card;
    EXPECT_EQ(cards, 4);

    // Through the file, as `kickbrawl replay` reads it.
    bool ok = false;
    const MatchSummary again = replayThroughFile(rec, ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(again.frames, played.frames);
    EXPECT_EQ(again.stateHash, played.stateHash);
    EXPECT_EQ(again.stars, 3);
}

// Left through the pause panel, a tutorial simply ends; the next one starts from its first step.
TEST_F(TutorialTest, ATutorialLeftThroughThePauseStartsAgainFromItsFirstStep) {
    ASSERT_TRUE(run(tutorial(100)));
    ASSERT_TRUE(playToStep(tutorial_step_pass_swipe, 90)) << step();
    scene->menuPauseCallback();
    ASSERT_TRUE(scene->isPaused());
    scene->onExitGame();
    ASSERT_EQ(exits.size(), 1u);
    EXPECT_FALSE(scene->isResultShown()) << "nothing is paid for a tutorial left";

    steps.clear();
    ASSERT_TRUE(run(tutorial(100)));
    frames(2);
    watch();
    EXPECT_EQ(steps.front(), tutorial_step_move_card_open) << "the first card is up again";
    EXPECT_TRUE(scene->getLessonCard());
    EXPECT_EQ(scene->getLessonCard()->getLesson().openedAt, lesson_card_move);
    EXPECT_EQ(scene->game().tutorial_counter, 4);
    EXPECT_FALSE(scene->game().tutorial_hint_shown);
}

// The text board: the normal and the highlighted style, the slide in from the right, and the
// self-hiding text that slides out again after 4 s.
TEST_F(TutorialTest, TheTextBoardSlidesInAndTheSelfHidingTextSlidesOut) {
    ASSERT_TRUE(run(tutorial(100)));
    frames(1);
    const float w = scene->getContentSize().x;
    engine::Node* board = scene->getTextBoard();
    ASSERT_TRUE(board);
    EXPECT_EQ(board->getContentSize(), Vector2(870, 60));
    EXPECT_EQ(board->getPosition(), Vector2(w / 2, scene->getContentSize().y - 100));
    scene->showTutorialText("hello", true, false);
    EXPECT_TRUE(board->isVisible());
    EXPECT_EQ(board->getPositionX(), 2 * w);
    EXPECT_TRUE(scene->getTextBgHighlight()->isVisible());
    EXPECT_FALSE(scene->getTextBgNormal()->isVisible());
    EXPECT_EQ(scene->getTextLabel()->getStyle().fill, (engine::Color3B{25, 24, 26}));
    EXPECT_EQ(scene->getTextOutline()->getStyle().fill, (engine::Color3B{218, 161, 73}));
    frames(Frames(0.6));
    EXPECT_FLOAT_EQ(board->getPositionX(), w / 2);
    frames(Frames(6));
    EXPECT_FLOAT_EQ(board->getPositionX(), w / 2) << "a plain text stays";

    scene->showTutorialText("bye", false, true);
    EXPECT_TRUE(scene->getTextBgNormal()->isVisible());
    EXPECT_EQ(scene->getTextLabel()->getStyle().fill, (engine::Color3B{255, 255, 255}));
    EXPECT_EQ(scene->getTextOutline()->getStyle().fill, (engine::Color3B{91, 9, 36}));
    EXPECT_EQ(scene->getTextLabel()->getString(), "bye");
    EXPECT_EQ(scene->getTextOutline()->getString(), "bye");
    frames(Frames(0.6));
    EXPECT_FLOAT_EQ(board->getPositionX(), w / 2);
    frames(Frames(4.6));
    EXPECT_FLOAT_EQ(board->getPositionX(), 2 * w) << "gone again after 4 s and the slide";
    scene->hideTutorialText();
    EXPECT_FALSE(board->isVisible());

    scene->showTutorialProps(true);
    EXPECT_TRUE(scene->getTutorialPointer()->isVisible());
    EXPECT_EQ(scene->getTutorialPointer()->getPosition(), Vector2(w - 100, 30));
    EXPECT_TRUE(scene->getTutorialMask()->isVisible());
    EXPECT_EQ(scene->getTutorialMask()->getLocalZOrder(), 79);
    scene->showTutorialSkill(true);
    EXPECT_EQ(scene->getTutorialPointer()->getPosition(), Vector2(w / 2 + 180, 30));
    EXPECT_EQ(scene->getTutorialMask()->getLocalZOrder(), 89);
    scene->showTutorialSkill(false);
    EXPECT_FALSE(scene->getTutorialPointer()->isVisible());
    EXPECT_FALSE(scene->getTutorialMask()->isVisible());
}

// ---- The second tutorial ----------------------------------------------------------------------------

namespace {

struct ItemCase {
    const char* name;
    const char* item;
    int count;
    bool lesson; // the item lesson runs
};

} // namespace

// The item lesson with an item, without one, and with a spent one (which counts as none: the lesson
// would wait for a press that can do nothing, with the match paused).
TEST_F(TutorialTest, TheItemLessonRunsOnlyWithAnItemToUse) {
    const ItemCase table[] = {
        {"with an item", "03", 2, true},
        {"without an item", "", 0, false},
        {"with a spent item", "03", 0, false},
    };
    for (const ItemCase& c : table) {
        SCOPED_TRACE(c.name);
        steps.clear();
        SceneMatchSetup s = tutorial(101);
        s.itemId = c.item;
        s.itemCount = c.count;
        ASSERT_TRUE(run(std::move(s)));
        ASSERT_TRUE(play([&] { return step() == tutorial_step_play_30s; }, 12)) << step();
        EXPECT_EQ(visited(tutorial_step_props_card_open), c.lesson);
        EXPECT_EQ(visited(tutorial_step_props_press), c.lesson);
        EXPECT_FALSE(scene->pitch().IsPaused()) << "play goes on at 43";
        EXPECT_TRUE(scene->session().Gestures().TapsEnabled());
        if (c.lesson) {
            EXPECT_EQ(scene->getPropsButton()->getItemNum(), c.count - 1) << "the item was used";
            EXPECT_FALSE(scene->getTutorialPointer()->isVisible());
        } else {
            EXPECT_FALSE(scene->getLessonCard()) << "no item card";
        }
    }
}

// The second tutorial with an item, played by the autopilot between the lessons and by the driver
// at them, to its end: the boost re-dresses the red side, the skill icon flies to its button, the
// press moves on, the skill card hands over at 57 and from 58 it is a normal match that ends on its
// clock.
TEST_F(TutorialTest, TheSecondTutorialHandsOverToANormalMatch) {
    SceneMatchSetup s = tutorial(101, true);
    s.itemId = "03";
    s.itemCount = 1;
    s.game.match_time = 90;
    ASSERT_TRUE(run(std::move(s)));
    for (auto& b : scene->getSkillButtons())
        EXPECT_FALSE(b->isVisible()) << "hidden until their lesson";
    ASSERT_TRUE(play([&] { return step() == tutorial_step_boost_cinematic; }, 60)) << step();
    EXPECT_EQ(scene->game().red.body, 1000.0f);
    EXPECT_EQ(scene->game().blue.shoot, 980.0f);
    for (PlayerBase* r : scene->pitch().RedTeam()->Members())
        EXPECT_EQ(r->Param().body_id, "04");
    ASSERT_TRUE(play([&] { return step() == tutorial_step_skill_press; }, 120)) << step();
    EXPECT_TRUE(scene->pitch().IsPaused());
    EXPECT_TRUE(scene->getTutorialPointer()->isVisible());
    int visibleButtons = 0;
    for (auto& b : scene->getSkillButtons())
        visibleButtons += b->isVisible();
    EXPECT_EQ(visibleButtons, 1) << "the power kick's button alone";
    ASSERT_TRUE(play([&] { return step() == tutorial_step_over; }, 30)) << step();
    EXPECT_TRUE(visited(tutorial_step_skill_play_7s)) << "the press moved on";
    EXPECT_TRUE(visited(tutorial_step_skill_card_open));
    for (auto& b : scene->getSkillButtons())
        EXPECT_TRUE(b->isVisible());
    EXPECT_FALSE(scene->pitch().IsPaused());
    EXPECT_FALSE(scene->getTutorialMask()->isVisible());

    // A normal match from here: the clock runs down and ends it, or the five-goal lead does.
    const int clock = scene->shownSeconds();
    frames(Frames(2));
    EXPECT_LT(scene->shownSeconds(), clock);
    ASSERT_TRUE(framesUntil([&] { return scene->isResultShown(); }, Frames(200)));
    EXPECT_TRUE(scene->shownSeconds() == 0 || scene->session().EndedByLead()) << scene->shownSeconds();
}

// A recording of the second tutorial (the autopilot's gestures, the item used, the cards closed, the
// skill lesson's press) replays through the scene to the same end.
TEST_F(TutorialTest, ARecordedSecondTutorialReplaysToTheSameState) {
    RecordedMatch rec;
    SceneMatchSetup s = tutorial(101, true);
    s.itemId = "03";
    s.itemCount = 1;
    s.game.match_time = 80;
    s.record = &rec;
    ASSERT_TRUE(run(std::move(s)));
    ASSERT_TRUE(play([&] { return scene->isResultShown(); }, 400)) << step();
    const MatchSummary played = scene->summary();
    rec.frames = played.frames;
    rec.stateHash = played.stateHash;
    int cards = 0, casts = 0, items = 0;
    for (const SceneEvent& e : rec.events) {
        cards += e.kind == SceneEvent::Kind::card;
        casts += e.kind == SceneEvent::Kind::cast;
        items += e.kind == SceneEvent::Kind::item;
    }
    EXPECT_EQ(cards, 3);
    EXPECT_GE(casts, 1) << "the skill lesson's press";
    EXPECT_EQ(items, 1);

    bool ok = false;
    const MatchSummary again = replayThroughFile(rec, ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(again.frames, played.frames);
    EXPECT_EQ(again.stateHash, played.stateHash);
    EXPECT_EQ(again.redGoals, played.redGoals);
}

// The change of outfit needs a footballer to frame; without one the side changes at once and play
// goes on (the cinematic would have dereferenced nobody).
TEST_F(TutorialTest, TheBoostWithoutAControlledFootballerDressesTheSideAtOnce) {
    SceneMatchSetup s = tutorial(101);
    ASSERT_TRUE(run(std::move(s)));
    ASSERT_TRUE(play([&] { return step() == tutorial_step_boost_card_open; }, 50)) << step();
    scene->game().auto_switch = 0;
    scene->pitch().SetControlledPlayer(nullptr);
    ASSERT_TRUE(play([&] { return step() == tutorial_step_boost_cinematic; }, 5)) << step();
    EXPECT_FALSE(scene->pitchView()->hasCinematic());
    EXPECT_FALSE(scene->pitch().IsPaused());
    for (PlayerBase* r : scene->pitch().RedTeam()->Members())
        EXPECT_EQ(scene->pitchView()->getSpriteFor(r)->getBodyId(), "04");
    EXPECT_TRUE(logged("no footballer to frame the change of outfit"));
}
