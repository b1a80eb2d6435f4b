/*
 * Shows the mission ladder as pages of stage cards, one page per level, and plays what the last
 * match changed. init builds the frame, pager, buttons and title, then either presents the waiting
 * outcome or points a tip at a first stage. The pager asks for pages through scrollViewInitPage,
 * which fills pages_, and touches, keys, tips and unlocks find their cards there. An outcome runs
 * as a chain of delayed steps: present, presentUnlock, and for a new chapter presentChapter,
 * ending in showUnlock. Longer steps hold input off through inputEnabled_ and must switch it back
 * on at their end.
 */
#include "menus/MissionLayer.h"

#include <algorithm>
#include <cstdio>

#include "base/Log.h"
#include "data/store/GameSettings.h"
#include "engine/core/Actions.h"
#include "engine/core/Animation.h"
#include "engine/core/Director.h"
#include "engine/core/NineSliceSprite.h"
#include "engine/core/Touch.h"
#include "menus/GameFlow.h"
#include "menus/MenuUi.h"
#include "menus/RewardLayer.h"
#include "widgets/Caption.h"
#include "widgets/Dialogs.h"
#include "widgets/KeyBindings.h"
#include "widgets/ModalStack.h"
#include "widgets/Toast.h"

using namespace engine;

namespace {

constexpr Vector2 kPagerAt{50, 45};
constexpr float kCardGap = 10;
// Set on the unlock effect's sequence so that the running action can be found by tag.
constexpr int kUnlockAnimTag = 0x6301;
// The rim of each chapter's name: its level's colour, darkened.
constexpr Color3B kChapterRims[5] = {{27, 64, 28}, {12, 54, 92}, {57, 14, 68}, {98, 32, 12}, {102, 72, 0}};
constexpr float kTitleRoomLost = 110; // the cup on the title plate's left and the margins

// These icons are one finished picture; fillUnlocked puts the others together from a shared body
// and a head of their own.
bool IsWholePicture(const std::string& ico) {
    return ico == "14" || ico == "15" || ico == "16" || ico == "17";
}

} // namespace

RefPtr<MissionLayer> MissionLayer::create(GameFlow& flow) {
    RefPtr<MissionLayer> l(new MissionLayer());
    return l->init(flow) ? l : nullptr;
}

bool MissionLayer::init(GameFlow& flow) {
    if (!NoTouchLayer::init({0, 0, 0, 128}))
        return false;
    flow_ = &flow;
    GameDataMgr& career = flow.career();
    NineSliceSprite* frame = menu_ui::CentredFrame(*this, kFrameSize);
    // Without the frame there is nothing to hang the pager and buttons on, so the layer is not
    // created.
    if (!frame)
        return false;
    frame_ = frame;

    // What a result changed was saved when the match ended; it is shown now, once.
    std::optional<MissionOutcome> outcome = flow.takeMissionOutcome();
    career.clearRace();

    // At least one page exists even when the career reports no levels, which keeps the clamps to
    // levels - 1 below valid.
    const int levels = std::max(1, career.getLevelsCount());
    // Sized before the pager is created, because scrollViewInitPage indexes it without a check.
    // hiddenUnlock_ is set ahead of the pager for the same reason: buildCard reads it.
    pages_.assign(static_cast<size_t>(levels), {});
    const Vector2 pageSize{kFrameSize.x - 100, kFrameSize.y - 110};
    // Cards unlocked by the result are drawn locked until their unlock plays.
    hiddenUnlock_ = outcome ? outcome->unlockedStageId : 0;
    pager_ = PagedScrollView::create(this, levels, kPagerAt, pageSize, pageSize, 0, ScrollView::Direction::Horizontal);
    if (!pager_)
        return false;
    frame->addChild(pager_);
    indicator_ = PageIndicator::create(levels);
    if (indicator_) {
        indicator_->setPosition({kFrameSize.x / 2, 30});
        frame->addChild(indicator_);
    }

    RefPtr<MenuItemSprite> close =
        menu_ui::Button("ui/team/dlg/close.png", "ui/team/dlg/close_hl.png", [this](Node*) { closePressed(); });
    RefPtr<MenuItemSprite> prev = menu_ui::Button("ui/mission/page_prev.png", "ui/mission/page_prev_hl.png",
                                                  [this](Node*) { prevPagePressed(); });
    RefPtr<MenuItemSprite> next = menu_ui::Button("ui/mission/page_next.png", "ui/mission/page_next_hl.png",
                                                  [this](Node*) { nextPagePressed(); });
    // The three buttons are required: refreshPaging and focusEdgeTarget use prev_ and next_
    // without a null check.
    if (!close || !prev || !next)
        return false;
    close->setPosition({kFrameSize.x - 36, kFrameSize.y - 36});
    prev->setPosition({40, kFrameSize.y / 2});
    next->setPosition({kFrameSize.x - 40, kFrameSize.y / 2});
    RefPtr<Menu> menu = menu_ui::MenuOf({close.get(), prev.get(), next.get()});
    frame->addChild(menu, 5);
    menu_ = menu.get();
    close_ = close.get(), prev_ = prev.get(), next_ = next.get();

    // The title is optional, unlike the frame and the buttons; refreshTitle checks the cup and the
    // label before it touches them.
    if (RefPtr<Sprite> plate = Sprite::create("ui/mission/title_bg.png")) {
        plate->setPosition({kFrameSize.x / 2, kFrameSize.y});
        frame->addChild(plate, 4);
        const Vector2 ps = plate->getContentSize();
        RefPtr<Sprite> cup = Sprite::create("ui/mission/cup0.png");
        if (cup) {
            cup->setPosition({50, ps.y / 2});
            plate->addChild(cup);
            titleCup_ = cup.get();
        }
        // The chapter's name right of the cup, in the player's language.
        title_ = menu_ui::PlateWord(*plate, "LS_366", 40, Color3B::White(), kChapterRims[0], ps.x - kTitleRoomLost);
        title_->setPosition({ps.x / 2 + 25, ps.y / 2});
    }

    int page = 0;
    if (outcome) {
        // Stage ids hold the level in the hundreds, so stage 305 opens page 2, the third one. This
        // is the page of the stage just played; presentUnlock moves on if the unlocked stage lies
        // on another.
        page = std::clamp(outcome->stageId / 100 - 1, 0, levels - 1);
    } else if (const GameStage* last = career.getLastUnlockedStage()) {
        // A stored ladder whose first stage reads locked has no last unlocked stage: page 0.
        page = std::clamp(last->getLevel() - 1, 0, levels - 1);
    }
    // Comes before the three refresh calls, which read the current page from the pager.
    pager_->setCurPage(page);
    openedPage_ = page;
    if (indicator_)
        indicator_->setSelectedIndex(page);
    refreshTitle();
    refreshLevelBuff();
    refreshPaging();
    animateToEnter(frame);

    if (outcome) {
        present(*outcome);
    } else if (!career.settings().getBoolForKey(SettingsKey::kStarterRewardTaken)) {
        // Until the starter reward is taken, the tip points at stage 101 if it is open and at
        // stage 100 otherwise.
        const GameStage* second = career.getStage(101);
        putTip(second && second->isUnlocked() ? 101 : 100, 0.5f);
    }
    return true;
}

// ---- pages and cards -----------------------------------------------------------------------------

void MissionLayer::scrollViewInitPage(PagedScrollView*, Node* page, int index) {
    const Vector2 ps = page->getContentSize();
    RefPtr<Sprite> probe = Sprite::create("ui/mission/mis_bg.png");
    if (!probe)
        return;
    const Vector2 pic = probe->getContentSize();
    // Four columns as wide as the page allows; the two rows must fit its height as well, so a
    // card taller than that is scaled down to fit.
    const float cw = (ps.x - 100) / 4;
    // The 100 taken off the width is five gaps of 20. On a page of 900 by 430, cw is 200; a
    // picture of 250 by 300 could be scaled by 0.8 for the width but by 400 / 600, about 0.67, for
    // the height. The smaller value wins, the cards are 200 tall, and the two rows are centred at
    // 320 and 110, leaving 10 above, between and below.
    const float scale = std::min(cw / pic.x, (ps.y - 3 * kCardGap) / (2 * pic.y));
    const float ch = pic.y * scale;
    std::vector<Card>& cards = pages_[static_cast<size_t>(index)];
    // Building a page again starts from an empty list. Pointers into it, such as those from
    // findCard or pressed_, do not survive this.
    cards.clear();
    // Pages count from 0 and levels from 1.
    std::vector<GameStage>& stages = flow_->career().getStages(index + 1);
    for (size_t i = 0; i < stages.size() && i < 8; ++i) {
        const int c = static_cast<int>(i % 4), r = static_cast<int>(i / 4);
        Card card;
        card.stageId = stages[i].getId();
        card.scale = scale;
        buildCard(card, stages[i]);
        // A card without a picture is left out of the list, so the cards in pages_ have a sprite
        // and the touch code can use it unchecked.
        if (!card.sprite)
            continue;
        card.sprite->setScale(scale);
        card.sprite->setPosition(
            {float(c) * (cw + 20) + 20 + cw / 2, ps.y - ch / 2 - float(r) * (ch + kCardGap) - kCardGap});
        page->addChild(card.sprite);
        cards.push_back(card);
    }
}

void MissionLayer::buildCard(Card& card, const GameStage& stage) {
    // The drawn state can differ from the stored one: the stage just unlocked is already open in
    // the career but looks locked until showUnlock turns it.
    card.unlocked = stage.isUnlocked() && stage.getId() != hiddenUnlock_;
    RefPtr<Sprite> s = Sprite::create(card.unlocked ? "ui/mission/mis_bg.png" : "ui/mission/mis_bg_lock.png");
    if (!s)
        return;
    s->setCascadeOpacityEnabled(true);
    if (card.unlocked)
        fillUnlocked(s, stage);
    card.sprite = s.get();
    // Kept alive by the page once added; the caller adds it right away.
    s->retain();
    // Gives back the retain above at a later time. Without the pair the sprite would be freed when
    // s goes out of scope, before the caller could add it to the page.
    s->releaseLater();
}

// Draws the contents of an open card in the card's own unscaled coordinates. buildCard, showUnlock
// and putTip share it, so a new card, a freshly opened one and the tip's copy look alike. A
// picture that fails to load is left out and the rest is still drawn.
void MissionLayer::fillUnlocked(Sprite* card, const GameStage& stage) {
    const Vector2 cs = card->getContentSize();
    const Vector2 c{cs.x / 2, cs.y / 2 + 10};
    if (IsWholePicture(stage.getIco())) {
        if (RefPtr<Sprite> p = Sprite::create("ui/mission/logo/" + stage.getIco() + ".png")) {
            p->setPosition(c);
            card->addChild(p);
        }
    } else if (RefPtr<Sprite> body = Sprite::create("ui/mission/logo/shenti-02.png")) {
        body->setPosition({c.x, c.y - 50});
        card->addChild(body);
        if (RefPtr<Sprite> head = Sprite::create("ui/mission/logo/tou-" + stage.getIco() + ".png")) {
            head->setPosition({body->getContentSize().x / 2, body->getContentSize().y + 30});
            body->addChild(head);
        }
    }
    if (RefPtr<Sprite> badge = Sprite::create("ui/mission/mis_level_bg.png")) {
        badge->setPosition({cs.x / 2, cs.y - 30});
        card->addChild(badge);
        RefPtr<Sprite> lv = Sprite::create("ui/mission/lv.png");
        RefPtr<Node> digits = menu_ui::DigitRow("ui/mission/lv_nums.png", 10, 0, stage.getHardness());
        // Row skips a null lv, so the number still shows without its prefix picture.
        RefPtr<Node> row = menu_ui::Row({lv.get(), digits.get()}, 2);
        row->setPosition(badge->getContentSize() * 0.5f);
        badge->addChild(row);
    }
    // The two opening stages take picture 0 and the others the picture of their level, held to 1
    // to 5 because the names follow that range.
    const bool tutorial = stage.getId() == 100 || stage.getId() == 101;
    char fg[40];
    std::snprintf(fg, sizeof fg, "ui/mission/fg%d.png", tutorial ? 0 : std::clamp(stage.getLevel(), 1, 5));
    if (RefPtr<Sprite> f = Sprite::create(fg)) {
        f->setPosition({cs.x / 2, cs.y / 2});
        card->addChild(f);
    }
    for (int i = 0; i < 3; ++i)
        if (RefPtr<Sprite> star =
                Sprite::create(i < stage.getStars() ? "ui/mission/star0.png" : "ui/mission/star1.png")) {
            // Three stars 40 apart around the middle: offsets of -40, 0 and 40. With two stars
            // earned, the first two use star0 and the third star1.
            star->setPosition({cs.x / 2 + float(i - 1) * 40, 28});
            card->addChild(star);
        }
}

// Searches the pages built so far. Null means that the stage's page has not been built, or that
// its card could not be drawn or fell outside the eight places.
MissionLayer::Card* MissionLayer::findCard(int stageId) {
    for (auto& page : pages_)
        for (Card& c : page)
            if (c.stageId == stageId)
                return &c;
    return nullptr;
}

Sprite* MissionLayer::cardOf(int stageId) const {
    // The cast lets the const getters share findCard, which does not change anything itself.
    Card* c = const_cast<MissionLayer*>(this)->findCard(stageId);
    return c ? c->sprite : nullptr;
}

bool MissionLayer::isCardUnlocked(int stageId) const {
    Card* c = const_cast<MissionLayer*>(this)->findCard(stageId);
    return c && c->unlocked;
}

void MissionLayer::refreshTitle() {
    const int page = pager_->getCurPage();
    // Pages 0 and 1 share the first cup, 2 and 3 the second, and later pages the third.
    if (titleCup_)
        titleCup_->setTexture(page <= 1   ? "ui/mission/cup0.png"
                              : page <= 3 ? "ui/mission/cup1.png"
                                          : "ui/mission/cup2.png");
    std::string name = menu_ui::Text("LS_366");
    // The number replaces the three characters of the mark, so page 2 reads as chapter 3. A
    // translation without the mark is shown as it stands.
    if (const size_t at = name.find("{n}"); at != std::string::npos)
        name.replace(at, 3, std::to_string(page + 1));
    if (title_) {
        // There are five rim colours; a page past the fifth keeps the last one.
        title_->enableStroke(kChapterRims[std::clamp(page, 0, 4)], title_->getStyle().strokeWidth);
        SetCaption(*title_, name, title_->getParent()->getContentSize().x - kTitleRoomLost);
    }
}

void MissionLayer::refreshLevelBuff() {
    if (buff_)
        buff_->removeFromParent();
    // Both fields are emptied before the early returns, so a page without a badge does not keep
    // the previous page's picture or file name.
    buff_ = nullptr;
    buffFile_.clear();
    const AvailableGameAct* buff = flow_->career().getLevelBuff(pager_->getCurPage() + 1);
    const char* file = buff ? menu_ui::ActBadge(buff->type) : nullptr;
    if (!file)
        return;
    buff_ = Sprite::create(file);
    if (!buff_)
        return;
    buffFile_ = file;
    buff_->setPosition({kFrameSize.x - 130, kFrameSize.y - 40});
    frame_->addChild(buff_, 6);
}

// Hiding a button also takes it out of reach of the page keys, because focusEdgeTarget offers
// visible buttons only.
void MissionLayer::refreshPaging() {
    prev_->setVisible(pager_->getCurPage() > 0);
    next_->setVisible(pager_->getCurPage() + 1 < pager_->getPageCount());
}

void MissionLayer::scrollViewScrollEnd(PagedScrollView*, Node*, int index) {
    // The page buttons have moved the indicator already; setting it by index also covers pages
    // changed by dragging.
    if (indicator_)
        indicator_->setSelectedIndex(index);
    refreshTitle();
    refreshLevelBuff();
    refreshPaging();
}

void MissionLayer::prevPagePressed() {
    menu_ui::Click();
    // The click sounds even when the press is refused. A press during a running scroll is ignored,
    // which keeps the indicator from stepping ahead of the pager.
    if (!inputEnabled_ || pager_->isScrolling() || pager_->getCurPage() == 0)
        return;
    pager_->scrollToPrePage();
    if (indicator_)
        indicator_->selectPrev();
}

void MissionLayer::nextPagePressed() {
    menu_ui::Click();
    if (!inputEnabled_ || pager_->isScrolling() || pager_->getCurPage() + 1 >= pager_->getPageCount())
        return;
    pager_->scrollToNextPage();
    if (indicator_)
        indicator_->selectNext();
}

void MissionLayer::closePressed() {
    menu_ui::Click();
    animateToExit();
}

void MissionLayer::willAutoExit() {
    if (onClose_)
        onClose_();
}

void MissionLayer::onExit() {
    NoTouchLayer::onExit();
    flow_->career().settings().saveIfDirty();
}

void MissionLayer::setInputEnabled(bool on) {
    // The flag covers what the menu does not: card touches, the page button handlers and the focus
    // targets. Code that switches input off for a step has to switch it on again when the step
    // ends.
    inputEnabled_ = on;
    if (menu_)
        menu_->setEnabled(on);
}

// ---- touches -------------------------------------------------------------------------------------

MissionLayer::Card* MissionLayer::cardAt(const Touch& t) {
    const size_t page = static_cast<size_t>(pager_->getCurPage());
    if (page >= pages_.size())
        return nullptr;
    for (Card& c : pages_[page])
        if (menu_ui::Contains(c.sprite, t))
            return &c;
    return nullptr;
}

bool MissionLayer::onTouchBegan(Touch& t) {
    pressed_ = nullptr;
    // Hidden under the items screen it is out of the way; shown but busy it swallows the touch,
    // so nothing beneath reacts either.
    if (!isVisibleInTree())
        return false;
    if (!inputEnabled_)
        return true;
    NoTouchLayer::onTouchBegan(t);
    if (isAnimating() || pager_->isScrolling())
        return true;
    // Cleared at the start of a touch; if it is set by the time the finger lifts, onTouchEnded
    // does not count the touch as a press.
    scrolled_ = false;
    if (Card* c = cardAt(t)) {
        pressed_ = c;
        // The card grows by 15 percent while held. onTouchEnded and onTouchCancelled put back
        // card.scale, which is the fitted size and not 1.
        c->sprite->setScale(c->scale * 1.15f);
    }
    return true;
}

void MissionLayer::onTouchMoved(Touch& t) {
    NoTouchLayer::onTouchMoved(t);
}

void MissionLayer::onTouchEnded(Touch& t) {
    Card* was = pressed_;
    pressed_ = nullptr;
    // Holds the layer until the handler returns, because the stage callback at the end may cause
    // it to be removed.
    RefPtr<Node> keep(this);
    NoTouchLayer::onTouchEnded(t);
    if (!was)
        return;
    menu_ui::Click();
    was->sprite->setScale(was->scale);
    // The press counts if the finger lifts on the card it went down on, without a scroll and with
    // input still on. The card's size has been restored by then in either case.
    if (scrolled_ || !inputEnabled_ || cardAt(t) != was)
        return;
    if (!was->unlocked) {
        if (RefPtr<MessageBox> box = MessageBox::create(menu_ui::Text("LS_062"), true))
            addChild(box, 20);
        return;
    }
    // The stage is looked up by id at this moment, so the callback gets the career's own record
    // and not a copy kept with the card.
    if (GameStage* s = flow_->career().getStage(was->stageId); s && onStageClicked_)
        onStageClicked_(*s);
}

void MissionLayer::onTouchCancelled(Touch& t) {
    if (pressed_)
        pressed_->sprite->setScale(pressed_->scale);
    pressed_ = nullptr;
    NoTouchLayer::onTouchCancelled(t);
}

// ---- after a match -------------------------------------------------------------------------------

void MissionLayer::countersChanged() {
    if (onCoinsChanged_)
        onCoinsChanged_(0);
    if (onDiamondsChanged_)
        onDiamondsChanged_(0);
}

void MissionLayer::showReward(const std::vector<AvailableGameAct>& entries, std::function<void()> done) {
    RefPtr<RewardLayer> box = RewardLayer::create(entries);
    // If the box cannot be made, done still runs at once. The callers continue their chain in it,
    // and presentChapter switches input back on there, so dropping it would leave the screen
    // locked.
    if (!box) {
        if (done)
            done();
        return;
    }
    box->onFinished(std::move(done));
    addChild(box, RewardLayer::kZOrder);
}

// First step after a match: the reward box if there is one, then the unlock after 0.3 seconds. The
// callbacks copy the outcome because the one passed in is a local of init and is gone when they
// run.
void MissionLayer::present(const MissionOutcome& outcome) {
    if (outcome.reward.empty()) {
        menu_ui::After(this, 0.3f, [this, outcome] { presentUnlock(outcome); });
        return;
    }
    if (outcome.actToast)
        Toast::show(menu_ui::Text(outcome.actToast), this, nullptr, nullptr);
    showReward(outcome.reward, [this, outcome] {
        countersChanged();
        // Tells the owner which features the starter reward opened, once the box has finished and
        // before the unlock plays.
        if (outcome.starterReward) {
            if (onLeaderboardUnlocked_)
                onLeaderboardUnlocked_();
            if (onTeamUnlocked_)
                onTeamUnlocked_();
            if (onStarterShown_)
                onStarterShown_();
        }
        refreshLevelBuff();
        menu_ui::After(this, 0.3f, [this, outcome] { presentUnlock(outcome); });
    });
}

void MissionLayer::presentUnlock(const MissionOutcome& outcome) {
    const int id = outcome.unlockedStageId;
    if (!id)
        return;
    // Stage 201 gives page 1, the second one.
    const int page = id / 100 - 1;
    if (outcome.chapterLevel && page != pager_->getCurPage()) {
        // The last stage of a level was beaten: on to the next page, and its reward.
        setInputEnabled(false);
        pager_->scrollToPage(page);
        if (indicator_)
            indicator_->setSelectedIndex(page);
        // The wait gives the scroll time to finish. Input stays off from here until the last step
        // of presentChapter.
        menu_ui::After(this, 1.2f, [this, outcome] { presentChapter(outcome); });
        return;
    }
    if (id == 101) {
        setInputEnabled(false);
        showUnlock(id);
        // The tip follows the unlock effect, with input off until then so that the player cannot
        // leave the page first.
        menu_ui::After(this, 1.5f, [this] {
            setInputEnabled(true);
            putTip(101, 0);
        });
        return;
    }
    showUnlock(id);
}

// Shows the chapter's text, then its reward, then the unlock, each started by the end of the one
// before. Input, switched off by presentUnlock, comes back after the last.
void MissionLayer::presentChapter(const MissionOutcome& outcome) {
    RefPtr<MessageBox> box = MessageBox::create(menu_ui::Text(outcome.chapterText ? outcome.chapterText : ""), true);
    const auto after = [this, outcome] {
        // The box is a child of this layer and can also exit because the layer is leaving; nothing
        // more may be shown then.
        if (!isRunning())
            return;
        showReward(outcome.chapterReward, [this, outcome] {
            countersChanged();
            if (outcome.cupUnlocked && onCupModeUnlocked_)
                onCupModeUnlocked_();
            showUnlock(outcome.unlockedStageId);
            setInputEnabled(true);
        });
    };
    // Without a box there is no exit to wait for, so the chain goes on directly.
    if (!box) {
        after();
        return;
    }
    box->onExitCallback = after;
    addChild(box, 20);
}

void MissionLayer::showUnlock(int stageId) {
    Card* card = findCard(stageId);
    GameStage* stage = flow_->career().getStage(stageId);
    // A card that is already drawn open is left alone, so a second call does not replay the
    // effect.
    if (!card || !stage || card->unlocked)
        return;
    card->unlocked = true;
    // Cleared so that the card is drawn open if its page is built again.
    hiddenUnlock_ = 0;
    // The sprite is kept and changed in place, so its position and scale and the pointers to it
    // stay valid. This is finished before the effect is loaded; if the loading fails, the card is
    // still open.
    card->sprite->setTexture("ui/mission/mis_bg.png");
    card->sprite->removeAllChildren();
    fillUnlocked(card->sprite, *stage);
    ++unlockAnimations_;
    Director* d = Director::current();
    if (!d || !d->spriteFrameCache().addSpriteFramesWithFile("ui/mission/mission_unlock.plist"))
        return;
    AnimationPtr a1 = d->animationCache().addAnimationWithFramePattern("unlock-anim1", "jiesuo-0%d.png", 1, 6, 0.1f);
    AnimationPtr a2 = d->animationCache().addAnimationWithFramePattern("unlock-anim2", "tishi-0%d.png", 1, 6, 0.1f);
    RefPtr<Sprite> fx = Sprite::createWithSpriteFrameName("jiesuo-01.png");
    if (!fx || !a1 || !a2)
        return;
    fx->setScale(4.0f);
    fx->setPosition(card->sprite->getContentSize() * 0.5f);
    // Six frames of 0.1 seconds, a pause of 0.3 and six more frames make 1.5 seconds, the time
    // presentUnlock waits before the tip on stage 101. The effect removes itself at the end.
    auto play =
        Sequence::create(Animate::create(a1), DelayTime::create(0.3f), Animate::create(a2), RemoveSelf::create());
    play->setTag(kUnlockAnimTag);
    fx->runAction(std::move(play));
    card->sprite->addChild(fx, 10);
}

void MissionLayer::putTip(int stageId, float delay) {
    // The checks run when the delay is over, not at the call, so the card is searched for by id
    // then. A tip that is already up blocks a second one.
    menu_ui::After(this, delay, [this, stageId] {
        Card* card = findCard(stageId);
        GameStage* stage = flow_->career().getStage(stageId);
        if (!card || !stage || !card->unlocked || tip_)
            return;
        // A copy of the card where it stands on screen; pressing it plays the stage.
        RefPtr<Sprite> copy = Sprite::create("ui/mission/mis_bg.png");
        if (!copy)
            return;
        fillUnlocked(copy, *stage);
        // The card sits inside the pager's page and the tip on this layer, so the card's centre
        // goes through world space into the layer's coordinates.
        copy->setPosition(convertToNodeSpace(card->sprite->convertToWorldSpace(card->sprite->getContentSize() * 0.5f)));
        copy->setScale(card->scale);
        tip_ = flow_->makeTip(copy, [this, stageId] {
            // Cleared before the stage is started, so that a later putTip is not blocked by a tip
            // that has been used.
            tip_ = nullptr;
            if (GameStage* s = flow_->career().getStage(stageId); s && onStageClicked_)
                onStageClicked_(*s);
        });
        if (!tip_)
            return;
        ++tipsShown_;
        addChild(tip_, 30);
    });
}

// ---- keys ----------------------------------------------------------------------------------------

void MissionLayer::collectFocusTargets(std::vector<Node*>& out) {
    // While input is off or a page is moving, the list is left as it came, which gives the keys
    // nothing to land on.
    if (!inputEnabled_ || pager_->isScrolling())
        return;
    const size_t page = static_cast<size_t>(pager_->getCurPage());
    if (page < pages_.size())
        for (Card& c : pages_[page])
            out.push_back(c.sprite);
    out.push_back(prev_);
    out.push_back(next_);
    out.push_back(close_);
}

// Picks the last open card of the page, which is the furthest stage reached there: with the first
// three of eight open, the third. Null if none is open.
Node* MissionLayer::focusDefaultTarget() {
    const size_t page = static_cast<size_t>(pager_->getCurPage());
    if (page >= pages_.size())
        return nullptr;
    Node* last = nullptr;
    for (Card& c : pages_[page])
        if (c.unlocked)
            last = c.sprite;
    return last;
}

Node* MissionLayer::focusKeyTarget(const KeyEvent& e) {
    if (KeyDoes(BindAction::PagePrevious, e))
        return focusEdgeTarget(-1, 0);
    if (KeyDoes(BindAction::PageNext, e))
        return focusEdgeTarget(1, 0);
    return nullptr;
}

// Maps a step left to the previous-page button and a step right to the next-page one. At the first
// or last page the button is hidden and the result is null.
Node* MissionLayer::focusEdgeTarget(int dx, int) {
    if (dx == 0)
        return nullptr;
    MenuItem* button = dx < 0 ? prev_ : next_;
    return button->isVisible() ? button : nullptr;
}
