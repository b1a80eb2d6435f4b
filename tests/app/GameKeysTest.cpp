// The keys in a match the game itself opened: launched headless over the generated assets, through
// the home scene and the loading scene into a career match, whose controls the game gave it. The
// same key path serves the home scene before and after.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <vector>

#include "LaunchedGame.h"
#include "app/GameApplication.h"
#include "base/MainQueue.h"
#include "data/GameDataMgr.h"
#include "data/store/GameSettings.h"
#include "engine/core/Scene.h"
#include "engine/headless/HeadlessBackend.h"
#include "harness/TempDir.h"
#include "match/MatchSession.h"
#include "match_view/MatchControls.h"
#include "match_view/PauseLayer.h"
#include "match_view/SoccerPitchSprite.h"
#include "match_view/SoccerScene.h"
#include "menus/HomeScene.h"
#include "platform/Clock.h"
#include "platform/DesktopPlatform.h"
#include "players/PlayerBase.h"
#include "simulation/Telegram.h"
#include "widgets/FocusNavigator.h"
#include "world/SoccerPitch.h"

using engine::Key;

class GameKeysTest : public LaunchedGame {
  protected:
    GameKeysTest() : LaunchedGame(11) {}
};

TEST_F(GameKeysTest, AMatchReachedFromHomePlaysWithTheKeysPausesAndPausesOnFocusLoss) {
    // The door, opened with a key: the navigator has the keys outside a match.
    ASSERT_TRUE(framesUntil([] { return HomeScene::running() != nullptr; }, 10));
    press(Key::Enter);
    ASSERT_TRUE(framesUntil([] { return HomeScene::running()->getState() == HomeScene::home_room; }, 60));

    // What a stage card's play does: the race request, then the loading scene towards the match.
    GameDataMgr& career = *GameDataMgr::getInstance();
    GameStage* stage = career.getStage(102);
    ASSERT_TRUE(stage);
    ASSERT_TRUE(career.prepareRace(race_mode_mission, *stage));
    app->flow().goTo(target_match);
    ASSERT_TRUE(framesUntil([&] { return match() && match()->isMatchStarted(); }, 60 * 12));
    SoccerScene* m = match();
    ASSERT_TRUE(MatchControls::of(app->director().getRunningScene())) << "the game's match has its controls";
    ASSERT_TRUE(framesUntil([&] { return m->pitch().ControlledPlayer() != nullptr; }, 60));

    std::vector<int> sent;
    m->session().Gestures().SetSentHook([&sent](const PlayerBase*, int msg, const void*) { sent.push_back(msg); });

    // A direction key moves; Space draws a line along the aim (a pass, kick, shot, hit or dash).
    press(Key::D);
    ASSERT_FALSE(sent.empty()) << "the move key reached the recogniser";
    EXPECT_EQ(sent.front(), msg_ctrl_move_to);
    frames(40);
    sent.clear();
    press(Key::Space);
    ASSERT_EQ(sent.size(), 1u);
    const int lines[] = {msg_ctrl_pass_to_member, msg_ctrl_shoot, msg_ctrl_kick_to_space, msg_ctrl_hit_opponent,
                         msg_ctrl_dash_attack};
    EXPECT_NE(std::find(std::begin(lines), std::end(lines), sent.front()), std::end(lines)) << sent.front();

    // Esc pauses, and on the panel goes back: the match runs on.
    press(Key::Escape);
    EXPECT_TRUE(m->isPaused());
    frames(30);
    press(Key::Escape);
    frames(30);
    EXPECT_FALSE(m->isPaused());

    // A drag under way when the window loses the focus: the platform cancels the touch and lets
    // go of the keys, then says so. No line, no more moves, and the match pauses.
    SoccerPitchSprite* view = m->pitchView();
    const Vector2 from = view->viewToWindow(view->Mapping().ToView(m->pitch().ControlledPlayer()->Pos()));
    backend->key({Key::W, true, false});
    backend->touchBegan(from);
    frames(1);
    backend->touchMoved(from + Vector2(160, 0));
    frames(1);
    sent.clear();
    backend->touchCancelled();
    backend->key({Key::W, false, false});
    backend->focusLost();
    frames(30);
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(m->isPaused());
    auto* pause = dynamic_cast<PauseLayer*>(m->topOverlay());
    ASSERT_TRUE(pause);

    // The keys leave the match from its panel: the arrows reach exit, Enter presses it, and the
    // game goes home, where the navigator has the keys again.
    press(Key::Left);
    EXPECT_EQ(app->navigator().focused(), pause->getExitButton());
    press(Key::Enter);
    ASSERT_TRUE(framesUntil([] { return HomeScene::running() != nullptr; }, 60 * 5));
    EXPECT_EQ(MatchControls::of(app->director().getRunningScene()), nullptr);
}
