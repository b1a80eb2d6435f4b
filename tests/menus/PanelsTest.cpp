// The small panels: the check-in calendar, the rank panel, the sound switches and the door's
// information panels.
#include "MenuTest.h"

#include "data/store/BuildSettings.h"
#include "menus/DoorPanels.h"
#include "menus/GreetingLayer.h"
#include "menus/MusicLayer.h"
#include "menus/RankLayer.h"
#include "platform/DeviceUtil.h"

using namespace engine;
using namespace menu_test;

// Drives the small panels on an empty scene and checks what they show and what a touch on them
// does. SetUp swaps in that scene after the base fixture is ready, and add() puts a layer on it
// and lets time pass before the test goes on. The rank panel's input is set in career before the
// panel is made, while the sound switches are checked through reload(), which reads the settings
// back.
class PanelsTest : public MenuTest {
  protected:
    // The scene's child reference keeps the layer alive after the parameter is released, so the
    // returned raw pointer is good only while the layer stays in the scene, unless the caller
    // takes a RefPtr of its own.
    template <typename T> T* add(RefPtr<T> layer) {
        EXPECT_TRUE(layer);
        running()->addChild(layer, 254);
        seconds(0.35);
        return layer.get();
    }
    void SetUp() override {
        MenuTest::SetUp();
        engine.director().replaceScene(Scene::create());
        frames(1);
    }
};

TEST_F(PanelsTest, TheCalendarHighlightsTodayTicksThePastAndGrantsNothingItself) {
    struct Row {
        int day;
        int highlighted;
        int ticks;
    };
    // Ticks are the days before today: day 3 highlights 3 and ticks 1 and 2. Day 0, and days
    // outside 1..7 such as 8 and -3, highlight and tick nothing; they are not clamped to the
    // nearest day.
    for (const Row& r : {Row{1, 1, 0}, Row{3, 3, 2}, Row{7, 7, 6}, Row{0, 0, 0}, Row{8, 0, 0}, Row{-3, 0, 0}}) {
        SCOPED_TRACE(r.day);
        const double coins = settings->getCoinsCount(), diamonds = settings->getDiamondsCount();
        // Held here because closing takes the layer off the scene, and getParent() is still asked
        // of it afterwards.
        RefPtr<GreetingLayer> g = add(GreetingLayer::create(r.day));
        EXPECT_EQ(g->highlightedDay(), r.highlighted);
        EXPECT_EQ(g->tickCount(), r.ticks);
        for (int k = 1; k <= 7; ++k)
            EXPECT_TRUE(g->getColumn(k));
        EXPECT_EQ(settings->getCoinsCount(), coins);
        EXPECT_EQ(settings->getDiamondsCount(), diamonds);
        int closed = 0;
        g->onClose([&] { ++closed; });
        tap(g->getCollectButton());
        seconds(0.4);
        EXPECT_EQ(closed, 1);
        EXPECT_FALSE(g->getParent());
    }
    EXPECT_TRUE(logged("check-in day 8 is outside 1..7"));
}

TEST_F(PanelsTest, TheRankPanelCountsStarsOfOpenStagesAndTheFurthestLevel) {
    career->getStage(100)->setStars(3);
    RankLayer* r = add(RankLayer::create(*career));
    EXPECT_EQ(r->starsText(), "3/120");
    EXPECT_EQ(r->furthestLevel(), 1);
    EXPECT_EQ(r->cupStageShown(), 1);
    r->removeFromParent();
    // Stars of a locked stage do not count; the furthest level is the last one with an open stage.
    career->getStage(205)->setUnlocked(true);
    career->getStage(205)->setStars(2);
    career->getStage(300)->setStars(3);
    career->setCupStageMaxLevel(7);
    // Made anew after the career has changed, so the test does not ask an open panel to refresh
    // itself.
    r = add(RankLayer::create(*career));
    // 3 from stage 100 plus 2 from stage 205; counting the 3 on stage 300, which is not unlocked
    // here, would give 8.
    EXPECT_EQ(r->starsText(), "5/120");
    EXPECT_EQ(r->furthestLevel(), 2);
    EXPECT_EQ(r->cupStageShown(), 7);
}

TEST_F(PanelsTest, TheSoundSwitchesFlipOnTouchDownAndAreSavedAtOnce) {
    MusicLayer* m = add(MusicLayer::create());
    EXPECT_EQ(m->musicLabel(), "ui/music/msc_on.png");
    // Down and up are sent separately so that the label can be read between them; a switch that
    // flipped on release would fail the next check.
    engine.touchDown(FocusNavigator::pressPoint(*m->getMusicPlate()));
    EXPECT_EQ(m->musicLabel(), "ui/music/msc_off.png");
    engine.touchUp(FocusNavigator::pressPoint(*m->getMusicPlate()));
    EXPECT_FALSE(reload().settings->getBoolForKey(SettingsKey::kMusicOn));
    // back() demands that stopping the music is the latest audio call, so any sound played after
    // it would fail this.
    EXPECT_EQ(engine.audio().calls().back().op, "stopMusic");
    tap(m->getEffectsPlate());
    EXPECT_EQ(m->effectsLabel(), "ui/music/eff_off.png");
    EXPECT_FALSE(reload().settings->getBoolForKey(SettingsKey::kEffectsOn));
    // Reopened, it shows what was stored.
    m->closePressed();
    seconds(0.4);
    m = add(MusicLayer::create());
    EXPECT_EQ(m->musicLabel(), "ui/music/msc_off.png");
    EXPECT_EQ(m->effectsLabel(), "ui/music/eff_off.png");
}

TEST_F(PanelsTest, TheDoorPanelsOpenTheirPagesAndShowTheVersion) {
    RefPtr<MoreNode> more = MoreNode::create();
    ASSERT_TRUE(more);
    more->setPosition({640, 360});
    running()->addChild(more);
    frames(1);
    tap(more->getMoreGamesButton());
    tap(more->getDownloadButton());
    EXPECT_NE(bridgeLog().find("openUrl " + std::string(BuildSettings::moreGamesUrl())), std::string::npos);
    EXPECT_NE(bridgeLog().find("openUrl " + std::string(BuildSettings::partnerDownloadUrl())), std::string::npos);
    RefPtr<AboutNode> about = AboutNode::create();
    ASSERT_TRUE(about);
    // The node is never added to a scene: the version text has to be ready as soon as create()
    // returns.
    EXPECT_EQ(about->versionText(), DeviceUtil::runningAppVersion());
    EXPECT_FALSE(about->versionText().empty());
}
