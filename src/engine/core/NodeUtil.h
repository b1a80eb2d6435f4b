#pragma once

#include "base/Vector2.h"

namespace engine {

class Node;

// Moves `node`'s anchor point without moving the node on screen: the position becomes wherever the
// new anchor point already was, under the node's scale, rotation, skew and mirroring.
void setAnchorPointAndKeepPosition(Node& node, const Vector2& anchor);

} // namespace engine
