// The first tutorial in the game itself: launched headless over the generated assets, from the home
// scene through the loading scene into stage 100, played to its win with touches where the script
// shows them, and back home: the fixed reward and the opened second tutorial are in the settings
// file.
#include <gtest/gtest.h>

#include <functional>

#include "LaunchedGame.h"
#include "app/GameApplication.h"
#include "base/MainQueue.h"
#include "data/GameDataMgr.h"
#include "data/store/GameSettings.h"
#include "engine/core/Scene.h"
#include "engine/headless/HeadlessBackend.h"
#include "harness/TempDir.h"
#include "match_view/SoccerScene.h"
#include "match_view/tutorial/TutorialScript.h"
#include "menus/HomeScene.h"
#include "platform/Clock.h"
#include "platform/DesktopPlatform.h"
#include "simulation/TutorialSteps.h"

using engine::Key;

class TutorialFlowTest : public LaunchedGame {
  protected:
    TutorialFlowTest() : LaunchedGame(5) {}
    // What a finger does for the step's prompt.
    void act(const TutorialPrompt& p) {
        switch (p.kind) {
        case TutorialPrompt::tap:
        case TutorialPrompt::press:
            backend->touchBegan(p.from);
            frames(1);
            backend->touchEnded(p.from);
            frames(1);
            break;
        case TutorialPrompt::swipe:
            backend->touchBegan(p.from);
            frames(1);
            for (int i = 1; i <= 6; ++i) {
                backend->touchMoved(p.from + (p.to - p.from) * (float(i) / 6));
                frames(1);
            }
            backend->touchEnded(p.to);
            frames(1);
            break;
        default:
            break;
        }
    }
};

TEST_F(TutorialFlowTest, TheFirstTutorialIsWonPaidAndOpensTheSecond) {
    ASSERT_TRUE(framesUntil([] { return HomeScene::running() != nullptr; }, 10));
    press(Key::Enter);
    ASSERT_TRUE(framesUntil([] { return HomeScene::running()->getState() == HomeScene::home_room; }, 60));

    // What stage 100's card does: the race, then the loading scene towards the match.
    GameDataMgr& career = *GameDataMgr::getInstance();
    GameStage* first = career.getStage(100);
    ASSERT_TRUE(first);
    ASSERT_FALSE(career.getStage(101)->isUnlocked());
    ASSERT_TRUE(career.prepareRace(race_mode_mission, *first));
    app->flow().goTo(target_match);
    ASSERT_TRUE(framesUntil([&] { return match() && match()->tutorialScript(); }, 60 * 12));
    SoccerScene* m = match();

    // The first card, closed with Enter: the key presses its button, once, however long it is held.
    ASSERT_TRUE(framesUntil(
        [&] { return m->getLessonCard() && m->game().tutorial_step == tutorial_step_move_card_open; }, 60 * 3));
    ASSERT_TRUE(framesUntil(
        [&] {
            press(Key::Enter);
            return m->game().tutorial_step != tutorial_step_move_card_open;
        },
        60 * 3));
    EXPECT_EQ(m->game().tutorial_step, tutorial_step_pick_up_items) << "the move lesson began";
    backend->key({Key::Enter, true, false});
    frames(10);
    backend->key({Key::Enter, false, false});
    frames(1);
    EXPECT_EQ(m->game().tutorial_step, 4) << "nothing else pressed";

    // Played as the script shows it, a gesture every half second.
    for (int f = 0; f < 60 * 240 && !m->isResultShown(); f += 30) {
        act(m->tutorialScript()->prompt());
        frames(30);
    }
    ASSERT_TRUE(m->isResultShown()) << "stuck at step " << m->game().tutorial_step;
    EXPECT_EQ(m->result().stars, 3);
    EXPECT_EQ(m->result().coins, 10);

    // Continue from the result (Enter presses its main button): the loading scene, then home.
    ASSERT_TRUE(framesUntil(
        [&] {
            if (match())
                press(Key::Enter);
            return HomeScene::running() != nullptr;
        },
        60 * 20));
    frames(30);

    GameSettings reread(DesktopPlatform::current().settingsEnvironment());
    EXPECT_EQ(reread.getCoinsCount(), 10);
    GameDataMgr again(reread, 3);
    EXPECT_EQ(again.getStage(100)->stars, 3);
    EXPECT_TRUE(again.getStage(101)->isUnlocked()) << "the second tutorial opens";
}
