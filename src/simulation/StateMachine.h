#pragma once

#include <string>
#include <typeinfo>

#include "simulation/State.h"
#include "simulation/Telegram.h"

// "AIPlayerChasingBall" -> "AI_ChasingBall", "AIKeeperTendGoal" -> "AI_TendGoal",
// "ControlledPlayerDodge" -> "Ctrl_Dodge"; other names are returned unchanged.
inline std::string ShortStateName(const std::string& name) {
    struct Rule {
        const char* word;
        const char* prefix;
    };
    static constexpr Rule kRules[] = {{"AIPlayer", "AI_"}, {"AIKeeper", "AI_"}, {"ControlledPlayer", "Ctrl_"}};
    for (const Rule& r : kRules) {
        const auto at = name.find(r.word);
        if (at != std::string::npos)
            return r.prefix + name.substr(at + std::char_traits<char>::length(r.word));
    }
    return name;
}

template <class T> class StateMachine {
  public:
    explicit StateMachine(T* owner) : owner_(owner) {}
    virtual ~StateMachine() = default;

    void SetCurrentState(State<T>* s) { current_ = s; }
    void SetPreviousState(State<T>* s) { previous_ = s; }
    void SetGlobalState(State<T>* s) { global_ = s; }

    void Update() const {
        if (global_)
            global_->Execute(owner_);
        if (current_)
            current_->Execute(owner_);
    }

    bool HandleMessage(const Telegram& t) const {
        if (current_ && current_->OnMessage(owner_, t))
            return true;
        if (global_)
            return global_->OnMessage(owner_, t);
        return false;
    }

    // Changing to the current state runs its Exit and Enter again; callers that must not restart
    // a state test it first with IsInState. Ignored on a machine without a current state.
    void ChangeState(State<T>* next) {
        if (!current_ || !next)
            return;
        previous_ = current_;
        current_->Exit(owner_);
        current_ = next;
        current_->Enter(owner_);
    }

    // Same concrete class as the argument.
    bool IsInState(const State<T>& s) const { return current_ && typeid(*current_) == typeid(s); }

    State<T>* CurrentState() const { return current_; }
    State<T>* PreviousState() const { return previous_; }
    State<T>* GlobalState() const { return global_; }

    std::string GetNameOfCurrentState() const { return current_ ? ShortStateName(current_->Name()) : std::string(); }

  private:
    T* owner_;
    State<T>* current_ = nullptr;
    State<T>* previous_ = nullptr;
    State<T>* global_ = nullptr;
};
