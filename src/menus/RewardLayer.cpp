/*
 * Plays a chest-opening animation, then shows a list of rewards one at a time in a dialog. The
 * first reward is prepared during init, while the dialog is still hidden; the end of the chest
 * animation leads to animFinished, which swaps the chest for the dialog. Each press of the button
 * then takes the next entry from the back of acts_, and a press with none left reports the finish
 * and closes the layer. It only displays the entries: no reward is paid here.
 */
#include "menus/RewardLayer.h"

#include "data/PostMatchRules.h"
#include "engine/core/Actions.h"
#include "engine/core/Animation.h"
#include "engine/core/Director.h"
#include "menus/GameFlow.h"
#include "menus/MenuUi.h"
#include "sound/SoundManager.h"

using namespace engine;

RefPtr<RewardLayer> RewardLayer::create(std::vector<AvailableGameAct> acts) {
    RefPtr<RewardLayer> l(new RewardLayer());
    return l->init(std::move(acts)) ? l : nullptr;
}

bool RewardLayer::init(std::vector<AvailableGameAct> acts) {
    if (!NoTouchLayer::init({0, 0, 0, 128}))
        return false;
    SoundManager::shared().playEffect(sound_reward);
    acts_ = std::move(acts);
    Director* d = Director::current();
    if (!d)
        return false;
    d->spriteFrameCache().addSpriteFramesWithFile("ui/reward/reward_ui.plist");
    AnimationPtr box =
        d->animationCache().addAnimationWithFramePattern("reward_box", "reward_box_%02d.png", 1, 3, 0.1f);
    const Vector2 win = getContentSize(), centre{win.x / 2, win.y / 2};

    RefPtr<Node> batch = Node::create();
    batch->setCascadeOpacityEnabled(true);
    addChild(batch);
    // The light and the chest share this parent, so hiding it removes both at once.
    batch_ = batch.get();
    if (RefPtr<Sprite> light = Sprite::createWithSpriteFrameName("reward_light.png")) {
        light->setScale(3.0f);
        light->setPosition(centre);
        light->setOpacity(0);
        light->runAction(RepeatForever::create(RotateBy::create(4.0f, -360)));
        // The light appears at 0.2 s, just as the chest's rocking ends (0.05 + 0.1 + 0.05) and its
        // opening frames begin. The two shines wait equally long.
        light->runAction(Sequence::create(DelayTime::create(0.2f), FadeTo::create(0, 255)));
        batch->addChild(light);
    }
    RefPtr<Sprite> chest = Sprite::createWithSpriteFrameName("reward_box_01.png");
    if (chest) {
        chest->setPosition(centre);
        batch->addChild(chest);
        // Each row is first scale, its time, second scale, its time. The first shine grows to 1.0
        // in 0.24 s and shrinks to 0.3 in 0.17 s, while the second starts by shrinking, so they
        // twinkle out of step.
        const float pulses[2][4] = {{1.0f, 0.24f, 0.3f, 0.17f}, {0.2f, 0.22f, 0.8f, 0.18f}};
        const Vector2 at[2] = {{110, 263}, {237, 223}};
        for (int i = 0; i < 2; ++i)
            if (RefPtr<Sprite> s = Sprite::createWithSpriteFrameName("reward_shining.png")) {
                s->setPosition(at[i]);
                s->setOpacity(0);
                s->runAction(RepeatForever::create(Sequence::create(ScaleTo::create(pulses[i][1], pulses[i][0]),
                                                                    ScaleTo::create(pulses[i][3], pulses[i][2]))));
                s->runAction(Sequence::create(DelayTime::create(0.2f), FadeTo::create(0, 255)));
                chest->addChild(s);
            }
        // The angles are absolute: 15, then -30, then back to 0. Without the frame animation a
        // delay of 0.3 s stands in, the length of three frames at 0.1 s, so the dialog comes at
        // the same moment either way.
        auto open =
            Sequence::create(EaseSineOut(RotateTo::create(0.05f, 15)), EaseSineInOut(RotateTo::create(0.1f, -30)),
                             RotateTo::create(0.05f, 0),
                             box ? FiniteActionPtr(Animate::create(box)) : FiniteActionPtr(DelayTime::create(0.3f)),
                             CallFunc::create([this] { animFinished(); }));
        chest->runAction(std::move(open));
    }

    RefPtr<Sprite> dialog = Sprite::create("ui/dialog_bg.png");
    if (!dialog)
        return false;
    dialog->setCascadeOpacityEnabled(true);
    dialog->setPosition(centre);
    // Hidden until the chest is done; isDialogShown reads this visibility, and the focus list
    // depends on it.
    dialog->setVisible(false);
    addChild(dialog);
    dialog_ = dialog.get();
    const Vector2 ds = dialog->getContentSize();
    float titleBottom = ds.y;
    if (RefPtr<Sprite> title = Sprite::create("ui/mission/act_inf_dlg_title.png")) {
        title->setPosition({ds.x / 2, ds.y});
        menu_ui::RibbonTitle(*title, "LS_369");
        dialog->addChild(title);
        titleBottom = ds.y - title->getContentSize().y / 2;
    }
    if (RefPtr<Sprite> text = Sprite::create("ui/mission/act_inf_dlg_cnt.png")) {
        // Puts the text's bottom edge 80 below the title's lower edge. With a dialog 400 high and
        // a title 80 high, the title ends at 360 and the text's bottom is at 280.
        text->setPosition({ds.x / 2, titleBottom - 80 + text->getContentSize().y / 2});
        dialog->addChild(text);
    }
    RefPtr<Sprite> panel = Sprite::create("ui/mission/item_got_bg.png");
    if (!panel)
        return false;
    panel->setCascadeOpacityEnabled(true);
    panel->setPosition({ds.x / 2, ds.y / 2 - 40});
    dialog->addChild(panel);
    panel_ = panel.get();
    RefPtr<MenuItemSprite> got =
        menu_ui::Button("ui/mission/item_got.png", "ui/mission/item_got_hl.png", [this](Node*) { ActItemClicked(); });
    if (!got)
        return false;
    got->setPosition({ds.x / 2, got->getContentSize().y / 2 + 20});
    dialog->addChild(menu_ui::MenuOf({got.get()}));
    button_ = got.get();

    // An empty list shows the chest and an empty dialog whose button finishes at once.
    if (!acts_.empty()) {
        // Copied before pop_back, which destroys the element. Entries are taken from the back, so
        // a list of A, B, C shows C first. panel_ must already be set, since prepareActSprite
        // fills it.
        const AvailableGameAct last = acts_.back();
        acts_.pop_back();
        prepareActSprite(last);
    }
    return true;
}

void RewardLayer::animFinished() {
    // The open chest stays for one more second, so the dialog starts to enter about 1.5 s after
    // the chest began to move (0.2 rocking, 0.3 opening, 1.0 here).
    menu_ui::After(this, 1.0f, [this] {
        batch_->setVisible(false);
        animateToEnter(dialog_);
    });
}

bool RewardLayer::isDialogShown() const {
    return dialog_ && dialog_->isVisible();
}

void RewardLayer::prepareActSprite(const AvailableGameAct& act) {
    panel_->removeAllChildren();
    // The old picture was a child of the panel and has just been removed, so the plain pointer is
    // cleared. It stays null if the new act gets no picture.
    picture_ = nullptr;
    shown_ = act;
    const Vector2 c = panel_->getContentSize() * 0.5f;
    if (const char* buff = menu_ui::ActBadge(act.type)) {
        if (RefPtr<Sprite> s = Sprite::create(buff)) {
            s->setScale(2.0f);
            s->setPosition(c);
            panel_->addChild(s);
            picture_ = s.get();
        }
        // An act with a badge shows only that picture at double size, without a number.
        return;
    }
    std::string icon;
    if (act.type >= act_item_01 && act.type <= act_item_06) {
        GameFlow* flow = GameFlow::current();
        GameDataMgr* career = flow ? &flow->career() : GameDataMgr::getInstance();
        // The type's distance from act_item_01 is the index into gameItems, so act_item_01 reads
        // entry 0. An index past the end leaves the icon empty.
        const size_t i = static_cast<size_t>(act.type - act_item_01);
        if (career && i < career->gameItems.size())
            icon = career->gameItems[i].ico;
    } else if (act.type == reward_diamonds) {
        icon = "ui/diamond.png";
    } else if (act.type == reward_coins) {
        icon = "ui/coin.png";
    }
    // An act with neither badge nor icon leaves the panel empty, yet shown_ still holds it and the
    // button still moves on.
    if (icon.empty())
        return;
    if (RefPtr<Sprite> s = Sprite::create(icon)) {
        s->setPosition(c - Vector2(50, 0));
        panel_->addChild(s);
        picture_ = s.get();
    }
    // The amount is drawn to the right of the centre even when the icon's picture fails to load.
    RefPtr<Node> number = menu_ui::DigitRow("ui/team/lv_nums.png", 10, 0, static_cast<long long>(act.value));
    number->setPosition(c + Vector2(50, 0) - Vector2(0, 0));
    panel_->addChild(number);
}

void RewardLayer::ActItemClicked() {
    // Presses during the exit are ignored, so the finish is not reported again while the layer
    // leaves.
    if (isExiting())
        return;
    menu_ui::Click();
    if (!acts_.empty()) {
        const AvailableGameAct next = acts_.back();
        acts_.pop_back();
        prepareActSprite(next);
        return;
    }
    // The callback runs before the exit starts, while this layer is still on screen.
    if (onFinished_)
        onFinished_();
    animateToExit();
}

void RewardLayer::collectFocusTargets(std::vector<Node*>& out) {
    // Until the dialog is visible there is nothing to focus, so keys cannot press the button
    // behind the chest animation.
    if (isDialogShown())
        out.push_back(button_);
}
