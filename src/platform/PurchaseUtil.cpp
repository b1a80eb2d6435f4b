/*
 * Runs one purchase at a time from the request to the closed result box, and pays out what the
 * store's ledger holds. purchase() asks the store and starts a timer; the answer comes through
 * purchaseCallback, is moved to the game thread, and ends in finish(), as a time-out does. Coins
 * and diamonds come only from creditApproved, which compares the ledger with a mark kept in the
 * settings, so the answer itself merely triggers a pass. `pending_` blocks new purchases until the
 * box is closed; `answered_` tells whether the outcome is already known.
 */
#include "platform/PurchaseUtil.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "base/Log.h"
#include "data/GameCatalogue.h"
#include "data/LanguageUtil.h"
#include "data/store/GameSettings.h"
#include "data/store/JsonText.h"
#include "data/store/SettingsKeys.h"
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
    // Codes start at 1 and the table at 0: code 6 gives kIds[5], "en-dmd1".
    return code >= 1 && code <= 10 ? kIds[code - 1] : "unknown";
}

namespace {

// How far the settings have consumed the store's ledger: its id and the last purchase credited.
struct Consumed {
    std::string ledger;
    int64_t through = 0;
};

// A missing, malformed or wrongly typed mark reads as no ledger and 0, so every purchase in a
// ledger with an id then counts as not yet consumed.
Consumed ReadConsumed(const GameSettings& settings) {
    Consumed c;
    Json::Value doc;
    if (JsonText::parse(settings.getStringForKey(SettingsKey::kStoreConsumed), doc) && doc.isObject() &&
        doc["ledger"].isString() && doc["through"].isInt64()) {
        c.ledger = doc["ledger"].asString();
        c.through = doc["through"].asInt64();
    }
    return c;
}

std::string ConsumedText(const Consumed& c) {
    Json::Value doc(Json::objectValue);
    doc["ledger"] = c.ledger;
    doc["through"] = static_cast<Json::Int64>(c.through);
    return JsonText::writeCompact(doc);
}

} // namespace

bool PurchaseUtil::packForProduct(const std::string& product, bool& diamonds, int& amount) {
    for (int code = 1; code <= 10; ++code) {
        if (product != productIdForCode(code))
            continue;
        // Codes 6 to 10 index the diamond packs from 0: "en-dmd2" matches code 7 and takes
        // diamondPacks()[1]. Both catalogue lists need at least five entries in the order of the
        // codes.
        diamonds = code > 5;
        amount = diamonds ? GameCatalogue::diamondPacks()[size_t(code - 6)].amount
                          : GameCatalogue::coinPacks()[size_t(code - 1)].amount;
        return true;
    }
    return false;
}

StoreCredit PurchaseUtil::creditApproved(bool announce) {
    StoreCredit credit;
    const StoreRecord record = store_.approved();
    // An unreadable ledger changes neither balances nor mark, so a later pass can still pay what
    // it holds.
    if (!record.ok)
        return credit;
    GameSettings& settings = *GameSettings::getInstance();
    Consumed consumed = ReadConsumed(settings);
    // Another ledger (the store's file was started anew) has consumed nothing yet.
    if (consumed.ledger != record.ledgerId)
        consumed = {record.ledgerId, 0};
    const int64_t before = consumed.through;
    for (const StorePurchase& p : record.purchases) {
        // With the mark at 3 and purchases 1 to 5 in the ledger, only 4 and 5 are paid and the
        // mark ends at 5. This relies on the numbers rising through the list.
        if (p.seq <= consumed.through)
            continue;
        // Moved before the product is looked up, so an unknown product is passed once and not met
        // again on the next pass.
        consumed.through = p.seq;
        bool diamonds = false;
        int amount = 0;
        if (!packForProduct(p.product, diamonds, amount)) {
            KbLog("purchase: %s buys no pack; consumed without a credit", p.order.c_str());
            continue;
        }
        ++credit.purchases;
        (diamonds ? credit.diamonds : credit.coins) += amount;
        // The answer this purchase had in time sent its own event; these came late or in an earlier run.
        if (announce)
            UmengUtils::getInstance()->onEvent("evt_purchase", p.product.c_str());
    }
    // Nothing new to pay. A changed ledger id still goes on to be stored, even when that ledger
    // has no purchases.
    if (consumed.through == before && ReadConsumed(settings).ledger == consumed.ledger)
        return credit;
    // The credit and the mark go to disk in one write: a kill leaves both or neither.
    auto clamp = [](long long v) { return static_cast<int>(std::min<long long>(v, INT_MAX)); };
    // The totals are long long but a balance is added as int, so a larger sum is cut to INT_MAX
    // instead of wrapping.
    if (credit.coins > 0)
        settings.addCoins(clamp(credit.coins), false);
    if (credit.diamonds > 0)
        settings.addDiamonds(clamp(credit.diamonds), false);
    settings.setStringForKey(SettingsKey::kStoreConsumed, ConsumedText(consumed), false);
    // After a failed save the balances and the mark have both moved in memory, so another pass in
    // this run does not pay the same purchases twice.
    credit.saved = settings.save();
    KbLog("purchase: %d purchase(s) credited from the store's ledger: %lld coins, %lld diamonds%s", credit.purchases,
          credit.coins, credit.diamonds, credit.saved ? "" : " (not saved yet)");
    if (announce && credit.purchases > 0) {
        LanguageUtil* texts = LanguageUtil::getInstance();
        std::string text = texts->getLocalizedString("LS_160");
        if (credit.coins > 0)
            text += texts->getLocalizedString("LS_039") + std::to_string(credit.coins);
        if (credit.diamonds > 0)
            text +=
                (credit.coins > 0 ? "  " : "") + texts->getLocalizedString("LS_040") + std::to_string(credit.diamonds);
        if (presenter_)
            presenter_->showCredited(text);
        else
            KbLog("purchase: %s", text.c_str());
    }
    return credit;
}

void PurchaseUtil::purchase(int code, std::function<void(bool)> callback) {
    if (pending_)
        return;
    pending_ = true;
    answered_ = false;
    code_ = code;
    callback_ = std::move(callback);
    // The timer is not cancelled when an answer comes, so it carries the number of its own
    // purchase for onTimeout to compare.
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
            // The platform may have been replaced by the time this fires; `self` is compared as a
            // pointer before it is used.
            if (getInstance() == self)
                self->onTimeout(serial);
        },
        static_cast<float>(timeoutSeconds_));
}

void PurchaseUtil::onTimeout(uint64_t serial) {
    // The timer of purchase 1 firing during purchase 2 finds 1 != 2 and does nothing, as does one
    // whose purchase was answered.
    if (serial != serial_ || !pending_ || answered_)
        return;
    KbLog("purchase: %s had no answer in %.0f s; it failed", productIdForCode(code_), timeoutSeconds_);
    // Answers carry no purchase number. This count makes the next one go to the timed-out
    // purchase, not to one started since.
    ++staleAnswers_;
    finish(false);
}

void PurchaseUtil::purchaseCallback(int result) {
    // Only the number crosses threads; the instance is looked up when the function runs.
    ViewUtil::scheduleFunction([result] { getInstance()->onResult(result); }, 0.0f);
}

void PurchaseUtil::onResult(int result) {
    if (staleAnswers_ > 0) {
        // The player was told it failed; the store charged after all. It is paid now, whatever is
        // on screen, and a toast says so.
        --staleAnswers_;
        KbLog("purchase: a late answer (%d) to a purchase that timed out", result);
        if (result == 0)
            creditApproved(true);
        return;
    }
    // Covers a second answer while the result box is still open: `pending_` is set then, but
    // `answered_` is too.
    if (!pending_ || answered_) {
        KbLog("purchase: an answer (%d) with no purchase waiting for it", result);
        if (result == 0)
            creditApproved(true);
        return;
    }
    finish(result == 0);
}

void PurchaseUtil::finish(bool bought) {
    // Set first, so that from here on neither the timer nor another answer can finish this
    // purchase again.
    answered_ = true;
    if (presenter_)
        presenter_->dismissWaiting();
    if (bought) {
        UmengUtils::getInstance()->onEvent("evt_purchase", productIdForCode(code_));
        // Credited before anything is shown: a kill while the box is up must not lose a paid pack.
        creditApproved(false);
    }
    // Moved out before the call, so the member is already empty while the callback runs.
    // `pending_` is still true, so a purchase() made from inside the callback does nothing.
    std::function<void(bool)> callback = std::move(callback_);
    callback_ = nullptr;
    if (callback)
        callback(bought);
    const std::string text = LanguageUtil::getInstance()->getLocalizedString(bought ? "LS_075" : "LS_076");
    if (presenter_) {
        presenter_->showResult(text, [] { getInstance()->onResultClosed(); });
    } else {
        KbLog("purchase: %s", text.c_str());
        ViewUtil::scheduleFunction([] { getInstance()->onResultClosed(); }, 0.0f);
    }
}

void PurchaseUtil::onResultClosed() {
    pending_ = false;
    answered_ = false;
}
