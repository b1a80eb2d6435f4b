/*
 * Runs the team screen: an avatar panel with level and four value bars beside four tabs of cards
 * for bodies, masks, skills and balls. scrollViewInitPage fills a tab's cards, and touches lead to
 * switchSelItemIdx, which equips what is owned and previews what is not. Buying and upgrading go
 * through the career first, and the widgets follow only when it reports success. For each tab
 * selectedIdx_ is the highlighted card and checkedIdx_ the one in use, so leaving a tab can drop a
 * preview. The small dialog at the end shows the gains of an upgrade.
 */
#include "menus/TeamLayer.h"

#include <algorithm>
#include <cmath>

#include "base/Log.h"
#include "data/GameDataMgr.h"
#include "data/store/GameSettings.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/Touch.h"
#include "match_view/PlayerFigure.h"
#include "menus/MenuUi.h"
#include "menus/ShopLayer.h"
#include "sound/SoundManager.h"
#include "widgets/Caption.h"
#include "widgets/Dialogs.h"
#include "widgets/KeyBindings.h"
#include "widgets/Toast.h"

using namespace engine;

namespace {

// Tag of the child that carries a button's price, or the coming text on the last skills card.
constexpr int kPriceTag = 1000;
constexpr const char* kUpdateKey = "team.upgrade";
// In the order body, tech, speed, shoot, the same index order as bars_, barVals_ and previewVals_.
// Reordering one of them puts values beside the wrong icon.
const char* const kBarIcons[4] = {"ui/team/body.png", "ui/team/tech.png", "ui/team/speed.png", "ui/team/shoot.png"};
const char* const kTabIcons[4] = {"ui/team/tab_team_ico.png", "ui/team/tab_mask_ico.png", "ui/team/tab_skill_ico.png",
                                  "ui/team/tab_ball_ico.png"};
const char* const kTabTitles[4] = {"LS_371", "LS_372", "LS_373", "LS_374"};
constexpr float kTabTitleWidth = 230;
// Indexed by skill card. A card past the fourth has no tip, which showTip checks before it reads
// the table.
const char* const kSkillTips[4] = {"LS_120", "LS_121", "LS_122", "LS_123"};
// armAnimMovementCallback draws the index with RandInt(7), so that number and the length of this
// table must change together.
const char* const kIdleMoves[7] = {"man-p", "man-s", "man-t", "man-ch", "man-dt", "man-gr", "man-sm-s2"};
// How far a tab button's centre stands off the frame's top edge: above it when idle, below it when
// current. Switching therefore moves a button by twice this, 20 points.
constexpr float kTabRaise = 10;

// Toasts for (short of diamonds, short of coins, bought) per tab.
struct TabTexts {
    const char* shortDiamonds;
    const char* shortCoins;
    const char* bought;
};
// The row index is the tab number, so the rows have to follow the tab order.
constexpr TabTexts kTexts[4] = {{"LS_101", "LS_102", "LS_103"},
                                {"LS_105", "LS_106", "LS_107"},
                                {"LS_110", "LS_111", "LS_112"},
                                {"LS_114", "LS_115", "LS_116"}};

RefPtr<Node> Digits(const char* strip, int cells, long long value, float overlap = 0) {
    return menu_ui::DigitRow(strip, cells, 0, value, {0.5f, 0.5f}, overlap);
}

// The level, 10 points of space, and (when above 0) the cap.
RefPtr<Node> LvNode(int a, int b) {
    RefPtr<Node> lv = Digits("ui/team/lv_nums.png", 10, a);
    if (b <= 0)
        return lv;
    RefPtr<Node> cap = Digits("ui/team/lv_nums.png", 10, b);
    return menu_ui::Row({lv.get(), cap.get()}, 10);
}

// "value/max" from the 11-cell strip ("0".."9" and "/").
RefPtr<Node> BarValNode(int value, int max) {
    // Negative values are shown as 0, and a max of 0 or less leaves nothing after the slash. 57
    // with a max of 100 gives "57/100", which is drawn from cells 5, 7, 10, 1, 0, 0.
    const std::string text = std::to_string(std::max(0, value)) + "/" + (max > 0 ? std::to_string(max) : "");
    return menu_ui::StripText("ui/team/bar_val_nums.png", 11, text,
                              [](char c) { return c == '/'               ? 10
                                                  : c >= '0' && c <= '9' ? c - '0'
                                                                         : -1; }, {0.5f, 0.5f});
}

// A signed difference, or nothing for 0.
RefPtr<Node> PreviewValNode(int v) {
    // Callers must expect null here; setPreviewVals uses it to leave a bar without a difference.
    if (v == 0)
        return nullptr;
    RefPtr<Sprite> sign = Sprite::create(v > 0 ? "ui/team/val_plus.png" : "ui/team/val_minus.png");
    // The strip has digits but no sign, so the sign is a picture of its own: -12 becomes the minus
    // sprite followed by 12.
    RefPtr<Node> digits = Digits("ui/team/val_nums.png", 10, std::abs(v), 4);
    RefPtr<Node> row = menu_ui::Row({sign.get(), digits.get()}, 0, {1, 0.5f});
    row->setScale(0.6f);
    return row;
}

// Cuts toward zero, so 4.9 gives 4 and -1.7 gives -1.
int Truncated(float v) {
    return static_cast<int>(v);
}

} // namespace

// Gives null when either of the two large frames cannot be made.
RefPtr<TeamLayer> TeamLayer::create(GameDataMgr& career) {
    RefPtr<TeamLayer> l(new TeamLayer(career));
    return l->init() ? l : nullptr;
}

TeamLayer::TeamLayer(GameDataMgr& career) : career_(career) {}

TeamLayer::~TeamLayer() = default;

bool TeamLayer::init() {
    setCascadeOpacityEnabled(true);
    buildAvatar();
    buildTabs();
    // Later methods use the panel and the tab frame without testing them, so init gives up here if
    // one is absent. The smaller pictures are optional and tested where they are used.
    if (!panel_ || !tabFrame_)
        return false;
    refreshBarsZone();
    refreshPreviewBall(career_.activeProfile->ballId);
    setTouchEnabled(false);
    switchToTab(tab_bodies);
    return true;
}

// ---- building ------------------------------------------------------------------------------------

void TeamLayer::buildAvatar() {
    const Vector2 win = getContentSize();
    // The margin and the 380 by 510 share of a 1280 by 720 window are worked out again in
    // buildTabs to find where the right-hand frame starts. Change both places together, or the two
    // frames overlap or drift apart.
    const float m = win.x > 1080 ? 50 : 20;
    panel_ = NineSliceSprite::create("ui/team/frame_bg.png");
    if (!panel_)
        return;
    const Vector2 ps{win.x * 380 / 1280, win.y * 510 / 720};
    panel_->setPreferredSize(ps);
    panel_->setCascadeOpacityEnabled(true);
    panel_->setPosition({m + ps.x / 2, 90 + ps.y / 2});
    addChild(panel_);
    if (RefPtr<Sprite> light = Sprite::create("ui/team/ava_bg_light.png")) {
        light->setPosition({ps.x / 2, 340});
        panel_->addChild(light);
    }
    // A first texture only: init calls refreshPreviewBall afterwards to put the active profile's
    // ball on it. The ball turns 60 degrees a second.
    ball_ = Sprite::create("ui/team/ball/0.png");
    if (ball_) {
        ball_->setScale(0.45f);
        ball_->setPosition({ps.x / 2 + 95, 262});
        ball_->runAction(RepeatForever::create(RotateBy::create(1.0f, 60)));
        panel_->addChild(ball_, 3);
    }
    // Hidden until something not owned is selected. Its visibility also serves as state:
    // isPreviewShown reads it, and buy uses that to decide whether to force a new selection.
    preview_ = Sprite::create("ui/team/preview.png");
    if (preview_) {
        preview_->setPosition({ps.x / 2, ps.y - 80});
        preview_->setVisible(false);
        panel_->addChild(preview_, 4);
    }
    if (RefPtr<Sprite> lv = Sprite::create("ui/team/lv.png")) {
        lv->setPosition({ps.x / 2 - 60, ps.y - 35});
        panel_->addChild(lv);
    }
    // Slots 1 and 2 run down the left side, 3 and 4 down the right. refreshAvaSkillIcons fills
    // them by skill id.
    const Vector2 slots[4] = {{45, 410}, {45, 330}, {ps.x - 45, 410}, {ps.x - 45, 330}};
    for (int i = 0; i < 4; ++i)
        if ((skillSlots_[size_t(i)] = Sprite::create("ui/team/ava_skill_frame.png"))) {
            skillSlots_[size_t(i)]->setPosition(slots[i]);
            panel_->addChild(skillSlots_[size_t(i)]);
        }
    refreshAvaSkillIcons();

    RefPtr<Sprite> block = Sprite::create("ui/team/val_bg.png");
    if (block) {
        block->setPosition({ps.x / 2, 150});
        // Shrinks the block to fit a narrow panel and never enlarges it. On a panel 285 wide, a
        // block of 350 is scaled by 275 / 350, about 0.79.
        block->setScale(std::min(1.0f, (ps.x - 10) / block->getContentSize().x));
        panel_->addChild(block);
        const Vector2 bs = block->getContentSize();
        for (int i = 0; i < 4; ++i) {
            const float y = bs.y - 35 - float(i) * 46;
            RefPtr<Sprite> label = Sprite::create(kBarIcons[i]);
            RefPtr<Sprite> back = Sprite::create("ui/team/bar0.png");
            RefPtr<ClipSprite> fill = ClipSprite::create("ui/team/bar1.png");
            RefPtr<Sprite> marker = Sprite::create("ui/team/bar_fg.png");
            // A bar needs its four pictures. Without one of them the entry in bars_ keeps no fill,
            // and updateBarSprite skips it.
            if (!label || !back || !fill || !marker)
                continue;
            label->setAnchorPoint({0, 0.5f});
            label->setScale(0.8f);
            label->setPosition({10, y});
            block->addChild(label);
            const float bx = bs.x - back->getContentSize().x - 10;
            back->setAnchorPoint({0, 0.5f});
            back->setPosition({bx, y});
            block->addChild(back);
            // Centres the fill inside its background: a background of 200 and a fill of 190 give
            // an inset of 5. Both are anchored at their left edge, so the fill can grow to the
            // right from there.
            const float inset = (back->getContentSize().x - fill->getContentSize().x) / 2;
            fill->setAnchorPoint({0, 0.5f});
            fill->setPosition({bx + inset, y});
            block->addChild(fill);
            marker->setPosition({bx + inset, y});
            block->addChild(marker, 2);
            Bar& bar = bars_[size_t(i)];
            // Plain pointers, since the block holds the sprites as children. The full width is
            // kept because updateBarSprite derives the visible part from it.
            bar.fill = fill.get();
            bar.marker = marker.get();
            bar.full = fill->getContentSize().x;
        }
    }
    RefPtr<MenuItemSprite> up =
        menu_ui::Button("ui/team/up_btn.png", "ui/team/up_btn_hl.png", [this](Node*) { upgradePressed(); });
    if (up) {
        up->setPosition({ps.x / 2, 8});
        upgradeMenu_ = menu_ui::MenuOf({up.get()});
        panel_->addChild(upgradeMenu_, 5);
        upgradeItem_ = up.get();
    }
    const PlayerProfile& p = *career_.activeProfile;
    // The first display passes the cap as well; the later refreshes pass 0 and show the level
    // alone.
    refreshLvZone(p.level, p.maxLevel);
    refreshUpgradeButtonSprites();
    setUpgradeButtonVisible(true);
}

void TeamLayer::buildTabs() {
    const Vector2 win = getContentSize();
    const float m = win.x > 1080 ? 50 : 20;
    // Left margin, avatar panel and a second margin. In a window 1280 wide this is 100 + 380 =
    // 480, which leaves 1280 - 50 - 480 = 750 for the tab frame.
    const float left = 2 * m + win.x * 380 / 1280;
    const Vector2 fs{win.x - m - left, win.y * 510 / 720};
    tabFrame_ = NineSliceSprite::create("ui/team/frame_bg.png");
    if (!tabFrame_)
        return;
    tabFrame_->setPreferredSize(fs);
    tabFrame_->setCascadeOpacityEnabled(true);
    tabFrame_->setPosition({left + fs.x / 2, 90 + fs.y / 2});
    addChild(tabFrame_);
    // Takes off 20 points at each side and three gaps of 10. A frame 750 wide gives buttons of
    // 170, and the second one is centred at 20 + 180 + 85 = 285.
    const float tw = (fs.x - 40 - 30) / 4;
    for (int k = 0; k < 4; ++k) {
        RefPtr<NineSliceSprite> b = NineSliceSprite::create("ui/team/tab.png");
        if (!b)
            continue;
        b->setPreferredSize({tw, b->getOriginalSize().y});
        b->setCascadeOpacityEnabled(true);
        b->setPosition({20 + float(k) * (tw + 10) + tw / 2, fs.y + kTabRaise});
        if (RefPtr<Sprite> icon = Sprite::create(kTabIcons[k])) {
            icon->setPosition(b->getContentSize() * 0.5f);
            b->addChild(icon);
        }
        // Behind the frame, as for an idle tab; switchToTab brings the current one to the front.
        tabFrame_->addChild(b, -1);
        tabButtons_[size_t(k)] = b;
    }
    title_ = Caption(menu_ui::Text(kTabTitles[0]), 42, {255, 235, 59}, {43, 27, 14}, kTabTitleWidth);
    title_->setPosition({fs.x / 2, fs.y - 62});
    tabFrame_->addChild(title_);
    const Vector2 view{fs.x - 40, fs.y - 130};
    for (int k = 0; k < 4; ++k) {
        // k is handed over as the view's tag, from which scrollViewInitPage learns which tab it is
        // to fill. This layer is the delegate.
        views_[size_t(k)] =
            PagedScrollView::create(this, 1, {20, 20}, view, view, k, ScrollView::Direction::Horizontal);
        if (!views_[size_t(k)])
            continue;
        views_[size_t(k)]->setVisible(false);
        tabFrame_->addChild(views_[size_t(k)]);
    }
    // The tip is drawn twice at the same spot: a dark copy with a wide stroke as the outline and a
    // light copy over it. showTip and hideTip have to treat the two alike.
    tipShade_ = Label::create("", "Thonburi", 30);
    tipShade_->setFontFillColor({5, 62, 103});
    tipShade_->enableStroke({5, 62, 103}, 3);
    tipLabel_ = Label::create("", "Thonburi", 30);
    tipLabel_->setFontFillColor({252, 254, 255});
    tipLabel_->enableStroke({252, 254, 255}, 1);
    // Under the cards' price buttons: above them it ran over the tab's title.
    for (Label* l : {tipShade_.get(), tipLabel_.get()}) {
        l->setPosition({fs.x / 2, kTipAt});
        l->setVisible(false);
        tabFrame_->addChild(l, 5);
    }
}

// Maps a card to its catalogue entry and gives null for an index outside the list. The last skills
// card has no entry, so it ends up as null here. The pointer refers into the career's own vector
// and holds only as long as that vector is not resized.
ShopItemBase* TeamLayer::itemOf(int tab, int idx) const {
    if (idx < 0)
        return nullptr;
    const size_t i = size_t(idx);
    switch (tab) {
    case tab_bodies:
        return i < career_.shopBodies.size() ? &career_.shopBodies[i] : nullptr;
    case tab_masks:
        return i < career_.shopMasks.size() ? &career_.shopMasks[i] : nullptr;
    case tab_skills:
        return i < career_.shopSkills.size() ? &career_.shopSkills[i] : nullptr;
    case tab_balls:
        return i < career_.shopBalls.size() ? &career_.shopBalls[i] : nullptr;
    default:
        return nullptr;
    }
}

RefPtr<Node> TeamLayer::makePriceButton(int tab, const ShopItemBase& item, bool pressed) const {
    RefPtr<NineSliceSprite> b = NineSliceSprite::create(pressed ? "ui/team/price_btn_hl.png" : "ui/team/price_btn.png");
    if (!b)
        return nullptr;
    b->setCascadeOpacityEnabled(true);
    // Bodies and skills have the wider row layout, where the currency's name fits after its icon;
    // masks and balls show just number and icon.
    const bool wide = tab == tab_bodies || tab == tab_skills;
    RefPtr<Node> price = Digits("ui/team/val_nums.png", 10, item.price);
    RefPtr<Sprite> icon = Sprite::create(item.diamonds ? "ui/diamond.png" : "ui/coin.png");
    if (icon)
        icon->setScale(0.5f);
    RefPtr<Sprite> word =
        wide ? Sprite::create(item.diamonds ? "ui/team/diamond_text.png" : "ui/team/coin_text.png") : nullptr;
    if (word)
        word->setScale(0.7f);
    RefPtr<Node> row = menu_ui::Row({price.get(), icon.get(), word.get()}, 4);
    // As wide as a card at most, so neighbouring buttons never overlap.
    b->setPreferredSize(b->getOriginalSize());
    // Leaves 6 points free on either side. In a button 114 wide the room is 102, so a row of 136
    // is scaled by 0.75, while a shorter row keeps its size.
    const float room = b->getContentSize().x - 12;
    if (row->getContentSize().x > room)
        row->setScale(room / row->getContentSize().x);
    row->setPosition(b->getContentSize() * 0.5f);
    b->addChild(row, 0, kPriceTag);
    if (pressed)
        b->setScale(1.05f);
    return b;
}

// Swaps the whole button for a new one in the normal or pressed look. The card must already have a
// button, because the new one takes over its position and parent. A coming-soon card keeps its
// plate, having no price to redraw.
void TeamLayer::showPriceButton(int tab, int card, bool pressed) {
    Card& c = cards_[size_t(tab)][size_t(card)];
    if (c.comingSoon)
        return;
    ShopItemBase* item = itemOf(tab, card);
    RefPtr<Node> shown = item ? makePriceButton(tab, *item, pressed) : nullptr;
    if (!shown)
        return;
    shown->setPosition(c.button->getPosition());
    // Fetched before the removal, after which the old button no longer has a parent to ask.
    Node* page = c.button->getParent();
    c.button->removeFromParent();
    page->addChild(shown, 2);
    c.button = shown;
}

void TeamLayer::placeCardButton(int tab, Card& c, const ShopItemBase& item, const Vector2& at, Node* page) {
    if (item.bought) {
        // c.button can hold either a price button or a bought badge, and owned tells which. Owned
        // masks and balls leave it null, so code using the button has to allow for that.
        c.owned = true;
        if (tab == tab_bodies || tab == tab_skills)
            if (RefPtr<Sprite> badge = Sprite::create("ui/team/item_bought.png")) {
                badge->setPosition(at + Vector2(0, 2));
                page->addChild(badge, 2);
                c.button = badge;
            }
        return;
    }
    c.button = makePriceButton(tab, item, false);
    if (c.button) {
        c.button->setPosition(at);
        page->addChild(c.button, 2);
    }
}

void TeamLayer::buildRowCards(int tab, Node* page) {
    std::vector<Card>& cards = cards_[size_t(tab)];
    const Vector2 ps = page->getContentSize();
    const bool skills = tab == tab_skills;
    // The skills row ends in a card for the skills still to come.
    const size_t n = skills ? career_.shopSkills.size() + 1 : career_.shopBodies.size();
    const float step = 122, w = 114;
    // Centre of the first card when the row is centred on the page. With 5 cards on a page 710
    // wide, (710 - 488 - 114) / 2 + 57 = 111, and the last centre is 599, just as far from the
    // right edge.
    const float x0 = (ps.x - (float(n) - 1) * step - w) / 2 + w / 2;
    for (size_t i = 0; i < n; ++i) {
        Card c;
        RefPtr<Sprite> frame = Sprite::create(skills ? "ui/team/skill_frame.png" : "ui/team/item_frame.png");
        if (!frame)
            continue;
        frame->setCascadeOpacityEnabled(true);
        frame->setPosition({x0 + float(i) * step, ps.y - 110});
        const Vector2 fs = frame->getContentSize();
        if (!skills) {
            if (RefPtr<Sprite> pic = Sprite::create(career_.shopBodies[i].ico)) {
                pic->setPosition(fs * 0.5f);
                pic->setScale(std::min(1.0f, (fs.x - 10) / pic->getContentSize().x));
                frame->addChild(pic);
            }
        } else if (i < career_.shopSkills.size()) {
            if (RefPtr<Sprite> plate = Sprite::create("ui/team/skill_bot.png")) {
                plate->setPosition(fs * 0.5f);
                frame->addChild(plate);
                // The pictures go by position, not by the catalogue's icon.
                if (RefPtr<Sprite> pic = Sprite::create("ui/team/skill/0" + std::to_string(i + 1) + ".png")) {
                    pic->setPosition(plate->getContentSize() * 0.5f);
                    plate->addChild(pic);
                }
            }
        } else if (RefPtr<Sprite> lock = Sprite::create("ui/team/skill_lock.png")) {
            lock->setPosition(fs * 0.5f);
            frame->addChild(lock);
        }
        page->addChild(frame);
        c.frame = frame;
        // The button's centre lies 45 points under the frame's lower edge. For a frame 150 high
        // that is 120 below the card's centre.
        const Vector2 below = frame->getPosition() - Vector2(0, fs.y / 2 + 20 + 25);
        // This card has no catalogue entry behind it, so it gets a plate with text in place of a
        // price, and the flag that makes onTouchEnded open a message instead of buying.
        if (skills && i == career_.shopSkills.size()) {
            c.comingSoon = true;
            if (RefPtr<NineSliceSprite> plate = NineSliceSprite::create("ui/team/price_btn.png")) {
                if (RefPtr<Sprite> text = Sprite::create("ui/team/coming_text.png")) {
                    text->setPosition(plate->getContentSize() * 0.5f);
                    plate->addChild(text, 0, kPriceTag);
                }
                plate->setPosition(below);
                page->addChild(plate, 2);
                c.button = plate;
            }
        } else {
            placeCardButton(tab, c,
                            skills ? static_cast<const ShopItemBase&>(career_.shopSkills[i]) : career_.shopBodies[i],
                            below, page);
        }
        // Cards go in by catalogue order because a card's index is used directly as the item's
        // index in itemOf and switchSelItemIdx.
        cards.push_back(c);
    }
    // Only created here; scrollViewInitPage adds it to the page once the cards exist.
    highlights_[size_t(tab)] = Sprite::create(skills ? "ui/team/skill_frame_hl.png" : "ui/team/item_frame_hl.png");
}

void TeamLayer::buildGridCards(int tab, Node* page) {
    std::vector<Card>& cards = cards_[size_t(tab)];
    const Vector2 ps = page->getContentSize();
    const PlayerProfile& active = *career_.activeProfile;
    const bool masks = tab == tab_masks;
    const size_t n = masks ? career_.shopMasks.size() : career_.shopBalls.size();
    // Side of a grid cell: four columns with 50 points free at both sides. A page 710 wide gives
    // 152.5, and a card covers 92 percent of it, about 140.
    const float d = (ps.x - 100) / 4;
    // The page has room for two rows of four, so entries after the eighth get no card. Index 5,
    // for example, lands in column 1 of row 1.
    for (size_t i = 0; i < n && i < 8; ++i) {
        const int col = int(i % 4), row = int(i / 4);
        const ShopItemBase& item =
            masks ? static_cast<const ShopItemBase&>(career_.shopMasks[i]) : career_.shopBalls[i];
        Card c;
        RefPtr<Node> card = Node::create();
        card->setContentSize({d * 0.92f, d * 0.92f});
        // Anchored at the centre so that the card's position means the same as that of the row
        // cards' frames; placeCheck and the highlight depend on this.
        card->setAnchorPoint({0.5f, 0.5f});
        card->setCascadeOpacityEnabled(true);
        card->setPosition({50 + float(col) * d + d / 2, ps.y - 10 - d / 2 - float(row) * (d + 6)});
        if (RefPtr<Sprite> frame = Sprite::create("ui/team/item_frame.png")) {
            frame->setScaleX(d * 0.92f / frame->getContentSize().x);
            frame->setScaleY(d * 0.92f / frame->getContentSize().y);
            frame->setPosition(card->getContentSize() * 0.5f);
            card->addChild(frame, -1);
        }
        // Mask "00" has no fixed picture: it shows the mask related to the active body. Its sprite
        // is remembered so that refreshMaskZeroCard can change it when the body changes.
        const std::string pic = masks ? GameDataMgr::getMaskIcoPathById(
                                            item.id == "00" ? GameDataMgr::getRelatedMaskId(active.bodyId) : item.id)
                                      : item.ico;
        if (RefPtr<Sprite> p = Sprite::create(pic)) {
            p->setPosition(card->getContentSize() * 0.5f + Vector2(0, 10));
            // Fits the longer side into 60 percent of the cell. With a cell of 152.5, a picture of
            // 200 by 120 is scaled by 91.5 / 200, about 0.46.
            p->setScale(std::min(1.0f, d * 0.6f / std::max(p->getContentSize().x, p->getContentSize().y)));
            card->addChild(p);
            if (masks && item.id == "00")
                maskZeroPicture_ = p;
        }
        if (masks && item.id == "00") {
            // Top left: the worn mark takes the top right corner.
            RefPtr<Label> own = Label::create(menu_ui::Text("LS_100"), "Arial", 16);
            own->setFontFillColor({26, 35, 126}); // dark on the card's light face
            own->setAnchorPoint({0, 1});
            own->setPosition({6, card->getContentSize().y - 6});
            card->addChild(own, 2);
        }
        page->addChild(card);
        c.frame = card;
        // Half the card is 0.46 of the cell, so the button's centre sits 28 points above the
        // card's lower edge, on the card itself. A touch there meets both the card and the button.
        placeCardButton(tab, c, item, card->getPosition() - Vector2(0, d * 0.46f - 28), page);
        cards.push_back(c);
    }
    RefPtr<Sprite>& hl = highlights_[size_t(tab)];
    hl = Sprite::create("ui/team/item_frame_hl.png");
    if (hl) {
        // The highlight is 20 points larger than the cell, so it shows around the card.
        hl->setScaleX((d + 20) / hl->getContentSize().x);
        hl->setScaleY((d + 20) / hl->getContentSize().y);
    }
}

// Fills one tab, in a fixed order: cards first, then highlight and check mark, then the selection.
// switchSelItemIdx rejects an index without a card, so selecting earlier would do nothing. The old
// entries are cleared first, or a page built again would double them.
void TeamLayer::scrollViewInitPage(PagedScrollView* view, Node* page, int) {
    const int tab = view->getTag();
    cards_[size_t(tab)].clear();
    if (tab == tab_bodies || tab == tab_skills)
        buildRowCards(tab, page);
    else
        buildGridCards(tab, page);
    if (highlights_[size_t(tab)]) {
        highlights_[size_t(tab)]->setVisible(false);
        page->addChild(highlights_[size_t(tab)], 1);
    }
    // Skills are not worn one at a time, so their tab has no check mark and starts on its first
    // card.
    if (tab != tab_skills) {
        checks_[size_t(tab)] = Sprite::create("ui/team/check.png");
        if (checks_[size_t(tab)]) {
            checks_[size_t(tab)]->setVisible(false);
            page->addChild(checks_[size_t(tab)], 3);
        }
    }
    const int shown = activeIndex(tab);
    if (tab != tab_skills)
        switchCheckedItemIdx(tab, shown);
    // The first selection of a tab shows what is in use without equipping it again; see the
    // building flag in switchSelItemIdx.
    switchSelItemIdx(tab, tab == tab_skills ? 0 : shown, false);
}

// The card of what the active profile uses on a tab (the body, the mask worn, the ball).
int TeamLayer::activeIndex(int tab) const {
    const PlayerProfile& p = *career_.activeProfile;
    // An id that is not in the list falls back to the first card.
    auto find = [](const auto& list, const std::string& id) {
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].id == id)
                return int(i);
        return 0;
    };
    switch (tab) {
    case tab_bodies:
        return find(career_.shopBodies, p.bodyId);
    case tab_masks:
        return find(career_.shopMasks, p.headId);
    case tab_balls:
        return find(career_.shopBalls, p.ballId);
    default:
        return 0;
    }
}

// ---- tabs, selection, check marks ------------------------------------------------------------------

void TeamLayer::switchToTab(int tab) {
    if (tab < 0 || tab > 3)
        return;
    // Runs before the test for the same tab, so pressing the skills tab again brings its tip back,
    // and moving to another tab hides it.
    showTip(tab, selectedIdx_[size_t(tab)]);
    if (tab == currentTab_)
        return;
    const int old = currentTab_;
    if (old >= 0) {
        // The upgrade concerns the active body, so its button goes away on the other tabs.
        setUpgradeButtonVisible(tab == tab_bodies);
        if (NineSliceSprite* b = tabButtons_[size_t(old)].get()) {
            // Size and place are read before the button is taken out, and its replacement gets
            // them. The 2 * kTabRaise then returns it to the idle height.
            const Vector2 size = b->getContentSize(), at = b->getPosition();
            b->removeFromParent();
            RefPtr<NineSliceSprite> n = NineSliceSprite::create("ui/team/tab.png");
            n->setPreferredSize(size);
            n->setCascadeOpacityEnabled(true);
            n->setPosition(at + Vector2(0, 2 * kTabRaise));
            if (RefPtr<Sprite> icon = Sprite::create(kTabIcons[old])) {
                icon->setPosition(size * 0.5f);
                n->addChild(icon);
            }
            tabFrame_->addChild(n, -1); // behind the frame's edge
            tabButtons_[size_t(old)] = n;
        }
    }
    currentTab_ = tab;
    if (NineSliceSprite* b = tabButtons_[size_t(tab)].get()) {
        const Vector2 size = b->getContentSize(), at = b->getPosition();
        b->removeFromParent();
        RefPtr<NineSliceSprite> n = NineSliceSprite::create("ui/team/tab_hl.png");
        n->setPreferredSize(size);
        n->setCascadeOpacityEnabled(true);
        n->setPosition(at - Vector2(0, 2 * kTabRaise));
        if (RefPtr<Sprite> icon = Sprite::create(kTabIcons[tab])) {
            icon->setPosition(size * 0.5f);
            n->addChild(icon);
        }
        tabFrame_->addChild(n, 1); // the current tab comes over the frame's edge
        tabButtons_[size_t(tab)] = n;
        if (title_) {
            SetCaption(*title_, menu_ui::Text(kTabTitles[tab]), kTabTitleWidth);
            // The title follows the current tab sideways and keeps its height.
            title_->setPosition({n->getPositionX(), title_->getPositionY()});
        }
    }
    for (int k = 0; k < 4; ++k)
        if (views_[size_t(k)]) {
            views_[size_t(k)]->setVisible(k == tab);
            // The four views share the same area, so only the visible one may take touches.
            views_[size_t(k)]->setTouchEnabled(k == tab);
        }
    // Leaving a tab puts its selection back on what is equipped, which ends a preview from it.
    if (old >= 0)
        switchSelItemIdx(old, checkedIdx_[size_t(old)] >= 0 ? checkedIdx_[size_t(old)] : 0, false);
}

// Moves the mark of what is in use. The highlight of the selected card is separate and may sit on
// an item not owned.
void TeamLayer::switchCheckedItemIdx(int tab, int idx) {
    checkedIdx_[size_t(tab)] = idx;
    placeCheck(tab);
}

void TeamLayer::placeCheck(int tab) {
    Sprite* check = checks_[size_t(tab)].get();
    Node* c = card(tab, checkedIdx_[size_t(tab)]);
    if (!check || !c) {
        if (check)
            check->setVisible(false);
        return;
    }
    // Uses the scaled size, then goes 14 points in from the top right corner. For a card of 114 by
    // 150 the mark lies 43 right of and 61 above the centre.
    const Vector2 half{c->getContentSize().x * c->getScaleX() / 2, c->getContentSize().y * c->getScaleY() / 2};
    check->setPosition(c->getPosition() + Vector2(half.x - 14, half.y - 14));
    check->setVisible(true);
}

// A mask or ball chosen on its tab: one owned is worn (when `equip` is due) and checked; one not
// owned previews its bonus against what is worn now, an unknown stored one adding nothing.
template <class Item>
void TeamLayer::selectBonusItem(int tab, int idx, const Item& item, const Item* worn, bool wear,
                                const std::function<void()>& equip) {
    if (item.bought) {
        // Not due while the tab is being built: what is selected then came from the active profile
        // and is already worn.
        if (wear)
            equip();
        switchCheckedItemIdx(tab, idx);
        if (preview_)
            preview_->setVisible(false);
        setPreviewVals(0, 0, 0, 0);
        refreshBarsZone();
        return;
    }
    if (preview_)
        preview_->setVisible(true);
    const int wb = worn ? worn->bonusBody : 0, wt = worn ? worn->bonusTech : 0, ws = worn ? worn->bonusSpeed : 0,
              wh = worn ? worn->bonusShoot : 0;
    // The differences are against the worn item, not against nothing: a bonus of 5 over a worn
    // bonus of 3 previews as +2, and one of 1 as -2.
    setPreviewVals(item.bonusBody - wb, item.bonusTech - wt, item.bonusSpeed - ws, item.bonusShoot - wh);
}

// Selects a card and carries out what that means on its tab. An owned item is put to use and
// checked, an item not owned is previewed, and a skill is just highlighted. Choosing the selected
// card again does nothing unless force is set, which buy needs when an item on preview has just
// become owned.
void TeamLayer::switchSelItemIdx(int tab, int idx, bool force) {
    if (tab < 0 || tab > 3 || idx < 0 || idx >= cardCount(tab))
        return;
    if (!force && idx == selectedIdx_[size_t(tab)])
        return;
    // -1 stands for a tab without a selection so far. Its first selection must show the stored
    // state, not change it.
    const bool building = selectedIdx_[size_t(tab)] == -1;
    if (Sprite* hl = highlights_[size_t(tab)].get()) {
        hl->setPosition(card(tab, idx)->getPosition());
        hl->setVisible(true);
    }
    PlayerProfile* active = career_.activeProfile;
    switch (tab) {
    case tab_bodies: {
        ShopBody& b = career_.shopBodies[size_t(idx)];
        if (b.bought) {
            if (preview_)
                preview_->setVisible(false);
            if (force || !building) {
                // The body becomes the one fielded, in the mask and with the ball of the last one.
                career_.fieldBody(b.id);
                // Fielding a body changes which profile is active, so the pointer is read again
                // before the level and mask below are taken from it.
                active = career_.activeProfile;
            }
            switchCheckedItemIdx(tab_bodies, idx);
            refreshLvZone(active->level, 0);
            setPreviewVals(0, 0, 0, 0);
            refreshBarsZone();
            refreshUpgradeButtonSprites();
            if (currentTab_ == tab_bodies)
                setUpgradeButtonVisible(true);
        } else {
            if (preview_)
                preview_->setVisible(true);
            setUpgradeButtonVisible(false);
            // Shows how the other body's profile differs from the active one, for example +3 where
            // it has 45 against 42. Without such a profile, level and differences stay as they
            // were.
            if (PlayerProfile* p = career_.getPlayerProfileByBodyId(b.id)) {
                setPreviewVals(Truncated(p->body - active->body), Truncated(p->tech - active->tech),
                               Truncated(p->speed - active->speed), Truncated(p->shoot - active->shoot));
                refreshLvZone(p->level, 0);
            }
        }
        // An owned body appears in its profile's mask. One that is only previewed keeps the head
        // now on show, or the active profile's when no figure has been shown yet.
        refreshAvaArmature(b.id, shownHeadId_.empty() || b.bought ? active->headId : shownHeadId_);
        // Has to follow the figure's refresh, which sets the shownBodyId_ this reads.
        refreshMaskZeroCard();
        break;
    }
    case tab_masks: {
        ShopMask& k = career_.shopMasks[size_t(idx)];
        // The comparison is with the mask worn before this selection. Equipping is passed as a
        // function, so it happens only if the mask is owned and wearing it is due.
        selectBonusItem(tab, idx, k, career_.getShopMask(active->headId), force || !building,
                        [&] { career_.equipMask(k.id); });
        refreshAvaArmature(shownBodyId_.empty() ? active->bodyId : shownBodyId_, k.id);
        break;
    }
    case tab_balls: {
        ShopBall& k = career_.shopBalls[size_t(idx)];
        selectBonusItem(tab, idx, k, career_.getShopBall(active->ballId), force || !building,
                        [&] { career_.equipBall(k.id); });
        refreshPreviewBall(k.id);
        break;
    }
    default:
        break;
    }
    // Stored last because the tests above need the previous selection.
    selectedIdx_[size_t(tab)] = idx;
}

// ---- the avatar ----------------------------------------------------------------------------------

void TeamLayer::refreshAvaArmature(const std::string& body, const std::string& head) {
    // Skips the rebuild when the same figure is already up. If building failed earlier, figure_ is
    // null and the same ids are tried again.
    if (body == shownBodyId_ && head == shownHeadId_ && figure_)
        return;
    if (figure_)
        figure_->removeFromParent();
    figure_ = nullptr;
    // The old sheets stay cached: another screen (the items screen under this corner) may still
    // show them; leaving the corner drops only what nothing uses.
    const std::string shownHead = head == "00" ? GameDataMgr::getRelatedMaskId(body) : head;
    if (LoadPlayerFigureSheets(body, shownHead))
        figure_ = CreatePlayerFigure(body, shownHead);
    shownBodyId_ = body;
    // Keeps "00" itself and not the mask it stands for, so a later change of body works out the
    // related mask afresh.
    shownHeadId_ = head;
    if (!figure_)
        return;
    figure_->setPosition({panel_->getContentSize().x / 2, 250});
    figure_->setScale(1.7f);
    idleLoops_ = 0;
    // Set before the first play so that the events of the opening movement are counted too.
    figure_->getAnimation().setMovementEventCallback(
        [this](Armature*, MovementEventType type, const std::string& movement) {
            armAnimMovementCallback(type, movement);
        });
    figure_->getAnimation().play("man-d");
    panel_->addChild(figure_, 2);
}

// Keeps the figure from standing still. Events of the base movement are counted, and the fifth one
// starts a random move from the table; the first event of that move returns to the base and the
// count restarts. The event's type is not looked at.
void TeamLayer::armAnimMovementCallback(MovementEventType, const std::string& movement) {
    ++idleLoops_;
    if (movement == "man-d") {
        if (idleLoops_ > 4) {
            // Without a director there is no random source, and the first move is used.
            Director* d = Director::current();
            const int pick = d ? d->random().RandInt(7) : 0;
            figure_->getAnimation().play(kIdleMoves[pick]);
            idleLoops_ = 0;
        }
        return;
    }
    figure_->getAnimation().play("man-d");
    idleLoops_ = 0;
}

void TeamLayer::refreshAvaSkillIcons() {
    for (const ShopSkill& s : career_.shopSkills) {
        if (!s.bought || s.id < "01" || s.id > "04")
            continue;
        // Skill "03" goes to index 2, the upper slot on the right.
        const size_t slot = size_t(std::stoi(s.id) - 1);
        Sprite* frame = skillSlots_[slot].get();
        // A filled slot is skipped, so this can run again after a purchase without stacking icons.
        if (!frame || skillIcons_[slot])
            continue;
        RefPtr<Sprite> icon = Sprite::create("ui/team/skill/" + s.id + ".png");
        if (!icon)
            continue;
        // Fits by height with 5 points free above and below: a frame of 80 and an icon of 100 give
        // 0.7.
        icon->setScale((frame->getContentSize().y - 10) / icon->getContentSize().y);
        icon->setPosition(frame->getContentSize() * 0.5f);
        frame->addChild(icon);
        skillIcons_[slot] = icon;
    }
}

// Slots count from 1 here, like the skill ids, while the arrays count from 0.
bool TeamLayer::skillSlotFilled(int slot) const {
    return slot >= 1 && slot <= 4 && skillIcons_[size_t(slot - 1)];
}

void TeamLayer::refreshPreviewBall(const std::string& id) {
    shownBall_ = id;
    const std::string path = career_.getBallIcoPathById(id);
    // When no path is found for the id, the ball keeps its last texture, though shownBall_ already
    // has the new id.
    if (ball_ && !path.empty())
        ball_->setTexture(path);
}

void TeamLayer::refreshMaskZeroCard() {
    // The picture exists only once the masks page has been built; before that there is nothing to
    // update.
    if (maskZeroPicture_)
        maskZeroPicture_->setTexture(GameDataMgr::getMaskIcoPathById(GameDataMgr::getRelatedMaskId(shownBodyId_)));
}

// ---- bars, level, upgrade button ---------------------------------------------------------------

void TeamLayer::refreshBarsZone() {
    // Reads the bars afresh from the active profile. barVals_ keeps the result, which
    // upgradePressed uses as the starting point of its animation.
    const PlayerProfile& p = *career_.activeProfile;
    barVals_ = {Truncated(p.getBody()), Truncated(p.getTech()), Truncated(p.getSpeed()), Truncated(p.getShoot())};
    for (int i = 0; i < 4; ++i)
        updateBarSprite(i, barVals_[size_t(i)]);
}

void TeamLayer::updateBarSprite(int i, int value) {
    Bar& bar = bars_[size_t(i)];
    if (!bar.fill)
        return;
    // Width of the visible part: half of kBarMax on a fill 200 wide gives 100. Clamping keeps the
    // marker and the clip within the bar for values below 0 or above the maximum.
    const float v = std::clamp(float(value), 0.0f, kBarMax), w = bar.full * v / kBarMax;
    // The picture is clipped rather than scaled, so its ends and pattern are not squeezed.
    bar.fill->setClippingRegion({0, 0, w, bar.fill->getContentSize().y});
    bar.marker->setPosition({bar.fill->getPositionX() + w, bar.fill->getPositionY()});
    if (bar.value)
        bar.value->removeFromParent();
    // The text is built anew for each value, so the old node must be removed first or the numbers
    // pile up, above all during the upgrade animation.
    bar.value = BarValNode(int(v), int(kBarMax));
    bar.value->setPosition({bar.fill->getPositionX() + bar.full / 2, bar.fill->getPositionY() + 20});
    bar.fill->getParent()->addChild(bar.value, 3);
}

// Replaces the differences shown beside the bars. Four zeros clear them, because PreviewValNode
// then returns null and the old nodes have been removed.
void TeamLayer::setPreviewVals(int body, int tech, int speed, int shoot) {
    previewVals_ = {body, tech, speed, shoot};
    for (size_t i = 0; i < 4; ++i) {
        Bar& bar = bars_[i];
        if (bar.preview)
            bar.preview->removeFromParent();
        bar.preview = PreviewValNode(previewVals_[i]);
        if (bar.preview && bar.fill) {
            // Inside the bar's right end: beyond it the difference stood outside the panel.
            bar.preview->setPosition({bar.fill->getPositionX() + bar.full - 6, bar.fill->getPositionY()});
            bar.fill->getParent()->addChild(bar.preview, 3);
        }
    }
}

void TeamLayer::refreshLvZone(int level, int second) {
    shownLevel_ = level;
    if (lvNode_)
        lvNode_->removeFromParent();
    lvNode_ = LvNode(level, second);
    lvNode_->setScale(0.7f);
    // Anchored at the left, so a level with more digits grows to the right and stays clear of the
    // level sign.
    lvNode_->setAnchorPoint({0, 0.5f});
    lvNode_->setPosition({panel_->getContentSize().x / 2 - 30, panel_->getContentSize().y - 35});
    panel_->addChild(lvNode_);
}

void TeamLayer::refreshUpgradeButtonSprites() {
    if (!upgradeItem_)
        return;
    int price = 0;
    bool diamonds = false;
    career_.activeProfile->getUpgradePrice(price, diamonds);
    // The price is put on both pictures, or it would vanish while the button is held. Their old
    // children go first, since this runs again whenever the body or its level changes.
    for (Node* pic : {upgradeItem_->getNormalImage(), upgradeItem_->getSelectedImage()}) {
        if (!pic)
            continue;
        pic->removeAllChildren();
        RefPtr<Sprite> icon = Sprite::create(diamonds ? "ui/diamond.png" : "ui/coin.png");
        if (icon)
            icon->setScale(0.7f);
        RefPtr<Node> number = Digits("ui/team/val_nums.png", 10, price);
        RefPtr<Node> row = menu_ui::Row({icon.get(), number.get()}, 4);
        // Over the button: its picture carries its own word.
        row->setPosition({pic->getContentSize().x / 2, pic->getContentSize().y + 14});
        pic->addChild(row);
    }
}

void TeamLayer::setUpgradeButtonVisible(bool v) {
    // A request to show is still refused when the profile cannot be upgraded further or while the
    // bars are moving; animTime_ is below 0 when no animation runs.
    if (upgradeItem_)
        upgradeItem_->setVisible(v && career_.activeProfile->canUpgrade() && animTime_ < 0);
}

bool TeamLayer::isUpgradeButtonVisible() const {
    return upgradeItem_ && upgradeItem_->isVisible();
}

bool TeamLayer::isPreviewShown() const {
    return preview_ && preview_->isVisible();
}

void TeamLayer::upgradePressed() {
    // An animation in progress blocks a second upgrade, which the keys could otherwise still ask
    // for.
    if (animTime_ >= 0)
        return;
    PlayerProfile& p = *career_.activeProfile;
    int price = 0;
    bool diamonds = false;
    // Currency, level and bar values are taken before the upgrade, because the profile holds the
    // next level's figures afterwards.
    p.getUpgradePrice(price, diamonds);
    const int level = p.level;
    const std::array<int, 4> from = barVals_;
    switch (career_.upgradeProfile(p)) {
    case GameDataMgr::purchase_short: {
        Toast::show(menu_ui::Text(diamonds ? "LS_117" : "LS_118"), Director::current()->getRunningScene(), nullptr,
                    nullptr);
        // The shop waits so that the toast can be seen first. The currency is copied into the
        // callback, as this call is over by then.
        menu_ui::After(this, kShopDelay, [this, diamonds] { openShop(diamonds); });
        return;
    }
    case GameDataMgr::purchase_done:
        break;
    default:
        return;
    }
    // Paid, raised and saved; only the bars move now.
    if (diamonds && onDiamondsChangedCb_)
        onDiamondsChangedCb_(0);
    if (!diamonds && onCoinsChangedCb_)
        onCoinsChangedCb_(0);
    KbLog("team: body %s upgraded from level %d to %d", p.bodyId.c_str(), level, p.level);
    barFrom_ = from;
    // Read after the career has raised the profile, so the four differences to barFrom_ are the
    // real gains.
    barTo_ = {Truncated(p.getBody()), Truncated(p.getTech()), Truncated(p.getSpeed()), Truncated(p.getShoot())};
    animTime_ = 0;
    if (upgradeItem_)
        upgradeItem_->setVisible(false);
    // An interval of 0 means once per frame. The key lets updateBarVals stop it.
    schedule([this](float dt) { updateBarVals(dt); }, 0.0f, kUpdateKey);
}

void TeamLayer::updateBarVals(float dt) {
    // The clamp makes the last step land exactly on the end time, however long the frame was.
    animTime_ = std::min(animTime_ + dt, kUpgradeSeconds);
    // The share of the gain is twice the elapsed time, which ties the factor to kUpgradeSeconds.
    // From 40 to 46 at 0.25 seconds, 2 * 0.25 * 6 = 3 gives 43.
    for (size_t i = 0; i < 4; ++i)
        updateBarSprite(int(i), barFrom_[i] + Truncated(2 * animTime_ * float(barTo_[i] - barFrom_[i])));
    if (animTime_ < kUpgradeSeconds)
        return;
    unschedule(kUpdateKey);
    // Must be reset before setUpgradeButtonVisible below, which keeps the button hidden while
    // animTime_ is 0 or more.
    animTime_ = -1;
    const PlayerProfile& p = *career_.activeProfile;
    barVals_ = barTo_;
    refreshUpgradeButtonSprites();
    if (currentTab_ == tab_bodies)
        setUpgradeButtonVisible(true);
    refreshLvZone(p.level, 0);
    SoundManager::shared().playEffect(sound_reward);
    RefPtr<TeamDialog> dlg = TeamDialog::createUpgradeDlg(barTo_[0] - barFrom_[0], barTo_[1] - barFrom_[1],
                                                          barTo_[2] - barFrom_[2], barTo_[3] - barFrom_[3]);
    Scene* scene = Director::current() ? Director::current()->getRunningScene() : nullptr;
    if (!dlg || !scene)
        return;
    // Worked out now and copied into the callback, so closing the dialog does not depend on the
    // profile that is active by then. At the cap a message follows the dialog.
    const bool atCap = !p.canUpgrade();
    dlg->onClose([atCap] {
        // The running scene is looked up again, as it may have changed while the dialog was open.
        Scene* s = Director::current() ? Director::current()->getRunningScene() : nullptr;
        if (!atCap || !s)
            return;
        if (RefPtr<MessageBox> box = MessageBox::create(menu_ui::Text("LS_119"), true))
            s->addChild(box, 254);
    });
    scene->addChild(dlg, 254);
}

// ---- buying ----------------------------------------------------------------------------------------

Node* TeamLayer::card(int tab, int idx) const {
    return tab >= 0 && tab < 4 && idx >= 0 && idx < cardCount(tab) ? cards_[size_t(tab)][size_t(idx)].frame.get()
                                                                   : nullptr;
}

Node* TeamLayer::priceButton(int tab, int idx) const {
    if (!card(tab, idx))
        return nullptr;
    const Card& c = cards_[size_t(tab)][size_t(idx)];
    // An owned card's button is the bought badge, which is no price button and is therefore
    // reported as null.
    return c.owned ? nullptr : c.button.get();
}

bool TeamLayer::isBought(int tab, int idx) const {
    return card(tab, idx) && cards_[size_t(tab)][size_t(idx)].owned;
}

Node* TeamLayer::tabButton(int tab) const {
    return tab >= 0 && tab < 4 ? tabButtons_[size_t(tab)].get() : nullptr;
}

// Turns a price button into the bought badge. Place, width and page are read before the removal,
// and c.button is cleared only after the last use of old, because it may hold the last reference.
void TeamLayer::markButtonAsBought(int tab, int idx) {
    Card& c = cards_[size_t(tab)][size_t(idx)];
    c.owned = true;
    Node* old = c.button.get();
    if (!old)
        return;
    const Vector2 at = old->getPosition();
    const float width = old->getContentSize().x;
    Node* page = old->getParent();
    old->removeFromParent();
    c.button = nullptr;
    if (tab == tab_masks || tab == tab_balls)
        return; // an owned mask or ball shows no badge
    if (RefPtr<Sprite> badge = Sprite::create("ui/team/item_bought.png")) {
        badge->setPosition(at + Vector2(0, 2));
        // Makes the badge as wide as the button it replaces: a button of 114 and a badge of 76
        // give 1.5.
        badge->setScale(width / badge->getContentSize().x);
        page->addChild(badge, 2);
        c.button = badge;
    }
}

void TeamLayer::buy(int tab, int idx) {
    ShopItemBase* item = itemOf(tab, idx);
    if (!item)
        return;
    if (tab == tab_masks)
        KbLog("%s %s", menu_ui::Text("LS_104").c_str(), item->id.c_str());
    switch (career_.buy(*item)) {
    case GameDataMgr::purchase_short: {
        Toast::show(menu_ui::Text(item->diamonds ? kTexts[tab].shortDiamonds : kTexts[tab].shortCoins),
                    Director::current()->getRunningScene(), nullptr, nullptr);
        // Copied so that the delayed callback does not need the catalogue entry.
        const bool diamonds = item->diamonds;
        menu_ui::After(this, kShopDelay, [this, diamonds] { openShop(diamonds); });
        return;
    }
    case GameDataMgr::purchase_done:
        break;
    default:
        return;
    }
    // Paid, owned and saved together; the screen catches up.
    if (item->diamonds && onDiamondsChangedCb_)
        onDiamondsChangedCb_(0);
    if (!item->diamonds && onCoinsChangedCb_)
        onCoinsChangedCb_(0);
    markButtonAsBought(tab, idx);
    if (tab == tab_skills) {
        refreshAvaSkillIcons();
    } else {
        // The pressed card is often selected already, and then selecting it again would return
        // early. A visible preview forces it through, so the item just bought is equipped at once.
        // This must follow the purchase, because the selection goes by the item's bought flag.
        switchSelItemIdx(tab, idx, isPreviewShown());
        switchCheckedItemIdx(tab, idx);
        if (tab == tab_bodies || tab == tab_masks) {
            if (preview_)
                preview_->setVisible(false);
            setPreviewVals(0, 0, 0, 0);
        }
        refreshBarsZone();
    }
    Toast::show(menu_ui::Text(kTexts[tab].bought), Director::current()->getRunningScene(), nullptr, nullptr);
}

void TeamLayer::openShop(bool diamonds) {
    // Only over a screen still fully there: not once the player has started to leave it.
    Node* parent = getParent();
    if (!parent || getDisplayedOpacity() != 255)
        return;
    RefPtr<ShopLayer> shop;
    if (diamonds)
        shop = ShopDiamondLayer::create(true);
    else
        shop = ShopCoinLayer::create(true);
    if (!shop)
        return;
    // The shop's callbacks own this screen, so it cannot be destroyed under them. isRunning keeps
    // a screen that has been left from calling its owner.
    RefPtr<TeamLayer> self(this);
    shop->onCoinsChanged([self](int v) {
        if (self->isRunning() && self->onCoinsChangedCb_)
            self->onCoinsChangedCb_(v);
    });
    shop->onDiamondsChanged([self](int v) {
        if (self->isRunning() && self->onDiamondsChangedCb_)
            self->onDiamondsChangedCb_(v);
    });
    parent->addChild(shop, 254);
}

// ---- tips ----------------------------------------------------------------------------------------

void TeamLayer::showTip(int tab, int idx) {
    // Hidden first, so the early return below also serves to clear the tip on other tabs and on
    // cards without one.
    hideTip();
    if (tab != tab_skills || idx > 3)
        return;
    // With no selection yet, the first skill's tip is shown.
    const std::string text = menu_ui::Text(kSkillTips[idx < 0 ? 0 : idx]);
    for (Label* l : {tipShade_.get(), tipLabel_.get()}) {
        l->setString(text);
        l->setVisible(true);
    }
}

void TeamLayer::hideTip() {
    tipShade_->setVisible(false);
    tipLabel_->setVisible(false);
}

std::string TeamLayer::tipText() const {
    return tipLabel_ && tipLabel_->isVisible() ? tipLabel_->getString() : std::string();
}

// ---- touches -------------------------------------------------------------------------------------

void TeamLayer::onExit() {
    Layer::onExit();
    // Choices made on the cards are written once on leaving rather than at each tap.
    career_.settings().saveIfDirty();
}

bool TeamLayer::onTouchBegan(Touch& t) {
    pressedIdx_ = -1;
    // Fading in or out: not yet, or no longer, there.
    if (getDisplayedOpacity() != 255 || currentTab_ < 0)
        return false;
    // Tabs are tested before the cards, and a hit ends the search, so the new tab's cards do not
    // react to the same touch.
    for (int k = 0; k < 4; ++k)
        if (menu_ui::Contains(tabButtons_[size_t(k)].get(), t)) {
            switchToTab(k);
            return true;
        }
    const int tab = currentTab_;
    bool taken = false;
    for (int i = 0; i < cardCount(tab); ++i)
        if (menu_ui::Contains(card(tab, i), t)) {
            switchSelItemIdx(tab, i, false);
            if (tab == tab_skills)
                showTip(tab_skills, i);
            taken = true;
            break;
        }
    // Runs even when a card was hit: the buttons of masks and balls lie on their cards, so one
    // touch selects the card and arms its button. Under the row cards the button may be hit alone.
    for (int j = 0; j < cardCount(tab); ++j) {
        Card& c = cards_[size_t(tab)][size_t(j)];
        if (!c.button || !menu_ui::Contains(c.button.get(), t))
            continue;
        if (c.owned)
            return true; // the bought badge takes the touch and does nothing
        pressedIdx_ = j;
        showPriceButton(tab, j, true);
        return true;
    }
    return taken;
}

void TeamLayer::onTouchEnded(Touch& t) {
    const int j = pressedIdx_;
    pressedIdx_ = -1;
    if (j < 0)
        return;
    const int tab = currentTab_;
    Card& c = cards_[size_t(tab)][size_t(j)];
    menu_ui::Click();
    // This replaces c.button, so the hit test below is made against the new button in its normal
    // look. A finger that slid off buys nothing.
    showPriceButton(tab, j, false);
    if (!menu_ui::Contains(c.button.get(), t))
        return;
    // Must come before buy, for which this card has no item.
    if (c.comingSoon) {
        if (RefPtr<MessageBox> box = MessageBox::create(menu_ui::Text("LS_108"), true))
            addChild(box, 254);
        return;
    }
    buy(tab, j);
}

void TeamLayer::onTouchCancelled(Touch&) {
    pressedIdx_ = -1;
}

// ---- keys ----------------------------------------------------------------------------------------

void TeamLayer::collectFocusTargets(std::vector<Node*>& out) {
    if (getDisplayedOpacity() != 255 || currentTab_ < 0)
        return;
    for (auto& b : tabButtons_)
        out.push_back(b.get());
    for (int i = 0; i < cardCount(currentTab_); ++i) {
        out.push_back(card(currentTab_, i));
        const Card& c = cards_[size_t(currentTab_)][size_t(i)];
        // The bought badge does nothing when pressed, so the keys skip it.
        if (c.button && !c.owned)
            out.push_back(c.button.get());
    }
    if (isUpgradeButtonVisible())
        out.push_back(upgradeItem_);
}

Node* TeamLayer::focusKeyTarget(const KeyEvent& e) {
    if (currentTab_ < 0)
        return nullptr;
    if (KeyDoes(BindAction::PagePrevious, e))
        return tabButton((currentTab_ + 3) % 4);
    if (KeyDoes(BindAction::PageNext, e))
        return tabButton((currentTab_ + 1) % 4);
    return nullptr;
}

// ---- the upgrade dialog ------------------------------------------------------------------------------

RefPtr<TeamDialog> TeamDialog::createUpgradeDlg(int body, int tech, int speed, int shoot) {
    RefPtr<TeamDialog> d(new TeamDialog());
    return d->initUpgrade(body, tech, speed, shoot) ? d : nullptr;
}

bool TeamDialog::initUpgrade(int body, int tech, int speed, int shoot) {
    if (!NoTouchLayer::init({0, 0, 0, 128}))
        return false;
    // Nothing is kept from closing: a tap anywhere ends it.
    setNonAutoExitRect({0, 0, 0, 0});
    gains_ = {body, tech, speed, shoot};
    RefPtr<Sprite> bg = Sprite::create("ui/team/dlg/dialog_bg.png");
    if (!bg)
        return false;
    const Vector2 win = getContentSize(), s = bg->getContentSize();
    bg->setPosition({win.x / 2, win.y / 2});
    addChild(bg);
    RefPtr<MenuItemSprite> close =
        menu_ui::Button("ui/team/dlg/close.png", "ui/team/dlg/close_hl.png", [this](Node*) { closePressed(); });
    // Optional, as a tap anywhere closes the dialog too.
    if (close) {
        close->setPosition({s.x - 36, s.y - 36});
        bg->addChild(menu_ui::MenuOf({close.get()}));
        close_ = close.get();
    }
    if (RefPtr<Sprite> title = Sprite::create("ui/team/dlg/upgrd_succeed.png")) {
        title->setPosition({s.x / 2, s.y - 15 - title->getContentSize().y / 2});
        menu_ui::RibbonTitle(*title, "LS_370");
        bg->addChild(title);
    }
    // In the order of gains_: body, tech, speed, shoot.
    const char* const labels[4] = {"ui/team/dlg/tili.png", "ui/team/dlg/jishu.png", "ui/team/dlg/sudu.png",
                                   "ui/team/dlg/daiqiu.png"};
    for (int i = 0; i < 4; ++i) {
        RefPtr<Sprite> label = Sprite::create(labels[i]);
        RefPtr<Sprite> plus = Sprite::create("ui/team/dlg/up_plus.png");
        RefPtr<Node> value = menu_ui::DigitRow("ui/team/dlg/up_vals.png", 10, 0, gains_[size_t(i)]);
        // Two columns centred in the panel's halves: left-aligned at the middle the right one ran
        // onto the frame.
        RefPtr<Node> row = menu_ui::Row({label.get(), plus.get(), value.get()}, 2, {0.5f, 0.5f});
        // Odd indices go to the right column, and the second pair sits 60 points lower. Index 3 is
        // thus at 0.73 of the width, 60 below the middle.
        row->setPosition({s.x * (i % 2 ? 0.73f : 0.27f), s.y / 2 - float(i / 2) * 60});
        bg->addChild(row);
    }
    // Shown at once, without a pop-in; any tap closes it.
    return true;
}

void TeamDialog::closePressed() {
    menu_ui::Click();
    animateToExit();
}

void TeamDialog::willAutoExit() {
    // Makes sure the owner's callback runs at most once, even if the exit is announced again.
    if (closed_)
        return;
    closed_ = true;
    if (onClose_)
        onClose_();
}

void TeamDialog::collectFocusTargets(std::vector<Node*>& out) {
    if (close_)
        out.push_back(close_);
}
