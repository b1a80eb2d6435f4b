#pragma once

#include <functional>
#include <vector>

#include "engine/core/Menu.h"
#include "engine/core/Sprite.h"
#include "widgets/FocusNavigator.h"
#include "widgets/NoTouchLayer.h"

class GameDataMgr;

// The coin or the diamond shop: its packs on cards; pressing one buys it with real money through
// the platform's store. The pack is credited and saved the moment the store approves (on the game
// thread, before any box shows), whether or not the shop is still open; the shop, when it is, then
// tells its owner the balance changed.
class ShopLayer : public NoTouchLayer, public FocusClient {
  public:
    // The mark beside a pack's price (bought with money).
    static constexpr const char* kPriceMark = "ui/shop/price_cash.png";
    std::string screenName() const override { return "shop"; }
    enum class Kind { coins, diamonds };

    void onClose(std::function<void()> cb) { onClose_ = std::move(cb); }
    void onCoinsChanged(std::function<void(int)> cb) { onCoinsChanged_ = std::move(cb); }
    void onDiamondsChanged(std::function<void(int)> cb) { onDiamondsChanged_ = std::move(cb); }

    void closePressed();
    void willAutoExit() override;
    bool onTouchBegan(engine::Touch& t) override;
    void onTouchEnded(engine::Touch& t) override;
    void onTouchCancelled(engine::Touch& t) override;

    Kind kind() const { return kind_; }
    int packCount() const { return static_cast<int>(cards_.size()); }
    engine::Node* card(int index) const;
    // The purchase code of a card: 1..5 coin packs, 6..10 diamond packs.
    int codeOf(int index) const { return index + (kind_ == Kind::coins ? 1 : 6); }
    engine::MenuItem* getCloseButton() const { return close_; }

    void collectFocusTargets(std::vector<engine::Node*>& out) override;
    engine::Node* focusBackTarget() override { return close_; }

    static constexpr Vector2 kFrameSize{930, 420};

  protected:
    bool init(Kind kind, bool dim, GameDataMgr& career);

  private:
    void buy(int index);
    void credited(bool coins);

    Kind kind_ = Kind::coins;
    GameDataMgr* career_ = nullptr;
    std::vector<engine::Sprite*> cards_;
    int pressed_ = -1;
    engine::MenuItem* close_ = nullptr;
    std::function<void()> onClose_;
    std::function<void(int)> onCoinsChanged_, onDiamondsChanged_;
};

class ShopCoinLayer : public ShopLayer {
  public:
    // `dim`: the backdrop's alpha is 128, else 0.
    static engine::RefPtr<ShopCoinLayer> create(bool dim);
};

class ShopDiamondLayer : public ShopLayer {
  public:
    static engine::RefPtr<ShopDiamondLayer> create(bool dim);
};
