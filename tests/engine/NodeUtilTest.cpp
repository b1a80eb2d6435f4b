/*
 * Puts a node into several poses, moves its anchor to the centre and checks that it has not moved
 * in world space. The four corners are noted before the call and compared after it, which also
 * catches a change of scale or turn. The parent is off the origin, so mixing up parent and world
 * coordinates would show.
 */
#include <gtest/gtest.h>

#include "engine/core/Affine.h"
#include "engine/core/Node.h"
#include "engine/core/NodeUtil.h"

using namespace engine;

namespace {

// One starting pose; the name appears in the output when a check fails.
struct Pose {
    const char* name;
    Vector2 anchor;
    float scaleX, scaleY, rotation;
    bool mirrored, ignoreAnchor;
};

} // namespace

// Re-anchoring keeps every corner of the content where it was on screen, whatever the pose, and the
// new anchor point lands on the new position.
TEST(NodeUtil, ReAnchoringKeepsTheNodeWhereItIsDrawn) {
    const Pose poses[] = {
        {"plain, bottom-left to centre", {0, 0}, 1, 1, 0, false, false},
        {"scaled unevenly", {0, 1}, 1.5f, 0.5f, 0, false, false},
        {"rotated and mirrored", {0.25f, 0.75f}, 2, 2, 30, true, false},
        {"ignoring its anchor for position", {1, 0}, 0.8f, 1.2f, 0, false, true},
    };
    for (const Pose& p : poses) {
        SCOPED_TRACE(p.name);
        RefPtr<Node> parent = Node::create();
        parent->setPosition({40, 30});
        RefPtr<Node> n = Node::create();
        parent->addChild(n);
        n->setContentSize({120, 60});
        n->setAnchorPoint(p.anchor);
        n->setPosition({300, 200});
        n->setScaleX(p.scaleX);
        n->setScaleY(p.scaleY);
        n->setRotation(p.rotation);
        n->setMirrored(p.mirrored);
        n->ignoreAnchorPointForPosition(p.ignoreAnchor);
        const Vector2 corners[] = {{0, 0}, {120, 0}, {120, 60}, {0, 60}};
        Vector2 before[4];
        for (int i = 0; i < 4; ++i)
            before[i] = n->convertToWorldSpace(corners[i]);
        // The centre of the 120 x 60 content is where the new anchor will lie. It has to be noted
        // before the call.
        const Vector2 centreBefore = n->convertToWorldSpace({60, 30});

        setAnchorPointAndKeepPosition(*n, {0.5f, 0.5f});

        EXPECT_EQ(n->getAnchorPoint(), Vector2(0.5f, 0.5f));
        for (int i = 0; i < 4; ++i) {
            const Vector2 after = n->convertToWorldSpace(corners[i]);
            EXPECT_NEAR(after.x, before[i].x, 1e-3f) << "corner " << i;
            EXPECT_NEAR(after.y, before[i].y, 1e-3f) << "corner " << i;
        }
        // In the plain pose the position changes from (300, 200) to (360, 230), which the parent
        // at (40, 30) puts at (400, 260), the old centre. A node that ignores its anchor keeps its
        // position at the corner, so this check does not apply to it.
        if (!p.ignoreAnchor) {
            const Vector2 at = parent->convertToWorldSpace(n->getPosition());
            EXPECT_NEAR(at.x, centreBefore.x, 1e-3f);
            EXPECT_NEAR(at.y, centreBefore.y, 1e-3f);
        }
    }
}
