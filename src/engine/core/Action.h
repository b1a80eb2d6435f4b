#pragma once

#include <memory>

namespace engine {

class Node;

// Time rules of every action:
// - An action takes its first step in the first action pass after runAction. Actions step before
//   the per-frame updates, so one started inside an update or a timer first steps on the next frame;
//   one started by a touch, a main-queue task or a scene's enter hooks steps in the same frame.
// - Each step consumes the frame's dt. An action of duration d started in frame N ends in frame
//   N + ceil(d / dt) - 1, counting frame N's step (within a tenth of a millisecond of exact).
// - Time left over when a part of a sequence or repeat ends goes on to the next part in the same
//   step, so timelines do not drift by a frame per part.
// - A 0-s interval action completes in one step; instant actions run when their turn comes.
class Action {
  public:
    virtual ~Action() = default;
    Action(const Action&) = delete;
    Action& operator=(const Action&) = delete;

    virtual void startWithTarget(Node* target) { target_ = target; }
    // Advances by dt seconds. Returns the time left over when the action finished during this step
    // (0 or more), or a negative number while it goes on.
    virtual float step(float dt) = 0;
    // Called once when the action ends or is removed; afterwards it no longer touches its target.
    virtual void stop() { target_ = nullptr; }
    virtual bool isDone() const = 0;

    Node* getTarget() const { return target_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

  protected:
    Action() = default;
    Node* target_ = nullptr;

  private:
    int tag_ = -1;
};

// An action with a known duration, whose state at any progress t can be set (easings and composites
// drive their parts through update).
class FiniteTimeAction : public Action {
  public:
    float getDuration() const { return duration_; }
    void startWithTarget(Node* target) override;
    float step(float dt) override;
    bool isDone() const override { return done_; }
    // The state at progress t: 0 start, 1 end. Easings may pass values a little outside.
    virtual void update(float t) = 0;
    float getElapsed() const { return elapsed_; }

    // Slack when comparing accumulated frame time with a duration.
    static constexpr float kTimeEpsilon = 1e-4f;

  protected:
    explicit FiniteTimeAction(float duration) : duration_(duration > 0 ? duration : 0) {}
    float duration_;
    float elapsed_ = 0;
    bool done_ = false;
};

using ActionPtr = std::unique_ptr<Action>;
using FiniteActionPtr = std::unique_ptr<FiniteTimeAction>;

} // namespace engine
