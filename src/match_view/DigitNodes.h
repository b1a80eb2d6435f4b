#pragma once

#include <algorithm>
#include <string>

#include "engine/core/Node.h"
#include "engine/core/Sprite.h"

// Numbers drawn from pictures of digits, as the result screens show them.

// Digit d (0..9) cut from a strip of ten equal columns.
engine::RefPtr<engine::Sprite> createNumSprite(const std::string& strip, int d);

// Lays the digits of n left to right from x = 0 into `node` (its old children go), sizes it to
// them and anchors it at (0, 0.5). `digit` makes the picture of one digit.
template <typename MakeDigit> void LayDigits(engine::Node* node, int n, MakeDigit digit) {
    node->removeAllChildren();
    const std::string text = std::to_string(n < 0 ? 0 : n);
    float x = 0, h = 0;
    for (char c : text) {
        engine::RefPtr<engine::Sprite> s = digit(c - '0');
        if (!s)
            continue;
        const Vector2 size = s->getContentSize();
        s->setAnchorPoint({0, 0});
        s->setPosition({x, 0});
        node->addChild(s);
        x += size.x;
        h = std::max(h, size.y);
    }
    node->setContentSize({x, h});
    node->setAnchorPoint({0, 0.5f});
}

// A number node from a digit strip (the result screens' counters, the reward box's values).
engine::RefPtr<engine::Node> createNumberNode(const std::string& strip, int n);
void refreshValue(engine::Node* node, const std::string& strip, int n);
// A number from single-digit pictures: "ui/score/" + digit + ".png" style, prefix and suffix.
void refreshScore(engine::Node* node, const std::string& prefix, int n);
// The goal celebration's digits: sprite frames named by the digit and ".png", centred, fading
// together.
engine::RefPtr<engine::Node> createScoreNode(int n);
