// Purchases through the simulated store: its worker thread answers, the game thread acts.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "PlatformFixture.h"
#include "platform/PurchaseUtil.h"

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

TEST_F(PlatformTest, AStoreThatDoesNotAnswerInTimeHasFailedAndItsLateAnswerCreditsNothing) {
    // Never: the purchase fails at the time-out and the next one can start.
    PlatformConfig never;
    never.storeAnswer = StoreAnswer::never;
    // The time-out counts queue time. Each pumped frame adds 1/60 s, so 0.2 s is over after about
    // 12 frames.
    never.storeTimeoutSeconds = 0.2;
    install(never);
    RecordingPresenter presenter;
    PurchaseUtil::getInstance()->setPresenter(&presenter);
    std::vector<bool> outcomes;
    PurchaseUtil::getInstance()->purchase(8, [&](bool b) { outcomes.push_back(b); });
    ASSERT_TRUE(pumpUntil([&] { return !outcomes.empty(); }));
    EXPECT_EQ(outcomes, std::vector<bool>{false});
    // "credited" is missing only because this callback doesn't write to the presenter's list.
    EXPECT_EQ(presenter.events, (std::vector<std::string>{"waiting", "dismiss", "result"}));
    presenter.close();
    EXPECT_FALSE(PurchaseUtil::getInstance()->isPending());
    PurchaseUtil::getInstance()->setPresenter(nullptr);

    // Slow: the answer comes after the time-out. It is dropped, and the next purchase gets its own.
    PlatformConfig slow;
    // The time-out of 0.05 s is about three pumped frames, while the store takes 0.3 s of real
    // time, so the purchase fails well before its answer.
    slow.storeDelaySeconds = 0.3;
    slow.storeTimeoutSeconds = 0.05;
    install(slow);
    outcomes.clear();
    PurchaseUtil::getInstance()->purchase(1, [&](bool b) { outcomes.push_back(b); });
    ASSERT_TRUE(pumpUntil([&] { return !PurchaseUtil::getInstance()->isPending(); }));
    EXPECT_EQ(outcomes, std::vector<bool>{false});
    // 60 s of queue time takes 3600 frames of at least 1 ms each, over 3 s in all, so the store's
    // 0.3 s delay fits. With the old 0.05 s the second purchase would time out too.
    PurchaseUtil::getInstance()->setTimeout(60.0); // the queue runs 16 times faster than the store here
    PurchaseUtil::getInstance()->purchase(2, [&](bool b) { outcomes.push_back(b); });
    // The first purchase's late approval arrives first and must not count for the second.
    ASSERT_TRUE(pumpUntil([&] { return Count(bridgeLog(), "approve") == 2; }));
    // Both approvals are in the log by now, but just one more outcome may arrive: a late approval
    // taken for the second purchase would be an answer to the wrong product.
    ASSERT_TRUE(pumpUntil([&] { return outcomes.size() == 2; }));
    EXPECT_EQ(outcomes, (std::vector<bool>{false, true}));
    EXPECT_NE(analyticsLog().find("\tevt_purchase\ten-coin2\n"), std::string::npos);
    EXPECT_EQ(analyticsLog().find("\tevt_purchase\ten-coin1\n"), std::string::npos);
}
