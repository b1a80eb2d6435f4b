/*
 * Builds the small nodes that screens are put together from: localized captions, rows of digits
 * cut from a picture strip, two-picture buttons, a framed panel and delayed calls. Text looks up
 * the wording for RibbonTitle, CupRoundName and PlateWord, while DigitRow turns a number into
 * characters and hands them to StripText. No state is kept here between calls. PlateWord and
 * CentredFrame attach the node themselves and return a plain pointer, whereas the makers that
 * return a RefPtr leave attaching to the caller. A picture that cannot be loaded gives an empty
 * row or null.
 */
#include "menus/MenuUi.h"

#include <algorithm>

#include "data/LanguageUtil.h"
#include "data/PostMatchRules.h"
#include "engine/core/Actions.h"
#include "engine/core/Touch.h"
#include "sound/SoundManager.h"
#include "widgets/Caption.h"

using namespace engine;

namespace menu_ui {

std::string Text(const char* id) {
    return LanguageUtil::getInstance()->getLocalizedString(id);
}

Label* RibbonTitle(Sprite& ribbon, const char* id, const Color3B& rim) {
    return RibbonCaption(ribbon, Text(id), rim);
}

RefPtr<Label> CupRoundName(int round) {
    // The seven names have consecutive ids, LS_379 to LS_385, so round 3 reads LS_381. The clamp
    // keeps other values in that range: round 0 reads as round 1.
    const std::string id = "LS_" + std::to_string(378 + std::clamp(round, 1, 7));
    const Color3B ink = round == 7 ? Color3B{255, 235, 59} : Color3B{255, 255, 255};
    return Caption(Text(id.c_str()), 26, ink, {43, 27, 14}, 150);
}

Label* PlateWord(Node& plate, const char* id, float size, const Color3B& ink, const Color3B& rim, float width) {
    RefPtr<Label> l = Caption(Text(id), size, ink, rim, width);
    l->setPosition(plate.getContentSize() * 0.5f);
    plate.addChild(l);
    // The local reference ends here, so the pointer is good for as long as the label stays on the
    // plate.
    return l.get();
}

void Click() {
    SoundManager::shared().playEffect(sound_click);
}

// A strip 200 wide with 10 cells has cells 20 wide, so three characters with an overlap of 4 stand
// at 0, 16 and 32 and the row is 52 wide. Characters without a cell take no room.
RefPtr<Node> StripText(const std::string& strip, int cells, const std::string& text,
                       const std::function<int(char)>& cellOf, const Vector2& anchor, float overlap) {
    RefPtr<Node> row = Node::create();
    row->setCascadeOpacityEnabled(true);
    row->setAnchorPoint(anchor);
    RefPtr<Sprite> whole = Sprite::create(strip);
    if (!whole || cells < 1)
        return row;
    const Vector2 size = whole->getContentSize();
    const float cw = size.x / float(cells);
    float x = 0;
    for (char ch : text) {
        const int cell = cellOf(ch);
        if (cell < 0 || cell >= cells)
            continue;
        RefPtr<Sprite> d = Sprite::create(strip, {cw * float(cell), 0, cw, size.y});
        if (!d)
            continue;
        // Taken before a character and not after it, so the last one keeps its full width in the
        // row's size.
        if (x > 0)
            x -= overlap;
        d->setAnchorPoint({0, 0});
        d->setPosition({x, 0});
        row->addChild(d);
        x += cw;
    }
    row->setContentSize({x, size.y});
    return row;
}

RefPtr<Node> DigitRow(const std::string& strip, int cells, int firstCell, long long value, const Vector2& anchor,
                      float overlap) {
    // The sign is not drawn: -25 gives the same cells as 25.
    return StripText(
        strip, cells, std::to_string(value < 0 ? -value : value),
        [firstCell](char c) { return c >= '0' && c <= '9' ? c - '0' + firstCell : -1; }, anchor, overlap);
}

RefPtr<Node> Row(std::initializer_list<Node*> parts, float gap, const Vector2& anchor) {
    RefPtr<Node> row = Node::create();
    row->setCascadeOpacityEnabled(true);
    row->setAnchorPoint(anchor);
    float x = 0, h = 0;
    // The tallest part has to be known before the first one is placed, because they are centred on
    // h / 2.
    for (Node* p : parts)
        if (p)
            h = std::max(h, p->getContentSize().y * p->getScaleY());
    // Widths count after scaling, and a part's own anchor is replaced by its centre. Parts 30 and
    // 20 wide with a gap of 2 get their centres at 15 and 42, and the row is 52 wide. Null parts
    // add neither width nor gap.
    for (Node* p : parts) {
        if (!p)
            continue;
        const Vector2 s{p->getContentSize().x * p->getScaleX(), p->getContentSize().y * p->getScaleY()};
        if (x > 0)
            x += gap;
        p->setAnchorPoint({0.5f, 0.5f});
        p->setPosition({x + s.x / 2, h / 2});
        row->addChild(p);
        x += s.x;
    }
    row->setContentSize({x, h});
    return row;
}

RefPtr<MenuItemSprite> Button(const std::string& normal, const std::string& pressed, MenuItem::Callback cb) {
    RefPtr<Sprite> n = Sprite::create(normal);
    if (!n)
        return nullptr;
    // The pressed picture is optional: an empty name, or one that fails to load, leaves null here
    // and the button is still made.
    RefPtr<Sprite> p = pressed.empty() ? nullptr : Sprite::create(pressed);
    return MenuItemSprite::create(n, p, std::move(cb));
}

RefPtr<Menu> MenuOf(std::initializer_list<MenuItem*> items) {
    RefPtr<Menu> m = Menu::create();
    m->setPosition({0, 0});
    for (MenuItem* i : items)
        if (i)
            m->addItem(i);
    return m;
}

bool Contains(const Node* node, const Touch& t) {
    return node && node->isVisibleInTree() && node->hitTest(t.location);
}

void After(Node* owner, float seconds, std::function<void()> fn, int tag) {
    if (!owner)
        return;
    auto seq = Sequence::create(DelayTime::create(seconds), CallFunc::create(std::move(fn)));
    // The tag has to be set before runAction, which takes the sequence over. The default of -1
    // leaves it untagged.
    if (tag != -1)
        seq->setTag(tag);
    owner->runAction(std::move(seq));
}

NineSliceSprite* CentredFrame(Node& layer, const Vector2& size) {
    RefPtr<NineSliceSprite> frame = NineSliceSprite::create("ui/team/frame_bg.png");
    if (!frame)
        return nullptr;
    frame->setPreferredSize(size);
    frame->setCascadeOpacityEnabled(true);
    const Vector2 win = layer.getContentSize();
    frame->setPosition({win.x / 2, win.y / 2});
    layer.addChild(frame);
    return frame.get();
}

const char* ActBadge(int type) {
    switch (type) {
    case act_lead_goal:
        return "ui/mission/buff2.png";
    case act_double_attr:
        return "ui/mission/buff1.png";
    case act_fewer_opponents:
        return "ui/mission/buff0.png";
    case act_hero_06:
        return "ui/mission/buff6.png";
    case act_hero_03:
        return "ui/mission/buff5.png";
    case reward_leaderboard:
        return "ui/mission/buff3.png";
    case reward_team:
        return "ui/mission/buff4.png";
    case reward_cup_mode:
        return "ui/mission/buff7.png";
    default:
        return nullptr;
    }
}

} // namespace menu_ui
