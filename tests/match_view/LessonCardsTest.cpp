/*
 * Drives the tutorial's lesson cards through a headless engine and checks their effect on the
 * script step, the analytics log and the sound calls. A test usually starts with the fixture's
 * open helper, which puts the script on the step that waits for a card, creates the card and adds
 * it to a scene that also holds a touch-counting layer. It then presses the close button, runs
 * frames and compares the step in the shared game state with the expected one. Events are read
 * back from the log file and clicks from the recorded audio calls; both add up over a test, so
 * totals are compared with counts taken earlier.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "base/Tick.h"
#include "data/LanguageUtil.h"
#include "engine/core/ActionManager.h"
#include "engine/core/Affine.h"
#include "engine/core/Armature.h"
#include "engine/core/Label.h"
#include "engine/core/Scene.h"
#include "engine/headless/HeadlessEngine.h"
#include "harness/TempDir.h"
#include "match_view/LessonCards.h"
#include "platform/DesktopPlatform.h"
#include "simulation/GameParam.h"
#include "sound/SoundManager.h"

using namespace engine;

namespace {

int Frames(double seconds) {
    // Adding 0.5 before the cast rounds to the nearest whole frame; a plain cast would drop a
    // frame whenever the division lands just under an integer.
    return static_cast<int>(seconds / double(kTickSeconds) + 0.5);
}

// Touches that get past the modal layers land here.
class SceneLayer : public Layer {
  public:
    SceneLayer() { setTouchEnabled(true); }
    bool onTouchBegan(Touch&) override {
        ++touches;
        // Returning true claims the touch, so a touch counted here is one that no layer in front
        // has swallowed.
        return true;
    }
    int touches = 0;
};

std::string ReadFile(const std::string& path) {
    // A file that cannot be opened gives an empty string, which is why the event counters below
    // return 0 while no log has been written.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every text under `node`, depth first.
void CollectTexts(Node* node, std::vector<std::string>& out) {
    // The node itself is tested before its children, and a label's own children are searched too,
    // so text nested under another label is also found.
    if (auto* label = dynamic_cast<Label*>(node))
        out.push_back(label->getString());
    for (const auto& child : node->getChildren())
        CollectTexts(child.get(), out);
}

} // namespace

// The real engine, headless, over the generated art and language files; the desktop bridge writing
// analytics into a temporary directory; the sound manager on the recording audio engine.
class LessonCardsTest : public ::testing::Test {
  public:
    // The sound manager is built from the engine's audio and the switches, so both must be
    // declared before it: members are initialised in declaration order, whatever the order written
    // here.
    LessonCardsTest() : engine({1280, 720}, KB_ASSETS_ROOT, {"phone-en"}), sound(engine.audio(), switches) {
        PlatformConfig config;
        config.dataDir = temp.dir() + "data";
        DesktopPlatform::install(config);
        SoundManager::install(&sound);
        LanguageUtil::getInstance()->setAssetReader(
            [](const std::string& name) { return ReadFile(std::string(KB_ASSETS_ROOT) + "/phone-en/" + name); });
        LanguageUtil::getInstance()->setLanguage(lang_en);
        game.tutorial_mode = true;
        scene = Scene::create();
        under = new SceneLayer();
        scene->addChild(under);
        engine.director().runWithScene(scene);
        // One frame lets the director bring the scene on before a test adds a card to it.
        engine.runFrames(1);
    }
    ~LessonCardsTest() override {
        // The cards go, and one frame runs, while the sound manager and the platform are still
        // installed, so whatever a card does on leaving still finds them.
        scene->removeAllChildren();
        engine.runFrames(1);
        SoundManager::install(nullptr);
        DesktopPlatform::uninstall();
    }

    // The script step that waits for each card to close.
    static int waitingStep(int card) {
        // The step at which the script waits is the one after the card's own, except for three
        // cards whose wait comes later. Closing moves the script one past the wait: card 7 waits
        // at 8 and leads to 9, card 50 waits at 56 and leads to 57.
        switch (card) {
        case 36:
            return 38;
        case 43:
            return 45;
        case 50:
            return 56;
        default:
            return card + 1;
        }
    }
    // The card of a script step on screen, the script waiting for it.
    RefPtr<LessonCard> open(int step) {
        // The step is set before the card is created, so the card meets the script already waiting
        // for it. If no card is created the expectation fails, but a null pointer is still
        // returned, so callers have to check it.
        game.tutorial_step = waitingStep(step);
        RefPtr<LessonCard> card = CreateLessonCard(step, game);
        EXPECT_TRUE(card) << "step " << step;
        if (card)
            scene->addChild(card, LessonCard::kZOrder);
        engine.runFrames(1);
        return card;
    }
    // Lines "evt_tutorial <label>" the analytics log holds.
    int events(const std::string& label) const {
        std::istringstream log(ReadFile(temp.dir() + "data/analytics.log"));
        int n = 0;
        // The label has to end the line, preceded by the tabbed event name, so a label that merely
        // occurs inside another one is not counted. Each match adds 1 through the bool.
        for (std::string line; std::getline(log, line);)
            n += line.ends_with(std::string("\tevt_tutorial\t") + label);
        return n;
    }
    int allEvents() const {
        std::istringstream log(ReadFile(temp.dir() + "data/analytics.log"));
        int n = 0;
        // Searches for the event name anywhere in the line, whatever the label, which exposes an
        // event reported under a wrong label as well as a repeated one.
        for (std::string line; std::getline(log, line);)
            n += line.find("\tevt_tutorial\t") != std::string::npos;
        return n;
    }
    int clicks() {
        int n = 0;
        // Both the operation and the file name must match, so music calls and other effects leave
        // the count alone.
        for (const auto& c : engine.audio().calls())
            n += c.op == "playEffect" && c.name == "sound/click.mp3";
        return n;
    }
    // Converts the middle of the node's content box to world space, so the result does not depend
    // on the node's anchor.
    static Vector2 centreOf(Node* node) { return node->convertToWorldSpace(node->getContentSize() * 0.5f); }

    // Declaration order matters here. Destruction runs in reverse, so the scene references are
    // dropped before the engine, and the temporary directory goes last, after everything that may
    // still use it.
    TempDir temp;
    HeadlessEngine engine;
    MemorySoundSwitches switches;
    SoundManager sound;
    GameParam game;
    RefPtr<Scene> scene;
    RefPtr<SceneLayer> under;
};

TEST_F(LessonCardsTest, EachCardReportsItsLessonOnceAndMovesTheScriptOnOnce) {
    struct Row {
        int openedAt;
        const char* textKey;
        const char* label;
        int nextStep;
        double delay; // from the close to the step
        std::function<bool(LessonCard*)> isClass;
    };
    // In each row the next step is waitingStep of the opening step plus one, so the table and that
    // helper must be changed together. Only the skill card has a delay, because its buttons fly
    // before the script moves on.
    const Row rows[] = {
        {1, "LS_124", "move", 3, 0, [](LessonCard* c) { return dynamic_cast<Tutorial01Layer*>(c) != nullptr; }},
        {7, "LS_127", "pass", 9, 0, [](LessonCard* c) { return dynamic_cast<Tutorial04Layer*>(c) != nullptr; }},
        {20, "LS_126", "shoot", 22, 0, [](LessonCard* c) { return dynamic_cast<Tutorial03Layer*>(c) != nullptr; }},
        {29, "LS_125", "attack", 31, 0, [](LessonCard* c) { return dynamic_cast<Tutorial02Layer*>(c) != nullptr; }},
        {36, "LS_134", "props", 39, 0, [](LessonCard* c) { return dynamic_cast<Tutorial07Layer*>(c) != nullptr; }},
        {43, "LS_128", "team", 46, 0, [](LessonCard* c) { return dynamic_cast<Tutorial05Layer*>(c) != nullptr; }},
        {50, "LS_129", "skill", 57, 0.5, [](LessonCard* c) { return dynamic_cast<Tutorial06Layer*>(c) != nullptr; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        const int eventsBefore = allEvents(), clicksBefore = clicks();
        under->touches = 0;
        RefPtr<LessonCard> card = open(row.openedAt);
        ASSERT_TRUE(card);
        EXPECT_TRUE(row.isClass(card.get()));
        std::vector<std::string> texts;
        CollectTexts(card->getDialog(), texts);
        const std::string text = LanguageUtil::getInstance()->getLocalizedString(row.textKey);
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(std::count(texts.begin(), texts.end(), text), 2) << "white rim under black text";

        // Touches beside the button neither close the card nor reach the match beneath.
        engine.runSeconds(1.0);
        // Three points are tried: near two opposite corners and at the middle of the window, which
        // lies over the dialog rather than beside it.
        for (const Vector2& p : {Vector2(20, 20), Vector2(640, 360), Vector2(1260, 700)})
            engine.tap(p);
        EXPECT_EQ(card->getParent(), scene.get());
        EXPECT_EQ(under->touches, 0);
        EXPECT_EQ(game.tutorial_step, waitingStep(row.openedAt));

        // Two whole taps before one frame runs (a fast double click), then the button fired again
        // directly, as a repeated key would.
        const Vector2 button = centreOf(card->getCloseButton());
        // No frame runs between the presses, so the card is still on the scene for all of them.
        // Four closes arrive in total: two taps, one activate and one direct callback. Only the
        // first may count.
        for (int i = 0; i < 2; ++i) {
            engine.director().touchBegan(button);
            engine.director().touchEnded(button);
        }
        card->getCloseButton()->activate();
        card->closeCallback(nullptr);
        engine.runFrames(1);
        EXPECT_EQ(events(row.label), 1);
        // The per-label count catches a repeated event; the total catches an extra one filed under
        // some other label.
        EXPECT_EQ(allEvents(), eventsBefore + 1);
        EXPECT_EQ(clicks(), clicksBefore + 1);
        // For the skill card the step must still be 56 after the first frame and reach 57 only
        // once the half second has passed.
        if (row.delay > 0) {
            EXPECT_EQ(game.tutorial_step, waitingStep(row.openedAt)) << "the script waits for the buttons' flight";
            engine.runSeconds(row.delay);
        }
        EXPECT_EQ(game.tutorial_step, row.nextStep);
        EXPECT_EQ(card->getParent(), nullptr) << "the card left";

        // The script moves on; nothing from this card may set the step again.
        game.tutorial_step = row.nextStep + 1;
        // The card has left the scene but the local reference keeps it alive, so its callbacks can
        // still be called. Moving the step one further first makes a late write visible: it would
        // put the old number back.
        card->closeCallback(nullptr);
        if (auto* skills = dynamic_cast<Tutorial06Layer*>(card.get()))
            skills->onButtonFlyDone();
        engine.runSeconds(1.0);
        EXPECT_EQ(game.tutorial_step, row.nextStep + 1);
        EXPECT_EQ(events(row.label), 1);
    }
}

TEST_F(LessonCardsTest, OnlyTheTutorialsCardStepsOpenACard) {
    // The numbers lie around the opening steps, such as 0 and 2 around 1, and include 56, where
    // the script waits for the skill card, so a range check in place of exact steps would be
    // caught.
    for (int step : {0, 2, 3, 8, 21, 30, 37, 44, 51, 56, 57, 58, 100})
        EXPECT_FALSE(CreateLessonCard(step, game)) << step;
}

TEST_F(LessonCardsTest, TheSkillCardFliesThreeButtonsToTheMatchRowBeforeTheScriptMovesOn) {
    RefPtr<LessonCard> card = open(50);
    auto* skills = dynamic_cast<Tutorial06Layer*>(card.get());
    ASSERT_TRUE(skills);
    const auto& buttons = skills->getSkillButtons();
    ASSERT_EQ(buttons.size(), 4u);
    const Rect2 box = card->getDialog()->getBoundingBox();
    for (std::size_t i = 0; i < 4; ++i) {
        // The four buttons stand at 0.2, 0.4, 0.6 and 0.8 of the dialog's width, measured from its
        // left edge.
        EXPECT_NEAR(buttons[i]->getPositionX(), box.MinX() + 0.2f * float(i + 1) * box.width, 1e-3f);
        EXPECT_EQ(buttons[i]->getPositionY(), buttons[0]->getPositionY()) << "one row";
    }
    const Vector2 first = buttons[0]->getPosition();

    engine.tap(centreOf(card->getCloseButton()));
    EXPECT_FALSE(card->getCloseButton()->isVisible());
    // The button is moved far outside the window as well as hidden, so its old place can no longer
    // be pressed during the flight.
    EXPECT_EQ(card->getCloseButton()->getPosition(), Vector2(-1280, -1280));
    engine.runFrames(Frames(0.3));
    const float w = 1280, h = card->getDialog()->getContentSize().y;
    for (std::size_t i = 1; i < 4; ++i) {
        // With a width of 1280 the targets are x = 700, 580 and 460 for buttons 1 to 3, so the row
        // runs from right to left.
        EXPECT_NEAR(buttons[i]->getPositionX(), w / 2 + 180 - 120 * float(i), 1e-3f) << i;
        EXPECT_NEAR(buttons[i]->getPositionY(), h / 2, 1e-3f) << i;
    }
    EXPECT_EQ(buttons[0]->getPosition(), first) << "the power kick's button stays";
    // Half a second after the close (the tap's own frame included), and not a frame before.
    engine.runFrames(Frames(0.5) - Frames(0.3) - 2);
    // The frames since the close are the tap's one, Frames(0.3) and the remainder less two, which
    // is one short of Frames(0.5). At 60 ticks a second that is 1 + 18 + 10 = 29 of 30. The two
    // frames run next cross the limit.
    EXPECT_EQ(game.tutorial_step, 56);
    EXPECT_EQ(card->getParent(), scene.get());
    engine.runFrames(2);
    EXPECT_EQ(game.tutorial_step, 57);
    EXPECT_EQ(card->getParent(), nullptr);
}

// The item and skill buttons stand at the dialog's mid-height, lower only where the explanation in
// the chosen language reaches down there; never over the text.
TEST_F(LessonCardsTest, TheButtonsOnTheCardsStandClearOfTheirText) {
    for (GameLangType language : {lang_en, lang_cn, lang_hk}) {
        LanguageUtil::getInstance()->setLanguage(language);
        for (int step : {36, 50}) {
            SCOPED_TRACE(std::to_string(step) + " in " + LanguageUtil::fileForLanguage(language));
            RefPtr<LessonCard> card = open(step);
            Node* dialog = card->getDialog();
            // Starts at the dialog's top edge and drops to the lowest label's bottom, taking a
            // label's position as its top edge.
            float textBottom = dialog->getContentSize().y;
            for (const auto& child : dialog->getChildren())
                if (auto* label = dynamic_cast<Label*>(child.get()))
                    textBottom = std::min(textBottom, label->getPositionY() - label->getContentSize().y);
            // The item card contributes one button and the skill card four; an empty list means
            // that neither cast matched, and the checks below would then pass without testing
            // anything.
            std::vector<Node*> buttons;
            if (auto* item = dynamic_cast<Tutorial07Layer*>(card.get()))
                buttons.push_back(item->getPropsButton());
            if (auto* skills = dynamic_cast<Tutorial06Layer*>(card.get()))
                for (const auto& b : skills->getSkillButtons())
                    buttons.push_back(b.get());
            ASSERT_FALSE(buttons.empty());
            for (Node* b : buttons) {
                // In the dialog's space (the skill buttons sit on the card itself).
                const Rect2 r =
                    TransformRect(b->getContentRect(), dialog->worldToNodeTransform() * b->nodeToWorldTransform());
                // The button's rectangle went to world space and from there into the dialog's, so
                // buttons with different parents are compared in the same coordinates as the text.
                // With y pointing up, the button's top must not exceed the text's bottom.
                EXPECT_LE(r.MaxY(), textBottom);
                EXPECT_LE(r.y + r.height / 2, dialog->getContentSize().y / 2 + 1e-3f);
                EXPECT_GE(r.MinY(), 0) << "still on the dialog";
            }
            // The card is taken off without being closed, so no button flight starts before the
            // next one opens.
            card->removeFromParent();
            engine.runFrames(1);
        }
    }
    // The language is held by the LanguageUtil instance rather than by this fixture, so English is
    // put back for whatever runs next.
    LanguageUtil::getInstance()->setLanguage(lang_en);
}

TEST_F(LessonCardsTest, TheMoveDemonstrationAlternatesItsTwoTargetsCycleAfterCycle) {
    RefPtr<LessonCard> card = open(1);
    auto* move = dynamic_cast<Tutorial01Layer*>(card.get());
    ASSERT_TRUE(move);
    auto* figure = dynamic_cast<Armature*>(move->getFootballer());
    ASSERT_TRUE(figure) << "a real footballer";
    EXPECT_EQ(figure->getAnimation().getCurrentMovementID(), "man-d");
    // Cycle one runs to (600, 70) with t = 480 / 200, cycle two to (600, 200): each lasts 2t + 0.6 s
    // (0.2 s before the tap, t of dots, t of running, 0.4 s standing). Times from the card's opening.
    const double t0 = 480.0 / 200, t1 = std::hypot(480.0, 130.0) / 200;
    // In numbers: t0 is 2.4 s, t1 about 2.49 s, the second cycle starts at 5.4 s and the third at
    // about 10.97 s.
    const double secondStart = 2 * t0 + 0.6, thirdStart = secondStart + 2 * t1 + 0.6;
    int frame = 0;
    // Takes absolute times, which must rise from call to call. Subtracting the frames already run
    // keeps rounding errors from adding up over the calls.
    auto runTo = [&](double seconds) {
        engine.runFrames(Frames(seconds) - frame);
        frame = Frames(seconds);
    };
    EXPECT_EQ(move->getCycles(), 1);
    // At 2.7 s the run, which begins at 0.2 + 2.4 = 2.6 s, has just started. The checks keep 0.1
    // or 0.2 s away from each change, which leaves room for the frame that open already ran.
    runTo(t0 + 0.3);
    EXPECT_EQ(figure->getAnimation().getCurrentMovementID(), "man-p") << "running to the tap";
    runTo(secondStart - 0.2);
    EXPECT_NEAR(figure->getPositionX(), 600, 1e-3f);
    EXPECT_NEAR(figure->getPositionY(), 70, 1e-3f);
    EXPECT_EQ(figure->getAnimation().getCurrentMovementID(), "man-d");
    EXPECT_EQ(move->getCycles(), 1);
    runTo(secondStart + 0.2);
    EXPECT_EQ(move->getCycles(), 2);
    EXPECT_NEAR(figure->getPositionX(), 120, 1e-3f) << "back at the start";
    runTo(thirdStart - 0.2);
    EXPECT_NEAR(figure->getPositionX(), 600, 1e-3f);
    EXPECT_NEAR(figure->getPositionY(), 200, 1e-3f) << "the second target";
    EXPECT_EQ(move->getCycles(), 2);
    runTo(thirdStart + 0.2);
    EXPECT_EQ(move->getCycles(), 3);
    // The third cycle is as long as the first, so adding secondStart to thirdStart gives its end.
    runTo(thirdStart + secondStart - 0.2);
    EXPECT_NEAR(figure->getPositionY(), 70, 1e-3f) << "the first target again";
}

// Every demonstration loops while its card is up and ends with it: nothing of it outlives the card
// (under the sanitizers a delay that did would touch freed nodes).
TEST_F(LessonCardsTest, DemonstrationsLoopWhileTheCardIsUpAndEndWithIt) {
    // Taken before any card exists, so actions that belong to the scene itself are not blamed on a
    // card.
    const int baseline = static_cast<int>(engine.director().actionManager().numberOfRunningActions());
    for (int step : {1, 7, 20, 29, 36, 43, 50}) {
        SCOPED_TRACE(step);
        RefPtr<LessonCard> card = open(step);
        ASSERT_TRUE(card);
        engine.runSeconds(12.0);
        if (step != 36 && step != 50) {
            // Twelve seconds are enough even for the move card, whose third cycle starts at about
            // 10.97 s. Steps 36 and 50 are left out of this count but not of the running-action
            // checks.
            EXPECT_GE(card->getCycles(), 3) << "the demonstration started itself again";
        }
        EXPECT_GT(engine.director().actionManager().numberOfRunningActions(), std::size_t(baseline));
        engine.tap(centreOf(card->getCloseButton()));
        // A full second covers the skill card's half-second delay before it leaves.
        engine.runSeconds(1.0);
        ASSERT_EQ(card->getParent(), nullptr);
        // The reference held here keeps the card alive after it has left, so a leftover action
        // that restarted the demonstration would show up as a higher count.
        const int cycles = card->getCycles();
        engine.runSeconds(12.0);
        EXPECT_EQ(card->getCycles(), cycles);
        EXPECT_EQ(static_cast<int>(engine.director().actionManager().numberOfRunningActions()), baseline);
        // Drops this test's reference, then runs a frame so the next card starts from a settled
        // scene.
        card = nullptr;
        engine.runFrames(1);
    }
}
