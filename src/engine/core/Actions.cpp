/*
 * Implements the movements, colour changes, callbacks, composites and easings that can run on a
 * node. Simple actions record the node's state when they start and compute each later state from
 * that and the progress, so errors do not add up over frames. Composites start, advance and stop
 * their parts one by one or together, either by time through step, passing leftover time on, or by
 * progress through update when an easing or another composite drives them. A part's callback may
 * stop the whole composite, which clears target_, so that is tested after a part has run.
 */
#include "engine/core/Actions.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"

namespace engine {

namespace {

float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

uint8_t LerpChannel(uint8_t a, uint8_t b, float t) {
    // An easing that overshoots can leave the byte range: from 0 to 255 at t = 1.1 gives 281 after
    // rounding, which is held at 255 rather than converted out of range.
    const float v = std::round(Lerp(float(a), float(b), t));
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f));
}

} // namespace

// ---- Interval actions ------------------------------------------------------------------------------

void MoveBy::startWithTarget(Node* t) {
    FiniteTimeAction::startWithTarget(t);
    // Read at the start, not at creation, so a move later in a sequence begins where the earlier
    // one ended. An absolute move becomes an offset: from x = 100 to 250 the delta is 150.
    start_ = t->getPosition();
    delta_ = absolute_ ? value_ - start_ : value_;
}

void MoveBy::update(float t) {
    if (target_)
        target_->setPosition(start_ + delta_ * t);
}

void JumpBy::startWithTarget(Node* t) {
    FiniteTimeAction::startWithTarget(t);
    start_ = t->getPosition();
    delta_ = absolute_ ? value_ - start_ : value_;
}

void JumpBy::update(float t) {
    if (!target_)
        return;
    // The fraction within the current hop. The parabola below is 0 at both ends and reaches
    // height_ at one half: with two jumps, t = 0.25 gives 0.5 and 4 * 0.5 * 0.5 = 1. At t = 1 the
    // fraction is 0, so the node lands exactly on the end point.
    const float frac = std::fmod(t * float(jumps_), 1.0f);
    const float y = height_ * 4.0f * frac * (1.0f - frac);
    target_->setPosition(start_ + delta_ * t + Vector2(0, y));
}

void ScaleTo::startWithTarget(Node* t) {
    FiniteTimeAction::startWithTarget(t);
    startX_ = t->getScaleX();
    startY_ = t->getScaleY();
    // A relative scale multiplies the starting one: 2 by 1.5 ends at 3, and a node at 0 stays at
    // 0.
    endX_ = relative_ ? startX_ * x_ : x_;
    endY_ = relative_ ? startY_ * y_ : y_;
}

void ScaleTo::update(float t) {
    if (!target_)
        return;
    const float sx = Lerp(startX_, endX_, t), sy = Lerp(startY_, endY_, t);
    if (sx == sy)
        target_->setScale(sx);
    else {
        target_->setScaleX(sx);
        target_->setScaleY(sy);
    }
}

void RotateTo::startWithTarget(Node* t) {
    FiniteTimeAction::startWithTarget(t);
    start_ = t->getRotation();
    // Picks the shorter way round. From 350 to 10 the difference is -340, and adding 360 makes it
    // a turn of +20.
    float diff = std::fmod(to_ - start_, 360.0f);
    if (diff > 180.0f)
        diff -= 360.0f;
    if (diff < -180.0f)
        diff += 360.0f;
    delta_ = diff;
}

void RotateTo::update(float t) {
    if (target_)
        target_->setRotation(start_ + delta_ * t);
}

void RotateBy::startWithTarget(Node* t) {
    FiniteTimeAction::startWithTarget(t);
    start_ = t->getRotation();
}

// The angle is used as given, without wrapping, so a turn of 720 really goes round twice.
void RotateBy::update(float t) {
    if (target_)
        target_->setRotation(start_ + delta_ * t);
}

void SkewTo::startWithTarget(Node* t) {
    FiniteTimeAction::startWithTarget(t);
    startX_ = t->getSkewX();
    startY_ = t->getSkewY();
    // Relative skew is added to the start, where relative scale is multiplied.
    endX_ = relative_ ? startX_ + x_ : x_;
    endY_ = relative_ ? startY_ + y_ : y_;
}

void SkewTo::update(float t) {
    if (!target_)
        return;
    target_->setSkewX(Lerp(startX_, endX_, t));
    target_->setSkewY(Lerp(startY_, endY_, t));
}

void FadeTo::startWithTarget(Node* t) {
    FiniteTimeAction::startWithTarget(t);
    from_ = t->getOpacity();
}

void FadeTo::update(float t) {
    if (target_)
        target_->setOpacity(LerpChannel(from_, to_, t));
}

void TintTo::startWithTarget(Node* t) {
    FiniteTimeAction::startWithTarget(t);
    from_ = t->getColor();
}

void TintTo::update(float t) {
    if (target_)
        target_->setColor(
            {LerpChannel(from_.r, to_.r, t), LerpChannel(from_.g, to_.g, t), LerpChannel(from_.b, to_.b, t)});
}

// ---- Instant actions -------------------------------------------------------------------------------

void InstantAction::startWithTarget(Node* t) {
    FiniteTimeAction::startWithTarget(t);
    ran_ = false;
}

// A composite may call this for several frames, but the effect must happen once per start; only
// startWithTarget arms it again. The flag is set before execute, so a callback that leads back
// here finds it set.
void InstantAction::update(float) {
    if (ran_ || !target_)
        return;
    ran_ = true;
    execute();
}

void CallFunc::execute() {
    if (fn_)
        fn_();
}

void CallFuncN::execute() {
    if (fn_)
        fn_(target_);
}

void Show::execute() {
    target_->setVisible(true);
}

void Hide::execute() {
    target_->setVisible(false);
}

void Place::execute() {
    target_->setPosition(at_);
}

void RemoveSelf::execute() {
    // Cleaning up the node can stop the very sequence that is running this action.
    target_->removeFromParentAndCleanup(cleanup_);
}

// ---- Sequence --------------------------------------------------------------------------------------

static float TotalDuration(const std::vector<FiniteActionPtr>& v) {
    float d = 0;
    for (const auto& a : v)
        d += a->getDuration();
    return d;
}

std::unique_ptr<Sequence> Sequence::create(std::vector<FiniteActionPtr> actions) {
    // Null parts are dropped, so callers may pass optional ones. The total has to be taken before
    // the vector is moved away.
    std::erase_if(actions, [](const FiniteActionPtr& a) { return !a; });
    const float d = TotalDuration(actions);
    return std::unique_ptr<Sequence>(new Sequence(std::move(actions), d));
}

Sequence::Sequence(std::vector<FiniteActionPtr> actions, float duration)
    : FiniteTimeAction(duration), actions_(std::move(actions)) {
    // Start time of each part, needed by update. Durations 1, 0 and 2 give 0, 1 and 1.
    float at = 0;
    for (const auto& a : actions_) {
        starts_.push_back(at);
        at += a->getDuration();
    }
}

void Sequence::startWithTarget(Node* t) {
    FiniteTimeAction::startWithTarget(t);
    current_ = 0;
    currentStarted_ = false;
}

// Runs as many parts as fit into dt. With three parts of 0.1 s and dt = 0.25, the first leaves
// 0.15, the second 0.05, and the third goes on with that. An empty sequence ends at once and
// returns the whole dt.
float Sequence::step(float dt) {
    if (done_)
        return dt;
    elapsed_ += dt;
    float left = dt;
    while (current_ < actions_.size()) {
        FiniteTimeAction* a = actions_[current_].get();
        if (!currentStarted_) {
            a->startWithTarget(target_);
            currentStarted_ = true;
        }
        const float r = a->step(left);
        if (!target_ || r < 0) // still running, or stopped from inside (its node was cleaned up)
            return -1.0f;
        a->stop();
        ++current_;
        currentStarted_ = false;
        left = r;
    }
    done_ = true;
    return left;
}

// Goes forward only: finished parts are not reopened if t falls back. For parts of 1 and 3 s, t =
// 0.5 means 2 s, so the first is completed and the second is set to 1/3. At t = 1 the remaining
// parts all run to their ends, so no callback is skipped.
void Sequence::update(float t) {
    const float time = t * duration_;
    while (current_ < actions_.size()) {
        FiniteTimeAction* a = actions_[current_].get();
        if (!currentStarted_) {
            a->startWithTarget(target_);
            currentStarted_ = true;
        }
        const float d = a->getDuration();
        const float start = starts_[current_];
        if (d <= 0 || time >= start + d || t >= 1.0f) {
            a->update(1.0f);
            if (!target_)
                return;
            a->stop();
            ++current_;
            currentStarted_ = false;
            continue;
        }
        a->update((time - start) / d);
        return;
    }
}

void Sequence::stop() {
    // A part that has not been started has nothing to stop. Moving current_ to the end keeps the
    // loops from touching any further part.
    if (current_ < actions_.size() && currentStarted_)
        actions_[current_]->stop();
    currentStarted_ = false;
    current_ = actions_.size();
    FiniteTimeAction::stop();
}

// ---- Spawn -----------------------------------------------------------------------------------------

std::unique_ptr<Spawn> Spawn::create(std::vector<FiniteActionPtr> actions) {
    std::erase_if(actions, [](const FiniteActionPtr& a) { return !a; });
    float d = 0;
    for (const auto& a : actions)
        d = std::max(d, a->getDuration());
    return std::unique_ptr<Spawn>(new Spawn(std::move(actions), d));
}

Spawn::Spawn(std::vector<FiniteActionPtr> actions, float duration)
    : FiniteTimeAction(duration), actions_(std::move(actions)), finished_(actions_.size(), false) {}

void Spawn::startWithTarget(Node* t) {
    FiniteTimeAction::startWithTarget(t);
    std::fill(finished_.begin(), finished_.end(), false);
    for (auto& a : actions_)
        a->startWithTarget(t);
}

// Each part gets the full dt, and the spawn ends with its longest part. Fresh parts of 0.1 and
// 0.25 s with dt = 0.3 leave 0.2 and 0.05; the smaller is the time truly left over.
float Spawn::step(float dt) {
    if (done_)
        return dt;
    elapsed_ += dt;
    float minLeft = dt;
    bool all = true;
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        if (finished_[i])
            continue;
        const float r = actions_[i]->step(dt);
        if (!target_)
            return -1.0f;
        if (r < 0) {
            all = false;
            continue;
        }
        finished_[i] = true;
        actions_[i]->stop();
        minLeft = std::min(minLeft, r);
    }
    if (!all)
        return -1.0f;
    done_ = true;
    return minLeft;
}

void Spawn::update(float t) {
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        if (finished_[i])
            continue;
        const float d = actions_[i]->getDuration();
        // Converts the common progress to the part's own. In a spawn of 2 s, t = 0.25 is 0.5 s: a
        // 1 s part stands at 0.5, a 2 s part at 0.25. Shorter parts are held at 1 and finished
        // once.
        const float local = d > 0 ? std::min(1.0f, t * duration_ / d) : 1.0f;
        actions_[i]->update(local);
        if (!target_)
            return;
        if (local >= 1.0f) {
            finished_[i] = true;
            actions_[i]->stop();
        }
    }
}

void Spawn::stop() {
    for (std::size_t i = 0; i < actions_.size(); ++i)
        if (!finished_[i]) {
            // Marked before stopping, so a part is not stopped a second time.
            finished_[i] = true;
            actions_[i]->stop();
        }
    FiniteTimeAction::stop();
}

// ---- Repeat ----------------------------------------------------------------------------------------

std::unique_ptr<Repeat> Repeat::create(FiniteActionPtr action, unsigned times) {
    if (!action)
        return nullptr;
    return std::unique_ptr<Repeat>(new Repeat(std::move(action), times));
}

Repeat::Repeat(FiniteActionPtr action, unsigned times)
    : FiniteTimeAction(action->getDuration() * float(times)), inner_(std::move(action)), times_(times) {}

void Repeat::startWithTarget(Node* t) {
    FiniteTimeAction::startWithTarget(t);
    count_ = 0;
    if (times_ > 0)
        inner_->startWithTarget(t);
}

// Leftover time flows into the next round, and after the last round it is returned. Repeating zero
// times ends immediately and uses no time.
float Repeat::step(float dt) {
    if (done_ || times_ == 0) {
        done_ = true;
        return dt;
    }
    elapsed_ += dt;
    float left = dt;
    for (;;) {
        const float r = inner_->step(left);
        if (!target_ || r < 0)
            return -1.0f;
        inner_->stop();
        if (++count_ >= times_) {
            done_ = true;
            return r;
        }
        inner_->startWithTarget(target_);
        left = r;
    }
}

void Repeat::update(float t) {
    if (times_ == 0)
        return;
    // Three rounds at t = 0.5 give 1.5: one round is completed and the second is set to 0.5. The
    // clamp cuts off easing overshoot, since a negative value must not be converted to unsigned.
    const float total = std::clamp(t, 0.0f, 1.0f) * float(times_);
    const auto whole = static_cast<unsigned>(total);
    while (count_ < whole && count_ < times_) {
        inner_->update(1.0f);
        if (!target_)
            return;
        inner_->stop();
        if (++count_ < times_)
            inner_->startWithTarget(target_);
    }
    if (count_ < times_)
        inner_->update(total - float(whole));
}

void Repeat::stop() {
    // After the last round the inner action has already been stopped, and without a target it is
    // not running.
    if (count_ < times_ && target_)
        inner_->stop();
    count_ = times_;
    FiniteTimeAction::stop();
}

std::unique_ptr<RepeatForever> RepeatForever::create(FiniteActionPtr action) {
    if (!action)
        return nullptr;
    return std::unique_ptr<RepeatForever>(new RepeatForever(std::move(action)));
}

void RepeatForever::startWithTarget(Node* t) {
    Action::startWithTarget(t);
    inner_->startWithTarget(t);
}

// Every path returns a negative number, so this goes on until it is removed. A round of 0.1 s with
// dt = 0.25 is played twice and the third begun with 0.05.
float RepeatForever::step(float dt) {
    float left = dt;
    for (;;) {
        const float r = inner_->step(left);
        if (!target_ || r < 0)
            return -1.0f;
        inner_->stop();
        inner_->startWithTarget(target_);
        // A round of no length would loop for ever within one frame: one round per frame then.
        if (inner_->getDuration() <= 0 || r <= 0)
            return -1.0f;
        left = r;
    }
}

void RepeatForever::stop() {
    if (target_)
        inner_->stop();
    Action::stop();
}

// ---- Easings ---------------------------------------------------------------------------------------

float ApplyEasing(Easing e, float t) {
    constexpr float kPi = 3.14159265358979323846f;
    constexpr float kBack = 1.70158f; // an overshoot of about a tenth
    switch (e) {
    case Easing::Linear:
        return t;
    case Easing::SineIn:
        return 1.0f - std::cos(t * kPi / 2);
    case Easing::SineOut:
        return std::sin(t * kPi / 2);
    case Easing::SineInOut:
        return -0.5f * (std::cos(kPi * t) - 1.0f);
    case Easing::ExponentialOut:
        // The curve itself reaches just 1 - 1/1024 at the end, so 1 is returned outright.
        return t >= 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t);
    case Easing::BackIn:
        // Dips below 0 first: t = 0.5 gives about -0.088. BackOut mirrors it and rises to about
        // 1.088 at the same point, so inner actions must accept such values.
        return t * t * ((kBack + 1) * t - kBack);
    case Easing::BackOut: {
        const float u = t - 1.0f;
        return u * u * ((kBack + 1) * u + kBack) + 1.0f;
    }
    }
    return t;
}

std::unique_ptr<Ease> Ease::create(Easing easing, FiniteActionPtr action) {
    if (!action)
        return nullptr;
    return std::unique_ptr<Ease>(new Ease(easing, std::move(action)));
}

Ease::Ease(Easing e, FiniteActionPtr a) : FiniteTimeAction(a->getDuration()), easing_(e), inner_(std::move(a)) {}

// The inner action is started but driven through update alone; its own clock stays at 0, and the
// time is kept by this wrapper.
void Ease::startWithTarget(Node* t) {
    FiniteTimeAction::startWithTarget(t);
    inner_->startWithTarget(t);
}

void Ease::update(float t) {
    // The end is passed on as exactly 1, because a rounding error just below it would leave an
    // inner sequence or repeat unfinished.
    inner_->update(t >= 1.0f ? 1.0f : ApplyEasing(easing_, t));
}

void Ease::stop() {
    inner_->stop();
    FiniteTimeAction::stop();
}

} // namespace engine
