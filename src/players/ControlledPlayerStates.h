/*
 * Declares the states that the user-steered footballer's state machine switches between. The state
 * objects are shared and have no fields, so whatever belongs to one footballer, such as its
 * targets, stays in the FieldPlayer handed to each call. Telegrams are refused by all of them and
 * left to the global state.
 */
#pragma once

#include "simulation/State.h"

class FieldPlayer;
struct Telegram;

// The states of the one field player the user steers. The global state's telegram handler starts
// each order; these states carry it out and fall back to ControlledPlayerWait.

class ControlledPlayerWait : public State<FieldPlayer> {
    KB_STATE_SINGLETON(ControlledPlayerWait)
    void Enter(FieldPlayer* p) override;
    // Stops and stands again in each update, which also ends any steering left over from the state
    // before.
    void Execute(FieldPlayer* p) override;
    void Exit(FieldPlayer*) override {}
    bool OnMessage(FieldPlayer*, const Telegram&) override { return false; }
};

// Leaves steering on at Exit. The global state also looks for this state when a blow arrives: a
// footballer outside it gets no chance to dodge.
class ControlledPlayerMoving : public State<FieldPlayer> {
    KB_STATE_SINGLETON(ControlledPlayerMoving)
    void Enter(FieldPlayer* p) override;
    void Execute(FieldPlayer* p) override;
    void Exit(FieldPlayer*) override {}
    bool OnMessage(FieldPlayer*, const Telegram&) override { return false; }
};

// Holds the footballer until its kick, blow or fall has played out.
class ControlledPlayerWaitActionDone : public State<FieldPlayer> {
    KB_STATE_SINGLETON(ControlledPlayerWaitActionDone)
    void Enter(FieldPlayer*) override {}
    void Execute(FieldPlayer* p) override;
    void Exit(FieldPlayer*) override {}
    bool OnMessage(FieldPlayer*, const Telegram&) override { return false; }
};

// The attack target has to be set after entering, and Exit clears it.
class ControlledPlayerAttackPlayer : public State<FieldPlayer> {
    KB_STATE_SINGLETON(ControlledPlayerAttackPlayer)
    void Enter(FieldPlayer*) override {}
    void Execute(FieldPlayer* p) override;
    void Exit(FieldPlayer* p) override;
    bool OnMessage(FieldPlayer*, const Telegram&) override { return false; }
};

// Ends on arrival, or earlier once the user can steer.
class ControlledPlayerReturnToHomeRegion : public State<FieldPlayer> {
    KB_STATE_SINGLETON(ControlledPlayerReturnToHomeRegion)
    void Enter(FieldPlayer* p) override;
    void Execute(FieldPlayer* p) override;
    void Exit(FieldPlayer* p) override;
    bool OnMessage(FieldPlayer*, const Telegram&) override { return false; }
};

// The receiver's role is taken in Enter and given back in Exit, unless somebody else holds it by
// then.
class ControlledPlayerReceiveBall : public State<FieldPlayer> {
    KB_STATE_SINGLETON(ControlledPlayerReceiveBall)
    void Enter(FieldPlayer* p) override;
    void Execute(FieldPlayer* p) override;
    void Exit(FieldPlayer* p) override;
    bool OnMessage(FieldPlayer*, const Telegram&) override { return false; }
};

// Gives up as soon as the ball has a dribbler or a team mate is closer to it.
class ControlledPlayerChasingBall : public State<FieldPlayer> {
    KB_STATE_SINGLETON(ControlledPlayerChasingBall)
    void Enter(FieldPlayer*) override {}
    void Execute(FieldPlayer* p) override;
    void Exit(FieldPlayer* p) override;
    bool OnMessage(FieldPlayer*, const Telegram&) override { return false; }
};

// The flying attack toward the point the swipe chose.
class ControlledPlayerSupperAttack : public State<FieldPlayer> {
    KB_STATE_SINGLETON(ControlledPlayerSupperAttack)
    void Enter(FieldPlayer* p) override;
    void Execute(FieldPlayer* p) override;
    void Exit(FieldPlayer*) override {}
    bool OnMessage(FieldPlayer*, const Telegram&) override { return false; }
};

// Exit leaves the steering target alone, so that the run can go on after the dodge.
class ControlledPlayerDodge : public State<FieldPlayer> {
    KB_STATE_SINGLETON(ControlledPlayerDodge)
    void Enter(FieldPlayer*) override {}
    void Execute(FieldPlayer* p) override;
    void Exit(FieldPlayer*) override {}
    bool OnMessage(FieldPlayer*, const Telegram&) override { return false; }
};
