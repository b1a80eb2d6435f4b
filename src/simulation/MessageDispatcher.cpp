#include "simulation/MessageDispatcher.h"

#include "simulation/BaseGameEntity.h"
#include "simulation/EntityManager.h"

#include "base/Log.h"

MessageDispatcher* MessageDispatcher::Instance() {
    static MessageDispatcher instance;
    return &instance;
}

MessageDispatcher::MessageDispatcher(EntityManager* entities)
    : entities_(entities ? entities : EntityManager::Instance()) {}

void MessageDispatcher::Discharge(BaseGameEntity* receiver, const Telegram& t) {
    receiver->HandleMessage(t);
}

void MessageDispatcher::DispatchMsg(double delay, int sender, int receiver, int msg, void* extra_info) {
    BaseGameEntity* r = entities_->GetEntityFromID(receiver);
    if (!r)
        return;
    Telegram t(0.0, sender, receiver, msg, extra_info);
    if (delay <= 0.0) {
        Discharge(r, t);
        return;
    }
    // A payload points into the sender's stack and lives only during its call: a delayed telegram
    // would read it after it is gone. No caller delays one, so it is a mistake, refused.
    if (extra_info) {
        KbLog("telegram %d from %d to %d: a delayed telegram cannot carry a payload; dropped", msg, sender, receiver);
        return;
    }
    Queue(t, delay);
}

void MessageDispatcher::DispatchDelayedMsg(double delay, int sender, int receiver, int msg, int value) {
    BaseGameEntity* r = entities_->GetEntityFromID(receiver);
    if (!r)
        return;
    Telegram t(0.0, sender, receiver, msg, IntToExtraInfo(value));
    if (delay <= 0.0) {
        Discharge(r, t);
        return;
    }
    Queue(t, delay);
}

void MessageDispatcher::Queue(Telegram t, double delay) {
    t.dispatch_time = static_cast<double>(clock_) + delay;
    // The duplicate window decides only whether the new telegram is dropped; the queue itself is
    // ordered strictly by time, then by insertion.
    for (const Queued& q : queue_)
        if (IsDuplicateTelegram(q.telegram, t))
            return;
    queue_.insert(Queued{t, nextSeq_++});
}

void MessageDispatcher::DispatchDelayedMessages() {
    while (!queue_.empty()) {
        auto first = queue_.begin();
        const Telegram t = first->telegram;
        if (!(t.dispatch_time < clock_ && t.dispatch_time > 0.0))
            return;
        queue_.erase(first);
        if (BaseGameEntity* r = entities_->GetEntityFromID(t.receiver))
            Discharge(r, t);
    }
    clock_ = 0.0f;
}

void MessageDispatcher::update(float dt) {
    clock_ += dt;
    DispatchDelayedMessages();
}
