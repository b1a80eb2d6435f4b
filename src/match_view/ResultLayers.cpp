/*
 * Builds the two end-of-match screens on one base, which counts the totals up and leaves the
 * screen once. A derived init calls initBase first, because that makes the menu and the shared
 * buttons; it then lays out its own pictures, registers its number nodes by slot and attaches the
 * menu. From there the per-frame update drives the registered slots until the count-up time is
 * reached. Button presses go either to the match bridge or through a one-shot exit guard to the
 * callback given at creation.
 */
#include "match_view/ResultLayers.h"

#include <algorithm>
#include <cstdio>

#include "data/LanguageUtil.h"
#include "engine/core/Actions.h"
#include "engine/core/NineSliceSprite.h"
#include "match_view/DigitNodes.h"
#include "sound/SoundManager.h"
#include "widgets/Caption.h"

using namespace engine;

namespace {

constexpr const char* kNums = "ui/score/score_nums.png";
constexpr const char* kScoreFont = "ui/score/score_value.fnt";

// An image that fails to load becomes an empty sprite, so the layout code can use the result
// without a null check and one missing picture doesn't stop the screen from opening.
RefPtr<Sprite> Picture(const char* file) {
    RefPtr<Sprite> s = Sprite::create(file);
    return s ? s : Sprite::create();
}

} // namespace

// ---- Shared --------------------------------------------------------------------------------------

bool ResultLayerBase::initBase(const MatchResult& result, MatchBridge* bridge, std::function<void()> onContinue) {
    if (!NoTouchLayer::init({0, 0, 0, 128}))
        return false;
    result_ = result;
    // Without a bridge the quiet one stands in, so the button handlers can call bridge_ unchecked.
    bridge_ = bridge ? bridge : &MatchBridge::quiet();
    onContinue_ = std::move(onContinue);
    menu_ = Menu::create();
    menu_->setPosition({0, 0});
    continue_ = makeButton("ui/score/continue.png", "ui/score/continue_hl.png", [this] { continuePressed(); });
    rate_ = makeButton("ui/rate_r.png", "ui/rate_r_hl.png", [this] { bridge_->review(); });
    more_ = makeButton("ui/more.png", "ui/more_hl.png", [this] { bridge_->viewMoreGame(); });
    // These three buttons are required: the derived init methods position them without checking,
    // so a failure here makes create return null.
    if (!continue_ || !rate_ || !more_)
        return false;
    // The count-up may start before any counter is registered, since refreshCounters skips empty
    // slots.
    scheduleUpdate();
    return true;
}

// Needs menu_ to exist already. The sender is dropped, so handlers take no argument. Returns null
// when the images can't be made, and then nothing is added to the menu.
RefPtr<MenuItem> ResultLayerBase::makeButton(const char* normal, const char* selected, std::function<void()> fn) {
    RefPtr<MenuItemImage> b = MenuItemImage::create(normal, selected, [fn](Node*) { fn(); });
    if (!b)
        return nullptr;
    menu_->addItem(b);
    return RefPtr<MenuItem>(b.get());
}

void ResultLayerBase::placeScore(Node* parent, const Vector2& at, const Vector2& wide) {
    char text[32];
    std::snprintf(text, sizeof text, "%d:%d", result_.redGoals, result_.blueGoals);
    scoreLabel_ = BitmapLabel::create(text, kScoreFont);
    if (!scoreLabel_)
        return;
    // Both sides must reach 10: 10:12 takes the wide place and the smaller scale, while 10:3 keeps
    // the normal ones.
    const bool twoDigits = result_.redGoals >= 10 && result_.blueGoals >= 10;
    scoreLabel_->setPosition(twoDigits ? wide : at);
    if (twoDigits)
        scoreLabel_->setScale(0.9f);
    parent->addChild(scoreLabel_, 2);
}

// The slot number must match the order of values in refreshCounters: 0 knock-downs, 1 combo, 2
// possession, 3 coins. The node starts at 0, and the returned pointer stays owned by the slot and
// the parent.
Node* ResultLayerBase::addCounter(int which, Node* parent, const Vector2& at) {
    counters_[which] = createNumberNode(kNums, 0);
    counters_[which]->setPosition(at);
    parent->addChild(counters_[which], 2);
    return counters_[which].get();
}

void ResultLayerBase::setComboNodes(Node* icon, Node* number) {
    comboIcon_ = icon;
    counters_[1] = number;
}

bool ResultLayerBase::isComboShown() const {
    return comboIcon_ && comboIcon_->isVisible();
}

// Each total is scaled by the elapsed share of the count-up and cut to a whole number. At 1.5 s of
// 3, f is 0.5, so 7 knock-downs show as 3, and a possession of 0.5 becomes 50 and then 25.
// Possession is cut to whole per cent before scaling, so its final value is a whole per cent too.
void ResultLayerBase::refreshCounters() {
    const float f = t_ / kCountUpSeconds;
    const int values[4] = {
        static_cast<int>(static_cast<float>(result_.koCount) * f),
        static_cast<int>(static_cast<float>(result_.combo) * f),
        static_cast<int>(static_cast<float>(static_cast<int>(result_.possession * 100.0f)) * f),
        static_cast<int>(static_cast<float>(result_.coins) * f),
    };
    for (int i = 0; i < 4; ++i) {
        shown_[i] = values[i];
        if (counters_[i])
            refreshValue(counters_[i], kNums, values[i]);
    }
    // The icon and its number follow the shown value, not the total: a combo of 2 appears at 1.5
    // s, when the count reaches 1, and a combo of 0 stays hidden throughout.
    const bool combo = shown_[1] > 0;
    if (comboIcon_)
        comboIcon_->setVisible(combo);
    if (counters_[1])
        counters_[1]->setVisible(combo);
}

void ResultLayerBase::update(float dt) {
    // Clamping makes the last step land on exactly f = 1, so a long frame can't push the digits
    // past the real totals.
    t_ = std::min(t_ + dt, kCountUpSeconds);
    refreshCounters();
    // Stops only after the refresh above has drawn the final values.
    if (t_ >= kCountUpSeconds)
        unscheduleUpdate();
}

// The flag is never cleared, and every way out shares it, so on the lose screen pressing continue
// also shuts off the team button, and the reverse.
bool ResultLayerBase::takeExit() {
    if (exiting_)
        return false;
    exiting_ = true;
    return true;
}

namespace {

// Walks depth first in child order and doesn't look inside an item it has found. A nested
// NoTouchLayer is skipped with its whole subtree, so the buttons of a layer opened on top aren't
// offered as this screen's own.
void CollectItems(Node* n, std::vector<Node*>& out) {
    for (const auto& c : n->getChildren()) {
        if (dynamic_cast<NoTouchLayer*>(c.get()))
            continue;
        if (auto* item = dynamic_cast<MenuItem*>(c.get()))
            out.push_back(item);
        else
            CollectItems(c.get(), out);
    }
}

} // namespace

// Continue is pushed by hand because the walk alone would place it by tree order.
void ResultLayerBase::collectFocusTargets(std::vector<Node*>& out) {
    if (continue_)
        out.push_back(continue_.get());
    // The walk tests only children, so starting from this layer works although it is itself a
    // NoTouchLayer.
    CollectItems(this, out);
}

void ResultLayerBase::continuePressed() {
    if (!takeExit())
        return;
    SoundManager::shared().playEffect(sound_click);
    // The callback may drop the last outside reference to this layer; holding one here keeps the
    // object alive for the removeFromParent call below.
    RefPtr<Node> keep(this);
    if (onContinue_)
        onContinue_();
    removeFromParent();
}

// ---- Win -----------------------------------------------------------------------------------------

RefPtr<ScoreLayer> ScoreLayer::create(const MatchResult& result, MatchBridge* bridge,
                                      std::function<void()> onContinue) {
    RefPtr<ScoreLayer> l(new ScoreLayer());
    // When init fails, the RefPtr releases the half-built layer on return.
    if (!l->init(result, bridge, std::move(onContinue)))
        return nullptr;
    return l;
}

bool ScoreLayer::init(const MatchResult& result, MatchBridge* bridge, std::function<void()> onContinue) {
    if (!initBase(result, bridge, std::move(onContinue)))
        return false;
    background_ = Sprite::create("ui/score/score_bg.png");
    if (!background_)
        return false;
    const Vector2 win = getContentSize();
    background_->setPosition(win * 0.5f);
    addChild(background_);
    const Vector2 size = background_->getContentSize();
    const float w = size.x, h = size.y;

    RefPtr<Sprite> badge = Picture("ui/score/score_mode_bg.png");
    const Vector2 badgeSize = badge->getContentSize();
    badge->setPosition({w / 2, h - badgeSize.y / 2 - 59});
    // The win's word on its ribbon, in the player's language.
    RibbonCaption(*badge, LanguageUtil::getInstance()->getLocalizedString("LS_368"), {141, 59, 0});
    background_->addChild(badge, 1);

    RefPtr<Sprite> girl = Picture("ui/score/score_girl.png");
    // With the anchor at the bottom right, the position gives that corner: 10 in from the right
    // edge and 125 up.
    girl->setAnchorPoint({1, 0});
    girl->setPosition({w - 10, 125});
    background_->addChild(girl, 1);

    RefPtr<Sprite> bar = Picture("ui/score/score_bot.png");
    const Vector2 barSize = bar->getContentSize();
    bar->setPosition({w / 2, barSize.y / 2});
    background_->addChild(bar, 1);

    // Rate and continue sit in the bar at either end of the stars; the share button, rocking to be
    // noticed, and more games in the top corners of the background.
    rate_->setPosition({0.13f * barSize.x, barSize.y / 2});
    continue_->setPosition({barSize.x - continue_->getContentSize().x / 2 - 10, barSize.y / 2});
    // The shared menu goes into the bar, whose coordinates suit rate and continue, but this button
    // is placed in the background's. It must therefore leave menu_ before joining a second menu;
    // more_ keeps it alive in between.
    more_->removeFromParentAndCleanup(false);
    bar->addChild(menu_, 3);
    more_->setPosition({w - more_->getContentSize().x / 2 - 20, h - 65});
    RefPtr<Menu> topMenu = Menu::create({more_.get()});
    topMenu->setPosition({0, 0});
    background_->addChild(topMenu, 3);
    // Sharing is optional: if its images can't be made, share_ stays null and the rest of the
    // screen is built as usual.
    if (RefPtr<MenuItemImage> share = MenuItemImage::create("ui/score/score_share.png", "ui/score/score_share_hl.png",
                                                            [this](Node*) { sharePressed(); })) {
        share_ = share.get();
        share_->setPosition({20 + share_->getContentSize().x / 2, h - 130});
        // RotateTo takes absolute angles, so the endless swing between 10 and -10 doesn't drift.
        share_->runAction(
            RepeatForever::create(Sequence::create(RotateTo::create(0.1f, 10), RotateTo::create(0.1f, -10))));
        RefPtr<Menu> shareMenu = Menu::create({share_.get()});
        shareMenu->setPosition({0, 0});
        background_->addChild(shareMenu, 3);
    }

    // Stars: the holder with three empty ones, the earned ones dropping in 0.4 s apart.
    RefPtr<Sprite> holder = Picture("ui/score/score_star_bg.png");
    holder->setPosition({w / 2, barSize.y / 2});
    background_->addChild(holder, 2);
    const Vector2 hs = holder->getContentSize();
    const float starW = Picture("ui/score/star0.png")->getContentSize().x;
    // Keeps a result outside 0 to 3 within the three places of the holder.
    const int stars = std::clamp(result_.stars, 0, 3);
    for (int i = 0; i < 3; ++i) {
        // Offsets of -1, 0 and 1 star widths centre the trio: a holder 300 wide with stars of 80
        // gives x = 70, 150 and 230.
        const Vector2 at(hs.x / 2 + static_cast<float>(i - 1) * starW, 60);
        RefPtr<Sprite> empty = Picture("ui/score/star0.png");
        empty->setPosition(at);
        holder->addChild(empty, 1);
        if (i >= stars)
            continue;
        RefPtr<Sprite> full = Picture("ui/score/star1.png");
        full->setPosition(at);
        // Each star is in the tree from the start, so it has to be invisible while its delay runs,
        // or it would sit there at four times its size. The third waits 0.8 s and lands at 1.2 s.
        full->setOpacity(0);
        full->setScale(4.0f);
        full->runAction(Sequence::create(DelayTime::create(static_cast<float>(i) * 0.4f),
                                         Spawn::create(FadeIn::create(0.4f), ScaleTo::create(0.4f, 1.0f))));
        holder->addChild(full, 2);
        stars_.push_back(full);
    }

    // The three rows: knock-downs (and combo), possession, coins.
    Vector2 rowAt(0.35f * w, 290);
    for (int row = 0; row < 3; ++row) {
        RefPtr<Sprite> frame = Picture("ui/score/score_frame.png");
        frame->setPosition(rowAt);
        background_->addChild(frame, 1);
        const Vector2 fs = frame->getContentSize();
        // Steps down for the next row, using this frame's height plus a gap of 5: frames 60 high
        // put the rows at 290, 225 and 160.
        rowAt.y -= fs.y + 5;
        const char* iconFile = row == 0   ? "ui/score/score_ko.png"
                               : row == 1 ? "ui/score/score_rate.png"
                                          : "ui/score/score_coins.png";
        RefPtr<Sprite> icon = Picture(iconFile);
        icon->setPosition({icon->getContentSize().x / 2 + 10, fs.y / 2});
        frame->addChild(icon, 1);
        const float numberX = icon->getPositionX() + icon->getContentSize().x / 2 + 10;
        if (row == 0) {
            // The first row fills two slots, so from here on the row number and the slot number
            // differ.
            addCounter(0, frame, {numberX, fs.y / 2});
            RefPtr<Sprite> comboIcon = Picture("ui/score/score_combo.png");
            comboIcon->setPosition({fs.x * 0.6f, fs.y / 2});
            frame->addChild(comboIcon, 1);
            Node* comboNumber =
                addCounter(1, frame, {comboIcon->getPositionX() + comboIcon->getContentSize().x / 2 + 10, fs.y / 2});
            // Hands the pair to refreshCounters, which controls their visibility from then on;
            // hiding them below covers the time before the first update.
            setComboNodes(comboIcon, comboNumber);
            comboIcon->setVisible(false);
            comboNumber->setVisible(false);
        } else if (row == 1) {
            addCounter(2, frame, {numberX, fs.y / 2});
            RefPtr<Sprite> pct = Picture("ui/score/score_pct.png");
            // The sign stands at a fixed distance that leaves room for the digits, so it doesn't
            // move as the number grows.
            pct->setPosition({icon->getPositionX() + 70 + icon->getContentSize().x, fs.y / 2});
            frame->addChild(pct, 1);
        } else {
            addCounter(3, frame, {numberX, fs.y / 2});
        }
    }

    RefPtr<Sprite> ball = Picture("ui/score/score_football.png");
    ball->setPosition({0.12032085561497326f * w, 360});
    background_->addChild(ball, 1);
    // On a background 748 wide the score stands at x = 240, or at 250 when both sides have two
    // digits.
    placeScore(background_, {0.32085561497326204f * w, 352}, {0.3342245989304813f * w, 352});
    return true;
}

void ScoreLayer::sharePressed() {
    // A panel still on show means a share is in progress, so further presses are ignored until the
    // action below clears waiting_.
    if (waiting_)
        return;
    // The screenshot first: taken after the waiting panel it would show the panel and its dimmer.
    const std::string path = bridge_->saveSnapshot();
    // The panel and its one-second wait belong to this layer: if the match is left meanwhile,
    // the wait goes with the layer and the panel with the scene.
    waiting_ = EzDialog::showWaiting("Please wait...", false);
    runAction(Sequence::create(DelayTime::create(1.0f), CallFunc::create([this] {
                                   if (waiting_)
                                       waiting_->dismiss();
                                   waiting_ = nullptr;
                               })));
    // Called at once, not after the one-second wait; the panel's timer runs independently of it.
    bridge_->share("Share", LanguageUtil::getInstance()->getLocalizedString("LS_044"), path);
}

// ---- Lose ----------------------------------------------------------------------------------------

RefPtr<FailLayer> FailLayer::create(const MatchResult& result, MatchBridge* bridge, bool teamButton,
                                    std::function<void()> onContinue, std::function<void()> onTeam) {
    RefPtr<FailLayer> l(new FailLayer());
    if (!l->init(result, bridge, teamButton, std::move(onContinue), std::move(onTeam)))
        return nullptr;
    return l;
}

bool FailLayer::init(const MatchResult& result, MatchBridge* bridge, bool teamButton, std::function<void()> onContinue,
                     std::function<void()> onTeam) {
    if (!initBase(result, bridge, std::move(onContinue)))
        return false;
    onTeam_ = std::move(onTeam);
    dialog_ = Sprite::create("ui/dialog_bg.png");
    if (!dialog_)
        return false;
    // Raised by 30 from the centre, which gives more room to the buttons under the dialog.
    dialog_->setPosition(getContentSize() * 0.5f + Vector2(0, 30));
    addChild(dialog_);
    const Vector2 size = dialog_->getContentSize();
    const float w = size.x, h = size.y;

    // The title on the top edge, the text in its panel, the score on the left beside the team
    // button, then the possession, knock-downs and combo in one row and the coins in another; the
    // rate, more and continue buttons stand under the dialog.
    RefPtr<Sprite> title = Picture("ui/fail/fail_title.png");
    RibbonCaption(*title, LanguageUtil::getInstance()->getLocalizedString("LS_367"), {62, 39, 35});
    title->setPosition({w / 2, 0.9069767441860465f * h});
    dialog_->addChild(title, 1);
    RefPtr<Sprite> textBg = Picture("ui/fail/fail_textbg_01.png");
    textBg->setPosition({w / 2, 0.66f * h});
    dialog_->addChild(textBg, 1);
    RefPtr<Sprite> text = Picture("ui/fail/fail_text_01.png");
    text->setPosition({w / 2, 0.66f * h});
    dialog_->addChild(text, 2);

    // Both places are the same here, so a two-digit score only shrinks.
    placeScore(dialog_, {0.3141711229946524f * w, 0.41f * h}, {0.3141711229946524f * w, 0.41f * h});

    // Makes a strip 60 high centred on y. If the nine-slice image is missing, a plain node of the
    // same size takes its place, so children placed by the row's width keep their positions.
    auto row = [&](float width, float y) {
        RefPtr<NineSliceSprite> r = NineSliceSprite::create("ui/fail/fail_textbg_02.png", Rect2(18, 18, 84, 24));
        RefPtr<Node> n = r ? RefPtr<Node>(r.get()) : Node::create();
        if (r)
            r->setPreferredSize({width, 60});
        else
            n->setContentSize({width, 60});
        n->setAnchorPoint({0.5f, 0.5f});
        n->setPosition({w / 2, y});
        dialog_->addChild(n, 1);
        return n;
    };
    // The dialog holds the row as a child, so the raw pointer stays valid after the returned
    // reference is gone.
    Node* lower = row(0.86f * w, 0.26046511627906976f * h);
    // Half the row height of 60, which centres the contents vertically.
    const float ly = 30;
    RefPtr<Sprite> rate = Picture("ui/score/score_rate.png");
    rate->setPosition({40, ly});
    lower->addChild(rate, 1);
    // Slots are given by meaning, not by place: possession comes first in this row but keeps slot
    // 2.
    addCounter(2, lower, {72, ly});
    RefPtr<Sprite> pct = Picture("ui/score/score_pct.png");
    pct->setPosition({40 + 70 + rate->getContentSize().x, ly});
    lower->addChild(pct, 1);
    RefPtr<Sprite> ko = Picture("ui/score/score_ko.png");
    ko->setPosition({0.42f * lower->getContentSize().x, ly});
    lower->addChild(ko, 1);
    addCounter(0, lower, {ko->getPositionX() + 32, ly});
    RefPtr<Sprite> comboIcon = Picture("ui/score/score_combo.png");
    comboIcon->setPosition({0.72f * lower->getContentSize().x, ly});
    lower->addChild(comboIcon, 1);
    Node* comboNumber = addCounter(1, lower, {comboIcon->getPositionX() + 53, ly});
    setComboNodes(comboIcon, comboNumber);
    comboIcon->setVisible(false);
    comboNumber->setVisible(false);

    // The coins row sits 66 lower, which leaves a gap of 6 between two strips 60 high.
    Node* coinsRow = row(0.4f * w, 0.26046511627906976f * h - 66);
    RefPtr<Sprite> coins = Picture("ui/score/score_coins.png");
    coins->setPosition({40, ly});
    coinsRow->addChild(coins, 1);
    addCounter(3, coinsRow, {72, ly});

    // The menu is a child of the dialog at its origin, so a negative y puts these buttons below
    // the dialog's bottom edge.
    rate_->setPosition({0.2f * w, -45});
    more_->setPosition({0.2f * w + 200, -45});
    continue_->setPosition({0.8f * w, -45});
    // Unlike the three shared buttons, this one may fail to load without failing the screen; team_
    // is then null, just as when it wasn't asked for.
    if (teamButton) {
        team_ = makeButton("ui/fail/fail_btn_01.png", "ui/fail/fail_btn_02.png", [this] { teamPressed(); });
        if (team_)
            team_->setPosition({0.7400530503978779f * w, 0.41f * h});
    }
    dialog_->addChild(menu_, 3);
    return true;
}

// Follows the same order as continuePressed, with the other callback; the shared guard means at
// most one of the two ever runs.
void FailLayer::teamPressed() {
    if (!takeExit())
        return;
    SoundManager::shared().playEffect(sound_click);
    // Keeps the layer alive in case onTeam_ tears down the scene that holds it.
    RefPtr<Node> keep(this);
    if (onTeam_)
        onTeam_();
    removeFromParent();
}
