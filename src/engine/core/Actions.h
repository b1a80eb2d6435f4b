/*
 * Declares the pieces from which node behaviour is built: leaf actions that fix their goal at
 * construction, composites that hold other actions, and an easing wrapper. Constructors are
 * private or protected, so objects come out of static factories, and a tree is built from the
 * inside out by moving each child into its parent. A leaf learns its node in startWithTarget and
 * then receives progress through update. Composites also override step, which takes elapsed time,
 * and stop, because they have children to drive and end. Pairs such as MoveBy and MoveTo share one
 * implementation and differ in a flag set by the derived constructor.
 */
#pragma once

// The interval, instant and composite actions, and the easings. Every create returns an owning
// pointer that runAction (or a composite) takes over.

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "base/Vector2.h"
#include "engine/core/Action.h"
#include "engine/core/Color.h"

namespace engine {

// ---- Interval actions ------------------------------------------------------------------------------

class DelayTime : public FiniteTimeAction {
  public:
    // The constructor is private, so std::make_unique could not reach it; the factory calls new
    // itself and hands the result straight to a unique_ptr.
    static std::unique_ptr<DelayTime> create(float d) { return std::unique_ptr<DelayTime>(new DelayTime(d)); }
    // Nothing on the node changes; the action exists for its duration alone, for example as a gap
    // between two steps of a Sequence.
    void update(float) override {}

  private:
    explicit DelayTime(float d) : FiniteTimeAction(d) {}
};

// Holds the code for both kinds of move: value_ is an offset when absolute_ is false and a
// destination when MoveTo passes true.
class MoveBy : public FiniteTimeAction {
  public:
    static std::unique_ptr<MoveBy> create(float d, const Vector2& delta) {
        return std::unique_ptr<MoveBy>(new MoveBy(d, delta, false));
    }
    void startWithTarget(Node* t) override;
    void update(float t) override;

  protected:
    // No node is known yet, so only value_ and absolute_ are filled from the arguments; anything
    // that depends on the node's position has to wait for startWithTarget.
    MoveBy(float d, const Vector2& v, bool absolute) : FiniteTimeAction(d), value_(v), absolute_(absolute) {}
    Vector2 value_, start_, delta_;
    bool absolute_;
};

class MoveTo : public MoveBy {
  public:
    static std::unique_ptr<MoveTo> create(float d, const Vector2& to) {
        return std::unique_ptr<MoveTo>(new MoveTo(d, to));
    }

  private:
    MoveTo(float d, const Vector2& to) : MoveBy(d, to, true) {}
};

// Hops along a line: `jumps` arcs of `height` points.
class JumpBy : public FiniteTimeAction {
  public:
    static std::unique_ptr<JumpBy> create(float d, const Vector2& delta, float height, int jumps) {
        return std::unique_ptr<JumpBy>(new JumpBy(d, delta, height, jumps, false));
    }
    void startWithTarget(Node* t) override;
    void update(float t) override;

  protected:
    // A jump count of zero or less becomes 1, so jumps_ is at least 1 for the code that uses it:
    // create(1, d, 40, 0) makes one arc.
    JumpBy(float d, const Vector2& v, float h, int j, bool absolute)
        : FiniteTimeAction(d), value_(v), height_(h), jumps_(j > 0 ? j : 1), absolute_(absolute) {}
    Vector2 value_, start_, delta_;
    float height_;
    int jumps_;
    bool absolute_;
};

// Adds no behaviour to JumpBy; it passes true for the flag, which turns the vector from an offset
// into a landing point.
class JumpTo : public JumpBy {
  public:
    static std::unique_ptr<JumpTo> create(float d, const Vector2& to, float height, int jumps) {
        return std::unique_ptr<JumpTo>(new JumpTo(d, to, height, jumps));
    }

  private:
    JumpTo(float d, const Vector2& to, float h, int j) : JumpBy(d, to, h, j, true) {}
};

// The flag here has the opposite sense to the one in MoveBy and JumpBy: relative_ is true for the
// By variant, while absolute_ there is true for the To variant. Keep this in mind when copying
// code between them.
class ScaleTo : public FiniteTimeAction {
  public:
    // Uniform scaling passes the same factor for both axes, so create(2, 1.5) becomes create(2,
    // 1.5, 1.5).
    static std::unique_ptr<ScaleTo> create(float d, float s) { return create(d, s, s); }
    static std::unique_ptr<ScaleTo> create(float d, float sx, float sy) {
        return std::unique_ptr<ScaleTo>(new ScaleTo(d, sx, sy, false));
    }
    void startWithTarget(Node* t) override;
    void update(float t) override;

  protected:
    ScaleTo(float d, float sx, float sy, bool relative) : FiniteTimeAction(d), x_(sx), y_(sy), relative_(relative) {}
    // x_ and y_ keep the caller's numbers, either goals or factors. They stay apart from endX_ and
    // endY_ because a relative end depends on the node's scale, which is not known at
    // construction. The defaults of 1 mean an unscaled node.
    float x_, y_, startX_ = 1, startY_ = 1, endX_ = 1, endY_ = 1;
    bool relative_;
};

// Multiplies the scale at the start by the factors.
class ScaleBy : public ScaleTo {
  public:
    // Declaring create here hides both overloads of ScaleTo, so ScaleBy::create cannot return an
    // absolute ScaleTo by accident.
    static std::unique_ptr<ScaleBy> create(float d, float s) { return create(d, s, s); }
    static std::unique_ptr<ScaleBy> create(float d, float sx, float sy) {
        return std::unique_ptr<ScaleBy>(new ScaleBy(d, sx, sy));
    }

  private:
    ScaleBy(float d, float sx, float sy) : ScaleTo(d, sx, sy, true) {}
};

// Turns to an angle the short way round.
class RotateTo : public FiniteTimeAction {
  public:
    static std::unique_ptr<RotateTo> create(float d, float degrees) {
        return std::unique_ptr<RotateTo>(new RotateTo(d, degrees));
    }
    void startWithTarget(Node* t) override;
    void update(float t) override;

  private:
    // Only the goal is known here. The turn depends on the angle the node has at the start, so
    // delta_ is 0 until then, whereas RotateBy gets its delta_ from the caller.
    RotateTo(float d, float a) : FiniteTimeAction(d), to_(a) {}
    float to_, start_ = 0, delta_ = 0;
};

class RotateBy : public FiniteTimeAction {
  public:
    static std::unique_ptr<RotateBy> create(float d, float degrees) {
        return std::unique_ptr<RotateBy>(new RotateBy(d, degrees));
    }
    void startWithTarget(Node* t) override;
    void update(float t) override;

  private:
    // The angle is stored as given, without wrapping, so 720 stays 720 and a negative angle keeps
    // its sign.
    RotateBy(float d, float a) : FiniteTimeAction(d), delta_(a) {}
    float delta_, start_ = 0;
};

class SkewTo : public FiniteTimeAction {
  public:
    static std::unique_ptr<SkewTo> create(float d, float sx, float sy) {
        return std::unique_ptr<SkewTo>(new SkewTo(d, sx, sy, false));
    }
    void startWithTarget(Node* t) override;
    void update(float t) override;

  protected:
    SkewTo(float d, float sx, float sy, bool relative) : FiniteTimeAction(d), x_(sx), y_(sy), relative_(relative) {}
    // The defaults are 0, the value for no skew, where ScaleTo uses 1 for no scaling.
    float x_, y_, startX_ = 0, startY_ = 0, endX_ = 0, endY_ = 0;
    bool relative_;
};

// Reuses SkewTo with relative_ set to true, so x_ and y_ are amounts to add and not final angles.
class SkewBy : public SkewTo {
  public:
    static std::unique_ptr<SkewBy> create(float d, float sx, float sy) {
        return std::unique_ptr<SkewBy>(new SkewBy(d, sx, sy));
    }

  private:
    SkewBy(float d, float sx, float sy) : SkewTo(d, sx, sy, true) {}
};

class FadeTo : public FiniteTimeAction {
  public:
    // Opacity is a byte, so an int argument is reduced modulo 256 on the way in: 300 arrives as
    // 44. Callers should keep to 0 through 255.
    static std::unique_ptr<FadeTo> create(float d, uint8_t opacity) {
        return std::unique_ptr<FadeTo>(new FadeTo(d, opacity));
    }
    void startWithTarget(Node* t) override;
    void update(float t) override;

  protected:
    FadeTo(float d, uint8_t o) : FiniteTimeAction(d), to_(o) {}
    uint8_t to_, from_ = 255;
};

// Overrides nothing, so it behaves exactly as a FadeTo whose goal is 255; a change to FadeTo
// reaches it too.
class FadeIn : public FadeTo {
  public:
    static std::unique_ptr<FadeIn> create(float d) { return std::unique_ptr<FadeIn>(new FadeIn(d)); }

  private:
    explicit FadeIn(float d) : FadeTo(d, 255) {}
};

// The counterpart with goal 0, likewise without any override of its own.
class FadeOut : public FadeTo {
  public:
    static std::unique_ptr<FadeOut> create(float d) { return std::unique_ptr<FadeOut>(new FadeOut(d)); }

  private:
    explicit FadeOut(float d) : FadeTo(d, 0) {}
};

class TintTo : public FiniteTimeAction {
  public:
    static std::unique_ptr<TintTo> create(float d, const Color3B& c) {
        return std::unique_ptr<TintTo>(new TintTo(d, c));
    }
    void startWithTarget(Node* t) override;
    void update(float t) override;

  private:
    TintTo(float d, const Color3B& c) : FiniteTimeAction(d), to_(c) {}
    Color3B to_, from_;
};

// ---- Instant actions -------------------------------------------------------------------------------

class InstantAction : public FiniteTimeAction {
  public:
    // Derived classes supply execute() and leave these two overrides alone, so the moment of
    // running is decided in one place.
    void update(float t) override;
    void startWithTarget(Node* t) override;

  protected:
    InstantAction() : FiniteTimeAction(0) {}
    // No node is passed in, so an override that needs one reads the inherited target_.
    virtual void execute() = 0;

  private:
    // Private, so a derived action cannot reset it from execute().
    bool ran_ = false;
};

// An empty callable is skipped.
class CallFunc : public InstantAction {
  public:
    static std::unique_ptr<CallFunc> create(std::function<void()> fn) {
        return std::unique_ptr<CallFunc>(new CallFunc(std::move(fn)));
    }

  protected:
    void execute() override;

  private:
    explicit CallFunc(std::function<void()> fn) : fn_(std::move(fn)) {}
    // The action owns the callable: what a lambda captured by value lives as long as the action,
    // and what it captured by reference or raw pointer must outlive it.
    std::function<void()> fn_;
};

// Calls back with the node that runs the action.
class CallFuncN : public InstantAction {
  public:
    static std::unique_ptr<CallFuncN> create(std::function<void(Node*)> fn) {
        return std::unique_ptr<CallFuncN>(new CallFuncN(std::move(fn)));
    }

  protected:
    void execute() override;

  private:
    explicit CallFuncN(std::function<void(Node*)> fn) : fn_(std::move(fn)) {}
    std::function<void(Node*)> fn_;
};

class Show : public InstantAction {
  public:
    static std::unique_ptr<Show> create() { return std::unique_ptr<Show>(new Show()); }

  protected:
    void execute() override;
};

class Hide : public InstantAction {
  public:
    static std::unique_ptr<Hide> create() { return std::unique_ptr<Hide>(new Hide()); }

  protected:
    void execute() override;
};

class Place : public InstantAction {
  public:
    // The point is copied into the action, so changing the caller's vector afterwards has no
    // effect.
    static std::unique_ptr<Place> create(const Vector2& p) { return std::unique_ptr<Place>(new Place(p)); }

  protected:
    void execute() override;

  private:
    explicit Place(const Vector2& p) : at_(p) {}
    Vector2 at_;
};

// Removes the node from its parent (and drops its actions and timers with cleanup).
class RemoveSelf : public InstantAction {
  public:
    // Cleanup is the default; pass false to take the node out while leaving its actions and timers
    // in place.
    static std::unique_ptr<RemoveSelf> create(bool cleanup = true) {
        return std::unique_ptr<RemoveSelf>(new RemoveSelf(cleanup));
    }

  protected:
    void execute() override;

  private:
    explicit RemoveSelf(bool cleanup) : cleanup_(cleanup) {}
    bool cleanup_;
};

// ---- Composites ------------------------------------------------------------------------------------

namespace detail {
// Elements of an initializer list are const and could only be copied, so each argument is moved in
// separately. The fold over the comma runs left to right, which keeps the vector in argument
// order. A named unique_ptr must be passed with std::move, or the conversion does not compile.
template <typename... A> std::vector<FiniteActionPtr> Collect(A&&... actions) {
    std::vector<FiniteActionPtr> v;
    v.reserve(sizeof...(actions));
    (v.push_back(FiniteActionPtr(std::forward<A>(actions))), ...);
    return v;
}
} // namespace detail

// One after the other; the time left when one ends goes to the next in the same step.
class Sequence : public FiniteTimeAction {
  public:
    static std::unique_ptr<Sequence> create(std::vector<FiniteActionPtr> actions);
    // For the vector that Collect returns both overloads match equally well, and the language then
    // prefers the non-template one, so this call does not recurse. With no arguments it passes on
    // an empty vector.
    template <typename... A> static std::unique_ptr<Sequence> create(A&&... actions) {
        return create(detail::Collect(std::forward<A>(actions)...));
    }
    void startWithTarget(Node* t) override;
    float step(float dt) override;
    void update(float t) override;
    void stop() override;

  private:
    // The duration is a separate argument because the base class is constructed before actions_
    // exists.
    explicit Sequence(std::vector<FiniteActionPtr> actions, float duration);
    std::vector<FiniteActionPtr> actions_;
    std::vector<float> starts_;
    std::size_t current_ = 0;
    bool currentStarted_ = false;
};

// All at once; ends with the longest.
class Spawn : public FiniteTimeAction {
  public:
    static std::unique_ptr<Spawn> create(std::vector<FiniteActionPtr> actions);
    template <typename... A> static std::unique_ptr<Spawn> create(A&&... actions) {
        return create(detail::Collect(std::forward<A>(actions)...));
    }
    void startWithTarget(Node* t) override;
    float step(float dt) override;
    void update(float t) override;
    void stop() override;

  private:
    explicit Spawn(std::vector<FiniteActionPtr> actions, float duration);
    std::vector<FiniteActionPtr> actions_;
    // Children can end at different times while the longest still runs, so completion is kept for
    // each child.
    std::vector<bool> finished_;
};

class Repeat : public FiniteTimeAction {
  public:
    // The count is unsigned, so a negative argument turns into a very large number of runs.
    static std::unique_ptr<Repeat> create(FiniteActionPtr action, unsigned times);
    void startWithTarget(Node* t) override;
    float step(float dt) override;
    void update(float t) override;
    void stop() override;

  private:
    Repeat(FiniteActionPtr action, unsigned times);
    FiniteActionPtr inner_;
    unsigned times_, count_ = 0;
};

// Never ends. An inner action of no duration runs once per frame.
class RepeatForever : public Action {
  public:
    // Derives from Action and not FiniteTimeAction, as it has no finite duration. The composites
    // and Ease take a FiniteActionPtr, so this cannot be nested in them; run it on the node
    // directly.
    static std::unique_ptr<RepeatForever> create(FiniteActionPtr action);
    void startWithTarget(Node* t) override;
    float step(float dt) override;
    // Never reports completion, so it runs until something outside stops it.
    bool isDone() const override { return false; }
    void stop() override;

  private:
    explicit RepeatForever(FiniteActionPtr action) : inner_(std::move(action)) {}
    FiniteActionPtr inner_;
};

// ---- Easings ---------------------------------------------------------------------------------------

enum class Easing { Linear, SineIn, SineOut, SineInOut, ExponentialOut, BackIn, BackOut };

float ApplyEasing(Easing e, float t);

// Runs an action along an easing curve of its progress.
class Ease : public FiniteTimeAction {
  public:
    static std::unique_ptr<Ease> create(Easing easing, FiniteActionPtr action);
    void startWithTarget(Node* t) override;
    // Only the progress is bent. There is no override of step, so the easing does not handle
    // elapsed time itself.
    void update(float t) override;
    void stop() override;

  private:
    Ease(Easing e, FiniteActionPtr a);
    Easing easing_;
    FiniteActionPtr inner_;
};

// Takes over the action, and the result can itself go into a composite:
// Sequence::create(EaseSineIn(MoveTo::create(1, p)), Hide::create()).
inline std::unique_ptr<Ease> EaseSineIn(FiniteActionPtr a) {
    return Ease::create(Easing::SineIn, std::move(a));
}
inline std::unique_ptr<Ease> EaseSineOut(FiniteActionPtr a) {
    return Ease::create(Easing::SineOut, std::move(a));
}
inline std::unique_ptr<Ease> EaseSineInOut(FiniteActionPtr a) {
    return Ease::create(Easing::SineInOut, std::move(a));
}
inline std::unique_ptr<Ease> EaseExponentialOut(FiniteActionPtr a) {
    return Ease::create(Easing::ExponentialOut, std::move(a));
}
inline std::unique_ptr<Ease> EaseBackIn(FiniteActionPtr a) {
    return Ease::create(Easing::BackIn, std::move(a));
}
// Last of the shorthands; Easing::Linear has none and is reached through Ease::create.
inline std::unique_ptr<Ease> EaseBackOut(FiniteActionPtr a) {
    return Ease::create(Easing::BackOut, std::move(a));
}

} // namespace engine
