#pragma once

struct Telegram;

// A stateless singleton step of an owner's behaviour. All per-owner data lives in the owner.
template <class T> class State {
  public:
    virtual ~State() = default;
    virtual void Enter(T*) = 0;
    virtual void Execute(T*) = 0;
    virtual void Exit(T*) = 0;
    virtual bool OnMessage(T*, const Telegram&) = 0;
    // The class name; debug dumps and the sprites' labels shorten it.
    virtual const char* Name() const = 0;
};

// Declares the singleton accessor and the name of a concrete state class.
#define KB_STATE_SINGLETON(Class)                                                                                      \
  public:                                                                                                              \
    static Class* Instance() {                                                                                         \
        static Class instance;                                                                                         \
        return &instance;                                                                                              \
    }                                                                                                                  \
    const char* Name() const override {                                                                                \
        return #Class;                                                                                                 \
    }                                                                                                                  \
                                                                                                                       \
  private:                                                                                                             \
    Class() = default;                                                                                                 \
                                                                                                                       \
  public:
