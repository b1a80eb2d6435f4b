/*
 * Draws the seven-day reward calendar and reports when it closes. init lays out one column per day
 * from kGreetingRewards, highlights the given day and ticks the earlier ones; a day outside 1..7
 * leaves all columns plain. The collect button calls click, which starts the exit animation, and
 * the owner's onClose_ is called from willAutoExit. No reward is granted here.
 */
#include "menus/GreetingLayer.h"

#include "base/Log.h"
#include "engine/core/Sprite.h"
#include "menus/MenuUi.h"
#include "online/CheckinAwards.h"

using namespace engine;

RefPtr<GreetingLayer> GreetingLayer::create(int day) {
    RefPtr<GreetingLayer> l(new GreetingLayer());
    return l->init(day) ? l : nullptr;
}

bool GreetingLayer::init(int day) {
    if (!NoTouchLayer::init({0, 0, 0, 128}))
        return false;
    day_ = day;
    RefPtr<Sprite> frame = Sprite::create("ui/checkin/checkin_frame.png");
    // This picture is never added to the calendar; its width sets the column spacing, so without
    // it the layer is not created.
    RefPtr<Sprite> probe = Sprite::create("ui/checkin/day1.png");
    if (!frame || !probe)
        return false;
    const Vector2 win = getContentSize();
    frame->setPosition({win.x / 2, win.y / 2});
    addChild(frame);
    frame_ = frame.get();

    // The server is expected to send days 1..7; another day highlights and ticks nothing.
    const bool known = day >= 1 && day <= 7;
    if (!known)
        KbLog("greeting: check-in day %d is outside 1..7; nothing is highlighted", day);
    // Zero matches no column, because the loop below counts from 1.
    highlighted_ = known ? day : 0;

    const float W = frame->getContentSize().x, H = frame->getContentSize().y, w = probe->getContentSize().x;
    // Seven columns and eight equal gaps fill the frame. With W 1000 and w 120 the gap is (1000 -
    // 840) / 8 = 20, so the centres run from 80 to 920 in steps of 140.
    const float g = (W - 7 * w) / 8;
    for (int k = 1; k <= 7; ++k) {
        const GreetingReward& reward = kGreetingRewards[k - 1];
        RefPtr<Node> col = Node::create();
        col->setCascadeOpacityEnabled(true);
        col->setPosition({g + w / 2 + float(k - 1) * (w + g), H / 2});
        frame->addChild(col);
        columns_[k - 1] = col.get();
        // Added before the day's own pictures, so it is drawn behind them.
        if (k == highlighted_)
            if (RefPtr<Sprite> hl = Sprite::create("ui/checkin/day_frame.png")) {
                hl->setScale(1.1f);
                hl->setPosition({0, -20});
                col->addChild(hl);
            }
        if (RefPtr<Sprite> d = Sprite::create("ui/checkin/day" + std::to_string(k) + ".png")) {
            d->setPosition({0, 60});
            col->addChild(d);
        }
        if (RefPtr<Sprite> pic =
                Sprite::create(reward.diamonds ? "ui/checkin/checkin_diamonds.png" : "ui/checkin/checkin_coins.png")) {
            pic->setPosition({0, -20});
            col->addChild(pic);
        }
        RefPtr<Node> amount = Node::create();
        amount->setCascadeOpacityEnabled(true);
        float x = 0, h = 0;
        for (char c : std::to_string(reward.amount)) {
            RefPtr<Sprite> digit = Sprite::create(std::string("ui/checkin/") + c + ".png");
            if (!digit)
                continue;
            digit->setAnchorPoint({0, 0});
            digit->setPosition({x, 0});
            amount->addChild(digit);
            x += digit->getContentSize().x;
            h = std::max(h, digit->getContentSize().y);
        }
        // The row gets the summed width of its digits so that the centre anchor has a size to work
        // on. Three digits 30 wide sit at 0, 30 and 60 in a row of 90; with no size they would all
        // run to the right of the column's middle.
        amount->setContentSize({x, h});
        amount->setAnchorPoint({0.5f, 0.5f});
        amount->setScale(0.7f);
        amount->setPosition({0, -90});
        col->addChild(amount);
        // Strictly before today: day 3 ticks columns 1 and 2 and leaves the highlighted one
        // unticked.
        if (known && k < day)
            if (RefPtr<Sprite> tick = Sprite::create("ui/checkin/check.png")) {
                tick->setPosition({40, -110});
                col->addChild(tick);
                ++ticks_;
            }
    }

    RefPtr<MenuItemSprite> collect =
        menu_ui::Button("ui/checkin/checkin_click.png", "ui/checkin/checkin_click_hl.png", [this](Node*) { click(); });
    // The collect button is also the back target for keys, so a calendar without it is refused.
    if (!collect)
        return false;
    collect->setPosition({W / 2, 10});
    frame->addChild(menu_ui::MenuOf({collect.get()}));
    collect_ = collect.get();
    animateToEnter(frame);
    return true;
}

Node* GreetingLayer::getColumn(int k) const {
    return k >= 1 && k <= 7 ? columns_[k - 1] : nullptr;
}

void GreetingLayer::click() {
    menu_ui::Click();
    animateToExit();
}

void GreetingLayer::willAutoExit() {
    if (onClose_)
        onClose_();
}

void GreetingLayer::collectFocusTargets(std::vector<Node*>& out) {
    out.push_back(collect_);
}
