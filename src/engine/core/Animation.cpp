/*
 * Builds timed animations from sprite frames, keeps them by name and plays them on a sprite.
 * Numbered frame names are formatted first, then looked up in the sprite frame cache, and the
 * result is registered and returned. Animate fixes its duration and the start fraction of each
 * frame when constructed, and update then maps progress to a frame. It shares the Animation by
 * pointer, so a restore flag changed during play still counts when stop reads it.
 */
#include "engine/core/Animation.h"

#include <cmath>

#include "base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Sprite.h"

namespace engine {

// A negative delay becomes 0 and zero loops become 1. Animate::update computes loops - 1 in
// unsigned arithmetic, which would wrap for 0.
Animation::Animation(std::vector<AnimationFrame> frames, float delayPerUnit, bool restore, unsigned loops)
    : frames_(std::move(frames)), delay_(delayPerUnit > 0 ? delayPerUnit : 0), restore_(restore),
      loops_(loops > 0 ? loops : 1) {
    // Frames of 1, 1 and 2 units total 4; with a delay of 0.1 and two loops, getDuration gives 0.8
    // seconds.
    for (const auto& f : frames_)
        totalUnits_ += f.units;
}

std::shared_ptr<Animation> Animation::create(const std::vector<SpriteFramePtr>& frames, float delay, bool restore) {
    std::vector<AnimationFrame> v;
    v.reserve(frames.size());
    // A null entry turns into a blank frame of one unit, so the length still matches the list.
    for (const auto& f : frames)
        v.push_back({f ? f : SpriteFrame::Blank(""), 1});
    return std::make_shared<Animation>(std::move(v), delay, restore);
}

std::shared_ptr<Animation> Animation::reversed() const {
    std::vector<AnimationFrame> v(frames_.rbegin(), frames_.rend());
    return std::make_shared<Animation>(std::move(v), delay_, restore_, loops_);
}

void AnimationCache::addAnimation(AnimationPtr animation, const std::string& name) {
    // A null animation is ignored and leaves an earlier entry under that name in place.
    if (animation)
        animations_[name] = std::move(animation);
}

AnimationPtr AnimationCache::getAnimation(const std::string& name) const {
    auto it = animations_.find(name);
    return it == animations_.end() ? nullptr : it->second;
}

void AnimationCache::removeAnimation(const std::string& name) {
    animations_.erase(name);
}

void AnimationCache::removeAll() {
    animations_.clear();
}

// Parsing by hand refuses a field such as %s, where printf would read an argument that was not
// passed. Pattern "star_%03d" with 7 gives "star_007".
std::optional<std::string> FormatFrameName(const std::string& pattern, int value) {
    std::string out;
    int fields = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') {
            out += pattern[i];
            continue;
        }
        // Tested before the field is parsed; the extra ++i keeps the second sign from opening a
        // field of its own.
        if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        int width = 0;
        bool zero = false;
        if (j < pattern.size() && pattern[j] == '0') {
            zero = true;
            ++j;
        }
        // Stopping once width reaches 100 keeps it below 1000, so a long run of digits cannot
        // overflow; anything above 32 is then refused.
        while (j < pattern.size() && pattern[j] >= '0' && pattern[j] <= '9' && width < 100)
            width = width * 10 + (pattern[j++] - '0');
        if (j >= pattern.size() || pattern[j] != 'd' || width > 32)
            return std::nullopt;
        if (value < 0)
            return std::nullopt;
        // Width is a minimum: "%02d" turns 5 into "05" but leaves 123 whole.
        std::string digits = std::to_string(value);
        if (static_cast<int>(digits.size()) < width)
            digits.insert(0, std::size_t(width) - digits.size(), zero ? '0' : ' ');
        out += digits;
        ++fields;
        // Lands on the 'd', and the loop's own ++i steps past it.
        i = j;
    }
    if (fields != 1)
        return std::nullopt;
    return out;
}

AnimationPtr AnimationCache::addAnimationWithFramePattern(const std::string& name, const std::string& pattern,
                                                          int first, int last, float delay, bool restore) {
    // Checks the pattern once. Later values are no smaller than first, so they format too and the
    // dereference in the loop holds. If last is below first, an animation without frames is
    // registered.
    if (!FormatFrameName(pattern, first)) {
        KbLog("animation: \"%s\" has no usable frame pattern", name.c_str());
        return nullptr;
    }
    std::vector<AnimationFrame> frames;
    for (int i = first; i <= last; ++i) {
        const std::string frameName = *FormatFrameName(pattern, i);
        SpriteFramePtr f = frames_.getSpriteFrameByName(frameName);
        if (!f) {
            KbLog("animation: \"%s\" misses frame \"%s\"; it stays blank", name.c_str(), frameName.c_str());
            f = SpriteFrame::Blank(frameName);
        }
        frames.push_back({std::move(f), 1});
    }
    auto anim = std::make_shared<Animation>(std::move(frames), delay, restore);
    addAnimation(anim, name);
    return anim;
}

AnimationPtr cacheAnimationWithSpriteFrameNames(const std::string& name, const std::string& pattern, int first,
                                                int last, float delay, bool restore) {
    Director* d = Director::current();
    if (!d)
        return nullptr;
    return d->animationCache().addAnimationWithFramePattern(name, pattern, first, last, delay, restore);
}

// ---- Animate ---------------------------------------------------------------------------------------

std::unique_ptr<Animate> Animate::create(AnimationPtr animation) {
    if (!animation)
        return nullptr;
    return std::unique_ptr<Animate>(new Animate(std::move(animation)));
}

// The base is initialised before the member, so getDuration reads the pointer before it is moved
// from.
Animate::Animate(AnimationPtr a) : FiniteTimeAction(a->getDuration()), animation_(std::move(a)) {
    const float total = animation_->getTotalUnits();
    float at = 0;
    for (const auto& f : animation_->getFrames()) {
        // Units 1, 1 and 2 give 0, 0.25 and 0.5. A total of zero puts every split at 0, which
        // avoids the division and makes update choose the last frame.
        splits_.push_back(total > 0 ? at / total : 0);
        at += f.units;
    }
}

std::unique_ptr<Animate> Animate::reverse() const {
    return create(animation_->reversed());
}

void Animate::startWithTarget(Node* t) {
    FiniteTimeAction::startWithTarget(t);
    auto* sprite = dynamic_cast<Sprite*>(t);
    original_ = sprite ? sprite->getSpriteFrame() : nullptr;
    // No index equals -1, so the first update sets a frame.
    shown_ = -1;
    loopShown_ = 0;
}

void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(target_);
    const auto& frames = animation_->getFrames();
    if (!sprite || frames.empty())
        return;
    const unsigned loops = animation_->getLoops();
    float local = t;
    unsigned loop = 0;
    // With two loops, t = 0.6 scales to 1.2: loop 1, local 0.2.
    if (loops > 1 && t < 1.0f) {
        const float scaled = t * float(loops);
        loop = static_cast<unsigned>(scaled);
        local = scaled - float(loop);
    }
    // Without this case the end of two loops would scale to 2.0 and wrap to the first frame
    // instead of resting on the last.
    if (t >= 1.0f) {
        loop = loops - 1;
        local = 1.0f;
    }
    int index = 0;
    // Splits ascend, so the last one not beyond local wins: 0.3 among 0, 0.25 and 0.5 picks index
    // 1.
    for (std::size_t i = 0; i < splits_.size(); ++i)
        if (splits_[i] <= local)
            index = static_cast<int>(i);
    // The sprite is touched only on a change; comparing the loop as well sets the frame again in
    // each new loop, even for a single-frame animation.
    if (index != shown_ || loop != loopShown_) {
        sprite->setSpriteFrame(frames[static_cast<std::size_t>(index)].frame);
        shown_ = index;
        loopShown_ = loop;
    }
}

void Animate::stop() {
    // Runs before the base stop so that target_ is still the sprite being restored.
    if (animation_->getRestoreOriginalFrame() && original_)
        if (auto* sprite = dynamic_cast<Sprite*>(target_))
            sprite->setSpriteFrame(original_);
    FiniteTimeAction::stop();
}

} // namespace engine
