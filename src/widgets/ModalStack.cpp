#include "widgets/ModalStack.h"

#include "engine/core/Director.h"
#include "engine/core/Scene.h"

using namespace engine;

namespace {

bool Faces(const NoTouchLayer& l) {
    return l.isRunning() && l.isVisibleInTree() && l.isTouchEnabled() && !l.isExiting();
}

// Walks in drawing order, so the last match is the one drawn on top. A modal layer's own children
// draw over it, so a modal opened inside another one wins.
void Walk(Node* n, NoTouchLayer*& top) {
    if (auto* l = dynamic_cast<NoTouchLayer*>(n); l && Faces(*l))
        top = l;
    for (const auto& child : n->getChildren())
        if (child->isVisible())
            Walk(child.get(), top);
}

} // namespace

namespace ModalStack {

NoTouchLayer* top(Node* root) {
    if (!root) {
        Director* d = Director::current();
        root = d ? d->getRunningScene() : nullptr;
    }
    NoTouchLayer* found = nullptr;
    if (root)
        Walk(root, found);
    return found;
}

NoTouchLayer* owner(const Node* node) {
    for (const Node* n = node; n; n = n->getParent())
        if (auto* l = dynamic_cast<const NoTouchLayer*>(n))
            return const_cast<NoTouchLayer*>(l);
    return nullptr;
}

bool isInFront(const Node* node) {
    NoTouchLayer* front = top();
    return !front || front == owner(node);
}

} // namespace ModalStack
