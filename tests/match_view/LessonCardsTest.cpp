/*
 * Drives the tutorial's lesson cards, and the skill banners, through a headless engine with real
 * touches and counted frames. The fixture puts a touch-counting layer in a scene, sets the shared
 * tutorial step to the one that waits for a card, and adds that card on top. Tests then tap, run
 * frames and read the results back from the game parameters, the analytics log, the recorded audio
 * calls and the node tree. The language table, sound manager and platform bridge are process-wide,
 * so the constructor installs them and the destructor takes the last two out again.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "base/Tick.h"
#include "data/LanguageUtil.h"
#include "engine/core/ActionManager.h"
#include "engine/core/Affine.h"
#include "engine/core/Armature.h"
#include "engine/core/Label.h"
#include "engine/core/Scene.h"
#include "engine/headless/HeadlessEngine.h"
#include "harness/Frames.h"
#include "harness/TempDir.h"
#include "match_view/SkillCinematics.h"
#include "match_view/tutorial/LessonCards.h"
#include "platform/DesktopPlatform.h"
#include "simulation/GameParam.h"
#include "simulation/TutorialSteps.h"
#include "sound/SoundManager.h"

using namespace engine;

namespace {

// Touches that get past the modal layers land here.
class SceneLayer : public Layer {
  public:
    // Touches have to be enabled here, or a count of zero would say nothing about whether the card
    // above had swallowed them.
    SceneLayer() { setTouchEnabled(true); }
    // Returning true claims the touch, as a playing field would.
    bool onTouchBegan(Touch&) override {
        ++touches;
        return true;
    }
    int touches = 0;
};

// A file that cannot be opened gives an empty string, so the log counters below return 0 while
// nothing has been logged yet.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every text under `node`, depth first.
void CollectTexts(Node* node, std::vector<std::string>& out) {
    // Repeated texts are kept, because one test counts how often the same words appear. A label's
    // own children are walked as well, so nested labels are found too.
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
    // The window size matters to the tests: tap points such as (1260, 700) and the flight targets
    // worked out from a width of 1280 are written for it.
    LessonCardsTest() : engine({1280, 720}, KB_ASSETS_ROOT, {"phone-en"}), sound(engine.audio(), switches) {
        // The log is read back from the same temp.dir() + "data" prefix in events() and
        // allEvents(), so a change of directory must be made in all three places.
        PlatformConfig config;
        config.dataDir = temp.dir() + "data";
        DesktopPlatform::install(config);
        SoundManager::install(&sound);
        // The reader captures nothing from the fixture, so the language singleton can keep it
        // after this object is gone. It is set before a language is chosen.
        LanguageUtil::getInstance()->setAssetReader(
            [](const std::string& name) { return ReadFile(std::string(KB_ASSETS_ROOT) + "/phone-en/" + name); });
        LanguageUtil::getInstance()->setLanguage(lang_en);
        game.tutorial_mode = true;
        scene = Scene::create();
        under = new SceneLayer();
        scene->addChild(under);
        engine.director().runWithScene(scene);
        engine.runFrames(1);
    }
    // This body runs while the members are still alive. The cards leave the scene and one frame
    // passes first, with sound and platform still installed; then the global sound pointer is
    // cleared before the `sound` member it points to is destroyed.
    ~LessonCardsTest() override {
        scene->removeAllChildren();
        engine.runFrames(1);
        SoundManager::install(nullptr);
        DesktopPlatform::uninstall();
    }

    // The script step that waits for each card to close.
    static tutorial_step waitingStep(lesson_card_id card) {
        // A value that is no card's falls through to tutorial_step_none. A new card needs its case
        // here, or open() would show it with the script waiting for nothing.
        switch (card) {
        case lesson_card_move:
            return tutorial_step_move_card_open;
        case lesson_card_pass:
            return tutorial_step_pass_card_open;
        case lesson_card_shoot:
            return tutorial_step_shoot_card_open;
        case lesson_card_attack:
            return tutorial_step_attack_card_open;
        case lesson_card_props:
            return tutorial_step_props_card_open;
        case lesson_card_boost:
            return tutorial_step_boost_card_open;
        case lesson_card_skill:
            return tutorial_step_skill_card_open;
        }
        return tutorial_step_none;
    }
    // A card on screen, the script waiting for it.
    RefPtr<LessonCard> open(lesson_card_id number) {
        // The step is set before the card exists, so that the card opens in the state the script
        // would have. The card works on this same `game`, and that is how closing it shows up in
        // the tests.
        game.tutorial_step = waitingStep(number);
        RefPtr<LessonCard> card = CreateLessonCard(number, game);
        EXPECT_TRUE(card) << "card " << number;
        // The failure above is non-fatal because ASSERT macros cannot be used in a function that
        // returns a value. A null card is therefore skipped here and handed back, and callers that
        // go on to use it should check it.
        if (card)
            scene->addChild(card, LessonCard::kZOrder);
        engine.runFrames(1);
        return card;
    }
    // Lines "evt_tutorial <label>" the analytics log holds.
    int events(const std::string& label) const {
        std::istringstream log(ReadFile(temp.dir() + "data/analytics.log"));
        int n = 0;
        // Each match adds 1 through the bool. The label must end the line and follow a tab, so
        // "pass" counts "...\tevt_tutorial\tpass" but not a longer label that merely contains it.
        for (std::string line; std::getline(log, line);)
            n += line.ends_with(std::string("\tevt_tutorial\t") + label);
        return n;
    }
    // Counts tutorial events under any label. Compared with events(), it exposes an extra event
    // logged under the wrong lesson's name.
    int allEvents() const {
        std::istringstream log(ReadFile(temp.dir() + "data/analytics.log"));
        int n = 0;
        for (std::string line; std::getline(log, line);)
            n += line.find("\tevt_tutorial\t") != std::string::npos;
        return n;
    }
    // The engine's record of calls grows through the whole test, so callers compare the count
    // before and after a step instead of expecting a fixed number.
    int clicks() {
        int n = 0;
        for (const auto& c : engine.audio().calls())
            n += c.op == "playEffect" && c.name == "sound/click.mp3";
        return n;
    }
    static Vector2 centreOf(Node* node) { return node->convertToWorldSpace(node->getContentSize() * 0.5f); }

    // Declaration order is construction order: `sound` is built from `engine` and `switches` and
    // must stay below them. Destruction runs the other way, so the scene references are released
    // while the engine still exists.
    TempDir temp;
    HeadlessEngine engine;
    MemorySoundSwitches switches;
    SoundManager sound;
    GameParam game;
    RefPtr<Scene> scene;
    RefPtr<SceneLayer> under;
};

// All seven cards are opened in turn in one fixture, so the log, the audio record and the game
// parameters carry over from row to row and the checks work with differences.
TEST_F(LessonCardsTest, EachCardReportsItsLessonOnceAndMovesTheScriptOnOnce) {
    struct Row {
        lesson_card_id openedAt;
        const char* textKey;
        const char* label;
        tutorial_step nextStep;
        double delay; // from the close to the step
        // A dynamic_cast needs its type at compile time, so each row carries its own small test of
        // the class.
        std::function<bool(LessonCard*)> isClass;
    };
    // The class numbers do not follow the order of the lessons (pass is Tutorial04Layer, attack is
    // Tutorial02Layer), and the boost card reports itself as "team". Only the skill card has a
    // delay before its step.
    const Row rows[] = {
        {lesson_card_move, "LS_124", "move", tutorial_step_move_lesson, 0,
         [](LessonCard* c) { return dynamic_cast<Tutorial01Layer*>(c) != nullptr; }},
        {lesson_card_pass, "LS_127", "pass", tutorial_step_pass_lesson, 0,
         [](LessonCard* c) { return dynamic_cast<Tutorial04Layer*>(c) != nullptr; }},
        {lesson_card_shoot, "LS_126", "shoot", tutorial_step_shoot_lesson, 0,
         [](LessonCard* c) { return dynamic_cast<Tutorial03Layer*>(c) != nullptr; }},
        {lesson_card_attack, "LS_125", "attack", tutorial_step_attack_lesson, 0,
         [](LessonCard* c) { return dynamic_cast<Tutorial02Layer*>(c) != nullptr; }},
        {lesson_card_props, "LS_134", "props", tutorial_step_props_card_closed, 0,
         [](LessonCard* c) { return dynamic_cast<Tutorial07Layer*>(c) != nullptr; }},
        {lesson_card_boost, "LS_128", "team", tutorial_step_boost, 0,
         [](LessonCard* c) { return dynamic_cast<Tutorial05Layer*>(c) != nullptr; }},
        {lesson_card_skill, "LS_129", "skill", tutorial_step_skill_card_closed, 0.5,
         [](LessonCard* c) { return dynamic_cast<Tutorial06Layer*>(c) != nullptr; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        // Taken afresh for each row, since earlier cards have already added their events and
        // clicks.
        const int eventsBefore = allEvents(), clicksBefore = clicks();
        under->touches = 0;
        RefPtr<LessonCard> card = open(row.openedAt);
        ASSERT_TRUE(card);
        EXPECT_TRUE(row.isClass(card.get()));
        std::vector<std::string> texts;
        CollectTexts(card->getDialog(), texts);
        const std::string text = LanguageUtil::getInstance()->getLocalizedString(row.textKey);
        // Guards the count below, which would otherwise look for an empty string and could match
        // unrelated blank labels.
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(std::count(texts.begin(), texts.end(), text), 2) << "white rim under black text";

        // Touches beside the button neither close the card nor reach the match beneath.
        engine.runSeconds(1.0);
        for (const Vector2& p : {Vector2(20, 20), Vector2(640, 360), Vector2(1260, 700)})
            engine.tap(p);
        EXPECT_EQ(card->getParent(), scene.get());
        EXPECT_EQ(under->touches, 0);
        EXPECT_EQ(game.tutorial_step, waitingStep(row.openedAt));

        // Two whole taps before one frame runs (a fast double click), then the button fired again
        // directly, as a repeated key would.
        const Vector2 button = centreOf(card->getCloseButton());
        // No frame runs between the two taps, so the second arrives before any per-frame work
        // could have removed the card. The point was worked out before the loop because closing
        // can move the button away, as the skill card does.
        for (int i = 0; i < 2; ++i) {
            engine.director().touchBegan(button);
            engine.director().touchEnded(button);
        }
        // These two calls bypass hit testing, so a hidden or moved button is no protection: the
        // card itself has to ignore a repeated close.
        card->getCloseButton()->activate();
        card->closeCallback(nullptr);
        engine.runFrames(1);
        EXPECT_EQ(events(row.label), 1);
        EXPECT_EQ(allEvents(), eventsBefore + 1);
        EXPECT_EQ(clicks(), clicksBefore + 1);
        // For the skill card one frame has passed since the close, so the step must still be the
        // waiting one; the 0.5 s run next covers the rest of the delay.
        if (row.delay > 0) {
            EXPECT_EQ(game.tutorial_step, waitingStep(row.openedAt)) << "the script waits for the buttons' flight";
            engine.runSeconds(row.delay);
        }
        EXPECT_EQ(game.tutorial_step, row.nextStep);
        EXPECT_EQ(card->getParent(), nullptr) << "the card left";

        // The script moves on; nothing from this card may set the step again.
        const int later = row.nextStep + 1; // any step after it
        game.tutorial_step = later;
        // The card has left the scene, but the RefPtr keeps it alive, so a late callback can still
        // be delivered to it.
        card->closeCallback(nullptr);
        if (auto* skills = dynamic_cast<Tutorial06Layer*>(card.get()))
            skills->onButtonFlyDone();
        // Longer than the longest delay in the table, 0.5 s, so a step change still pending from
        // this card would have happened by now.
        engine.runSeconds(1.0);
        EXPECT_EQ(game.tutorial_step, later);
        EXPECT_EQ(events(row.label), 1);
    }
}

// Only a card's number opens a card (steps that are no card's number open none), and the numbers
// stay what recordings of old matches hold for a card's close.
TEST_F(LessonCardsTest, OnlyTheCardsNumbersOpenACard) {
    // CreateLessonCard takes plain numbers, and steps and card ids are separate enums that share
    // the number range. None of these steps may therefore come to equal 1, 7, 20, 29, 36, 43 or
    // 50, the card numbers listed below.
    const int others[] = {tutorial_step_none,
                          tutorial_step_move_card_open,
                          tutorial_step_move_lesson,
                          tutorial_step_pass_card_open,
                          tutorial_step_shoot_card_open,
                          tutorial_step_attack_card_open,
                          tutorial_step_second_started,
                          tutorial_step_play_30s,
                          tutorial_step_skill_icon_flying,
                          tutorial_step_skill_card_open,
                          tutorial_step_skill_card_closed,
                          tutorial_step_over,
                          100};
    for (int step : others)
        EXPECT_FALSE(CreateLessonCard(step, game)) << step;
    // The numbers are written out as literals so that inserting or reordering enumerators fails
    // here instead of silently changing what a recorded number means.
    const std::pair<lesson_card_id, int> recorded[] = {
        {lesson_card_move, 1},   {lesson_card_pass, 7},   {lesson_card_shoot, 20}, {lesson_card_attack, 29},
        {lesson_card_props, 36}, {lesson_card_boost, 43}, {lesson_card_skill, 50}};
    for (const auto& [card, number] : recorded)
        EXPECT_EQ(static_cast<int>(card), number);
}

// Follows one close of the skill card through its stages: the button row before it, the close
// button gone at once, three buttons landed by 0.3 s, and the step changing with the card's
// removal at 0.5 s.
TEST_F(LessonCardsTest, TheSkillCardFliesThreeButtonsToTheMatchRowBeforeTheScriptMovesOn) {
    RefPtr<LessonCard> card = open(lesson_card_skill);
    auto* skills = dynamic_cast<Tutorial06Layer*>(card.get());
    ASSERT_TRUE(skills);
    const auto& buttons = skills->getSkillButtons();
    ASSERT_EQ(buttons.size(), 4u);
    const Rect2 box = card->getDialog()->getBoundingBox();
    // The four buttons stand at 20, 40, 60 and 80 percent of the dialog's width, measured from its
    // left edge.
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(buttons[i]->getPositionX(), box.MinX() + 0.2f * float(i + 1) * box.width, 1e-3f);
        EXPECT_EQ(buttons[i]->getPositionY(), buttons[0]->getPositionY()) << "one row";
    }
    const Vector2 first = buttons[0]->getPosition();

    engine.tap(centreOf(card->getCloseButton()));
    // Checked straight after the tap: the button is hidden and also parked outside the window, out
    // of reach of a further touch.
    EXPECT_FALSE(card->getCloseButton()->isVisible());
    EXPECT_EQ(card->getCloseButton()->getPosition(), Vector2(-1280, -1280));
    engine.runFrames(Frames(0.3));
    const float w = 1280, h = card->getDialog()->getContentSize().y;
    // The targets run from right to left, 120 apart: button 1 at 640 + 180 - 120 = 700, button 2
    // at 580 and button 3 at 460. Their height is half the dialog's content height, applied in the
    // card's own space.
    for (std::size_t i = 1; i < 4; ++i) {
        EXPECT_NEAR(buttons[i]->getPositionX(), w / 2 + 180 - 120 * float(i), 1e-3f) << i;
        EXPECT_NEAR(buttons[i]->getPositionY(), h / 2, 1e-3f) << i;
    }
    EXPECT_EQ(buttons[0]->getPosition(), first) << "the power kick's button stays";
    // Half a second after the close (the tap's own frame included), and not a frame before.
    engine.runFrames(Frames(0.5) - Frames(0.3) - 2);
    // With the tap's own frame, 1 + Frames(0.3) + (Frames(0.5) - Frames(0.3) - 2) frames have run,
    // which is one short of Frames(0.5). The two frames that follow step across the boundary.
    EXPECT_EQ(game.tutorial_step, tutorial_step_skill_card_open);
    EXPECT_EQ(card->getParent(), scene.get());
    engine.runFrames(2);
    EXPECT_EQ(game.tutorial_step, tutorial_step_skill_card_closed);
    EXPECT_EQ(card->getParent(), nullptr);
}

// Every card's title ribbon and its button say their words in the player's language, read from the
// language files (the art under them carries none); the words differ between the languages.
TEST_F(LessonCardsTest, TheTitleAndTheButtonSayTheLanguagesWords) {
    std::vector<std::string> titles;
    for (GameLangType language : {lang_en, lang_cn, lang_hk}) {
        // The language is switched before the cards are created, so each card is built with the
        // texts of the language under test.
        LanguageUtil::getInstance()->setLanguage(language);
        const std::string title = LanguageUtil::getInstance()->getLocalizedString("LS_355");
        const std::string button = LanguageUtil::getInstance()->getLocalizedString("LS_356");
        ASSERT_FALSE(title.empty());
        ASSERT_FALSE(button.empty());
        titles.push_back(title);
        for (lesson_card_id number : {lesson_card_move, lesson_card_pass, lesson_card_shoot, lesson_card_attack,
                                      lesson_card_props, lesson_card_boost, lesson_card_skill}) {
            SCOPED_TRACE(std::to_string(number) + " in " + LanguageUtil::fileForLanguage(language));
            RefPtr<LessonCard> card = open(number);
            ASSERT_TRUE(card);
            ASSERT_TRUE(card->getTitleLabel());
            ASSERT_TRUE(card->getCloseLabel());
            EXPECT_EQ(card->getTitleLabel()->getString(), title);
            EXPECT_EQ(card->getCloseLabel()->getString(), button);
            // On the button, so pressed with it.
            EXPECT_EQ(card->getCloseLabel()->getParent(), card->getCloseButton());
            // Taken out directly instead of being closed, so there is no flight to wait for and
            // the next card opens in a clear scene.
            card->removeFromParent();
            engine.runFrames(1);
        }
    }
    // `titles` holds the loop's order: lang_en, lang_cn, lang_hk.
    EXPECT_NE(titles[0], titles[1]);
    EXPECT_NE(titles[1], titles[2]);
    LanguageUtil::getInstance()->setLanguage(lang_en);
}

// The item and skill buttons stand at the dialog's mid-height, lower only where the explanation in
// the chosen language reaches down there; never over the text.
TEST_F(LessonCardsTest, TheButtonsOnTheCardsStandClearOfTheirText) {
    for (GameLangType language : {lang_en, lang_cn, lang_hk}) {
        LanguageUtil::getInstance()->setLanguage(language);
        for (lesson_card_id number : {lesson_card_props, lesson_card_skill}) {
            SCOPED_TRACE(std::to_string(number) + " in " + LanguageUtil::fileForLanguage(language));
            RefPtr<LessonCard> card = open(number);
            Node* dialog = card->getDialog();
            // Starts at the dialog's top edge and sinks to the lowest text. A label's position is
            // taken as its top edge, which fits labels anchored at the top: one at y = 400 and 150
            // tall reaches down to 250. Only the dialog's direct children count, so words on a
            // button are not mistaken for the explanation.
            float textBottom = dialog->getContentSize().y;
            for (const auto& child : dialog->getChildren())
                if (auto* label = dynamic_cast<Label*>(child.get()))
                    textBottom = std::min(textBottom, label->getPositionY() - label->getContentSize().y);
            std::vector<Node*> buttons;
            if (auto* item = dynamic_cast<Tutorial07Layer*>(card.get()))
                buttons.push_back(item->getPropsButton());
            if (auto* skills = dynamic_cast<Tutorial06Layer*>(card.get()))
                for (const auto& b : skills->getSkillButtons())
                    buttons.push_back(b.get());
            // Without a button the loop below would check nothing and still pass.
            ASSERT_FALSE(buttons.empty());
            // The product of transforms applies the right-hand one first: from the button's space
            // to the world, then from the world into the dialog. Buttons with different parents
            // can so be compared with the same text edge.
            for (Node* b : buttons) {
                // In the dialog's space (the skill buttons sit on the card itself).
                const Rect2 r =
                    TransformRect(b->getContentRect(), dialog->worldToNodeTransform() * b->nodeToWorldTransform());
                // y grows upwards, so MaxY is the button's top. It must not rise above the text's
                // lower edge, and the button's centre may be at or below the dialog's middle, with
                // 1e-3 allowed for rounding.
                EXPECT_LE(r.MaxY(), textBottom);
                EXPECT_LE(r.y + r.height / 2, dialog->getContentSize().y / 2 + 1e-3f);
                EXPECT_GE(r.MinY(), 0) << "still on the dialog";
            }
            card->removeFromParent();
            engine.runFrames(1);
        }
    }
    LanguageUtil::getInstance()->setLanguage(lang_en);
}

// Samples the demonstration at moments well inside each phase instead of at its edges, so a frame
// of rounding does not change the outcome.
TEST_F(LessonCardsTest, TheMoveDemonstrationAlternatesItsTwoTargetsCycleAfterCycle) {
    RefPtr<LessonCard> card = open(lesson_card_move);
    auto* move = dynamic_cast<Tutorial01Layer*>(card.get());
    ASSERT_TRUE(move);
    auto* figure = dynamic_cast<Armature*>(move->getFootballer());
    ASSERT_TRUE(figure) << "a real footballer";
    EXPECT_EQ(figure->getAnimation().getCurrentMovementID(), "man-d");
    // Cycle one runs to (600, 70) with t = 480 / 200, cycle two to (600, 200): each lasts 2t + 0.6 s
    // (0.2 s before the tap, t of dots, t of running, 0.4 s standing). Times from the card's opening.
    const double t0 = 480.0 / 200, t1 = std::hypot(480.0, 130.0) / 200;
    // The distances put the start at (120, 70): 480 across to the first target, 480 across and 130
    // up to the second. That gives t0 = 2.4 s and t1 of about 2.49 s, so cycle two starts at 5.4 s
    // and cycle three at about 10.97 s.
    const double secondStart = 2 * t0 + 0.6, thirdStart = secondStart + 2 * t1 + 0.6;
    int frame = 0;
    // Takes absolute times, which must not decrease, and runs just the difference in frames, so
    // rounding does not add up over the calls. The frame open() has already run is not counted;
    // the margins of 0.1 s and more absorb it.
    auto runTo = [&](double seconds) {
        engine.runFrames(Frames(seconds) - frame);
        frame = Frames(seconds);
    };
    EXPECT_EQ(move->getCycles(), 1);
    // At 2.7 s: the dots end and the run begins at 0.2 + 2.4 = 2.6 s.
    runTo(t0 + 0.3);
    EXPECT_EQ(figure->getAnimation().getCurrentMovementID(), "man-p") << "running to the tap";
    // At 5.2 s, halfway through the 0.4 s of standing that follows the run's end at 5.0 s.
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
    // Cycle three is as long as cycle one, so this again falls 0.2 s before a cycle's end, while
    // the figure stands at its target.
    runTo(thirdStart + secondStart - 0.2);
    EXPECT_NEAR(figure->getPositionY(), 70, 1e-3f) << "the first target again";
}

// Every demonstration loops while its card is up and ends with it: nothing of it outlives the card
// (under the sanitizers a delay that did would touch freed nodes).
TEST_F(LessonCardsTest, DemonstrationsLoopWhileTheCardIsUpAndEndWithIt) {
    // The number of actions running before any card is opened; each closed card has to bring the
    // count back to exactly this.
    const int baseline = static_cast<int>(engine.director().actionManager().numberOfRunningActions());
    for (lesson_card_id number : {lesson_card_move, lesson_card_pass, lesson_card_shoot, lesson_card_attack,
                                  lesson_card_props, lesson_card_boost, lesson_card_skill}) {
        SCOPED_TRACE(number);
        RefPtr<LessonCard> card = open(number);
        ASSERT_TRUE(card);
        // Long enough for a third start: the move card's cycles begin at 0, 5.4 and about 10.97 s.
        // A slower demonstration would need a longer run here.
        engine.runSeconds(12.0);
        // The props and skill cards are not held to a cycle count; for them the running actions
        // checked next are the sign of life.
        if (number != lesson_card_props && number != lesson_card_skill) {
            EXPECT_GE(card->getCycles(), 3) << "the demonstration started itself again";
        }
        EXPECT_GT(engine.director().actionManager().numberOfRunningActions(), std::size_t(baseline));
        engine.tap(centreOf(card->getCloseButton()));
        // Outlasts the skill card's half second between the tap and its removal.
        engine.runSeconds(1.0);
        ASSERT_EQ(card->getParent(), nullptr);
        const int cycles = card->getCycles();
        engine.runSeconds(12.0);
        EXPECT_EQ(card->getCycles(), cycles);
        EXPECT_EQ(static_cast<int>(engine.director().actionManager().numberOfRunningActions()), baseline);
        // Until here the test's own reference kept the card alive. Letting go of it and running
        // another frame gives any leftover callback the chance to show itself.
        card = nullptr;
        engine.runFrames(1);
    }
}

// A skill's banner names the skill as the skill card does, in the player's language; its picture
// carries no words of its own.
TEST_F(LessonCardsTest, TheSkillBannersSayTheSkillsNamesInEachLanguage) {
    struct Row {
        const char* image;
        const char* nameId;
    };
    const Row rows[] = {{"skills/gangtiexia/gangtiexia_card.jpg", "LS_133"},
                        {"skills/qiaoba/qiaoba_card.jpg", "LS_130"},
                        {"skills/saber/saber_card.jpg", "LS_131"},
                        {"skills/mingren/mingren_card.jpg", "LS_132"},
                        {"skills/vikings/vikings_card.jpg", "LS_135"}};
    for (GameLangType language : {lang_en, lang_cn, lang_hk}) {
        LanguageUtil::getInstance()->setLanguage(language);
        for (const Row& r : rows) {
            SCOPED_TRACE(std::string(r.image) + " in " + LanguageUtil::fileForLanguage(language));
            // A fresh parent for each banner, so the walk below finds the labels of this banner
            // alone.
            RefPtr<Node> parent = Node::create();
            scene->addChild(parent);
            createSkillCard(parent.get(), r.image, r.nameId, 0);
            std::vector<std::string> names;
            // A std::function because the lambda calls itself, which it does through the captured
            // reference to `walk`.
            std::function<void(Node*)> walk = [&](Node* n) {
                if (auto* l = dynamic_cast<Label*>(n))
                    names.push_back(l->getString());
                for (const auto& c : n->getChildren())
                    walk(c.get());
            };
            walk(parent.get());
            const std::string want = LanguageUtil::getInstance()->getLocalizedString(r.nameId);
            EXPECT_FALSE(want.empty());
            // Compares the whole list, so a second label fails as surely as a wrong name. Unlike
            // the lesson cards' text, the name appears once, with no copy behind it.
            EXPECT_EQ(names, std::vector<std::string>{want});
            parent->removeFromParent();
        }
    }
    // The names differ between the languages.
    LanguageUtil::getInstance()->setLanguage(lang_en);
    // Held as a string of its own before the language changes, so the comparison is between two
    // languages' texts.
    const std::string en = LanguageUtil::getInstance()->getLocalizedString("LS_132");
    LanguageUtil::getInstance()->setLanguage(lang_cn);
    EXPECT_NE(LanguageUtil::getInstance()->getLocalizedString("LS_132"), en);
    LanguageUtil::getInstance()->setLanguage(lang_en);
}
