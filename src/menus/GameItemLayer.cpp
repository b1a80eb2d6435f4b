/*
 * Lets the player buy match items and pick at most one to take into the next match, beside a view
 * of the active footballer. Cards, buy buttons and career items share one index, so a touch found
 * by cardAt or buyAt leads straight to the item in the career. Touches only mark a press when they
 * begin; buying or selecting happens when they end on the same target. The choice lives in
 * selected_ and reaches the race request only in playPressed, just before the start callback runs.
 * On the first visit for one stage, two pointers lead through picking an item and pressing play.
 */
#include "menus/GameItemLayer.h"

#include <algorithm>

#include "base/Log.h"
#include "data/GameDataMgr.h"
#include "data/store/GameSettings.h"
#include "engine/core/Actions.h"
#include "engine/core/NineSliceSprite.h"
#include "engine/core/Touch.h"
#include "match_view/PlayerFigure.h"
#include "menus/GameFlow.h"
#include "menus/MenuUi.h"
#include "menus/ShopLayer.h"
#include "widgets/Toast.h"

using namespace engine;

namespace {

// Indexed by card, so it needs an entry for each card init can make; the loop there stops at four.
const char* const kItemTips[4] = {"LS_028", "LS_029", "LS_030", "LS_031"};
const char* const kStatIcons[4] = {"ui/team/body.png", "ui/team/speed.png", "ui/team/tech.png", "ui/team/shoot.png"};
// Card centres run from x = 455 in steps of 160: 455, 615, 775 and 935. Each buy button shares the
// x of its card.
constexpr float kCardsX = 455, kCardsStep = 160, kCardsY = 400, kBuyY = 285;
constexpr Vector2 kSelBoxAt{650, 140};
constexpr int kMarkerTag = 0x6501;

// Draws any number in the price digits; the count badges use it too, at a smaller scale.
RefPtr<Node> PriceNode(int price, float scale = 1) {
    RefPtr<Node> n = menu_ui::DigitRow("ui/mission/price_nums.png", 10, 0, price, {0.5f, 0.5f});
    n->setScale(scale);
    return n;
}

} // namespace

RefPtr<GameItemLayer> GameItemLayer::create(GameDataMgr& career, int stageId) {
    RefPtr<GameItemLayer> l(new GameItemLayer());
    return l->init(career, stageId) ? l : nullptr;
}

bool GameItemLayer::init(GameDataMgr& career, int stageId) {
    if (!NoTouchLayer::init({0, 0, 0, 128}))
        return false;
    career_ = &career;
    NineSliceSprite* frame = menu_ui::CentredFrame(*this, kFrameSize);
    if (!frame)
        return false;
    frame_ = frame;
    if (RefPtr<Sprite> header = Sprite::create("ui/items/header.png")) {
        header->setPosition({kFrameSize.x / 2, kFrameSize.y});
        menu_ui::RibbonTitle(*header, "LS_360");
        frame->addChild(header, 4);
    }
    if (RefPtr<Sprite> box = Sprite::create("ui/items/sel_bg.png")) {
        box->setPosition(kSelBoxAt);
        frame->addChild(box);
        selBox_ = box.get();
    }

    // Cards are added in item order and a missing picture ends init, so cards_[i] belongs to
    // gameItems[i]. The other methods rely on this.
    for (size_t i = 0; i < career.gameItems.size() && i < 4; ++i) {
        const GameItem& item = career.gameItems[i];
        Card c;
        RefPtr<Sprite> card = Sprite::create("ui/items/item_bg.png");
        RefPtr<Sprite> buy = Sprite::create("ui/items/buy.png");
        if (!card || !buy)
            return false;
        card->setCascadeOpacityEnabled(true);
        card->setPosition({kCardsX + float(i) * kCardsStep, kCardsY});
        const Vector2 cs = card->getContentSize();
        if (RefPtr<Sprite> pic = Sprite::create(item.ico)) {
            pic->setPosition({cs.x / 2, cs.y / 2 + 8});
            card->addChild(pic);
        }
        // The badge may be missing; refreshItemNumber and isBadgeShown test for that.
        if (RefPtr<Sprite> badge = Sprite::create("ui/items/num_bg.png")) {
            badge->setPosition({cs.x - 22, cs.y - 20});
            card->addChild(badge, 2);
            c.badge = badge.get();
        }
        frame->addChild(card);
        buy->setCascadeOpacityEnabled(true);
        buy->setPosition({card->getPositionX(), kBuyY});
        RefPtr<Sprite> currency = Sprite::create(item.diamonds ? "ui/diamond.png" : "ui/coin.png");
        if (currency)
            currency->setScale(0.5f);
        RefPtr<Node> price = PriceNode(item.price);
        RefPtr<Node> row = menu_ui::Row({currency.get(), price.get()}, 4);
        row->setPosition(buy->getContentSize() * 0.5f);
        buy->addChild(row);
        frame->addChild(buy);
        c.card = card.get();
        c.buy = buy.get();
        // Must come before refreshItemNumber, which ignores an index that has no entry in cards_
        // yet.
        cards_.push_back(c);
        refreshItemNumber(static_cast<int>(i), item.count);
    }

    RefPtr<MenuItemSprite> close =
        menu_ui::Button("ui/team/dlg/close.png", "ui/team/dlg/close_hl.png", [this](Node*) { closePressed(); });
    RefPtr<MenuItemSprite> play =
        menu_ui::Button("ui/items/play.png", "ui/items/play_hl.png", [this](Node*) { playPressed(); });
    if (!close || !play)
        return false;
    close->setPosition({kFrameSize.x - 36, kFrameSize.y - 36});
    play->setPosition({880, 110});
    RefPtr<MenuItemSprite> team;
    // While the team is locked, team_ stays null and the button is left out of the focus targets.
    if (career.settings().getBoolForKey(SettingsKey::kTeamUnlocked)) {
        team = menu_ui::Button("ui/items/team_btn.png", "ui/items/team_btn_hl.png", [this](Node*) { teamPressed(); });
        if (team)
            team->setPosition({430, 110});
    }
    frame->addChild(menu_ui::MenuOf({close.get(), play.get(), team.get()}), 5);
    close_ = close.get(), play_ = play.get(), team_ = team.get();

    refreshPlayerInfo();
    animateToEnter(frame);
    // The flag is stored when the pointer is scheduled, not when it is pressed, so closing the
    // layer early does not bring the hint back on the next visit.
    if (stageId == 101 && !career.settings().getBoolForKey(SettingsKey::kItemsHintShown)) {
        career.settings().setBoolForKey(SettingsKey::kItemsHintShown, true, true);
        // The wait lets the layer begin its entrance first, since the pointer copies the card's
        // place on screen at the moment it is made.
        menu_ui::After(this, 0.5f, [this] { putFirstVisitTip(); });
    }
    return true;
}

// ---- the footballer ------------------------------------------------------------------------------

void GameItemLayer::refreshPlayerInfo() {
    // The whole panel is rebuilt instead of updated, so the level, stats, skills and figure all
    // come from the same profile state.
    if (panel_)
        panel_->removeFromParent();
    // The old figure was a child of the removed panel, so the pointer must not outlive it, even
    // when no new figure can be made.
    figure_ = nullptr;
    RefPtr<Node> panel = Node::create();
    panel->setCascadeOpacityEnabled(true);
    panel->setPosition({190, 110});
    frame_->addChild(panel, 1);
    panel_ = panel.get();
    const PlayerProfile& p = *career_->activeProfile;
    const std::string head = p.getDisplayHeadId();
    // The sheets are loaded before the figure that is built from them. If either step fails, the
    // panel still shows the level, stats and skills.
    if (LoadPlayerFigureSheets(p.bodyId, head))
        if (RefPtr<Armature> figure = CreatePlayerFigure(p.bodyId, head)) {
            figure->setPosition({0, 150});
            figure->setScale(1.4f);
            figure->getAnimation().play("man-d");
            panel->addChild(figure);
            figure_ = figure.get();
            figureBody_ = p.bodyId;
        }
    RefPtr<Sprite> lv = Sprite::create("ui/team/lv.png");
    RefPtr<Node> level = menu_ui::DigitRow("ui/team/lv_nums.png", 10, 0, p.level);
    RefPtr<Node> lvRow = menu_ui::Row({lv.get(), level.get()}, 4);
    lvRow->setPosition({0, 400});
    panel->addChild(lvRow);
    // The casts drop any fraction: 71.8 shows as 71. The order must match kStatIcons.
    const int stats[4] = {int(p.getBody()), int(p.getSpeed()), int(p.getTech()), int(p.getShoot())};
    for (int i = 0; i < 4; ++i) {
        RefPtr<Sprite> icon = Sprite::create(kStatIcons[i]);
        RefPtr<Node> value = menu_ui::DigitRow("ui/team/bar_val_nums.png", 11, 0, stats[i]);
        RefPtr<Node> row = menu_ui::Row({icon.get(), value.get()}, 8, {0, 0.5f});
        // The left anchor lines the icons up at x = -110, with the rows at y = 110, 76, 42 and 8.
        row->setPosition({-110, 110 - float(i) * 34});
        panel->addChild(row);
    }
    // The skills the footballer owns, in their frames.
    float x = -105;
    for (const ShopSkill& s : career_->shopSkills) {
        // Ids are compared as text, which works for two-digit ids with a leading zero: "03" is
        // shown, "05" is not.
        if (!s.bought || s.id < "01" || s.id > "04")
            continue;
        RefPtr<Sprite> frame = Sprite::create("ui/team/ava_skill_frame.png");
        RefPtr<Sprite> icon = Sprite::create("ui/team/skill/" + s.id + ".png");
        if (!frame || !icon)
            continue;
        // Fits the icon's height into the frame with 5 to spare above and below: a frame 100 high
        // and an icon 60 high give (100 - 10) / 60 = 1.5.
        icon->setScale((frame->getContentSize().y - 10) / icon->getContentSize().y);
        icon->setPosition(frame->getContentSize() * 0.5f);
        frame->addChild(icon);
        frame->setPosition({x + 35, -20});
        panel->addChild(frame);
        // Moves on only after a skill is drawn, so skipped ones leave no gap. The frame centres
        // are -70, 5, 80 and 155.
        x += 75;
    }
}

// ---- items ---------------------------------------------------------------------------------------

Node* GameItemLayer::card(int index) const {
    return index >= 0 && index < int(cards_.size()) ? cards_[size_t(index)].card : nullptr;
}

Node* GameItemLayer::buyButton(int index) const {
    return index >= 0 && index < int(cards_.size()) ? cards_[size_t(index)].buy : nullptr;
}

bool GameItemLayer::isBadgeShown(int index) const {
    return index >= 0 && index < int(cards_.size()) && cards_[size_t(index)].badge &&
           cards_[size_t(index)].badge->isVisible();
}

void GameItemLayer::refreshItemNumber(int index, int count) {
    if (index < 0 || index >= int(cards_.size()) || !cards_[size_t(index)].badge)
        return;
    Card& c = cards_[size_t(index)];
    // With a count of zero the badge is hidden, and the number inside it goes with it.
    c.badge->setVisible(count > 0);
    // The digits are a fixed row of pictures, so a new count replaces the old node instead of
    // changing it.
    if (c.count)
        c.count->removeFromParent();
    RefPtr<Node> n = PriceNode(count, 0.65f);
    n->setPosition(c.badge->getContentSize() * 0.5f);
    c.badge->addChild(n);
    c.count = n.get();
}

void GameItemLayer::buyItem(int index) {
    if (index < 0 || index >= int(career_->gameItems.size()))
        return;
    // A reference into the career, so item.count read after a purchase is the new count.
    GameItem& item = career_->gameItems[size_t(index)];
    // Tested before the purchase, so a full stock costs nothing.
    if (item.count >= GameItem::kMaxCount) {
        Toast::show(menu_ui::Text("LS_032"), this, nullptr, nullptr);
        return;
    }
    switch (career_->buyGameItem(item)) {
    case GameDataMgr::purchase_done:
        // Only the callback of the currency that was spent runs, and it gets 0 here instead of the
        // price.
        if (item.diamonds && onDiamondsChanged_)
            onDiamondsChanged_(0);
        if (!item.diamonds && onCoinsChanged_)
            onCoinsChanged_(0);
        refreshItemNumber(index, item.count);
        return;
    case GameDataMgr::purchase_short: {
        Toast::show(menu_ui::Text(item.diamonds ? "LS_033" : "LS_034"), this, nullptr, nullptr);
        // Copied out for the delayed call, so the lambda does not depend on the item still being
        // in place when it runs.
        const bool diamonds = item.diamonds;
        // The delay leaves the message visible for a moment before the shop covers the layer.
        menu_ui::After(this, kShopDelay, [this, diamonds] { openShop(diamonds); });
        return;
    }
    default:
        return;
    }
}

void GameItemLayer::openShop(bool diamonds) {
    RefPtr<ShopLayer> shop;
    if (diamonds)
        shop = ShopDiamondLayer::create(false);
    else
        shop = ShopCoinLayer::create(false);
    if (!shop)
        return;
    // Passes the shop's balance changes on to this layer's own callbacks, which are looked up when
    // the change happens and may be unset.
    shop->onCoinsChanged([this](int v) {
        if (onCoinsChanged_)
            onCoinsChanged_(v);
    });
    shop->onDiamondsChanged([this](int v) {
        if (onDiamondsChanged_)
            onDiamondsChanged_(v);
    });
    addChild(shop, 10);
}

void GameItemLayer::handleItemClicked(int index) {
    if (index < 0 || index >= int(cards_.size()))
        return;
    const GameItem& item = career_->gameItems[size_t(index)];
    // An item the player does not own is refused before anything changes, so an earlier choice
    // stays selected.
    if (item.count <= 0) {
        Toast::show(menu_ui::Text("LS_035"), this, nullptr, nullptr);
        return;
    }
    // The old choice is undone first, for a switch as well as a deselection. With card 1 selected,
    // a click on card 3 restores card 1 and selects 3; a second click on 3 ends with selected_ at
    // -1.
    if (selected_ >= 0)
        cards_[size_t(selected_)].card->setTexture("ui/items/item_bg.png");
    if (marker_)
        marker_->removeFromParent();
    marker_ = nullptr;
    // selected_ still holds the old choice here, so equality means the player clicked the selected
    // card again.
    if (index == selected_) {
        selected_ = -1;
        return;
    }
    Card& c = cards_[size_t(index)];
    c.card->setTexture("ui/items/item_bg_hl.png");
    marker_ = Sprite::create(item.ico);
    if (marker_) {
        // The marker starts on its card and flies to the selection box. Both positions are in the
        // frame's coordinates, as card, box and marker are all its children.
        marker_->setPosition(c.card->getPosition());
        frame_->addChild(marker_, 6, kMarkerTag);
        // Without the box picture the marker flies to the place the box would have had.
        const Vector2 to = selBox_ ? selBox_->getPosition() : kSelBoxAt;
        marker_->runAction(
            EaseExponentialOut(Spawn::create(JumpTo::create(1.0f, to, 2, 1), ScaleTo::create(1.0f, 0.6f))));
    }
    selected_ = index;
}

void GameItemLayer::putFirstVisitTip() {
    // The pointer is for the third card, so it needs at least three; with fewer, no hint is shown.
    Card* c = cards_.size() > 2 ? &cards_[2] : nullptr;
    GameFlow* flow = GameFlow::current();
    if (!c || !flow)
        return;
    RefPtr<Sprite> copy = Sprite::create("ui/items/03.png");
    if (!copy)
        return;
    // The card lies in the frame but the pointer is added to this layer, so the card's centre goes
    // through world coordinates into the layer's own.
    copy->setPosition(convertToNodeSpace(c->card->convertToWorldSpace(c->card->getContentSize() * 0.5f)));
    RefPtr<NoTouchLayer> tip = flow->makeTip(copy, [this] {
        menu_ui::Click();
        handleItemClicked(2);
        // The second pointer, for the play button, follows only after the first is pressed, 0.3
        // seconds later.
        menu_ui::After(this, 0.3f, [this] {
            // The installed flow is looked up again, because this runs later and the earlier
            // pointer may no longer be the current one.
            GameFlow* f = GameFlow::current();
            RefPtr<Sprite> playCopy = Sprite::create("ui/items/play.png");
            if (!f || !playCopy)
                return;
            playCopy->setPosition(convertToNodeSpace(play_->convertToWorldSpace(play_->getContentSize() * 0.5f)));
            if (RefPtr<NoTouchLayer> t = f->makeTip(playCopy, [this] { playPressed(); }))
                addChild(t, 30);
        });
    });
    if (tip)
        addChild(tip, 30);
}

// ---- buttons -------------------------------------------------------------------------------------

void GameItemLayer::playPressed() {
    menu_ui::Click();
    // Written on each start, also when nothing is selected: the empty id replaces a choice left
    // from an earlier match. It must be set before onStart_ runs.
    career_->raceParams.selectedItemId = selected_ >= 0 ? career_->gameItems[size_t(selected_)].id : std::string();
    if (onStart_)
        onStart_();
}

void GameItemLayer::teamPressed() {
    menu_ui::Click();
    if (onTeam_)
        onTeam_();
}

void GameItemLayer::closePressed() {
    menu_ui::Click();
    // Only starts the exit; onClose_ is called from willAutoExit.
    animateToExit();
}

void GameItemLayer::willAutoExit() {
    if (onClose_)
        onClose_();
}

// ---- touches -------------------------------------------------------------------------------------

int GameItemLayer::cardAt(const Touch& t) const {
    for (size_t i = 0; i < cards_.size(); ++i)
        if (menu_ui::Contains(cards_[i].card, t))
            return int(i);
    return -1;
}

int GameItemLayer::buyAt(const Touch& t) const {
    for (size_t i = 0; i < cards_.size(); ++i)
        if (menu_ui::Contains(cards_[i].buy, t))
            return int(i);
    return -1;
}

bool GameItemLayer::onTouchBegan(Touch& t) {
    NoTouchLayer::onTouchBegan(t);
    // Cleared before the early return below, so a touch refused there cannot act on an earlier
    // press when it ends.
    pressedBuy_ = pressedCard_ = -1;
    // While the layer moves or is leaving, the touch is still claimed but marks no target.
    if (isAnimating() || isExiting() || !isTouchEnabled())
        return true;
    // The buy buttons are tested first and a hit returns, so at most one of pressedBuy_ and
    // pressedCard_ is set.
    if ((pressedBuy_ = buyAt(t)) >= 0) {
        cards_[size_t(pressedBuy_)].buy->setTexture("ui/items/buy_hl.png");
        return true;
    }
    if ((pressedCard_ = cardAt(t)) >= 0) {
        cards_[size_t(pressedCard_)].card->setScale(1.1f);
        if (onShowTip_)
            onShowTip_(menu_ui::Text(kItemTips[pressedCard_]), false);
    }
    return true;
}

void GameItemLayer::onTouchEnded(Touch& t) {
    // The press is copied and cleared before any callback runs, so a callback that touches this
    // state meets no press in progress.
    const int buy = pressedBuy_, card = pressedCard_;
    pressedBuy_ = pressedCard_ = -1;
    // Holds the layer until the method returns, since the base handler or a callback could release
    // the last other reference while members are still needed.
    RefPtr<Node> keep(this);
    NoTouchLayer::onTouchEnded(t);
    if (onHideTip_ && (buy >= 0 || card >= 0))
        onHideTip_();
    if (buy >= 0) {
        cards_[size_t(buy)].buy->setTexture("ui/items/buy.png");
        // Sliding off before letting go cancels the purchase; the normal picture has already been
        // restored above.
        if (buyAt(t) == buy) {
            menu_ui::Click();
            buyItem(buy);
        }
    }
    if (card >= 0) {
        cards_[size_t(card)].card->setScale(1);
        // As with the buy button, the card is reset in either case but selected only if the touch
        // ends on it.
        if (cardAt(t) == card) {
            menu_ui::Click();
            handleItemClicked(card);
        }
    }
}

// Restores the looks and hides the tip like a normal end, but neither buys nor selects.
void GameItemLayer::onTouchCancelled(Touch& t) {
    if (pressedBuy_ >= 0)
        cards_[size_t(pressedBuy_)].buy->setTexture("ui/items/buy.png");
    if (pressedCard_ >= 0)
        cards_[size_t(pressedCard_)].card->setScale(1);
    pressedBuy_ = pressedCard_ = -1;
    if (onHideTip_)
        onHideTip_();
    NoTouchLayer::onTouchCancelled(t);
}

void GameItemLayer::collectFocusTargets(std::vector<Node*>& out) {
    // The order is cards, then buy buttons, then team if present, play and close.
    for (const Card& c : cards_)
        out.push_back(c.card);
    for (const Card& c : cards_)
        out.push_back(c.buy);
    if (team_)
        out.push_back(team_);
    out.push_back(play_);
    out.push_back(close_);
}
