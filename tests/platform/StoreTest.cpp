// Purchases through the simulated store: its worker thread answers, the game thread acts.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "PlatformFixture.h"
#include "platform/PurchaseUtil.h"
#include "platform/SimulatedStore.h"

namespace {

// The dialogs of a purchase as the player would see them, in order.
class RecordingPresenter final : public PurchasePresenter {
  public:
    // The first test's purchase callback writes "credited" into this list too, which shows its
    // place among the dialogs.
    std::vector<std::string> events;
    // Kept and not called, so the test decides when the player closes the box. The purchase stays
    // pending until then.
    std::function<void()> close;

    void showWaiting(const std::string&) override { events.push_back("waiting"); }
    void dismissWaiting() override { events.push_back("dismiss"); }
    void showResult(const std::string&, std::function<void()> onClosed) override {
        events.push_back("result");
        close = std::move(onClosed);
    }
    void showCredited(const std::string& text) override { events.push_back("credited: " + text); }
};

// The search moves on by one character after each match, so overlapping matches count as well.
size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

} // namespace

TEST_F(PlatformTest, EveryStoreAnswerReachesTheGameThreadOnce) {
    struct Case {
        StoreAnswer answer;
        int code;
        std::optional<bool> bought; // nothing for a store that never answers
        const char* logLine;
    };
    // Codes 1 to 5 name en-coin1 to en-coin5 and codes 6 to 10 name en-dmd1 to en-dmd5, so 7 is
    // en-dmd2 and 10 is en-dmd5.
    for (const Case& c : {Case{StoreAnswer::approve, 7, true, "purchase en-dmd2 approve"},
                          Case{StoreAnswer::decline, 1, false, "purchase en-coin1 decline"},
                          Case{StoreAnswer::cancel, 10, false, "purchase en-dmd5 cancel"},
                          Case{StoreAnswer::never, 3, std::nullopt, "purchase en-coin3 never"}}) {
        SCOPED_TRACE(c.logLine);
        PlatformConfig config;
        config.storeAnswer = c.answer;
        install(config);
        // The rounds share one data directory. Without this the purchase count below would include
        // the approval of an earlier round. The bridge log can stay, as each round looks for a
        // different line.
        std::filesystem::remove(temp.file("data/analytics.log"));
        RecordingPresenter presenter;
        PurchaseUtil::getInstance()->setPresenter(&presenter);

        const std::thread::id gameThread = std::this_thread::get_id();
        std::vector<bool> outcomes;
        PurchaseUtil::getInstance()->purchase(c.code, [&](bool bought) {
            EXPECT_EQ(std::this_thread::get_id(), gameThread);
            outcomes.push_back(bought);
            presenter.events.push_back("credited");
        });
        ASSERT_TRUE(pumpUntil([&] { return bridgeLog().find(c.logLine) != std::string::npos; }));
        // pumpUntil tests its condition after running the queue, so the log line may turn up when
        // that frame's tasks are already done. One more frame lets a waiting answer through.
        MainQueue::Shared().RunDue(1.0 / 60.0);

        // With no answer, only the waiting dialog has shown and the purchase is still open. This
        // is the last case, so no later round begins in that condition.
        if (!c.bought) {
            EXPECT_TRUE(outcomes.empty());
            EXPECT_EQ(presenter.events, std::vector<std::string>{"waiting"});
            EXPECT_TRUE(PurchaseUtil::getInstance()->isPending());
            continue;
        }
        EXPECT_EQ(outcomes, std::vector<bool>{*c.bought});
        // Credited before the box shows: a kill while it is up loses nothing.
        EXPECT_EQ(presenter.events, (std::vector<std::string>{"waiting", "dismiss", "credited", "result"}));
        // Only an approved purchase is reported to analytics; a declined or cancelled one leaves
        // no event.
        EXPECT_EQ(Count(analyticsLog(), "\tevt_purchase\t"), *c.bought ? 1u : 0u);
        if (*c.bought) {
            EXPECT_NE(analyticsLog().find("\tevt_purchase\ten-dmd2\n"), std::string::npos);
        }

        EXPECT_TRUE(PurchaseUtil::getInstance()->isPending()) << "until the box is closed";
        presenter.close();
        EXPECT_FALSE(PurchaseUtil::getInstance()->isPending());
        PurchaseUtil::getInstance()->setPresenter(nullptr);
    }
}

// The second request is dropped, not queued: its callback doesn't run later, and the bridge log
// shows a single purchase.
TEST_F(PlatformTest, ASecondPackWhileOneIsPendingDoesNothing) {
    RecordingPresenter presenter;
    PurchaseUtil::getInstance()->setPresenter(&presenter);
    int first = 0;
    int second = 0;
    PurchaseUtil::getInstance()->purchase(6, [&](bool) { ++first; });
    PurchaseUtil::getInstance()->purchase(2, [&](bool) { ++second; });
    EXPECT_EQ(presenter.events, std::vector<std::string>{"waiting"}) << "not even a second waiting dialog";
    ASSERT_TRUE(pumpUntil([&] { return first == 1; }));
    EXPECT_EQ(second, 0);
    EXPECT_EQ(Count(bridgeLog(), "\tpurchase "), 1u);

    // Only after the box is closed can the next purchase start.
    PurchaseUtil::getInstance()->purchase(2, [&](bool) { ++second; });
    EXPECT_EQ(second, 0);
    presenter.close();
    PurchaseUtil::getInstance()->purchase(2, [&](bool) { ++second; });
    ASSERT_TRUE(pumpUntil([&] { return second == 1; }));
    EXPECT_NE(bridgeLog().find("purchase en-coin2 approve"), std::string::npos);
    PurchaseUtil::getInstance()->setPresenter(nullptr);
}

// With no presenter there is no box to close, so the purchase stops being pending by itself. Code
// 99 has no product, yet it goes through and is reported as "unknown".
TEST_F(PlatformTest, WithoutAPresenterAPurchaseRunsHeadless) {
    bool bought = false;
    PurchaseUtil::getInstance()->purchase(99, [&](bool b) { bought = b; });
    ASSERT_TRUE(pumpUntil([&] { return !PurchaseUtil::getInstance()->isPending(); }));
    EXPECT_TRUE(bought);
    EXPECT_NE(analyticsLog().find("\tevt_purchase\tunknown\n"), std::string::npos);
    // The codes 0 and 11 lie just outside the known range of 1 to 10, and 5 and 6 are where the
    // coin names give way to the others.
    EXPECT_STREQ(PurchaseUtil::productIdForCode(0), "unknown");
    EXPECT_STREQ(PurchaseUtil::productIdForCode(5), "en-coin5");
    EXPECT_STREQ(PurchaseUtil::productIdForCode(6), "en-dmd1");
    EXPECT_STREQ(PurchaseUtil::productIdForCode(11), "unknown");
}

// An answer with no purchase open must neither open one nor report one.
TEST_F(PlatformTest, AStrayAnswerIsDropped) {
    PurchaseUtil::purchaseCallback(0);
    MainQueue::Shared().RunDue(0.0);
    EXPECT_FALSE(PurchaseUtil::getInstance()->isPending());
    EXPECT_EQ(analyticsLog().find("evt_purchase"), std::string::npos);
}

// Every store answer at every moment it can come, each row read back from the settings file as a
// new launch reads it: what the store charged (its ledger) is what the player has, once.
TEST_F(PlatformTest, WhatTheStoreChargedIsCreditedOnceWhenEverTheAnswerComes) {
    enum When { in_time, after_the_timeout, after_a_quit, after_a_kill };
    struct Case {
        const char* name;
        StoreAnswer answer;
        When when;
        int charged;       // diamonds the ledger holds afterwards
        bool toldInTheBox; // the purchase's callback got true
        bool toast;        // a toast told of a credit no box reported
    };
    const Case cases[] = {
        {"approved in time", StoreAnswer::approve, in_time, 130, true, false},
        {"declined", StoreAnswer::decline, in_time, 0, false, false},
        {"cancelled", StoreAnswer::cancel, in_time, 0, false, false},
        {"never answered", StoreAnswer::never, after_the_timeout, 0, false, false},
        {"approved after the time-out", StoreAnswer::approve, after_the_timeout, 130, false, true},
        {"declined after the time-out", StoreAnswer::decline, after_the_timeout, 0, false, false},
        {"approved after the game quit", StoreAnswer::approve, after_a_quit, 0, false, false},
        {"approved, killed before the game heard", StoreAnswer::approve, after_a_kill, 130, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dataDir());
        PlatformConfig config;
        config.storeAnswer = c.answer;
        config.storeDelaySeconds = c.when == in_time ? 0.01 : 0.3;
        config.storeTimeoutSeconds = c.when == after_the_timeout ? 0.05 : 60;
        install(config);
        GameSettings::install(DesktopPlatform::current().settingsEnvironment());
        RecordingPresenter presenter;
        PurchaseUtil::getInstance()->setPresenter(&presenter);
        std::vector<bool> outcomes;
        PurchaseUtil::getInstance()->purchase(7, [&](bool b) { outcomes.push_back(b); }); // 130 diamonds

        const std::string answered = std::string("purchase en-dmd2 ") + (c.answer == StoreAnswer::approve   ? "approve"
                                                                         : c.answer == StoreAnswer::decline ? "decline"
                                                                         : c.answer == StoreAnswer::cancel  ? "cancel"
                                                                                                            : "never");
        if (c.when == after_a_quit) {
            // The game goes before the store has thought it over: nothing was charged.
            GameSettings::uninstall();
            install(PlatformConfig{});
        } else if (c.when == after_a_kill) {
            // The store wrote it down and answered; the game thread never ran the answer.
            for (int i = 0; i < 3000 && bridgeLog().find(answered) == std::string::npos; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ASSERT_NE(bridgeLog().find(answered), std::string::npos);
            MainQueue::Shared().Clear();
            GameSettings::uninstall();
            install(PlatformConfig{});
            GameSettings::install(DesktopPlatform::current().settingsEnvironment());
            PurchaseUtil::getInstance()->setPresenter(&presenter);
            // The next launch pays it.
            PurchaseUtil::getInstance()->creditApproved(true);
        } else {
            ASSERT_TRUE(pumpUntil([&] { return bridgeLog().find(answered) != std::string::npos; }));
            ASSERT_TRUE(pumpUntil([&] { return !outcomes.empty(); }));
            for (int i = 0; i < 30; ++i) // the late answer's hand-off
                MainQueue::Shared().RunDue(1.0 / 60.0);
        }
        EXPECT_EQ(outcomes, c.when == after_a_quit || c.when == after_a_kill ? std::vector<bool>{}
                                                                             : std::vector<bool>{c.toldInTheBox});
        bool toasted = false; // (the texts are blank here: no language files)
        for (const std::string& e : presenter.events)
            toasted |= e.rfind("credited: ", 0) == 0 && e.ends_with("130");
        EXPECT_EQ(toasted, c.toast);

        // Charged is what the ledger holds; credited is what the file says, once.
        const StoreRecord ledger = DesktopPlatform::current().store().approved();
        ASSERT_TRUE(ledger.ok);
        EXPECT_EQ(ledger.purchases.size(), c.charged ? 1u : 0u);
        for (int launch = 0; launch < 2; ++launch) {
            GameSettings::install(DesktopPlatform::current().settingsEnvironment());
            PurchaseUtil::getInstance()->creditApproved(false);
            EXPECT_EQ(GameSettings(DesktopPlatform::current().settingsEnvironment()).getDiamondsCount(), c.charged)
                << "launch " << launch;
        }
        if (presenter.close)
            presenter.close();
        PurchaseUtil::getInstance()->setPresenter(nullptr);
        GameSettings::uninstall();
    }
}

// A slow approval and the purchase after it: stores answer in order, so the late answer is not the
// second purchase's; both are charged and both are credited, the first with a toast.
TEST_F(PlatformTest, ALateApprovalIsPaidWithAToastAndTheNextPurchaseGetsItsOwnAnswer) {
    PlatformConfig slow;
    slow.storeDelaySeconds = 0.3;
    slow.storeTimeoutSeconds = 0.05;
    install(slow);
    GameSettings::install(DesktopPlatform::current().settingsEnvironment());
    RecordingPresenter presenter;
    PurchaseUtil::getInstance()->setPresenter(&presenter);
    std::vector<bool> outcomes;
    PurchaseUtil::getInstance()->purchase(1, [&](bool b) { outcomes.push_back(b); });
    ASSERT_TRUE(pumpUntil([&] { return !outcomes.empty(); }));
    EXPECT_EQ(outcomes, std::vector<bool>{false});
    presenter.close();
    PurchaseUtil::getInstance()->setTimeout(60.0); // the queue runs 16 times faster than the store here
    PurchaseUtil::getInstance()->purchase(2, [&](bool b) { outcomes.push_back(b); });
    ASSERT_TRUE(pumpUntil([&] { return outcomes.size() == 2; }));
    EXPECT_EQ(outcomes, (std::vector<bool>{false, true}));
    EXPECT_EQ(std::count_if(presenter.events.begin(), presenter.events.end(),
                            [](const std::string& e) { return e.rfind("credited: ", 0) == 0 && e.ends_with("1500"); }),
              1);
    EXPECT_EQ(GameSettings(DesktopPlatform::current().settingsEnvironment()).getCoinsCount(), 1500 + 3600);
    EXPECT_EQ(Count(analyticsLog(), "\tevt_purchase\ten-coin1\n"), 1u);
    EXPECT_EQ(Count(analyticsLog(), "\tevt_purchase\ten-coin2\n"), 1u);
    PurchaseUtil::getInstance()->setPresenter(nullptr);
}

// The ledger is outside input too: a line cut short by a kill is no purchase and is dropped by the
// next one, and a ledger started anew (its file removed) is consumed from its own start.
TEST_F(PlatformTest, TheLedgerSurvivesATornLineAndAFreshStart) {
    GameSettings::install(DesktopPlatform::current().settingsEnvironment());
    StoreLedger& ledger = const_cast<StoreLedger&>(DesktopPlatform::current().store().ledger());
    ASSERT_TRUE(ledger.append("en-coin1", "2024-03-09T12:00:00Z"));
    PurchaseUtil::getInstance()->creditApproved(false);
    EXPECT_EQ(GameSettings::getInstance()->getCoinsCount(), 1500);
    {
        std::ofstream torn(ledger.path(), std::ios::app);
        torn << "{\"seq\":2,\"order\":\"x\",\"pro";
    }
    EXPECT_EQ(ledger.read().purchases.size(), 1u);
    ASSERT_TRUE(ledger.append("en-dmd1", "2024-03-09T12:00:01Z"));
    const StoreRecord after = ledger.read();
    ASSERT_EQ(after.purchases.size(), 2u);
    EXPECT_EQ(after.purchases[1].seq, 2);
    EXPECT_EQ(temp.read("data/store-ledger.jsonl").find("\"pro{"), std::string::npos) << "the fragment is gone";
    PurchaseUtil::getInstance()->creditApproved(false);
    EXPECT_EQ(GameSettings::getInstance()->getDiamondsCount(), 60);

    std::filesystem::remove(ledger.path());
    ASSERT_TRUE(ledger.append("en-coin2", "2024-03-09T12:00:02Z"));
    PurchaseUtil::getInstance()->creditApproved(false);
    EXPECT_EQ(GameSettings(DesktopPlatform::current().settingsEnvironment()).getCoinsCount(), 1500 + 3600);

    // A ledger without its header credits nothing and charges nothing more.
    temp.write("data/store-ledger.jsonl", "{\"seq\":1,\"order\":\"o\",\"product\":\"en-coin5\",\"time\":\"t\"}\n");
    EXPECT_FALSE(ledger.read().ok);
    EXPECT_FALSE(ledger.append("en-coin5", "2024-03-09T12:00:03Z"));
    EXPECT_EQ(PurchaseUtil::getInstance()->creditApproved(false).purchases, 0);
}
