/*
 * Runs one purchase at a time from request to closed result box. A purchase ends through onResult
 * or onTimeout, and both lead to finish, which tells the caller and then shows the outcome. Two
 * flags hold the stage: pending_ alone means waiting for the store, pending_ with answered_ means
 * the result is being shown, and neither means idle. Store answers are moved to the game thread
 * first, so these fields need no lock.
 */
#include "platform/PurchaseUtil.h"

#include <utility>

#include "base/Log.h"
#include "data/LanguageUtil.h"
#include "platform/DesktopPlatform.h"
#include "platform/SimulatedStore.h"
#include "platform/UmengUtils.h"
#include "platform/ViewUtil.h"

PurchaseUtil::PurchaseUtil(StoreBackend& store) : store_(store) {}

PurchaseUtil* PurchaseUtil::getInstance() {
    return &DesktopPlatform::current().purchases();
}

const char* PurchaseUtil::productIdForCode(int code) {
    static const char* const kIds[] = {"en-coin1", "en-coin2", "en-coin3", "en-coin4", "en-coin5",
                                       "en-dmd1",  "en-dmd2",  "en-dmd3",  "en-dmd4",  "en-dmd5"};
    // Code 6 gives kIds[5], "en-dmd1"; the range test keeps other codes from indexing outside the
    // table.
    return code >= 1 && code <= 10 ? kIds[code - 1] : "unknown";
}

void PurchaseUtil::purchase(int code, std::function<void(bool)> callback) {
    if (pending_)
        return;
    pending_ = true;
    answered_ = false;
    code_ = code;
    callback_ = std::move(callback);
    // The timer cannot be cancelled, so it carries its purchase's number. If purchase 1 is over
    // and purchase 2 is waiting when the first timer fires, 1 differs from 2 and nothing happens.
    const uint64_t serial = ++serial_;
    const std::string waiting = LanguageUtil::getInstance()->getLocalizedString("LS_063");
    if (presenter_)
        presenter_->showWaiting(waiting);
    else
        KbLog("purchase: %s", waiting.c_str());
    store_.purchase(code);
    // A store that never answers must not leave the purchase pending for the run.
    PurchaseUtil* self = this;
    ViewUtil::scheduleFunction(
        [self, serial] {
            // Compared before it is dereferenced, because the timer may fire after another
            // instance has been installed.
            if (getInstance() == self)
                self->onTimeout(serial);
        },
        static_cast<float>(timeoutSeconds_));
}

void PurchaseUtil::onTimeout(uint64_t serial) {
    if (serial != serial_ || !pending_ || answered_)
        return;
    KbLog("purchase: %s had no answer in %.0f s; it failed", productIdForCode(code_), timeoutSeconds_);
    // Remembers that an answer is still owed, so that onResult does not take it for the next
    // purchase's answer.
    ++staleAnswers_;
    finish(false);
}

void PurchaseUtil::purchaseCallback(int result) {
    // The instance is looked up when the queued function runs, not on the store's thread.
    ViewUtil::scheduleFunction([result] { getInstance()->onResult(result); }, 0.0f);
}

void PurchaseUtil::onResult(int result) {
    if (staleAnswers_ > 0) {
        --staleAnswers_;
        KbLog("purchase: a late answer (%d) to a purchase that timed out is dropped", result);
        return;
    }
    if (!pending_ || answered_) {
        KbLog("purchase: an answer (%d) with no purchase waiting for it is dropped", result);
        return;
    }
    finish(result == 0);
}

void PurchaseUtil::finish(bool bought) {
    // pending_ stays set until the box closes, so a second answer or the timeout is ignored and a
    // new purchase is refused in between.
    answered_ = true;
    if (presenter_)
        presenter_->dismissWaiting();
    if (bought)
        UmengUtils::getInstance()->onEvent("evt_purchase", productIdForCode(code_));
    // Grant before anything is shown: a kill while the box is up must not lose a paid pack.
    std::function<void(bool)> callback = std::move(callback_);
    // A moved-from std::function has an unspecified value, so it is cleared explicitly.
    callback_ = nullptr;
    if (callback)
        callback(bought);
    const std::string text = LanguageUtil::getInstance()->getLocalizedString(bought ? "LS_075" : "LS_076");
    if (presenter_) {
        presenter_->showResult(text, [] { getInstance()->onResultClosed(); });
    } else {
        KbLog("purchase: %s", text.c_str());
        // Headless, the close still goes through the queue, so pending_ outlasts this call as it
        // would with a box.
        ViewUtil::scheduleFunction([] { getInstance()->onResultClosed(); }, 0.0f);
    }
}

void PurchaseUtil::onResultClosed() {
    pending_ = false;
    answered_ = false;
}
