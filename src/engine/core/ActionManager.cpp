/*
 * Steps the actions of all nodes once per update call, grouped in one element per node. Callbacks
 * may add or remove actions in the middle of a pass, so removal then just empties a slot or marks
 * an element dead, and compact erases these when the pass is over. Stopped actions wait in
 * retired_ until then, because one of them may still be on the call stack.
 */
#include "engine/core/ActionManager.h"

#include <algorithm>

#include "engine/core/Node.h"

namespace engine {

ActionManager::~ActionManager() {
    removeAllActions();
    retired_.clear();
}

ActionManager::Element* ActionManager::find(const Node* target) const {
    auto it = byTarget_.find(target);
    return it == byTarget_.end() ? nullptr : it->second;
}

// Takes ownership; the returned pointer is good until the action ends or is removed. The paused
// argument counts only when the node has no element yet, otherwise the element keeps its own
// state.
Action* ActionManager::addAction(std::unique_ptr<Action> action, Node* target, bool paused) {
    if (!action || !target)
        return nullptr;
    Element* e = find(target);
    if (!e) {
        elements_.push_back(std::make_unique<Element>());
        e = elements_.back().get();
        e->target = target;
        e->paused = paused;
        byTarget_[target] = e;
    }
    Action* raw = action.get();
    // update raises pass_ before it starts, so it is at least 1 there and the stamp 0 never holds
    // an action back. An action added during a pass carries that pass's number and is skipped
    // until the next.
    e->actions.push_back(Entry{std::move(action), inPass_ ? pass_ : 0});
    raw->startWithTarget(target);
    return raw;
}

// Leaves an empty entry behind instead of erasing it, so the indices used by update stay valid.
// The action is moved out before stop runs, so a second removal finds nothing.
void ActionManager::retire(Entry& entry) {
    if (!entry.action)
        return;
    std::unique_ptr<Action> a = std::move(entry.action);
    a->stop();
    if (inPass_)
        retired_.push_back(std::move(a)); // it may be the action whose step is running
}

void ActionManager::removeAction(Action* action) {
    if (!action)
        return;
    for (auto& e : elements_)
        for (auto& entry : e->actions)
            if (entry.action.get() == action) {
                retire(entry);
                if (!inPass_)
                    compact();
                return;
            }
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
    if (Element* e = find(target))
        for (auto& entry : e->actions)
            if (entry.action && entry.action->getTag() == tag) {
                retire(entry);
                break;
            }
    if (!inPass_)
        compact();
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    Element* e = find(target);
    if (!e)
        return;
    for (auto& entry : e->actions)
        retire(entry);
    // The map entry goes at once, even during a pass: if the node gets a new action before
    // compact, it receives a fresh element instead of this dead one.
    e->dead = true;
    byTarget_.erase(target);
    if (!inPass_)
        compact();
}

void ActionManager::removeAllActions() {
    for (auto& e : elements_) {
        for (auto& entry : e->actions)
            retire(entry);
        e->dead = true;
    }
    byTarget_.clear();
    if (!inPass_)
        compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (Element* e = find(target))
        for (const auto& entry : e->actions)
            if (entry.action && entry.action->getTag() == tag)
                return entry.action.get();
    return nullptr;
}

std::size_t ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
    std::size_t n = 0;
    if (Element* e = find(target))
        for (const auto& entry : e->actions)
            n += entry.action ? 1 : 0;
    return n;
}

std::size_t ActionManager::numberOfRunningActions() const {
    std::size_t n = 0;
    for (const auto& e : elements_)
        for (const auto& entry : e->actions)
            n += entry.action ? 1 : 0;
    return n;
}

void ActionManager::pauseTarget(const Node* target) {
    if (Element* e = find(target))
        e->paused = true;
}

void ActionManager::resumeTarget(const Node* target) {
    if (Element* e = find(target))
        e->paused = false;
}

void ActionManager::update(float dt) {
    ++pass_;
    inPass_ = true;
    // Fixed at the start, so elements added by callbacks wait for the next pass. Growth of
    // elements_ does not move the elements themselves, as each is allocated separately, so e stays
    // valid.
    const std::size_t count = elements_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Element* e = elements_[i].get();
        if (e->dead || e->paused)
            continue;
        // Keep the node alive while its actions run, whatever their callbacks do to the tree.
        RefPtr<Node> keep(e->target);
        const std::size_t n = e->actions.size();
        for (std::size_t k = 0; k < n && !e->dead && !e->paused; ++k) {
            Entry& entry = e->actions[k];
            if (!entry.action || entry.pass == pass_)
                continue;
            Action* a = entry.action.get();
            const float left = a->step(dt);
            // The step may have removed this action (or all of them) or added more.
            Entry& again = e->actions[k];
            if (left >= 0 && again.action.get() == a)
                retire(again);
        }
    }
    inPass_ = false;
    compact();
    retired_.clear();
}

// Must not run during a pass, since it shifts the entries and frees the elements that update is
// walking. An element without actions is dropped even if paused, and its paused state with it.
void ActionManager::compact() {
    for (auto& e : elements_)
        std::erase_if(e->actions, [](const Entry& entry) { return !entry.action; });
    std::erase_if(elements_, [this](const std::unique_ptr<Element>& e) {
        const bool gone = e->dead || e->actions.empty();
        // A dead element has already left the map, and the key may now lead to a newer element of
        // the same node, which must stay.
        if (gone && !e->dead)
            byTarget_.erase(e->target);
        return gone;
    });
}

} // namespace engine
