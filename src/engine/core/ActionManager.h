#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Action.h"

namespace engine {

class Node;

// Runs the actions of every node, in the order their nodes first got an action and, per node, in the
// order they were run. Removal during a pass is safe: a stopped action is kept until the pass ends.
class ActionManager {
  public:
    ActionManager() = default;
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    Action* addAction(std::unique_ptr<Action> action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, const Node* target);
    void removeAllActionsFromTarget(const Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    std::size_t numberOfRunningActionsInTarget(const Node* target) const;
    std::size_t numberOfRunningActions() const;

    void pauseTarget(const Node* target);
    void resumeTarget(const Node* target);

    // One action pass.
    void update(float dt);

  private:
    struct Entry {
        std::unique_ptr<Action> action;
        uint64_t pass = 0; // the pass during which it was added (it waits for the next one)
    };
    struct Element {
        Node* target = nullptr;
        std::vector<Entry> actions;
        bool paused = false;
        bool dead = false;
    };
    Element* find(const Node* target) const;
    void retire(Entry& e);
    void compact();

    std::vector<std::unique_ptr<Element>> elements_;
    std::unordered_map<const Node*, Element*> byTarget_;
    std::vector<std::unique_ptr<Action>> retired_;
    uint64_t pass_ = 0;
    bool inPass_ = false;
};

} // namespace engine
