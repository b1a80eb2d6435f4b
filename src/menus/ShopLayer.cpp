/*
 * Lays out one shop, coins or diamonds, as a centred row of pack cards plus a close button, and
 * turns a press and release on the same card into a store purchase. init copies the matching list
 * of the career into cards; the touch handlers keep the held card's index in pressed_, and buy
 * maps that index to a purchase code. The store answers through a callback, which tells the owner
 * that a balance changed while the layer is still running.
 */
#include "menus/ShopLayer.h"

#include <cstdio>

#include "data/GameDataMgr.h"
#include "data/store/GameSettings.h"
#include "engine/core/BitmapFont.h"
#include "engine/core/NineSliceSprite.h"
#include "engine/core/Touch.h"
#include "menus/GameFlow.h"
#include "menus/MenuUi.h"
#include "platform/PurchaseUtil.h"

using namespace engine;

namespace {

// Prefers the career of the flow now running and falls back to the shared instance when there is
// no current flow.
GameDataMgr& Career() {
    GameFlow* flow = GameFlow::current();
    return flow ? flow->career() : *GameDataMgr::getInstance();
}

// An empty node stands in when the label cannot be made, so callers can position and add the
// result without a null test.
RefPtr<Node> MoneyNumber(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", n);
    RefPtr<BitmapLabel> l = BitmapLabel::create(text, "ui/shop/money_num.fnt");
    return l ? RefPtr<Node>(l) : Node::create();
}

} // namespace

RefPtr<ShopCoinLayer> ShopCoinLayer::create(bool dim) {
    RefPtr<ShopCoinLayer> s(new ShopCoinLayer());
    return s->init(Kind::coins, dim, Career()) ? s : nullptr;
}

RefPtr<ShopDiamondLayer> ShopDiamondLayer::create(bool dim) {
    RefPtr<ShopDiamondLayer> s(new ShopDiamondLayer());
    return s->init(Kind::diamonds, dim, Career()) ? s : nullptr;
}

bool ShopLayer::init(Kind kind, bool dim, GameDataMgr& career) {
    if (!NoTouchLayer::init({0, 0, 0, static_cast<uint8_t>(dim ? 128 : 0)}))
        return false;
    kind_ = kind;
    career_ = &career;
    NineSliceSprite* frame = menu_ui::CentredFrame(*this, kFrameSize);
    if (!frame)
        return false;
    if (RefPtr<NineSliceSprite> plate = NineSliceSprite::create("ui/mission/mode_name_bg.png")) {
        plate->setPreferredSize({400, plate->getOriginalSize().y});
        plate->setPosition({kFrameSize.x / 2, kFrameSize.y});
        frame->addChild(plate);
        if (kind == Kind::coins)
            menu_ui::PlateWord(*plate, "LS_361", 40, {255, 224, 130}, {93, 46, 0}, 360);
        else
            menu_ui::PlateWord(*plate, "LS_362", 40, {132, 255, 255}, {0, 77, 87}, 360);
    }
    RefPtr<MenuItemSprite> close =
        menu_ui::Button("ui/team/dlg/close.png", "ui/team/dlg/close_hl.png", [this](Node*) { closePressed(); });
    if (!close)
        return false;
    close->setPosition({kFrameSize.x - 36, kFrameSize.y - 36});
    frame->addChild(menu_ui::MenuOf({close.get()}), 5);
    close_ = close.get();

    struct Pack {
        std::string ico;
        int amount, price;
    };
    std::vector<Pack> packs;
    if (kind == Kind::coins)
        for (const CoinItem& c : career.coinItems)
            packs.push_back({c.ico, c.amount, c.price});
    else
        for (const DiamondItem& d : career.diamondItems)
            packs.push_back({d.ico, d.amount, d.price});
    // Loaded to measure the card width before the loop. It also proves that the picture loads,
    // which the loop relies on when it uses each card untested.
    RefPtr<Sprite> probe = Sprite::create("ui/shop/item_bg_01.png");
    if (!probe)
        return false;
    const float w = probe->getContentSize().x, n = float(packs.size());
    // Shares the spare width as n - 1 gaps between cards and two at either end, besides 15 points
    // per side. Five cards 150 wide give (930 - 30 - 750) / 8 = 18.75, so the row runs from 52.5
    // to 877.5.
    const float g = (kFrameSize.x - 30 - n * w) / (n + 3);
    for (size_t k = 0; k < packs.size(); ++k) {
        RefPtr<Sprite> card = Sprite::create("ui/shop/item_bg_01.png");
        card->setCascadeOpacityEnabled(true);
        card->setPosition({2 * g + 15 + float(k) * (w + g) + w / 2, kFrameSize.y - 130 - 40});
        const Vector2 cs = card->getContentSize();
        if (RefPtr<Sprite> pic = Sprite::create(packs[k].ico)) {
            pic->setPosition({cs.x / 2, cs.y - 75});
            card->addChild(pic);
        }
        RefPtr<Node> amount = MoneyNumber(packs[k].amount);
        amount->setPosition({cs.x / 2, 70});
        card->addChild(amount);
        if (RefPtr<Sprite> plate = Sprite::create("ui/shop/item_btn_bg.png")) {
            plate->setPosition({cs.x / 2, 0});
            card->addChild(plate);
            // Packs cost money, not gems: the plate's mark is a banknote.
            RefPtr<Sprite> cash = Sprite::create(kPriceMark);
            RefPtr<Node> price = MoneyNumber(packs[k].price);
            RefPtr<Node> row = menu_ui::Row({cash.get(), price.get()}, 6);
            row->setPosition(plate->getContentSize() * 0.5f);
            plate->addChild(row);
        }
        frame->addChild(card);
        // Cards stay in list order because codeOf derives the purchase code from the index: the
        // third card is code 3 for coins and 8 for diamonds.
        cards_.push_back(card.get());
    }
    animateToEnter(frame);
    return true;
}

Node* ShopLayer::card(int index) const {
    return index >= 0 && index < packCount() ? cards_[size_t(index)] : nullptr;
}

bool ShopLayer::onTouchBegan(Touch& t) {
    NoTouchLayer::onTouchBegan(t);
    pressed_ = -1;
    // The touch is still claimed while the shop slides in or out, but no card can be armed.
    if (isAnimating() || isExiting())
        return true;
    for (int i = 0; i < packCount(); ++i)
        if (menu_ui::Contains(cards_[size_t(i)], t)) {
            pressed_ = i;
            cards_[size_t(i)]->setScale(1.1f);
            break;
        }
    return true;
}

void ShopLayer::onTouchEnded(Touch& t) {
    const int was = pressed_;
    pressed_ = -1;
    // The base handler may close the layer; this reference keeps it and its cards alive for the
    // lines below.
    RefPtr<Node> keep(this);
    NoTouchLayer::onTouchEnded(t);
    if (was < 0)
        return;
    menu_ui::Click();
    cards_[size_t(was)]->setScale(1);
    // Sliding off the card before release drops the purchase, and so does a release that started
    // the exit.
    if (menu_ui::Contains(cards_[size_t(was)], t) && !isExiting())
        buy(was);
}

void ShopLayer::onTouchCancelled(Touch& t) {
    if (pressed_ >= 0)
        cards_[size_t(pressed_)]->setScale(1);
    pressed_ = -1;
    NoTouchLayer::onTouchCancelled(t);
}

void ShopLayer::buy(int index) {
    PurchaseUtil* store = PurchaseUtil::getInstance();
    if (!store)
        return;
    // The store's approval is credited from its ledger before this hears of it, whatever screen
    // is up; the shop only refreshes the counters while it is still on screen.
    const bool coins = kind_ == Kind::coins;
    // The callback owns a reference, so a late answer from the store still finds a valid layer;
    // isRunning then tells whether the shop is still up.
    RefPtr<ShopLayer> self(this);
    store->purchase(codeOf(index), [coins, self](bool bought) {
        if (bought && self->isRunning())
            self->credited(coins);
    });
}

// The 0 is a bare notice of change, not an amount or a new balance.
void ShopLayer::credited(bool coins) {
    if (coins && onCoinsChanged_)
        onCoinsChanged_(0);
    if (!coins && onDiamondsChanged_)
        onDiamondsChanged_(0);
}

void ShopLayer::closePressed() {
    menu_ui::Click();
    animateToExit();
}

void ShopLayer::willAutoExit() {
    if (onClose_)
        onClose_();
}

void ShopLayer::collectFocusTargets(std::vector<Node*>& out) {
    for (Sprite* c : cards_)
        out.push_back(c);
    out.push_back(close_);
}
