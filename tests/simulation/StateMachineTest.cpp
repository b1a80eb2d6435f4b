/*
 * Checks the state machine by having its states log each call, then comparing that log with the
 * order expected. An Owner carries both the log and the set of state names that accept messages,
 * so stateless singleton states can serve every test: whatever differs between tests lives in the
 * Owner and the machine, which each test builds afresh. The machine gets the owner's address and
 * hands it to the states, which write into it. Later tests leave the log aside and check class
 * comparison and the shortening of state names.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "simulation/State.h"
#include "simulation/StateMachine.h"
#include "simulation/Telegram.h"

namespace {

// Singleton states outlive a single test, so the record of calls sits here and not in the states.
// A new Owner therefore starts with an empty log and with no state accepting messages.
struct Owner {
    std::vector<std::string> log;
    std::set<std::string> handlers; // names of the states whose OnMessage answers true
};

// Writes every call into the owner's log as "<Name>.<Operation>".
class Recording : public State<Owner> {
  public:
    void Enter(Owner* o) override { o->log.push_back(std::string(Name()) + ".Enter"); }
    void Execute(Owner* o) override { o->log.push_back(std::string(Name()) + ".Execute"); }
    void Exit(Owner* o) override { o->log.push_back(std::string(Name()) + ".Exit"); }
    // The call is logged before the answer is worked out, so a state that declines still leaves an
    // entry. That is how the routing cases can tell "asked and declined" from "not asked".
    bool OnMessage(Owner* o, const Telegram&) override {
        o->log.push_back(std::string(Name()) + ".OnMessage");
        return o->handlers.count(Name()) > 0;
    }
};

class Walking : public Recording {
    KB_STATE_SINGLETON(Walking)
};

class Running : public Recording {
    KB_STATE_SINGLETON(Running)
};

class Watch : public Recording {
    KB_STATE_SINGLETON(Watch)
};

// Named like a keeper state, to see the machine shorten a real singleton's name.
class AIKeeperReturnHome : public Recording {
    KB_STATE_SINGLETON(AIKeeperReturnHome)
};

// Not a singleton, so two instances of one class can be compared.
class Loose : public Recording {
  public:
    const char* Name() const override { return "Loose"; }
};

// Name() is inherited, so a LooseChild also calls itself "Loose". Only the C++ type separates it
// from its base, which means a comparison by name would fail the IsInState test below.
class LooseChild : public Loose {};

using Log = std::vector<std::string>;

TEST(StateMachine, WithoutStatesNothingHappens) {
    Owner owner;
    StateMachine<Owner> machine(&owner);
    machine.Update();
    EXPECT_FALSE(machine.HandleMessage(Telegram(0.0, 1, 2, msg_wait)));
    // With no current state the change is refused as a whole: Walking is not entered, as the empty
    // log shows, and it does not become current either. The first state has to come from
    // SetCurrentState.
    machine.ChangeState(Walking::Instance());
    EXPECT_EQ(machine.CurrentState(), nullptr);
    EXPECT_FALSE(machine.IsInState(*Walking::Instance()));
    EXPECT_EQ(machine.GetNameOfCurrentState(), "");
    EXPECT_TRUE(owner.log.empty());
}

TEST(StateMachine, UpdateRunsTheGlobalStateBeforeTheCurrentOne) {
    Owner owner;
    StateMachine<Owner> machine(&owner);
    machine.SetCurrentState(Walking::Instance());
    machine.SetGlobalState(Watch::Instance());
    EXPECT_TRUE(owner.log.empty()) << "setters never enter a state";
    machine.Update();
    EXPECT_EQ(owner.log, (Log{"Watch.Execute", "Walking.Execute"}));
}

TEST(StateMachine, ChangeStateExitsThenEntersAndRemembersThePrevious) {
    Owner owner;
    StateMachine<Owner> machine(&owner);
    machine.SetCurrentState(Walking::Instance());
    machine.SetGlobalState(Watch::Instance());

    // The global state takes no part in a change: Watch is set, yet the log holds just the Exit of
    // the old state and the Enter of the new one.
    machine.ChangeState(Running::Instance());
    EXPECT_EQ(owner.log, (Log{"Walking.Exit", "Running.Enter"}));
    EXPECT_EQ(machine.CurrentState(), Running::Instance());
    EXPECT_EQ(machine.PreviousState(), Walking::Instance());

    // No guard against the current state: it is restarted.
    owner.log.clear();
    machine.ChangeState(Running::Instance());
    EXPECT_EQ(owner.log, (Log{"Running.Exit", "Running.Enter"}));
    EXPECT_EQ(machine.CurrentState(), Running::Instance());
    EXPECT_EQ(machine.PreviousState(), Running::Instance());
}

// One row of the routing table: which states the machine has, which names accept the message, and
// the answer and log that must follow.
struct MessageCase {
    const char* name;
    bool withCurrent;
    bool withGlobal;
    std::set<std::string> handlers;
    bool handled;
    Log log;
};

// GoogleTest finds this overload through the argument's type and uses it to print a failing
// parameter. Without it the struct would be shown as raw bytes.
void PrintTo(const MessageCase& c, std::ostream* os) {
    *os << c.name;
}

class MessageRouting : public testing::TestWithParam<MessageCase> {};

TEST_P(MessageRouting, TriesTheCurrentStateThenTheGlobalOne) {
    const MessageCase& c = GetParam();
    Owner owner;
    owner.handlers = c.handlers;
    StateMachine<Owner> machine(&owner);
    if (c.withCurrent)
        machine.SetCurrentState(Walking::Instance());
    if (c.withGlobal)
        machine.SetGlobalState(Watch::Instance());
    EXPECT_EQ(machine.HandleMessage(Telegram(0.0, 1, 2, msg_go_home)), c.handled);
    EXPECT_EQ(owner.log, c.log);
}

// In "GlobalHandles" only Watch accepts: Walking is asked first and declines, then Watch answers,
// so the log has two entries and the result is true. In "CurrentHandles" both would accept, but
// Walking's yes ends the search and Watch leaves no entry. The names feed the generator at the
// end, so they must stay unique and free of spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    StateMachine, MessageRouting,
    testing::Values(MessageCase{"CurrentHandles", true, true, {"Walking", "Watch"}, true, {"Walking.OnMessage"}},
                    MessageCase{"GlobalHandles", true, true, {"Watch"}, true, {"Walking.OnMessage", "Watch.OnMessage"}},
                    MessageCase{"NeitherHandles", true, true, {}, false, {"Walking.OnMessage", "Watch.OnMessage"}},
                    MessageCase{"CurrentDeclinesNoGlobal", true, false, {"Watch"}, false, {"Walking.OnMessage"}},
                    MessageCase{"OnlyGlobal", false, true, {"Watch"}, true, {"Watch.OnMessage"}}),
    [](const testing::TestParamInfo<MessageCase>& info) { return info.param.name; });

TEST(StateMachine, IsInStateComparesTheConcreteClass) {
    Owner owner;
    StateMachine<Owner> machine(&owner);
    Loose current;
    Loose sameClass;
    LooseChild derived;

    machine.SetCurrentState(&current);
    EXPECT_TRUE(machine.IsInState(sameClass)) << "another instance of the same class";
    EXPECT_FALSE(machine.IsInState(derived));
    EXPECT_FALSE(machine.IsInState(*Walking::Instance()));

    // The comparison has to fail in both directions: above, a derived argument did not match a
    // base state, and here a base argument must not match a derived state.
    machine.SetCurrentState(&derived);
    EXPECT_FALSE(machine.IsInState(current)) << "a derived class is not its base";
    EXPECT_TRUE(machine.IsInState(LooseChild()));
}

TEST(StateMachine, NameOfTheCurrentStateIsItsShortenedClassName) {
    Owner owner;
    StateMachine<Owner> machine(&owner);
    machine.SetCurrentState(AIKeeperReturnHome::Instance());
    EXPECT_EQ(machine.GetNameOfCurrentState(), "AI_ReturnHome");
    machine.SetCurrentState(Walking::Instance());
    EXPECT_EQ(machine.GetNameOfCurrentState(), "Walking");
}

// The text before the role word is replaced even when it is longer than the usual prefix:
// "XYAIPlayerWait" loses "XYAIPlayer" and becomes "AI_Wait". Names such as "GlobalPlayerState"
// contain "Player" without "AI" or "Controlled" before it and come back unchanged, as does the
// empty name.
TEST(ShortStateName, ReplacesEverythingUpToTheRoleWord) {
    const struct {
        const char* name;
        const char* expected;
    } cases[] = {
        {"AIPlayerChasingBall", "AI_ChasingBall"},
        {"AIKeeperReturnHome", "AI_ReturnHome"},
        {"AIKeeperTendGoal", "AI_TendGoal"},
        {"ControlledPlayerDodge", "Ctrl_Dodge"},
        {"ControlledPlayerSupperAttack", "Ctrl_SupperAttack"},
        {"XYAIPlayerWait", "AI_Wait"},
        {"GlobalPlayerState", "GlobalPlayerState"},
        {"PitchMatching", "PitchMatching"},
        {"TeamAttacking", "TeamAttacking"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShortStateName(c.name), c.expected) << c.name;
}

} // namespace
