#include "engine/core/NodeUtil.h"

#include "engine/core/Node.h"

namespace engine {

void setAnchorPointAndKeepPosition(Node& node, const Vector2& anchor) {
    const Rect2 content = node.getContentRect();
    const Vector2 size = node.getContentSize();
    const Vector2 local{content.x + anchor.x * size.x, content.y + anchor.y * size.y};
    const Vector2 at = node.nodeToParentTransform().apply(local);
    node.setAnchorPoint(anchor);
    // A node that ignores its anchor for position keeps its corner at the position.
    node.setPosition(node.isIgnoreAnchorPointForPosition() ? at - node.getAnchorPointInPoints() : at);
}

} // namespace engine
