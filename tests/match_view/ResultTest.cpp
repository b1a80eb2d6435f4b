#include "SceneFixture.h"

#include "engine/core/Director.h"
#include "match_view/MatchBridge.h"
#include "match_view/ResultLayers.h"
#include "widgets/Dialogs.h"
#include "world/SoccerTeam.h"
#include <functional>
#include <string>

using engine::Node;

namespace {

struct ResultCase {
    int stage; // 100: the first tutorial
    int red, blue;
    float level;
    int ko;
    bool win;
    int stars, coins, score;
};

} // namespace

class ResultTest : public SceneTest {
  public:
    // A scene of `stage` whose world ended with these figures, its result shown.
    SoccerScene* finish(const ResultCase& c, float redPossession, float bluePossession) {
        SceneMatchSetup setup = missionSetup(c.stage, 21, false);
        setup.game.reward_level = c.level;
        SoccerScene* s = run(std::move(setup));
        if (!s)
            return nullptr;
        frames(2);
        SoccerPitch& p = s->pitch();
        p.RightGoal()->SetGoalsScored(c.red);
        p.LeftGoal()->SetGoalsScored(c.blue);
        for (int i = 0; i < c.ko; ++i)
            p.BlueTeam()->AddKnockDown();
        p.RedTeam()->AddPossessionTime(redPossession);
        p.BlueTeam()->AddPossessionTime(bluePossession);
        s->showMatchResult();
        return s;
    }
};

// Stars and coins by score, reward level and knock-downs; a draw is a loss; the first tutorial
// always pays three stars and ten coins. Each is on disk before the overlay shows it.
TEST_F(ResultTest, StarsAndCoinsByScoreLevelAndKnockDowns) {
    const ResultCase cases[] = {
        {102, 2, 1, 2, 0, true, 1, 82, 1},   {102, 2, 1, 5, 3, true, 1, 217, 1},  {102, 3, 1, 2, 0, true, 2, 88, 2},
        {102, 3, 1, 5, 3, true, 2, 223, 2},  {102, 4, 0, 2, 0, true, 3, 112, 4},  {102, 4, 0, 5, 3, true, 3, 247, 4},
        {102, 1, 1, 2, 0, false, 0, 50, 0},  {102, 1, 1, 5, 3, false, 0, 128, 0}, {102, 0, 0, 2, 0, false, 0, 50, 0},
        {102, 0, 0, 5, 3, false, 0, 128, 0}, {102, 1, 3, 2, 3, false, 0, 53, 0},  {100, 0, 0, 2, 0, true, 3, 10, 0},
        {100, 0, 0, 5, 3, true, 3, 10, 0},
    };
    double coins = settings.getCoinsCount();
    for (const ResultCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "stage " << c.stage << " " << c.red << "-" << c.blue << " level " << c.level
                                        << " ko " << c.ko);
        SoccerScene* s = finish(c, 3.0f, 1.0f);
        ASSERT_TRUE(s);
        const MatchResult& r = career.matchResult;
        EXPECT_EQ(r.redGoals, c.red);
        EXPECT_EQ(r.blueGoals, c.blue);
        EXPECT_EQ(r.stars, c.stars);
        EXPECT_EQ(r.coins, c.coins);
        EXPECT_EQ(r.koCount, c.ko);
        EXPECT_EQ(r.combo, 0);
        EXPECT_EQ(r.score, c.score);
        // (The first tutorial's script hands red the ball in its first frame: a frame more of red.)
        EXPECT_NEAR(r.possession, 0.75f, 0.002f);
        coins += c.coins;
        EXPECT_EQ(settings.getCoinsCount(), coins);
        EXPECT_FALSE(settings.isDirty()) << "saved before it is shown";
        Node* overlay = s->topOverlay();
        if (c.win) {
            ASSERT_TRUE(dynamic_cast<ScoreLayer*>(overlay));
        } else {
            ASSERT_TRUE(dynamic_cast<FailLayer*>(overlay));
        }
        auto* shown = static_cast<ResultLayerBase*>(overlay);
        ASSERT_TRUE(shown->getScoreLabel());
        EXPECT_EQ(shown->getScoreLabel()->getString(), std::to_string(c.red) + ":" + std::to_string(c.blue));
    }
    EXPECT_EQ(effects("sound/success.mp3"), 8);
    EXPECT_EQ(effects("sound/fail.mp3"), 5);
}

// A stage's stars only rise, and the stars and coins are in the file for the next launch.
TEST_F(ResultTest, StarsOnlyRiseAndEverythingSurvivesAReload) {
    const double start = settings.getCoinsCount();
    int paid = 0;
    for (const ResultCase& c :
         {ResultCase{103, 3, 1, 1, 0, true, 2, 48, 2}, ResultCase{103, 1, 0, 1, 0, true, 1, 42, 1},
          ResultCase{103, 0, 2, 1, 0, false, 0, 25, 0}}) {
        ASSERT_TRUE(finish(c, 0.0f, 2.0f));
        EXPECT_EQ(career.matchResult.possession, 0.0f) << "no red possession, no share";
        paid += c.coins;
        EXPECT_EQ(career.getStage(103)->stars, 2);
    }
    GameSettings reloaded(environment());
    GameDataMgr again(reloaded, 9);
    EXPECT_EQ(again.getStage(103)->stars, 2);
    EXPECT_EQ(reloaded.getCoinsCount(), start + paid);
}

// The result runs once, however often it is asked for: one payout, one overlay.
TEST_F(ResultTest, TheResultRunsOnce) {
    const double start = settings.getCoinsCount();
    SoccerScene* s = finish({102, 2, 0, 1, 0, true, 2, 48, 2}, 1, 1);
    ASSERT_TRUE(s);
    s->showMatchResult();
    frames(3);
    s->showMatchResult();
    EXPECT_EQ(settings.getCoinsCount(), start + 48);
    int overlays = 0;
    for (auto& c : s->getChildren())
        overlays += c->getLocalZOrder() == SoccerScene::kOverlayZ;
    EXPECT_EQ(overlays, 1);
    EXPECT_EQ(effects("sound/success.mp3"), 1);
    // The career's rules hear of it once, with the coins already paid.
    EXPECT_EQ(resultCoins, (std::vector<double>{start + 48}));
    EXPECT_EQ(resultStars, (std::vector<int>{2}));
}

// Continue leads to the mission list; the lose screen's team button to the team screen, except on
// the tutorial stage of the ladder, which has none.
TEST_F(ResultTest, TheResultScreensLeadOnOnce) {
    SoccerScene* s = finish({102, 3, 0, 1, 0, true, 2, 0, 0}, 1, 1);
    auto* win = dynamic_cast<ScoreLayer*>(s->topOverlay());
    ASSERT_TRUE(win);
    win->continuePressed();
    win->continuePressed();
    EXPECT_EQ(exits, (std::vector<SceneExit>{SceneExit::missions}));

    exits.clear();
    s = finish({102, 0, 1, 1, 0, false, 0, 0, 0}, 1, 1);
    auto* lose = dynamic_cast<FailLayer*>(s->topOverlay());
    ASSERT_TRUE(lose);
    ASSERT_TRUE(lose->getTeamButton());
    lose->teamPressed();
    lose->continuePressed();
    EXPECT_EQ(exits, (std::vector<SceneExit>{SceneExit::team}));

    s = finish({101, 0, 1, 1, 0, false, 0, 0, 0}, 1, 1);
    lose = dynamic_cast<FailLayer*>(s->topOverlay());
    ASSERT_TRUE(lose);
    EXPECT_EQ(lose->getTeamButton(), nullptr);
}

// A request without a stage never becomes a match; a result whose stage the career does not
// know pays its coins and writes no stars.
TEST_F(ResultTest, AMatchWithoutAStageIsRefusedAndAnUnknownStageSkipped) {
    career.clearRace();
    SceneMatchSetup none;
    EXPECT_FALSE(PrepareSceneMatch(career, 1, none));
    EXPECT_TRUE(logged("no stage chosen (race mode 0)"));

    SceneMatchSetup setup = missionSetup(102, 3, false);
    setup.stageId = 999;
    SoccerScene* s = run(std::move(setup));
    ASSERT_TRUE(s);
    frames(2);
    s->pitch().RightGoal()->SetGoalsScored(1);
    const double start = settings.getCoinsCount();
    s->showMatchResult();
    EXPECT_EQ(career.matchResult.stars, 1);
    EXPECT_GT(settings.getCoinsCount(), start);
}

// The count-up: each counter reaches its value at 3 s and not before; the combo row stays hidden
// while the combo is 0; two-digit scores on both sides move and shrink.
TEST_F(ResultTest, TheCountersCountUpOverThreeSeconds) {
    SoccerScene* s = finish({102, 10, 12, 2, 7, false, 0, 57, 0}, 1, 3);
    auto* lose = dynamic_cast<FailLayer*>(s->topOverlay());
    ASSERT_TRUE(lose);
    EXPECT_FLOAT_EQ(lose->getScoreLabel()->getScale(), 0.9f) << "10:12";
    frames(Frames(1.5));
    EXPECT_LT(lose->shownCoins(), 57);
    EXPECT_GT(lose->shownCoins(), 0);
    frames(Frames(1.6));
    EXPECT_EQ(lose->shownCoins(), 57);
    EXPECT_EQ(lose->shownKnockDowns(), 7);
    EXPECT_EQ(lose->shownPossession(), 25);
    EXPECT_FALSE(lose->isComboShown());

    s = finish({102, 10, 9, 2, 0, true, 1, 0, 1}, 1, 1);
    auto* win = dynamic_cast<ScoreLayer*>(s->topOverlay());
    ASSERT_TRUE(win);
    EXPECT_FLOAT_EQ(win->getScoreLabel()->getScale(), 1.0f) << "10:9";
}

// Three stars drop in one after another, 0.4 s apart.
TEST_F(ResultTest, ThreeStarsShowOneAfterAnother) {
    SoccerScene* s = finish({102, 5, 0, 1, 0, true, 3, 0, 5}, 1, 1);
    auto* win = dynamic_cast<ScoreLayer*>(s->topOverlay());
    ASSERT_TRUE(win);
    const auto& stars = win->getFullStars();
    ASSERT_EQ(stars.size(), 3u);
    frames(Frames(0.4));
    EXPECT_EQ(stars[0]->getOpacity(), 255);
    EXPECT_EQ(stars[1]->getOpacity(), 0);
    frames(Frames(0.4));
    EXPECT_EQ(stars[1]->getOpacity(), 255);
    EXPECT_EQ(stars[2]->getOpacity(), 0);
    frames(Frames(0.4));
    EXPECT_EQ(stars[2]->getOpacity(), 255);
    EXPECT_FLOAT_EQ(stars[2]->getScale(), 1.0f);
}

// The screenshot a share sends is the result screen as it stood, not the waiting panel over it.
TEST_F(ResultTest, TheSharedScreenshotIsTakenBeforeTheWaitingPanel) {
    struct Spy : MatchBridge {
        void showGamegiftAd() override {}
        void showGamepauseAd() override {}
        void review() override {}
        void viewMoreGame() override {}
        std::string saveSnapshot() override {
            std::function<bool(engine::Node*)> waiting = [&](engine::Node* n) {
                if (dynamic_cast<EzDialog*>(n))
                    return true;
                for (const auto& c : n->getChildren())
                    if (waiting(c.get()))
                        return true;
                return false;
            };
            panelInShot = waiting(engine::Director::current()->getRunningScene());
            ++shots;
            return "shot.jpg";
        }
        void share(const std::string&, const std::string&, const std::string& path) override { shared = path; }
        bool panelInShot = true;
        int shots = 0;
        std::string shared;
    } spy;
    SceneMatchSetup setup = missionSetup(102, 21, false);
    setup.bridge = &spy;
    SoccerScene* s = run(std::move(setup));
    ASSERT_TRUE(s);
    frames(2);
    s->pitch().RightGoal()->SetGoalsScored(1);
    s->showMatchResult();
    auto* win = dynamic_cast<ScoreLayer*>(s->topOverlay());
    ASSERT_TRUE(win);
    win->sharePressed();
    EXPECT_EQ(spy.shots, 1);
    EXPECT_FALSE(spy.panelInShot);
    EXPECT_TRUE(win->isSharing()) << "the panel shows once the shot is taken";
    EXPECT_EQ(spy.shared, "shot.jpg");
    frames(Frames(1.1));
}

// Share: the waiting panel for a second, a screenshot and the text filed by the bridge. The
// panel's wait belongs to the result screen, so leaving the match at once frees nothing twice.
TEST_F(ResultTest, ShareFilesTheScreenshotAndTheWaitGoesWithItsScreen) {
    SoccerScene* s = finish({102, 2, 0, 1, 0, true, 2, 0, 2}, 1, 1);
    auto* win = dynamic_cast<ScoreLayer*>(s->topOverlay());
    ASSERT_TRUE(win);
    win->sharePressed();
    EXPECT_TRUE(win->isSharing());
    EXPECT_TRUE(temp.exists("data/shared/1.txt"));
    frames(Frames(1.1));
    EXPECT_FALSE(win->isSharing());

    win->sharePressed();
    // Leave the match within the second: the scene goes, its screens and their waits with it.
    run(missionSetup(102, 4, false));
    frames(Frames(1.5));
    EXPECT_TRUE(temp.exists("data/shared/2.txt"));
}
