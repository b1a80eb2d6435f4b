/*
 * Builds outlined, shadowed labels and fits them to a width by scaling them down. The look is set
 * up first and the words go in last through the same function that later replaces them, so both
 * paths measure and shrink alike.
 */
#include "widgets/Caption.h"

#include <algorithm>

using namespace engine;

RefPtr<Label> Caption(const std::string& text, float size, const Color3B& ink, const Color3B& rim, float width) {
    RefPtr<Label> label = Label::create("", "Thonburi-Bold", size);
    label->setFontFillColor(ink);
    // Outline and shadow grow with the type but keep a minimum: size 40 gets an outline of 5.6,
    // size 10 gets 2 rather than 1.4.
    label->enableStroke(rim, std::max(2.0f, size * 0.14f));
    label->enableShadow({0, -std::max(1.0f, size * 0.06f)}, {0, 0, 0, 110});
    label->setHorizontalAlignment(HAlign::Center);
    SetCaption(*label, text, width);
    return label;
}

void SetCaption(Label& caption, const std::string& text, float width) {
    caption.setString(text);
    // Back to full size first, so short words that follow long ones are not left small. At a width
    // of 200, words 250 wide get scale 0.8.
    caption.setScale(1);
    // The label measures its words with their outline, so the whole drawn width fits.
    if (const float w = caption.getContentSize().x; width > 0 && w > width)
        caption.setScale(width / w);
}

Label* RibbonCaption(Sprite& ribbon, const std::string& text, const Color3B& rim) {
    const Vector2 s = ribbon.getContentSize();
    RefPtr<Label> l = Caption(text, s.y * 0.46f, Color3B::White(), rim, s.x * 0.68f);
    // Node space runs upwards, so the distance from the top is subtracted: a ribbon 100 high puts
    // the centre at 59.
    l->setPosition({s.x / 2, s.y - (2 + s.y * 0.39f)});
    ribbon.addChild(l);
    return l.get();
}
