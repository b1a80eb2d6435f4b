#pragma once

#include "widgets/NoTouchLayer.h"

namespace engine {
class Node;
}

// Which modal layer the player faces: the one drawn on top among the modal layers of the running
// scene that are on screen and take touches (not fading out, not leaving). Touches, keys and the
// pagers under it all ask the same question, so they agree on who is in front.
namespace ModalStack {

// The topmost such layer under `root` (the running scene when null), or null when none is up.
NoTouchLayer* top(engine::Node* root = nullptr);

// The nearest modal layer holding `node` (itself included), or null.
NoTouchLayer* owner(const engine::Node* node);

// Whether `node` faces the player: no modal layer is up, or the one on top holds it.
bool isInFront(const engine::Node* node);

} // namespace ModalStack
