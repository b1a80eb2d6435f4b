#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

class DesktopPlatform;

// Where a purchase goes: the phone's store, or the desktop's simulated one.
class StoreBackend {
  public:
    virtual ~StoreBackend() = default;
    // Starts buying the pack; the answer comes later through PurchaseUtil::purchaseCallback,
    // possibly from another thread.
    virtual void purchase(int code) = 0;
};

// A store that charges nothing and answers as the platform's settings say (approve, decline,
// cancel or never) after a short delay, from its own worker thread, so the hand-off onto the game
// thread is the same as with a real store.
class SimulatedStore final : public StoreBackend {
  public:
    explicit SimulatedStore(DesktopPlatform& platform);
    ~SimulatedStore() override; // stops the worker; unanswered purchases are dropped

    void purchase(int code) override;

  private:
    void run();

    DesktopPlatform& platform_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<int> requests_;
    bool stopping_ = false;
    std::thread worker_;
};
