#pragma once

#include "simulation/State.h"

class GoalKeeper;
struct Telegram;

// Handles every telegram a keeper understands; attacks, saber slashes and lava bursts are not
// among them, so a keeper cannot be tackled or blown away.
class GlobalKeeperState : public State<GoalKeeper> {
    KB_STATE_SINGLETON(GlobalKeeperState)
    void Enter(GoalKeeper*) override {}
    void Execute(GoalKeeper*) override {}
    void Exit(GoalKeeper*) override {}
    bool OnMessage(GoalKeeper* keeper, const Telegram& t) override;
};

// Stands between the ball and the goal centre and contests a ball that comes within reach.
class AIKeeperTendGoal : public State<GoalKeeper> {
    KB_STATE_SINGLETON(AIKeeperTendGoal)
    void Enter(GoalKeeper* keeper) override;
    void Execute(GoalKeeper* keeper) override;
    void Exit(GoalKeeper* keeper) override;
    bool OnMessage(GoalKeeper*, const Telegram&) override { return false; }
};

// Walks back to the home region; after a goal it stays there until play resumes.
class AIKeeperReturnHome : public State<GoalKeeper> {
    KB_STATE_SINGLETON(AIKeeperReturnHome)
    void Enter(GoalKeeper* keeper) override;
    void Execute(GoalKeeper* keeper) override;
    void Exit(GoalKeeper* keeper) override;
    bool OnMessage(GoalKeeper*, const Telegram&) override { return false; }
};

// Waits for a save, a miss, a pass or a hurt to finish.
class AIKeeperWaitActionDone : public State<GoalKeeper> {
    KB_STATE_SINGLETON(AIKeeperWaitActionDone)
    void Enter(GoalKeeper*) override {}
    void Execute(GoalKeeper* keeper) override;
    void Exit(GoalKeeper*) override {}
    bool OnMessage(GoalKeeper*, const Telegram&) override { return false; }
};

// Holds a caught ball until the opponents have gone back and a safe receiver is found.
class AIKeeperPutBallBackInPlay : public State<GoalKeeper> {
    KB_STATE_SINGLETON(AIKeeperPutBallBackInPlay)
    void Enter(GoalKeeper* keeper) override;
    void Execute(GoalKeeper* keeper) override;
    void Exit(GoalKeeper*) override {}
    bool OnMessage(GoalKeeper*, const Telegram&) override { return false; }
};
