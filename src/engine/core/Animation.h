#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Action.h"
#include "engine/core/SpriteFrame.h"

namespace engine {

// A frame animation: frames (held, not named: a sheet unloaded later does not break it), each shown
// for `units` × delayPerUnit seconds.
struct AnimationFrame {
    SpriteFramePtr frame;
    float units = 1;
};

class Animation {
  public:
    Animation(std::vector<AnimationFrame> frames, float delayPerUnit, bool restoreOriginalFrame = false,
              unsigned loops = 1);
    static std::shared_ptr<Animation> create(const std::vector<SpriteFramePtr>& frames, float delay,
                                             bool restoreOriginalFrame = false);

    const std::vector<AnimationFrame>& getFrames() const { return frames_; }
    float getDelayPerUnit() const { return delay_; }
    float getTotalUnits() const { return totalUnits_; }
    unsigned getLoops() const { return loops_; }
    bool getRestoreOriginalFrame() const { return restore_; }
    void setRestoreOriginalFrame(bool r) { restore_ = r; }
    // Frames × delay × loops.
    float getDuration() const { return totalUnits_ * delay_ * float(loops_); }
    // The same frames in reverse order.
    std::shared_ptr<Animation> reversed() const;

  private:
    std::vector<AnimationFrame> frames_;
    float delay_;
    float totalUnits_ = 0;
    bool restore_;
    unsigned loops_;
};

using AnimationPtr = std::shared_ptr<Animation>;

// Named animations. Registering a name again replaces the animation; actions already playing the
// old one keep it.
class AnimationCache {
  public:
    explicit AnimationCache(SpriteFrameCache& frames) : frames_(frames) {}

    void addAnimation(AnimationPtr animation, const std::string& name);
    AnimationPtr getAnimation(const std::string& name) const;
    void removeAnimation(const std::string& name);
    void removeAll();
    std::size_t size() const { return animations_.size(); }

    // Builds and registers an animation from the frames `pattern` % i for i in first..last (pattern:
    // text with one %d or %0Nd). A frame the cache lacks is logged and kept as a blank frame, so the
    // animation's length never changes silently. Null for a pattern without exactly one number field.
    AnimationPtr addAnimationWithFramePattern(const std::string& name, const std::string& pattern, int first, int last,
                                              float delay, bool restoreOriginalFrame = false);

  private:
    SpriteFrameCache& frames_;
    std::unordered_map<std::string, AnimationPtr> animations_;
};

// The name of frame i of a numbered pattern ("%02d", "0%d"); nothing when the pattern does not hold
// exactly one %d or %0Nd field (a literal percent sign is "%%") or i is negative.
std::optional<std::string> FormatFrameName(const std::string& pattern, int i);

// The shared helper the presentation registers its effects with; the director's animation cache.
AnimationPtr cacheAnimationWithSpriteFrameNames(const std::string& name, const std::string& pattern, int first,
                                                int last, float delay, bool restoreOriginalFrame = false);

// Plays an animation on a sprite. Without restore-original-frame the last frame stays.
class Animate : public FiniteTimeAction {
  public:
    static std::unique_ptr<Animate> create(AnimationPtr animation);
    // The animation backwards.
    std::unique_ptr<Animate> reverse() const;
    const AnimationPtr& getAnimation() const { return animation_; }

    void startWithTarget(Node* t) override;
    void update(float t) override;
    void stop() override;

  private:
    explicit Animate(AnimationPtr a);
    AnimationPtr animation_;
    std::vector<float> splits_; // where each frame begins, as a fraction of one loop
    SpriteFramePtr original_;
    int shown_ = -1;
    unsigned loopShown_ = 0;
};

} // namespace engine
