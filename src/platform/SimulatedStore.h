#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/StoreLedger.h"

class DesktopPlatform;

// Where a purchase goes: the phone's store, or the desktop's simulated one.
class StoreBackend {
  public:
    virtual ~StoreBackend() = default;
    // Starts buying the pack; the answer comes later through PurchaseUtil::purchaseCallback,
    // possibly from another thread.
    virtual void purchase(int code) = 0;
    // Every purchase the store has approved, as real stores keep the ones not yet consumed: the
    // game credits those it has not consumed, whenever an answer comes and at each launch.
    virtual StoreRecord approved() const = 0;
};

// A store that charges nothing and answers as the platform's settings say (approve, decline,
// cancel or never) after a short delay, from its own worker thread, so the hand-off onto the game
// thread is the same as with a real store. An approval is written to its ledger, durably, before
// the store answers; one it cannot record is answered as declined.
class SimulatedStore final : public StoreBackend {
  public:
    explicit SimulatedStore(DesktopPlatform& platform);
    ~SimulatedStore() override; // stops the worker; unanswered purchases are dropped, never charged

    void purchase(int code) override;
    StoreRecord approved() const override { return ledger_.read(); }
    const StoreLedger& ledger() const { return ledger_; }

  private:
    void run();

    DesktopPlatform& platform_;
    StoreLedger ledger_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<int> requests_;
    bool stopping_ = false;
    std::thread worker_;
};
