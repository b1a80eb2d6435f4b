#pragma once

#include "players/PlayerBase.h"
#include "simulation/MessageDispatcher.h"

// A telegram from a field player to another footballer, delivered at once (a payload on the stack
// lives through the call), and a footballer as its payload.
inline void Send(const PlayerBase* from, const PlayerBase* to, int msg, void* extra) {
    MessageDispatcher::Instance()->DispatchMsg(0, from->ID(), to->ID(), msg, extra);
}

inline void* AsExtra(PlayerBase* p) {
    return static_cast<void*>(p);
}
