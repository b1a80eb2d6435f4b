#pragma once

#include "simulation/State.h"

class SoccerTeam;
struct Telegram;

// Before a kick-off: nobody holds or expects the ball and the field players walk home.
class TeamPrepareForKickOff : public State<SoccerTeam> {
    KB_STATE_SINGLETON(TeamPrepareForKickOff)
    void Enter(SoccerTeam* team) override;
    void Execute(SoccerTeam*) override {}
    void Exit(SoccerTeam*) override {}
    bool OnMessage(SoccerTeam*, const Telegram&) override { return false; }
};

// Without the ball: a chaser and markers, re-dispatched every half second.
class TeamDefending : public State<SoccerTeam> {
    KB_STATE_SINGLETON(TeamDefending)
    void Enter(SoccerTeam* team) override;
    void Execute(SoccerTeam* team) override;
    void Exit(SoccerTeam*) override {}
    bool OnMessage(SoccerTeam*, const Telegram&) override { return false; }
};

// With the ball: a supporter and a follower, re-dispatched every half second.
class TeamAttacking : public State<SoccerTeam> {
    KB_STATE_SINGLETON(TeamAttacking)
    void Enter(SoccerTeam*) override {}
    void Execute(SoccerTeam* team) override;
    void Exit(SoccerTeam* team) override;
    bool OnMessage(SoccerTeam*, const Telegram&) override { return false; }
};

// The scripted tutorial moves the footballers itself.
class TeamTutorial : public State<SoccerTeam> {
    KB_STATE_SINGLETON(TeamTutorial)
    void Enter(SoccerTeam*) override {}
    void Execute(SoccerTeam*) override {}
    void Exit(SoccerTeam*) override {}
    bool OnMessage(SoccerTeam*, const Telegram&) override { return false; }
};
