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
};

// Buying coin and diamond packs through the store, one purchase at a time.
class PurchaseUtil {
  public:
    explicit PurchaseUtil(StoreBackend& store);

    static PurchaseUtil* getInstance(); // the installed platform's

    // Starts buying pack `code` unless a purchase is still pending (then nothing happens, not
    // even the waiting dialog). `callback` gets the outcome on the game thread as soon as the
    // store answers, before the result box is shown, so the caller credits and saves the pack
    // first; the next purchase can start once the box is closed. A store that has not answered
    // within `timeoutSeconds` has failed: the callback gets false, and its late answer is
    // dropped (stores answer in order).
    void purchase(int code, std::function<void(bool bought)> callback);
    void setTimeout(double seconds) { timeoutSeconds_ = seconds; }

    // The store's answer to the purchase started last: 0 bought, anything else not. Any thread;
    // the work happens on the game thread.
    static void purchaseCallback(int result);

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
