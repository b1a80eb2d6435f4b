// The mission ladder as the player meets it: opened from the room, cards pressed, and after a
// match the result shown (granted before it shows), through the real flow from the match's end.
#include "MenuTest.h"

#include "menus/GameItemLayer.h"
#include "menus/MissionLayer.h"
#include "menus/RewardLayer.h"
#include "menus/WaitingScene.h"

using namespace engine;
using namespace menu_test;

namespace {

// Stands in for the match scene until the player leaves it: the test says how it ended.
class ScriptedMatch : public Scene {
  public:
    std::function<void(const MatchExit&)> finished;
};

} // namespace

class MissionLayerTest : public MenuTest {
  protected:
    void SetUp() override {
        MenuTest::SetUp();
        flow->setMatchFactory([this](std::function<void(const MatchExit&)> finished) {
            RefPtr<ScriptedMatch> m(new ScriptedMatch());
            m->finished = std::move(finished);
            match = m.get();
            ++matchesStarted;
            return RefPtr<Scene>(m);
        });
    }
    void unlock(bool starter) {
        settings->setBoolForKey(SettingsKey::kStarterRewardTaken, starter, false);
        settings->setBoolForKey(SettingsKey::kRankUnlocked, starter, false);
        settings->setBoolForKey(SettingsKey::kTeamUnlocked, starter, true);
    }
    void unlockThrough(int stageId) {
        for (auto& [level, list] : career->stages)
            for (GameStage& s : list)
                if (s.id <= stageId)
                    s.setUnlocked(true);
        career->syncStages(true);
    }
    MissionLayer* openList() {
        HomeScene* h = startHome();
        tap(h->getPlayButton());
        seconds(0.5);
        if (!boxTexts().empty())
            closeBox();
        dropTips();
        tap(h->getMissionsFrame());
        seconds(0.4);
        return h->getMissionLayer();
    }
    // Presses a card the way a finger does, then play on the items screen when one opens (every
    // stage but the first), and waits for the loading scene to open the match.
    void playCard(MissionLayer* list, int stageId) {
        tap(list->cardOf(stageId));
        seconds(0.4);
        dropTips();
        if (std::vector<GameItemLayer*> items = shown<GameItemLayer>(); !items.empty())
            tap(items.back()->getPlayButton());
        frames(4);
    }
    // The match ends: back through the loading scene to the room, which reopens the list.
    MissionLayer* finishMatch(int stars) {
        EXPECT_TRUE(match);
        MatchResult r;
        r.stars = stars;
        match->finished({r, false});
        match = nullptr;
        frames(6);
        HomeScene* h = HomeScene::running();
        EXPECT_TRUE(h);
        return h ? h->getMissionLayer() : nullptr;
    }
    RewardLayer* reward() {
        std::vector<RewardLayer*> r = shown<RewardLayer>();
        return r.empty() ? nullptr : r.back();
    }
    // Collects every entry of the reward box on screen.
    int collect() {
        RewardLayer* box = reward();
        EXPECT_TRUE(box);
        if (!box)
            return 0;
        RefPtr<RewardLayer> keep(box);
        seconds(1.8); // the chest opens, a second, the dialog pops in
        int entries = 0;
        while (box->getParent() && !box->isExiting() && entries < 10) {
            EXPECT_TRUE(box->isDialogShown());
            ++entries;
            tap(box->getCollectButton());
            frames(1);
        }
        seconds(0.4);
        return entries;
    }

    ScriptedMatch* match = nullptr;
    int matchesStarted = 0;
};

TEST_F(MissionLayerTest, TheFirstTutorialsResultIsOnDiskBeforeItShowsAndOpensTheNextStageOnce) {
    MissionLayer* list = openList();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->getPager()->getCurPage(), 0);
    EXPECT_TRUE(list->isCardUnlocked(100));
    EXPECT_FALSE(list->isCardUnlocked(101));
    const int tipsBefore = tipsMade();
    seconds(0.6);
    EXPECT_EQ(tipsMade(), tipsBefore + 1); // the first run points at stage 100
    dropTips();
    playCard(list, 100);
    ASSERT_EQ(matchesStarted, 1);
    EXPECT_TRUE(analyticsLog().find("evt_race_pro\t100") != std::string::npos);

    list = finishMatch(3);
    ASSERT_TRUE(list);
    // Everything the screen is about to show is already on disk.
    {
        Disk d = reload();
        EXPECT_TRUE(d.career->getStage(101)->isUnlocked());
        EXPECT_EQ(d.career->getStage(100)->getStars(), 3);
        EXPECT_EQ(d.career->getGameItem("03")->count, 2);
        EXPECT_EQ(d.career->tourActState, 4);
    }
    EXPECT_FALSE(list->isCardUnlocked(101)); // drawn locked until its unlock plays
    EXPECT_EQ(collect(), 1);
    seconds(0.4);
    EXPECT_TRUE(list->isCardUnlocked(101));
    EXPECT_EQ(list->unlockAnimations(), 1);
    EXPECT_FALSE(list->isInputEnabled());
    seconds(1.6);
    EXPECT_TRUE(list->isInputEnabled());
    EXPECT_EQ(list->tipsShown(), 1);
    seconds(3);
    EXPECT_EQ(list->unlockAnimations(), 1);
    EXPECT_EQ(list->tipsShown(), 1);
    // The result was shown once: closing and reopening the list shows nothing again. (The pointer
    // covers the list until it is pressed; it goes first.)
    dropTips();
    tap(list->getCloseButton());
    seconds(0.5);
    EXPECT_FALSE(HomeScene::running()->getMissionLayer());
    HomeScene* h = HomeScene::running();
    tap(h->getMissionsFrame());
    seconds(2.5);
    EXPECT_FALSE(reward());
    EXPECT_EQ(h->getMissionLayer()->unlockAnimations(), 0);
}

// The result's grants are applied and saved when the result comes up, while the result screen is
// still showing (a kill there loses nothing), and leaving the screen does not apply them again.
TEST_F(MissionLayerTest, TheResultIsAppliedWhenItComesUpAndOnlyOnce) {
    MissionLayer* list = openList();
    ASSERT_TRUE(list);
    dropTips();
    playCard(list, 100);
    ASSERT_TRUE(match);
    MatchResult r;
    r.stars = 3;
    flow->matchResulted(r);
    flow->matchResulted(r); // a second report of the same result pays nothing more
    {
        Disk d = reload();
        EXPECT_TRUE(d.career->getStage(101)->isUnlocked());
        EXPECT_EQ(d.career->getStage(100)->getStars(), 3);
        EXPECT_EQ(d.career->getGameItem("03")->count, 2);
        EXPECT_EQ(d.career->tourActState, 4);
    }
    list = finishMatch(3);
    ASSERT_TRUE(list);
    Disk d = reload();
    EXPECT_EQ(d.career->getGameItem("03")->count, 2);
    EXPECT_EQ(collect(), 1);
    seconds(0.4);
    EXPECT_EQ(list->unlockAnimations(), 1);
}

TEST_F(MissionLayerTest, TheStarterRewardUnlocksTheCornersAndChecksInLater) {
    unlockThrough(101);
    career->tourActState = 4;
    career->syncActBuff(true);
    MissionLayer* list = openList();
    dropTips();
    playCard(list, 101);
    list = finishMatch(2);
    HomeScene* h = HomeScene::running();
    EXPECT_TRUE(h->hasLock(HomeScene::press_team));
    EXPECT_FALSE(h->isScheduled("home.dailyLogin"));
    EXPECT_EQ(collect(), 5);
    // The check-in follows 3.5 s later, a timer of the home scene's own.
    EXPECT_TRUE(h->isScheduled("home.dailyLogin"));
    EXPECT_FALSE(h->hasLock(HomeScene::press_team));
    EXPECT_FALSE(h->hasLock(HomeScene::press_rank));
    EXPECT_EQ(settings->getCoinsCount(), 5000);
    Disk d = reload();
    EXPECT_EQ(d.settings->getCoinsCount(), 5000);
    EXPECT_TRUE(d.career->getStage(102)->isUnlocked());
}

TEST_F(MissionLayerTest, TheLastStageOfALevelTurnsThePageAndShowsTheChapterReward) {
    unlock(true);
    unlockThrough(107);
    MissionLayer* list = openList();
    playCard(list, 107);
    list = finishMatch(3);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->getPager()->getCurPage(), 0);
    seconds(0.4);
    EXPECT_FALSE(list->isInputEnabled());
    EXPECT_EQ(list->getPager()->getCurPage(), 1);
    EXPECT_TRUE(boxTexts().empty());
    seconds(1.2);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{text("LS_054")});
    EXPECT_EQ(list->titleText(), "Chapter 2");
    HomeScene* h = HomeScene::running();
    EXPECT_TRUE(h->hasLock(HomeScene::press_cup));
    closeBox();
    EXPECT_EQ(collect(), 4);
    EXPECT_FALSE(h->hasLock(HomeScene::press_cup));
    EXPECT_TRUE(list->isCardUnlocked(200));
    EXPECT_TRUE(list->isInputEnabled());
    EXPECT_EQ(list->unlockAnimations(), 1);
}

TEST_F(MissionLayerTest, ALockedCardSaysSoAndAnOpenOneStartsItsMatch) {
    unlock(true);
    MissionLayer* list = openList();
    tap(list->cardOf(102));
    frames(2);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{text("LS_062")});
    EXPECT_EQ(matchesStarted, 0);
    closeBox();
    // A drag that moves the pages never presses the card it started on.
    engine.drag(FocusNavigator::pressPoint(*list->cardOf(100)),
                FocusNavigator::pressPoint(*list->cardOf(100)) + Vector2(-40, 0), 4);
    seconds(0.5);
    EXPECT_EQ(matchesStarted, 0);
    playCard(list, 100);
    EXPECT_EQ(matchesStarted, 1);
}

TEST_F(MissionLayerTest, ALadderWhoseFirstStageReadsLockedOpensOnTheFirstPage) {
    unlock(true);
    for (auto& [level, list] : career->stages)
        for (GameStage& s : list)
            s.setUnlocked(false);
    MissionLayer* list = openList();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->getPager()->getCurPage(), 0);
}

TEST_F(MissionLayerTest, PagesTurnByButtonsKeysAndDragsWithTheTitleAndIndicator) {
    unlock(true);
    unlockThrough(301);
    MissionLayer* list = openList();
    EXPECT_EQ(list->getPager()->getCurPage(), 2); // the last unlocked stage's level
    EXPECT_EQ(list->titleText(), "Chapter 3");
    tap(list->getNextButton());
    seconds(0.5);
    EXPECT_EQ(list->getPager()->getCurPage(), 3);
    EXPECT_EQ(list->getIndicator()->getSelectedIndex(), 3);
    key(Key::PageDown);
    seconds(0.5);
    EXPECT_EQ(list->getPager()->getCurPage(), 4);
    EXPECT_FALSE(list->getNextButton()->isVisible());
    key(Key::PadLeftShoulder);
    seconds(0.5);
    EXPECT_EQ(list->getPager()->getCurPage(), 3);
    // The arrows walk the cards and run off the edge onto the next page.
    key(Key::Down); // shows the ring
    for (int i = 0; i < 5; ++i)
        key(Key::Right);
    seconds(0.5);
    EXPECT_EQ(list->getPager()->getCurPage(), 4);
    EXPECT_EQ(list->titleText(), "Chapter 5");
}
