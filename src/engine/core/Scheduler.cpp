/*
 * Keeps two lists, per-frame node updates sorted by priority and timers in the order they were
 * added, and runs both from update(). While a pass runs, entries are only marked dead and new node
 * updates wait in a side list, so the loops never lose the element they stand on. Once the pass
 * ends, the waiting updates are merged and compact() erases the dead. Outside a pass, removal
 * compacts at once. Pausing is a set of target pointers shared by both lists.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>

#include "engine/core/Action.h"
#include "engine/core/Node.h"

namespace engine {

void Scheduler::scheduleUpdate(Node* node, int priority, bool paused) {
    if (!node)
        return;
    unscheduleUpdate(node);
    if (paused)
        paused_.insert(node);
    // order_ only grows, so entries of equal priority keep the order in which they were scheduled.
    UpdateEntry e{node, priority, ++order_};
    if (inPass_) {
        pendingUpdates_.push_back(e);
        return;
    }
    // With priorities 0, 0, 5 in the list, a new 0 lands at index 2, after its equals and before
    // the 5.
    auto at = std::upper_bound(updates_.begin(), updates_.end(), e, [](const UpdateEntry& a, const UpdateEntry& b) {
        return a.priority != b.priority ? a.priority < b.priority : a.order < b.order;
    });
    updates_.insert(at, e);
}

void Scheduler::unscheduleUpdate(const Node* node) {
    for (auto& e : updates_)
        if (e.node == node)
            e.dead = true;
    // The pass never walks the pending list, so its entries can be erased at once instead of being
    // marked.
    std::erase_if(pendingUpdates_, [node](const UpdateEntry& e) { return e.node == node; });
    if (!inPass_)
        compact();
}

void Scheduler::schedule(Callback fn, const void* target, float interval, unsigned repeat, float delay, bool paused,
                         const std::string& key) {
    if (!fn)
        return;
    unschedule(key, target);
    if (paused)
        paused_.insert(target);
    auto t = std::make_unique<Timer>();
    t->fn = std::move(fn);
    t->target = target;
    t->key = key;
    t->interval = interval > 0 ? interval : 0;
    t->delay = delay > 0 ? delay : 0;
    t->repeat = repeat;
    t->useDelay = delay > 0;
    // pass_ is at least 1 during a pass, so 0 never matches and the timer may count from the next
    // update.
    t->pass = inPass_ ? pass_ : 0;
    timers_.push_back(std::move(t));
}

void Scheduler::unschedule(const std::string& key, const void* target) {
    for (auto& t : timers_)
        if (!t->dead && t->target == target && t->key == key)
            t->dead = true;
    if (!inPass_)
        compact();
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    for (const auto& t : timers_)
        if (!t->dead && t->target == target && t->key == key)
            return true;
    return false;
}

void Scheduler::unscheduleAllForTarget(const void* target) {
    for (auto& t : timers_)
        if (t->target == target)
            t->dead = true;
    for (auto& e : updates_)
        if (e.node == target)
            e.dead = true;
    std::erase_if(pendingUpdates_, [target](const UpdateEntry& e) { return e.node == target; });
    paused_.erase(target);
    if (!inPass_)
        compact();
}

void Scheduler::unscheduleAll() {
    for (auto& t : timers_)
        t->dead = true;
    for (auto& e : updates_)
        e.dead = true;
    pendingUpdates_.clear();
    paused_.clear();
    if (!inPass_)
        compact();
}

void Scheduler::pauseTarget(const void* target) {
    paused_.insert(target);
}

void Scheduler::resumeTarget(const void* target) {
    paused_.erase(target);
}

std::size_t Scheduler::timerCount() const {
    std::size_t n = 0;
    for (const auto& t : timers_)
        n += t->dead ? 0 : 1;
    return n;
}

void Scheduler::update(float dt) {
    ++pass_;
    inPass_ = true;

    const std::size_t nu = updates_.size();
    for (std::size_t i = 0; i < nu; ++i) {
        // Copy: a callback may schedule (appending to pending) but never reallocates updates_.
        const UpdateEntry e = updates_[i];
        if (e.dead || paused_.count(e.node))
            continue;
        // The node may drop its last other reference inside its own update; this one holds it
        // until the call returns.
        RefPtr<Node> keep(e.node);
        e.node->update(dt);
    }

    // Timers added by the node updates above are inside this count, so the pass mark holds them
    // back; those added by timer callbacks lie beyond it.
    const std::size_t nt = timers_.size();
    for (std::size_t i = 0; i < nt; ++i) {
        Timer* t = timers_[i].get(); // stable: timers are held by pointer
        if (t->dead || t->pass == pass_ || paused_.count(t->target))
            continue;
        t->elapsed += dt;
        const float due = t->useDelay ? t->delay : t->interval;
        if (t->elapsed < due - FiniteTimeAction::kTimeEpsilon)
            continue;
        const float ranAfter = t->elapsed;
        // Keep the remainder for the next interval, but never more than one interval's worth.
        t->elapsed -= due;
        // With interval 0.5, a run at 0.6 carries 0.1 over, while a run at 1.2 would leave 0.7 and
        // starts again from 0. A run slightly early, within the epsilon, would go negative and
        // also restarts at 0.
        if (t->elapsed < 0 || t->elapsed > t->interval)
            t->elapsed = 0;
        t->useDelay = false;
        const bool last = t->repeat == 0;
        if (!last && t->repeat != kRepeatForever)
            --t->repeat;
        if (last)
            t->dead = true; // before the call: a one-shot may schedule its key again
        // A callback may unschedule its own timer: that only marks it, so the function being run
        // survives until compact().
        t->fn(ranAfter);
    }

    inPass_ = false;
    for (auto& e : pendingUpdates_) {
        auto at = std::upper_bound(updates_.begin(), updates_.end(), e, [](const UpdateEntry& a, const UpdateEntry& b) {
            return a.priority != b.priority ? a.priority < b.priority : a.order < b.order;
        });
        updates_.insert(at, e);
    }
    pendingUpdates_.clear();
    compact();
}

void Scheduler::compact() {
    std::erase_if(updates_, [](const UpdateEntry& e) { return e.dead; });
    std::erase_if(timers_, [](const std::unique_ptr<Timer>& t) { return t->dead; });
}

} // namespace engine
