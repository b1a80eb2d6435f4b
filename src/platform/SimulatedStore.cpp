/*
 * Plays the store on a worker thread. purchase() only queues the code and wakes the worker, which
 * takes requests one at a time in order, waits the configured delay, writes an approval to the
 * ledger and then reports through PurchaseUtil::purchaseCallback. The mutex guards the queue and
 * the stop flag.
 */
#include "platform/SimulatedStore.h"

#include <chrono>
#include <string>

#include "platform/DesktopPlatform.h"
#include "platform/PurchaseUtil.h"

namespace {

const char* AnswerName(StoreAnswer answer) {
    switch (answer) {
    case StoreAnswer::approve:
        return "approve";
    case StoreAnswer::decline:
        return "decline";
    case StoreAnswer::cancel:
        return "cancel";
    case StoreAnswer::never:
        return "never";
    }
    return "?";
}

} // namespace

SimulatedStore::SimulatedStore(DesktopPlatform& platform)
    : platform_(platform), ledger_(platform.writableDir() + "store-ledger.jsonl") {
    // Started in the body, when the queue, mutex and ledger it uses are already built.
    worker_ = std::thread([this] { run(); });
}

SimulatedStore::~SimulatedStore() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the lock so the worker cannot miss it between testing its condition and going
        // to sleep.
        stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

void SimulatedStore::purchase(int code) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        requests_.push_back(code);
    }
    wake_.notify_all();
}

void SimulatedStore::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !requests_.empty(); });
        // Stopping comes before queued work, so requests still waiting are dropped without a
        // charge.
        if (stopping_)
            return;
        const int code = requests_.front();
        requests_.pop_front();
        const StoreAnswer answer = platform_.config().storeAnswer;
        const auto delay = std::chrono::duration<double>(platform_.config().storeDelaySeconds);
        // The store thinks; the platform going away ends the wait.
        if (wake_.wait_for(lock, delay, [this] { return stopping_; }))
            return;
        // Released for the disk write and the callback, so purchase() does not block the game
        // thread meanwhile.
        lock.unlock();
        const char* product = PurchaseUtil::productIdForCode(code);
        int result = answer == StoreAnswer::approve ? 0 : answer == StoreAnswer::decline ? 1 : 2;
        // Charged means written down: the game credits from the ledger, so an approval it may never
        // hear of (a kill, a late answer) is still paid out.
        StorePurchase charged;
        // Only an approval reaches append. If it cannot be recorded, the result turns from 0 to 1
        // and is reported as a decline.
        if (result == 0 && !ledger_.append(product, UtcIsoTime(platform_.clock().nowSeconds()), &charged))
            result = 1;
        platform_.record(std::string("purchase ") + product + " " +
                         (result == 1 && answer == StoreAnswer::approve ? "decline" : AnswerName(answer)) +
                         (result == 0 ? " " + charged.order : std::string()));
        // With `never` the game hears nothing, and PurchaseUtil's timer ends the purchase.
        if (answer != StoreAnswer::never)
            PurchaseUtil::purchaseCallback(result);
        lock.lock();
    }
}
