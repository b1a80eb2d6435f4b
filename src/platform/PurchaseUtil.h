#pragma once

#include <cstdint>
#include <functional>
#include <string>

class StoreBackend;

// The packs that can be bought with real money: codes 1..5 coin packs, 6..10 diamond packs.
enum TPurchaseType {
    purchase_coin_1 = 1,
    purchase_coin_2,
    purchase_coin_3,
    purchase_coin_4,
    purchase_coin_5,
    purchase_diamond_1,
    purchase_diamond_2,
    purchase_diamond_3,
    purchase_diamond_4,
    purchase_diamond_5,
};

// What the player sees of a purchase: a waiting dialog, then a result box. The menus provide it;
// without one the purchase runs headless (logged, the box closes at the next frame).
class PurchasePresenter {
  public:
    virtual ~PurchasePresenter() = default;
    virtual void showWaiting(const std::string& text) = 0;
    virtual void dismissWaiting() = 0;
    // Shows `text`; calls `onClosed` once when the player closes the box.
    virtual void showResult(const std::string& text, std::function<void()> onClosed) = 0;
    // Purchases credited that no result box tells of (an approval after the time-out, or one of an
    // earlier run): `text` says what came in; the balances are already saved.
    virtual void showCredited(const std::string& text) = 0;
};

// What one credit pass paid out.
struct StoreCredit {
    int purchases = 0;
    long long coins = 0;
    long long diamonds = 0;
    bool saved = true; // false: credited in memory, the save failed (it stays pending)
};

// Buying coin and diamond packs through the store, one purchase at a time.
class PurchaseUtil {
  public:
    explicit PurchaseUtil(StoreBackend& store);

    static PurchaseUtil* getInstance(); // the installed platform's

    // Starts buying pack `code` unless a purchase is still pending (then nothing happens, not
    // even the waiting dialog). When the store approves, the pack is credited and saved from the
    // store's ledger first; then `callback` hears the outcome on the game thread, before the result
    // box is shown; the next purchase can start once the box is closed. A store that has not
    // answered within `timeoutSeconds` has failed as far as the player waits: the callback gets
    // false; a later approval is still credited, whatever screen is up, and told with a toast.
    void purchase(int code, std::function<void(bool bought)> callback);
    void setTimeout(double seconds) { timeoutSeconds_ = seconds; }

    // The store's answer to the purchase started last: 0 bought, anything else not. Any thread;
    // the work happens on the game thread.
    static void purchaseCallback(int result);

    // Credits every purchase the store approved that the player's settings have not consumed, and
    // marks them consumed, in one save: exactly once, whenever an approval comes and at launch.
    // `announce`: tell the player through the presenter (the result box tells of the others).
    StoreCredit creditApproved(bool announce);
    // The pack a product id buys: coins or diamonds and how many; false for an unknown product.
    static bool packForProduct(const std::string& product, bool& diamonds, int& amount);

    void setPresenter(PurchasePresenter* presenter) { presenter_ = presenter; }
    bool isPending() const { return pending_; }

    // "en-coin1".."en-coin5", "en-dmd1".."en-dmd5"; "unknown" for any other code.
    static const char* productIdForCode(int code);

  private:
    void onResult(int result);
    void onTimeout(uint64_t serial);
    void finish(bool bought);
    void onResultClosed();

    StoreBackend& store_;
    PurchasePresenter* presenter_ = nullptr;
    bool pending_ = false;
    bool answered_ = false;
    int code_ = 0;
    std::function<void(bool)> callback_;
    double timeoutSeconds_ = 60.0;
    uint64_t serial_ = 0;       // the purchase started last
    unsigned staleAnswers_ = 0; // answers still to come for purchases that timed out
};
