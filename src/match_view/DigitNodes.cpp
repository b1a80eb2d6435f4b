/*
 * Builds rows of digit pictures from a strip, from separate image files or from sprite frames.
 * Each function hands LayDigits a maker for one digit; a null picture is skipped and takes no
 * width.
 */
#include "match_view/DigitNodes.h"

#include <algorithm>

#include "engine/core/Director.h"
#include "engine/core/Texture.h"

using namespace engine;

RefPtr<Sprite> createNumSprite(const std::string& strip, int d) {
    Director* dir = Director::current();
    TexturePtr t = dir ? dir->textureCache().addImage(strip) : nullptr;
    if (!t || d < 0 || d > 9)
        return nullptr;
    // A strip 200 pixels wide has columns of 20, so digit 3 is cut from x = 60.
    const float w = static_cast<float>(t->pixelsWide()) / 10.0f;
    return Sprite::create(strip, Rect2(static_cast<float>(d) * w, 0, w, static_cast<float>(t->pixelsHigh())));
}

RefPtr<Node> createNumberNode(const std::string& strip, int n) {
    RefPtr<Node> node = Node::create();
    refreshValue(node, strip, n);
    return node;
}

void refreshValue(Node* node, const std::string& strip, int n) {
    LayDigits(node, n, [&](int d) { return createNumSprite(strip, d); });
}

void refreshScore(Node* node, const std::string& prefix, int n) {
    LayDigits(node, n, [&](int d) { return Sprite::create(prefix + std::to_string(d) + ".png"); });
}

RefPtr<Node> createScoreNode(int n) {
    RefPtr<Node> node = Node::create();
    LayDigits(node.get(), n, [](int d) { return Sprite::createWithSpriteFrameName(std::to_string(d) + ".png"); });
    // This must follow LayDigits, which sets its own left-hand anchor.
    node->setAnchorPoint({0.5f, 0.5f});
    node->setCascadeOpacityEnabled(true);
    return node;
}
