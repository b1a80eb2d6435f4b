#pragma once

#include "simulation/State.h"

class FieldPlayer;
struct Telegram;

// Runs before every field-player state each frame (speed, combo-ball aura, loose ball) and handles
// every telegram a field player receives: the states' own OnMessage all return false. Telegrams are
// answered by kind: the blows of items, hazards and skills (alike for both families), an opponent's
// strike, the side's orders, and for the controlled footballer a person's orders.
class GlobalPlayerState : public State<FieldPlayer> {
    KB_STATE_SINGLETON(GlobalPlayerState)
    void Enter(FieldPlayer*) override {}
    void Execute(FieldPlayer* p) override;
    void Exit(FieldPlayer*) override {}
    bool OnMessage(FieldPlayer* p, const Telegram& t) override;

    // The AI footballer's and the controlled footballer's telegrams.
    bool OnMessageToAI(FieldPlayer* p, const Telegram& t);
    bool OnMessageToController(FieldPlayer* p, const Telegram& t);
};
