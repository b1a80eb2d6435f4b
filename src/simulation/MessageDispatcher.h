#pragma once

#include <cstddef>
#include <cstdint>
#include <set>

#include "simulation/Telegram.h"

class BaseGameEntity;
class EntityManager;

// Delivers telegrams at once or, with a delay, from a time-ordered queue.
class MessageDispatcher {
  public:
    static MessageDispatcher* Instance();

    explicit MessageDispatcher(EntityManager* entities = nullptr);

    // Delay <= 0 delivers before returning. A payload points at the sender's data and lives only
    // during its call, so a delayed telegram with one is logged and dropped; DispatchDelayedMsg
    // is the way to delay a telegram with a value.
    void DispatchMsg(double delay, int sender, int receiver, int msg, void* extra_info = nullptr);
    // A delayed telegram whose payload is a number, carried by value (read with ExtraInfoToInt).
    void DispatchDelayedMsg(double delay, int sender, int receiver, int msg, int value);
    void DispatchDelayedMessages();
    void update(float dt);

    float Clock() const { return clock_; }
    size_t QueuedCount() const { return queue_.size(); }

  private:
    struct Queued {
        Telegram telegram;
        uint64_t seq; // insertion number: a strict order among telegrams of equal time
    };
    struct Earlier {
        bool operator()(const Queued& a, const Queued& b) const {
            if (a.telegram.dispatch_time != b.telegram.dispatch_time)
                return a.telegram.dispatch_time < b.telegram.dispatch_time;
            return a.seq < b.seq;
        }
    };

    void Discharge(BaseGameEntity* receiver, const Telegram& t);
    void Queue(Telegram t, double delay);

    EntityManager* entities_;
    std::set<Queued, Earlier> queue_;
    uint64_t nextSeq_ = 0;
    float clock_ = 0.0f;
};
