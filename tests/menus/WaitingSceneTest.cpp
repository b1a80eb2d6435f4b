// The loading and versus scene: when it opens the next scene, which advertising calls it makes,
// and the versus screen's bars.
#include "MenuTest.h"

#include <sstream>

#include "menus/WaitingScene.h"

using namespace engine;
using namespace menu_test;

namespace {

class ScriptedMatch : public Scene {};

} // namespace

class WaitingSceneTest : public MenuTest {
  protected:
    void SetUp() override {
        MenuTest::SetUp();
        flow->setMatchFactory([this](std::function<void(const MatchExit&)>) {
            ++matches;
            return RefPtr<Scene>(new ScriptedMatch());
        });
    }
    // The advertising calls the bridge logged since `from` ("<time>\tad <call>" lines).
    std::vector<std::string> adsSince(size_t from) {
        std::vector<std::string> out;
        std::istringstream log(bridgeLog().substr(from));
        for (std::string line; std::getline(log, line);)
            if (const size_t at = line.find("\tad "); at != std::string::npos)
                out.push_back(line.substr(at + 4));
        return out;
    }
    int matches = 0;
};

TEST_F(WaitingSceneTest, EachTargetOpensOnTheSecondFrameWithItsAdvertisingCalls) {
    struct Row {
        TTargetScene target;
        bool match; // the match scene follows (else a home scene)
        int view;   // the home scene's state once it stands
        std::vector<std::string> ads;
    };
    const Row rows[] = {
        {target_home_start, false, HomeScene::home_at_door, {"showGamestartAd", "showAd"}},
        {target_home_mode, false, HomeScene::home_room, {"showAd"}},
        {target_home_team, false, HomeScene::home_team_room, {"showAd"}},
        {target_match, true, 0, {"hideAd"}},
    };
    settings->setBoolForKey(SettingsKey::kTeamUnlocked, true, true);
    for (const Row& r : rows) {
        SCOPED_TRACE(int(r.target));
        const size_t logAt = bridgeLog().size();
        if (r.match)
            career->prepareRace(race_mode_mission, *career->getStage(100));
        engine.director().replaceScene(WaitingScene::create(r.target));
        frames(1); // the loading scene comes in and takes all ten items at once
        EXPECT_TRUE(dynamic_cast<WaitingScene*>(running()));
        EXPECT_EQ(static_cast<WaitingScene*>(running())->isVersus(), r.target == target_match);
        frames(1); // it asks for the next scene
        EXPECT_TRUE(dynamic_cast<WaitingScene*>(running()));
        frames(1); // which takes over at the start of the next frame
        EXPECT_EQ(dynamic_cast<ScriptedMatch*>(running()) != nullptr, r.match);
        if (!r.match) {
            seconds(0.5);
            ASSERT_TRUE(HomeScene::running());
            EXPECT_EQ(HomeScene::running()->getState(), r.view);
        }
        EXPECT_EQ(adsSince(logAt), r.ads);
    }
}

TEST_F(WaitingSceneTest, AMatchWithoutAStageGoesHomeAndSaysSo) {
    engine.director().replaceScene(WaitingScene::create(target_match));
    frames(4);
    EXPECT_EQ(matches, 0);
    ASSERT_TRUE(HomeScene::running());
    EXPECT_EQ(HomeScene::running()->getState(), HomeScene::home_at_door);
    EXPECT_TRUE(logged("a match without a stage"));
}

TEST_F(WaitingSceneTest, TheVersusBarsShowTheAttributesClampedAndTheOpponentOnlyWithAStage) {
    PlayerProfile& me = *career->activeProfile;
    const float attributes[4] = {me.getBody(), me.getTech(), me.getSpeed(), me.getShoot()};
    career->prepareRace(race_mode_mission, *career->getStage(100));
    RefPtr<WaitingScene> vs = WaitingScene::create(target_match);
    engine.director().replaceScene(vs);
    ASSERT_TRUE(vs->hasOpponentPanel());
    const float full = Sprite::create("ui/team/bar1.png")->getContentSize().x;
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(vs->barWidth(true, i), full * std::min(1500.0f, float(int(attributes[i]))) / 1500);
    struct Row {
        int value;
        float fraction;
    };
    for (const Row& r : {Row{2000, 1}, Row{1500, 1}, Row{750, 0.5f}, Row{0, 0}, Row{-40, 0}}) {
        vs->updateBarSprite(false, 2, r.value);
        EXPECT_FLOAT_EQ(vs->barWidth(false, 2), full * r.fraction) << r.value;
    }
    // No stage in the request: only the player's side.
    career->clearRace();
    EXPECT_FALSE(WaitingScene::create(target_match)->hasOpponentPanel());
    // The loading layout fills its bar as the work goes.
    RefPtr<WaitingScene> loading = WaitingScene::create(target_home_start);
    ASSERT_TRUE(loading->getProgressFill());
    EXPECT_EQ(loading->getProgressFill()->getContentSize().x, 13);
    loading->update(kTickSeconds);
    EXPECT_EQ(loading->getProgressFill()->getContentSize().x, 413);
}
