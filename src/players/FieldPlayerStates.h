/*
 * Declares the states of a footballer that no person steers. Each state is a single object shared
 * by all footballers and has no fields, so whatever belongs to one footballer must be kept in the
 * FieldPlayer passed in. None of them takes a telegram itself: each OnMessage returns false, and
 * GlobalPlayerState holds the answers. An empty Exit leaves steering as it was, so the next state
 * has to stop it.
 */
#pragma once

#include "players/GlobalPlayerState.h"
#include "simulation/State.h"

class FieldPlayer;
struct Telegram;

// Stands and watches the ball until a telegram or the global state moves it.
class AIPlayerWait : public State<FieldPlayer> {
    KB_STATE_SINGLETON(AIPlayerWait)
    void Enter(FieldPlayer*) override {}
    void Execute(FieldPlayer* p) override;
    void Exit(FieldPlayer*) override {}
    bool OnMessage(FieldPlayer*, const Telegram&) override { return false; }
};

// After every strike, pass, shot and hurt: lets the timed action run out.
class AIPlayerWaitActionDone : public State<FieldPlayer> {
    KB_STATE_SINGLETON(AIPlayerWaitActionDone)
    void Enter(FieldPlayer*) override {}
    void Execute(FieldPlayer* p) override;
    void Exit(FieldPlayer*) override {}
    bool OnMessage(FieldPlayer*, const Telegram&) override { return false; }
};

// Ends at the home centre while play is stopped, but in play already in the region's inner half,
// or in a chase when this footballer is nearest to a free ball.
class AIPlayerReturnToHomeRegion : public State<FieldPlayer> {
    KB_STATE_SINGLETON(AIPlayerReturnToHomeRegion)
    void Enter(FieldPlayer* p) override;
    void Execute(FieldPlayer* p) override;
    void Exit(FieldPlayer* p) override;
    bool OnMessage(FieldPlayer*, const Telegram&) override { return false; }
};

// Runs to one point and then waits. Whoever orders it in play must set the point after the change
// of state.
class AIPlayerMoveTo : public State<FieldPlayer> {
    KB_STATE_SINGLETON(AIPlayerMoveTo)
    void Enter(FieldPlayer* p) override;
    void Execute(FieldPlayer* p) override;
    void Exit(FieldPlayer*) override {}
    bool OnMessage(FieldPlayer*, const Telegram&) override { return false; }
};

// Holds the side's receiver role while it lasts; leaving gives the role up.
class AIPlayerReceiveBall : public State<FieldPlayer> {
    KB_STATE_SINGLETON(AIPlayerReceiveBall)
    void Enter(FieldPlayer* p) override;
    void Execute(FieldPlayer* p) override;
    void Exit(FieldPlayer* p) override;
    bool OnMessage(FieldPlayer*, const Telegram&) override { return false; }
};

// Leads to the dribble when the ball is loose and in reach, or to a strike at an opposing carrier.
class AIPlayerChasingBall : public State<FieldPlayer> {
    KB_STATE_SINGLETON(AIPlayerChasingBall)
    void Enter(FieldPlayer* p) override;
    void Execute(FieldPlayer* p) override;
    void Exit(FieldPlayer* p) override;
    bool OnMessage(FieldPlayer*, const Telegram&) override { return false; }
};

// Entering makes this footballer both the ball's dribbler and its side's controlling player.
class AIPlayerDribblingBall : public State<FieldPlayer> {
    KB_STATE_SINGLETON(AIPlayerDribblingBall)
    void Enter(FieldPlayer* p) override;
    void Execute(FieldPlayer* p) override;
    void Exit(FieldPlayer*) override {}
    bool OnMessage(FieldPlayer*, const Telegram&) override { return false; }
};

// Enter does not claim the supporter role, though Exit gives it up: the role has to be assigned by
// whoever orders the support.
class AIPlayerSupportAttacker : public State<FieldPlayer> {
    KB_STATE_SINGLETON(AIPlayerSupportAttacker)
    void Enter(FieldPlayer* p) override;
    void Execute(FieldPlayer* p) override;
    void Exit(FieldPlayer* p) override;
    bool OnMessage(FieldPlayer*, const Telegram&) override { return false; }
};

// Keeps near a spot the team works out for this footballer, standing when close and running when
// not.
class AIPlayerFollowAttacker : public State<FieldPlayer> {
    KB_STATE_SINGLETON(AIPlayerFollowAttacker)
    void Enter(FieldPlayer*) override {}
    void Execute(FieldPlayer* p) override;
    void Exit(FieldPlayer* p) override;
    bool OnMessage(FieldPlayer*, const Telegram&) override { return false; }
};

// Marks the footballer's focus target by swinging around it; never strikes it.
class AIPlayerFocusOpponent : public State<FieldPlayer> {
    KB_STATE_SINGLETON(AIPlayerFocusOpponent)
    void Enter(FieldPlayer*) override {}
    void Execute(FieldPlayer* p) override;
    void Exit(FieldPlayer* p) override;
    bool OnMessage(FieldPlayer*, const Telegram&) override { return false; }
};
