#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace engine {

class Node;

// Per-frame updates and timers. Each frame: every per-frame update (lower priority first, then in the
// order they were scheduled), then every timer that has come due, in the order they were scheduled.
// Anything scheduled while a pass runs waits for the next frame. A timer may belong to any object
// (its target); a node's timers are dropped when the node is cleaned up or destroyed, other owners
// unschedule theirs when they go.
class Scheduler {
  public:
    using Callback = std::function<void(float)>;
    static constexpr unsigned kRepeatForever = 0xFFFFFFFFu;

    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    void scheduleUpdate(Node* node, int priority, bool paused);
    void unscheduleUpdate(const Node* node);

    // Runs `fn` after `delay` (or, with no delay, after `interval`) and then every `interval` seconds
    // (0: every frame), `repeat` more times. Scheduling an existing (target, key) replaces it. The
    // callback gets the time since it last ran (or since it was scheduled).
    void schedule(Callback fn, const void* target, float interval, unsigned repeat, float delay, bool paused,
                  const std::string& key);
    void scheduleOnce(Callback fn, const void* target, float delay, const std::string& key) {
        schedule(std::move(fn), target, 0.0f, 0, delay, false, key);
    }
    void unschedule(const std::string& key, const void* target);
    bool isScheduled(const std::string& key, const void* target) const;
    void unscheduleAllForTarget(const void* target);
    void unscheduleAll();

    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    bool isTargetPaused(const void* target) const { return paused_.count(target) != 0; }

    void update(float dt);

    std::size_t timerCount() const;

  private:
    struct UpdateEntry {
        Node* node;
        int priority;
        uint64_t order;
        bool dead = false;
    };
    struct Timer {
        Callback fn;
        const void* target;
        std::string key;
        float interval;
        float delay;
        unsigned repeat;   // runs left after the next one
        float elapsed = 0; // since the last run
        bool useDelay;
        bool dead = false;
        uint64_t pass = 0; // the pass it was added in
    };
    void compact();

    std::vector<UpdateEntry> updates_;
    std::vector<UpdateEntry> pendingUpdates_;
    std::vector<std::unique_ptr<Timer>> timers_;
    std::unordered_set<const void*> paused_;
    uint64_t order_ = 0;
    uint64_t pass_ = 0;
    bool inPass_ = false;
};

} // namespace engine
