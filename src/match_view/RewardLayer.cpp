/*
 * Builds the chest scene and the dialog in one go, keeps the dialog hidden, and fills its panel
 * with the first act before anything moves. The chest's action sequence ends in animFinished,
 * which swaps the chest for the dialog a second later. From then on the button drives the box: a
 * press goes through ActItemClicked to popAct, which empties the panel and either shows the next
 * act or reports that none is left, and that ends the box. For acts {A, B}, B is up first, one
 * press brings A, and a second press finishes.
 */
#include "match_view/RewardLayer.h"

#include "engine/core/Actions.h"
#include "engine/core/Animation.h"
#include "engine/core/Director.h"
#include "match_view/DigitNodes.h"
#include "sound/SoundManager.h"

using namespace engine;

namespace {

constexpr const char* kSheet = "ui/reward/reward_ui.plist";
constexpr const char* kNums = "ui/team/lv_nums.png";

// Falls back to an empty sprite when the frame is missing, so init can place and animate the
// result without a null check.
RefPtr<Sprite> Frame(const char* name) {
    RefPtr<Sprite> s = Sprite::createWithSpriteFrameName(name);
    return s ? s : Sprite::create();
}

// The picture numbers do not follow the types: type 1 takes buff2.png and type 3 takes buff0.png.
// Null tells prepareActSprite to try an icon with a number instead.
const char* BuffPicture(int type) {
    switch (type) {
    case 1:
        return "ui/mission/buff2.png";
    case 2:
        return "ui/mission/buff1.png";
    case 3:
        return "ui/mission/buff0.png";
    case 4:
        return "ui/mission/buff6.png";
    case 5:
        return "ui/mission/buff5.png";
    case 200:
        return "ui/mission/buff3.png";
    case 201:
        return "ui/mission/buff4.png";
    case 204:
        return "ui/mission/buff7.png";
    default:
        return nullptr;
    }
}

} // namespace

RefPtr<RewardLayer> RewardLayer::create(std::vector<AvailableGameAct> acts, GameDataMgr* career) {
    RefPtr<RewardLayer> l(new RewardLayer());
    if (!l->init(std::move(acts), career))
        return nullptr;
    return l;
}

bool RewardLayer::init(std::vector<AvailableGameAct> acts, GameDataMgr* career) {
    if (!NoTouchLayer::init({0, 0, 0, 128}))
        return false;
    Director* d = Director::current();
    if (!d)
        return false;
    SoundManager::shared().playEffect(sound_reward);
    acts_ = std::move(acts);
    career_ = career;
    // The sheet must be loaded before the Frame calls below, which find their pictures by frame
    // name.
    d->spriteFrameCache().addSpriteFramesWithFile(kSheet, "ui/reward/reward_ui.png");
    cacheAnimationWithSpriteFrameNames("reward_box", "reward_box_%02d.png", 1, 3, 0.1f);

    const Vector2 c = getContentSize() * 0.5f;
    // Glow and chest share this parent so that animFinished can hide both with one call.
    chestBatch_ = Node::create();
    addChild(chestBatch_, 1);

    RefPtr<Sprite> light = Frame("reward_light.png");
    light->setPosition(c);
    light->setScale(3.0f);
    light->setOpacity(0);
    light->runAction(RepeatForever::create(RotateBy::create(4.0f, -360)));
    // The glow is transparent during the shake, which lasts 0.05 + 0.1 + 0.05 = 0.2 s, and jumps
    // to full opacity as the chest starts to open.
    light->runAction(Sequence::create(DelayTime::create(0.2f), FadeTo::create(0, 255)));
    chestBatch_->addChild(light, 0);

    chest_ = Frame("reward_box_01.png");
    chest_->setPosition(c);
    AnimationPtr open = d->animationCache().getAnimation("reward_box");
    // The angles are absolute: tilt to 15, swing to -30, return to 0. If the opening animation is
    // missing, an empty delay takes its place, so the sequence still reaches animFinished; without
    // that call the dialog would stay hidden.
    chest_->runAction(
        Sequence::create(EaseSineOut(RotateTo::create(0.05f, 15)), EaseSineInOut(RotateTo::create(0.1f, -30)),
                         RotateTo::create(0.05f, 0),
                         open ? FiniteActionPtr(Animate::create(open)) : FiniteActionPtr(DelayTime::create(0)),
                         CallFunc::create([this] { animFinished(); })));
    chestBatch_->addChild(chest_, 1);
    // Positions are in the chest's own space, so the sparkles turn with it. The first swells to
    // 1.0 and shrinks to 0.3 in a 0.41 s loop; the second goes down to 0.2 first and then up to
    // 0.8 in 0.40 s.
    const struct {
        Vector2 at;
        float up, upTime, down, downTime;
    } sparkles[] = {{{110, 263}, 1.0f, 0.24f, 0.3f, 0.17f}, {{237, 223}, 0.2f, 0.22f, 0.8f, 0.18f}};
    for (const auto& s : sparkles) {
        RefPtr<Sprite> shine = Frame("reward_shining.png");
        shine->setPosition(s.at);
        shine->setOpacity(0);
        shine->runAction(RepeatForever::create(
            Sequence::create(ScaleTo::create(s.upTime, s.up), ScaleTo::create(s.downTime, s.down))));
        shine->runAction(Sequence::create(DelayTime::create(0.2f), FadeTo::create(0, 255)));
        chest_->addChild(shine, 1);
    }

    dialog_ = Sprite::create("ui/dialog_bg.png");
    if (!dialog_)
        return false;
    dialog_->setPosition(c);
    dialog_->setVisible(false);
    addChild(dialog_, 2);
    const Vector2 ds = dialog_->getContentSize();
    RefPtr<Sprite> title = Sprite::create("ui/mission/act_inf_dlg_title.png");
    RefPtr<Sprite> text = Sprite::create("ui/mission/act_inf_dlg_cnt.png");
    itemPanel_ = Sprite::create("ui/mission/item_got_bg.png");
    // Unlike the sheet frames above, these pictures are required: without one of them create
    // returns null.
    if (!title || !text || !itemPanel_)
        return false;
    title->setPosition({ds.x / 2, ds.y});
    dialog_->addChild(title, 1);
    text->setPosition({ds.x / 2, ds.y - 80});
    dialog_->addChild(text, 1);
    itemPanel_->setPosition({ds.x / 2, ds.y / 2 - 40});
    dialog_->addChild(itemPanel_, 1);
    RefPtr<MenuItemImage> got = MenuItemImage::create("ui/mission/item_got.png", "ui/mission/item_got_hl.png",
                                                      [this](Node*) { ActItemClicked(); });
    if (!got)
        return false;
    button_ = got.get();
    button_->setPosition({ds.x / 2, button_->getContentSize().y / 2 + 20});
    RefPtr<Menu> menu = Menu::create({button_.get()});
    menu->setPosition({0, 0});
    dialog_->addChild(menu, 2);

    // An empty list shows an empty dialog whose button finishes at once.
    popAct();
    return true;
}

bool RewardLayer::popAct() {
    // Cleared before the list is checked, so the last act's pictures also go when nothing follows
    // it.
    itemPanel_->removeAllChildren();
    if (acts_.empty()) {
        shown_ = false;
        return false;
    }
    // A copy is kept because pop_back destroys the element; getShownAct hands out a pointer to
    // this copy.
    current_ = acts_.back();
    acts_.pop_back();
    shown_ = true;
    prepareActSprite(current_);
    return true;
}

// Uses one of two layouts: a buff picture alone, centred at double size, or an icon 50 left of the
// centre with the act's value 50 right of it. A type that matches neither leaves the panel empty.
void RewardLayer::prepareActSprite(const AvailableGameAct& act) {
    const Vector2 c = itemPanel_->getContentSize() * 0.5f;
    if (const char* buff = BuffPicture(act.type)) {
        if (RefPtr<Sprite> s = Sprite::create(buff)) {
            s->setScale(2.0f);
            s->setPosition(c);
            itemPanel_->addChild(s);
        }
        return;
    }
    std::string icon;
    // Types 6 to 9 map to entries 0 to 3 of the career's item list, so type 8 reads gameItems[2].
    // A short list or a null career gives no icon.
    if (act.type >= 6 && act.type <= 9) {
        const size_t i = static_cast<size_t>(act.type - 6);
        if (career_ && i < career_->gameItems.size())
            icon = career_->gameItems[i].ico;
    } else if (act.type == 202) {
        icon = "ui/diamond.png";
    } else if (act.type == 203) {
        icon = "ui/coin.png";
    }
    RefPtr<Sprite> s = icon.empty() ? nullptr : Sprite::create(icon);
    // Without an icon the value is left out too, so a bare number does not appear.
    if (!s)
        return;
    s->setPosition(c - Vector2(50, 0));
    itemPanel_->addChild(s);
    RefPtr<Node> value = createNumberNode(kNums, static_cast<int>(act.value));
    value->setPosition(c + Vector2(50, 0));
    itemPanel_->addChild(value);
}

void RewardLayer::animFinished() {
    // The opened chest stays in view for one second; the wait runs on the layer, not on the nodes
    // about to be hidden.
    runAction(Sequence::create(DelayTime::create(1.0f), CallFunc::create([this] {
                                   chestBatch_->setVisible(false);
                                   animateToEnter(dialog_);
                               })));
}

void RewardLayer::ActItemClicked() {
    // A press that arrives while the box is leaving is dropped, so the callback cannot run twice.
    if (closing_)
        return;
    SoundManager::shared().playEffect(sound_click);
    if (popAct())
        return;
    // Set before the callback, so a press caused from inside it is ignored as well.
    closing_ = true;
    if (finished_)
        finished_();
    animateToExit();
}
