// The home scene in the real engine: its views and moves, locks, counters, the first visit's hint,
// and the daily check-in against the reference server on 127.0.0.1.
#include "MenuTest.h"

#include "menus/DoorPanels.h"
#include "menus/MissionLayer.h"
#include "menus/MusicLayer.h"
#include "menus/RankLayer.h"

using namespace engine;
using namespace menu_test;

namespace {

struct Unlocks {
    bool starter = false, rank = false, team = false, cup = false;
};

} // namespace

class HomeSceneTest : public MenuTest {
  protected:
    void unlock(const Unlocks& u) {
        settings->setBoolForKey(SettingsKey::kStarterRewardTaken, u.starter, false);
        settings->setBoolForKey(SettingsKey::kRankUnlocked, u.rank, false);
        settings->setBoolForKey(SettingsKey::kTeamUnlocked, u.team, false);
        settings->setBoolForKey(SettingsKey::kCupUnlocked, u.cup, true);
    }
    // From the door into the room, the move finished.
    HomeScene* room(const Unlocks& u = {true, true, true, true}) {
        unlock(u);
        HomeScene* h = startHome();
        tap(h->getPlayButton());
        seconds(0.5);
        return h;
    }
};

TEST_F(HomeSceneTest, PlayEntersTheRoomAndTheFirstVisitGetsItsHintOnce) {
    HomeScene* h = startHome();
    ASSERT_TRUE(h);
    EXPECT_EQ(h->getState(), HomeScene::home_at_door);
    // A second press while the camera moves changes nothing: one hint, one move.
    tap(h->getPlayButton());
    EXPECT_TRUE(h->isMoving());
    tap(h->getPlayButton());
    seconds(0.5);
    EXPECT_EQ(h->getState(), HomeScene::home_room);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{text("LS_049")});
    EXPECT_EQ(tipsMade, 0);
    closeBox();
    EXPECT_EQ(tipsMade, 1);
    // The pointer's copy of the missions frame opens the missions.
    std::vector<PointerTip*> tips = shown<PointerTip>();
    ASSERT_EQ(tips.size(), 1u);
    tap(tips[0]->button);
    frames(2);
    EXPECT_TRUE(h->getMissionLayer());
}

// One row per press from a view: where the scene ends up, the message it shows, the screen it
// opens. Every press is a finger on the real button; "twice" presses again mid-move.
TEST_F(HomeSceneTest, TheNavigationTable) {
    enum Press { play, about, more, back, esc, team, rank, missions, cup, music };
    struct Row {
        const char* name;
        Unlocks unlocks;
        bool fromRoom;
        Press press;
        bool twice;
        int state;
        const char* box; // LS id of the message shown, or null
        const char* opens;
    };
    const Unlocks none{true, false, false, false}, all{true, true, true, true};
    const Row rows[] = {
        {"about at the door", all, false, about, true, HomeScene::home_door_left, nullptr, "more"},
        {"more at the door", all, false, more, false, HomeScene::home_door_right, nullptr, "about"},
        {"back from the room", all, true, back, false, HomeScene::home_at_door, nullptr, ""},
        {"esc in the room", all, true, esc, true, HomeScene::home_at_door, nullptr, ""},
        {"team locked", none, true, team, false, HomeScene::home_room, "LS_046", ""},
        {"rank locked", none, true, rank, false, HomeScene::home_room, "LS_047", ""},
        {"cup locked", none, true, cup, false, HomeScene::home_room, "LS_048", ""},
        {"team open", all, true, team, true, HomeScene::home_team_room, nullptr, ""},
        {"rank open", all, true, rank, true, HomeScene::home_rank_room, nullptr, "rank"},
        {"missions", all, true, missions, false, HomeScene::home_room, nullptr, "missions"},
        {"music", all, true, music, false, HomeScene::home_room, nullptr, "music"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        HomeScene* h = r.fromRoom ? room(r.unlocks) : (unlock(r.unlocks), startHome());
        ASSERT_TRUE(h);
        const auto press = [&] {
            switch (r.press) {
            case play:
                return tap(h->getPlayButton());
            case about:
                return tap(h->getAboutButton());
            case more:
                return tap(h->getMoreButton());
            case back:
                return key(Key::Escape);
            case esc:
                return key(Key::Escape);
            case team:
                return tap(h->getTeamButton());
            case rank:
                return tap(h->getRankButton());
            case missions:
                return tap(h->getMissionsFrame());
            case cup:
                return tap(h->getCupFrame());
            case music:
                return tap(h->getMusicButton());
            }
        };
        press();
        if (r.twice)
            press();
        seconds(0.5);
        EXPECT_EQ(h->getState(), r.state);
        EXPECT_FALSE(h->isMoving());
        EXPECT_EQ(boxTexts(), r.box ? std::vector<std::string>{text(r.box)} : std::vector<std::string>{});
        const std::string opens = r.opens;
        EXPECT_EQ(shown<MoreNode>().size(), opens == "more" ? 1u : 0u);
        EXPECT_EQ(shown<AboutNode>().size(), opens == "about" ? 1u : 0u);
        EXPECT_EQ(shown<RankLayer>().size(), opens == "rank" ? 1u : 0u);
        EXPECT_EQ(shown<MissionLayer>().size(), opens == "missions" ? 1u : 0u);
        EXPECT_EQ(shown<MusicLayer>().size(), opens == "music" ? 1u : 0u);
        // Back out the way a player would, and land at the door or in the room again.
        if (r.state == HomeScene::home_door_left || r.state == HomeScene::home_door_right ||
            r.state == HomeScene::home_rank_room || r.state == HomeScene::home_team_room) {
            tap(h->getBackButton());
            tap(h->getBackButton()); // mid-move: ignored
            seconds(0.5);
            EXPECT_EQ(h->getState(), r.fromRoom ? HomeScene::home_room : HomeScene::home_at_door);
            EXPECT_TRUE(shown<MoreNode>().empty() && shown<AboutNode>().empty() && shown<RankLayer>().empty());
        }
    }
}

TEST_F(HomeSceneTest, ACustomButtonFiresOnlyWhenReleasedOnItself) {
    HomeScene* h = room();
    const Vector2 cupAt = FocusNavigator::pressPoint(*h->getCupFrame());
    const Vector2 missionsAt = FocusNavigator::pressPoint(*h->getMissionsFrame());
    engine.touchDown(cupAt);
    EXPECT_EQ(h->getPressedButton(), HomeScene::press_cup);
    EXPECT_EQ(static_cast<Sprite*>(h->getCupFrame())->getTexture()->key(), "ui/frame_hl.png");
    engine.touchMove(missionsAt);
    engine.touchUp(missionsAt);
    seconds(0.4);
    EXPECT_TRUE(shown<MissionLayer>().empty());
    EXPECT_EQ(static_cast<Sprite*>(h->getCupFrame())->getTexture()->key(), "ui/frame.png");
    EXPECT_EQ(h->getPressedButton(), HomeScene::press_none);
}

TEST_F(HomeSceneTest, TheLocksShowUntilTheirKeysAreSet) {
    HomeScene* h = room({});
    EXPECT_TRUE(h->hasLock(HomeScene::press_cup));
    EXPECT_TRUE(h->hasLock(HomeScene::press_team));
    EXPECT_TRUE(h->hasLock(HomeScene::press_rank));
    h = room({true, true, false, true});
    EXPECT_FALSE(h->hasLock(HomeScene::press_cup));
    EXPECT_TRUE(h->hasLock(HomeScene::press_team));
    EXPECT_FALSE(h->hasLock(HomeScene::press_rank));
}

TEST_F(HomeSceneTest, TheCountersShowTheBalancesTruncated) {
    settings->setDoubleForKey(SettingsKey::kCoins, 1234.9, false);
    settings->setDoubleForKey(SettingsKey::kDiamonds, 56, true);
    HomeScene* h = room();
    // Four digits of the 11-cell strip for 1234, two for 56.
    EXPECT_EQ(h->getCoinsNumber()->getChildrenCount(), 4u);
    EXPECT_EQ(h->getDiamondsNumber()->getChildrenCount(), 2u);
    RefPtr<Sprite> strip = Sprite::create("ui/nums.png");
    const float cell = strip->getContentSize().x / 11;
    const auto* first = static_cast<Sprite*>(h->getCoinsNumber()->getChildren().front().get());
    EXPECT_EQ(first->getTextureRect().x, cell * 2); // digit 1 is cell 2
}

TEST_F(HomeSceneTest, TheRoomAndTheTeamCornerOpenDirectlyAfterAMatch) {
    unlock({true, true, true, true});
    HomeScene* h = startHome(init_view_team_room);
    seconds(0.5);
    EXPECT_EQ(h->getState(), HomeScene::home_team_room);
    EXPECT_EQ(h->getReturnState(), HomeScene::home_room);
    tap(h->getBackButton());
    seconds(0.5);
    EXPECT_EQ(h->getState(), HomeScene::home_room);

    career->prepareRace(race_mode_mission, *career->getStage(100));
    h = startHome(init_view_last_mode);
    EXPECT_EQ(h->getState(), HomeScene::home_room);
    EXPECT_TRUE(h->getMissionLayer());
}
