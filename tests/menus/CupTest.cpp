// The cup run through the real flow: a result reported as the match scene reports it, the list
// shown after it, the resets, and the sequence that used to win stages without a match.
#include "MenuTest.h"

#include "menus/CupMissionLayer.h"
#include "menus/GameItemLayer.h"
#include "menus/RewardLayer.h"
#include "menus/ShopLayer.h"

using namespace engine;
using namespace menu_test;

namespace {

// Takes the place of the match scene. It plays nothing and just keeps the callback, so a test
// decides when the match ends and with what result.
class ScriptedMatch : public Scene {
  public:
    std::function<void(const MatchExit&)> finished;
};

// Flattens the run into plain numbers in stage order, so a whole run can be compared with one
// expected vector.
std::vector<int> States(GameDataMgr& c) {
    std::vector<int> out;
    for (const GameStage& s : c.getCupStages())
        out.push_back(s.getCupState());
    return out;
}

// One-letter names let an expected run be read as a row: {W, C, L, L, L, L, L} is the first stage
// won and the second open to play.
constexpr int L = GameStage::cup_state_locked, W = GameStage::cup_state_won, X = GameStage::cup_state_lost,
              C = GameStage::cup_state_current;

} // namespace

class CupTest : public MenuTest {
  protected:
    void SetUp() override {
        // The base set-up has to run first, since the settings and flow used below come from it.
        MenuTest::SetUp();
        settings->setBoolForKey(SettingsKey::kStarterRewardTaken, true, false);
        settings->setBoolForKey(SettingsKey::kTeamUnlocked, true, false);
        settings->setBoolForKey(SettingsKey::kCupUnlocked, true, true);
        flow->setMatchFactory([this](std::function<void(const MatchExit&)> finished) {
            RefPtr<ScriptedMatch> m(new ScriptedMatch());
            m->finished = std::move(finished);
            // This raw pointer doesn't own the scene; the RefPtr returned to the flow does.
            // finish() therefore drops it once the result is reported.
            match = m.get();
            return RefPtr<Scene>(m);
        });
    }
    // Into the room and onto the cup list.
    CupMissionLayer* openCup() {
        HomeScene* h = startHome();
        tap(h->getPlayButton());
        seconds(0.5);
        tap(h->getCupFrame());
        seconds(0.4);
        return shown<CupMissionLayer>().empty() ? nullptr : shown<CupMissionLayer>().back();
    }
    // Presses the stage to play and play on its items screen.
    void playCurrent(CupMissionLayer* cup) {
        // Stays -1 when no stage is current, as in a finished or lost run, and the assertion below
        // then stops the helper before it taps.
        int current = -1;
        for (size_t i = 0; i < career->getCupStages().size(); ++i)
            if (career->getCupStages()[i].getCupState() == C)
                current = int(i);
        // A fatal assertion returns from this helper alone, and the calling test goes on. That
        // form also requires a void function.
        ASSERT_GE(current, 0);
        tap(cup->stageSprite(current));
        seconds(0.4);
        std::vector<GameItemLayer*> items = shown<GameItemLayer>();
        ASSERT_EQ(items.size(), 1u);
        tap(items[0]->getPlayButton());
        frames(4);
        ASSERT_TRUE(match);
    }
    // The match ends as the scene reports it; back home, the cup list reopens.
    CupMissionLayer* finish(int stars, int score = 1) {
        // Needs a match started by playCurrent(), because the pointer is used unchecked. The tests
        // pass 3 stars for a win and 0 for a loss.
        MatchResult r;
        r.stars = stars;
        r.score = score;
        match->finished({r, false});
        // Clearing it lets the next playCurrent() prove that the factory made a new match, instead
        // of passing on the old pointer.
        match = nullptr;
        frames(6);
        seconds(0.35); // the list pops in
        std::vector<CupMissionLayer*> lists = shown<CupMissionLayer>();
        return lists.empty() ? nullptr : lists.back();
    }
    // Returns 1 when a reward box was open and its button was tapped, 0 when there was none, so a
    // caller may use it without knowing.
    int collect() {
        std::vector<RewardLayer*> boxes = shown<RewardLayer>();
        if (boxes.empty())
            return 0;
        // Holds a reference so the box outlives the frames run below, even if the tap closes it.
        RefPtr<RewardLayer> box(boxes.back());
        seconds(1.8);
        tap(box->getCollectButton());
        seconds(0.4);
        return 1;
    }
    EzDialog* dialog() {
        std::vector<EzDialog*> d = shown<EzDialog>();
        return d.empty() ? nullptr : d.back();
    }
    // Waits on both sides of the tap: first for the open dialog to settle, then for whatever the
    // answer brings up, so calls can follow one another.
    void confirm() {
        seconds(0.35);
        EzDialog* d = dialog();
        ASSERT_TRUE(d);
        tap(d->getRightButton());
        seconds(0.35);
    }

    ScriptedMatch* match = nullptr;
};

TEST_F(CupTest, AWinAdvancesTheRunAndPaysItsStageOnDiskBeforeTheListShowsIt) {
    struct Row {
        int stage;      // position 0..6
        int rewardType; // the reward's kind
        int value;
    };
    // Kind 203 is checked against coins and 202 against diamonds; the remaining kind adds to the
    // item counts. The first row expects 500 more coins, level 1 and score 10.
    const Row rows[] = {{0, 203, 500},  {1, act_item_01, 2}, {2, 202, 10}, {3, act_item_01, 3},
                        {4, 203, 1000}, {5, act_item_01, 4}, {6, 202, 30}};
    CupMissionLayer* cup = openCup();
    ASSERT_TRUE(cup);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.stage);
        const double coins = settings->getCoinsCount(), diamonds = settings->getDiamondsCount();
        // The drawn item can differ from run to run, so the counts of all items are summed and the
        // totals compared.
        int items = 0;
        for (const GameItem& i : career->gameItems)
            items += i.count;
        playCurrent(cup);
        cup = finish(3, 10 + r.stage);
        ASSERT_TRUE(cup);
        // On disk already, the reward included.
        Disk d = reload();
        // Starts with seven locked stages, marks those up to this one as won and opens the next.
        // For stage 2 that gives W, W, W, C, L, L, L.
        std::vector<int> want(7, L);
        for (int i = 0; i <= r.stage; ++i)
            want[size_t(i)] = W;
        // The seventh stage has no successor, so the guard keeps the write inside the vector.
        if (r.stage < 6)
            want[size_t(r.stage + 1)] = C;
        EXPECT_EQ(States(*d.career), want);
        EXPECT_EQ(d.career->getCupStageMaxLevel(), r.stage + 1);
        EXPECT_EQ(d.career->getCupStageMaxScore(), 10 + r.stage);
        int itemsNow = 0;
        for (const GameItem& i : d.career->gameItems)
            itemsNow += i.count;
        if (r.rewardType == 203)
            EXPECT_EQ(d.settings->getCoinsCount(), coins + r.value);
        else if (r.rewardType == 202)
            EXPECT_EQ(d.settings->getDiamondsCount(), diamonds + r.value);
        else
            EXPECT_EQ(itemsNow, items + r.value); // one of the four items, drawn
        // The box is collected after the disk checks, which shows that the payment doesn't wait
        // for the player's tap.
        EXPECT_EQ(collect(), 1);
        EXPECT_EQ(cup->coverOf(r.stage), "ui/mission/cup/cup_cover_03.png");
    }
    // A finished run has nothing to play until it is reset.
    EXPECT_EQ(States(*career), std::vector<int>(7, W));
}

TEST_F(CupTest, ALossEndsTheRunAndTheLostStageSaysSo) {
    CupMissionLayer* cup = openCup();
    playCurrent(cup);
    cup = finish(0);
    ASSERT_TRUE(cup);
    EXPECT_TRUE(shown<RewardLayer>().empty());
    EXPECT_EQ(States(*reload().career), (std::vector<int>{X, L, L, L, L, L, L}));
    tap(cup->stageSprite(0));
    frames(2);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{text("LS_004")});
    // The first message has to go before the next tap, as the comparison below expects a single
    // box text.
    closeBox();
    tap(cup->stageSprite(3));
    frames(2);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{text("LS_002")});
}

TEST_F(CupTest, ResetsAreFreeOnceADayThenCostFortyDiamondsInOneSave) {
    career->getCupStages()[0].setCupState(X);
    career->syncCupStages(true);
    struct Row {
        int freeLeft;
        int diamonds;
        bool resets;
        int diamondsAfter;
        int freeAfter;
    };
    // The second and third rows sit on either side of the price: 39 diamonds refuse and stay 39,
    // 40 reset and leave 0. The last shows a free reset going first, with 100 diamonds untouched
    // and 2 free resets becoming 1.
    const Row rows[] = {{1, 0, true, 0, 0}, {0, 39, false, 39, 0}, {0, 40, true, 0, 0}, {2, 100, true, 100, 1}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.freeLeft << " free, " << r.diamonds << " diamonds");
        // A successful reset in the row before left this stage current, so it is marked lost again
        // to give the rows the same start.
        career->getCupStages()[0].setCupState(X);
        career->syncCupStages(false);
        settings->setIntForKey(SettingsKey::kCupResetsLeft, r.freeLeft, false);
        settings->setDoubleForKey(SettingsKey::kDiamonds, r.diamonds, true);
        CupMissionLayer* cup = openCup();
        ASSERT_TRUE(cup);
        tap(cup->getResetButton());
        seconds(0.35);
        ASSERT_TRUE(dialog());
        EXPECT_EQ(dialog()->getPanel().label->getString(), text(r.freeLeft > 0 ? "LS_005" : "LS_006"));
        confirm();
        if (!r.resets) {
            // Short: the dialog says so; confirming opens the diamond shop.
            ASSERT_TRUE(dialog());
            EXPECT_EQ(dialog()->getPanel().label->getString(), text("LS_007"));
            confirm();
            EXPECT_EQ(shown<ShopDiamondLayer>().size(), 1u);
        } else {
            EXPECT_EQ(toastTexts(), std::vector<std::string>{text("LS_008")});
        }
        Disk d = reload();
        EXPECT_EQ(d.settings->getDiamondsCount(), r.diamondsAfter);
        EXPECT_EQ(d.settings->getIntForKey(SettingsKey::kCupResetsLeft), r.freeAfter);
        // After a reset the first stage is open to play again; after a refusal it is still lost.
        EXPECT_EQ(States(*d.career)[0], r.resets ? C : X);
    }
}

TEST_F(CupTest, AResultIsAppliedOnceWhateverTheListAndTheItemsScreenDoAfterIt) {
    CupMissionLayer* cup = openCup();
    playCurrent(cup);
    cup = finish(3);
    collect();
    const std::vector<int> afterWin = States(*career);
    // Taken after the reward is collected, so any later difference would mean the same result was
    // paid again.
    const double coins = settings->getCoinsCount();
    // Choose the next stage, back out of its items screen, close and reopen the list, twice.
    for (int round = 0; round < 2; ++round) {
        // Stage 0 was just won, which makes stage 1 the current one and lets the tap open the
        // items screen.
        tap(cup->stageSprite(1));
        seconds(0.4);
        std::vector<GameItemLayer*> items = shown<GameItemLayer>();
        ASSERT_EQ(items.size(), 1u);
        tap(items[0]->getCloseButton());
        seconds(0.4);
        // Backing out must clear the chosen mode, or the race parameters would still describe a
        // cup match that wasn't played.
        EXPECT_EQ(career->raceParams.mode, race_mode_none);
        tap(cup->getCloseButton());
        seconds(0.4);
        tap(HomeScene::running()->getCupFrame());
        seconds(0.4);
        // The earlier list was closed, so the pointer is taken afresh from the one now shown.
        cup = shown<CupMissionLayer>().back();
        EXPECT_TRUE(shown<RewardLayer>().empty());
    }
    EXPECT_EQ(States(*reload().career), afterWin);
    EXPECT_EQ(reload().settings->getCoinsCount(), coins);

    // After a loss and a reset, the fresh run is left as it is as well.
    playCurrent(cup);
    cup = finish(0);
    // One free reset makes the confirmation below work whatever the diamond balance is.
    settings->setIntForKey(SettingsKey::kCupResetsLeft, 1, true);
    tap(cup->getResetButton());
    confirm();
    // The reset moved play back to the first stage, though the loss was on the second.
    tap(cup->stageSprite(0));
    seconds(0.4);
    tap(shown<GameItemLayer>().back()->getCloseButton());
    seconds(0.4);
    tap(cup->getCloseButton());
    seconds(0.4);
    tap(HomeScene::running()->getCupFrame());
    seconds(0.4);
    // The earlier win is gone along with the loss, and opening and leaving the items screen added
    // no result to the new run.
    EXPECT_EQ(States(*reload().career), (std::vector<int>{C, L, L, L, L, L, L}));
}
