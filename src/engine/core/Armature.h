#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ArmatureData.h"
#include "engine/core/Node.h"
#include "engine/core/SpriteFrame.h"

namespace engine {

class Armature;

// One bone of a live armature: its own copy of the display list (a re-skin touches only this
// armature) and its pose.
class Bone {
  public:
    const std::string& getName() const { return data_->name; }
    int getDisplayCount() const { return static_cast<int>(displays_.size()); }
    // The frame name of display i ("" for an index out of range).
    const std::string& getDisplayName(int i) const;
    int getDisplayIndex() const;
    // Shows display i (-1: none) until a keyframe says otherwise.
    void changeDisplayByIndex(int i);
    // Puts the frame `frameName` of the frame cache at display i, keeping its pivot. A missing frame
    // is logged and shows nothing. False for an index out of range.
    bool replaceDisplay(int i, const std::string& frameName);
    Armature* getArmature() const { return armature_; }

  private:
    friend class Armature;
    struct Display {
        std::string name;
        SpriteFramePtr frame; // blank when the cache lacked it
        Vector2 pivot;
    };
    const ArmatureBoneData* data_ = nullptr;
    Armature* armature_ = nullptr;
    std::vector<Display> displays_;
    int display_ = -1;
    float x_ = 0, y_ = 0, rotation_ = 0, scaleX_ = 1, scaleY_ = 1;
    Affine world_; // in armature space
};

enum class MovementEventType { Complete, LoopComplete };

// Playback of an armature's movements with the movement's own fps and looping.
class ArmatureAnimation {
  public:
    using MovementCallback = std::function<void(Armature*, MovementEventType, const std::string& movement)>;
    using FrameEventCallback = std::function<void(Armature*, const std::string& event, int frame)>;

    // Starts a movement from its first frame (again, if it is playing). An unknown name is logged and
    // changes nothing.
    void play(const std::string& movement);
    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    void stop();
    bool isPlaying() const { return movement_ != nullptr && !complete_; }
    bool isPaused() const { return paused_; }
    bool isComplete() const { return complete_; }
    const std::string& getCurrentMovementID() const;
    // The play-head in frames.
    float getCurrentFrame() const { return head_; }
    void setSpeedScale(float s) { speed_ = s > 0 ? s : 0; }

    void setMovementEventCallback(MovementCallback cb) { onMovement_ = std::move(cb); }
    void setFrameEventCallback(FrameEventCallback cb) { onFrameEvent_ = std::move(cb); }

  private:
    friend class Armature;
    void advance(float dt);
    bool fireEvents(float from, float to); // false when a callback started another movement

    Armature* armature_ = nullptr;
    const ArmatureMovementData* movement_ = nullptr;
    float head_ = 0;
    float speed_ = 1;
    bool paused_ = false;
    bool complete_ = false;
    uint64_t generation_ = 0;
    MovementCallback onMovement_;
    FrameEventCallback onFrameEvent_;
};

// The head re-skin of the footballers' armatures: a display whose frame name contains "-tou" shows
// the same part of another head ("man01-tou-a.png" → "man07-tou-a.png" for head "07"); any other
// name is kept.
std::string HeadDisplayFor(const std::string& frame, const std::string& head);

// A skeletal figure: bones posed by the playing movement, each drawing its current display (a sprite
// frame) in bone z order. The armature's own space has its origin at the feet, which sit at its
// position; its content size and anchor describe the box the visible displays fill, so the bounding
// box is their union and the anchor is the feet. Children (effects) are placed relative to the feet,
// at negative z behind the figure and at positive z in front.
class Armature : public Node {
  public:
    // From the latest registration of `name` in the director's armature store; null when none.
    static RefPtr<Armature> create(const std::string& name);
    static RefPtr<Armature> create(ArmatureDataPtr data);
    // The same with every display's frame name passed through `rename` before its frame is looked
    // up (a re-skin at creation): frames of the file's own defaults need not be loaded.
    using DisplayRename = std::function<std::string(const std::string&)>;
    static RefPtr<Armature> create(const std::string& name, const DisplayRename& rename);

    const std::string& getName() const { return data_->name; }
    const ArmatureDataPtr& getArmatureData() const { return data_; }
    ArmatureAnimation& getAnimation() { return animation_; }
    Bone* getBone(const std::string& name);
    std::vector<std::unique_ptr<Bone>>& getBones() { return bones_; }

    void onEnter() override;
    void update(float dt) override;
    void draw(Renderer& r, const Affine& world) override;
    // The box the visible displays fill, for the play-head now.
    Rect2 getBoundingBox() const override;

    // Poses the bones for the current play-head and refits the box (after display changes).
    void refreshPose();
    // The pose follows the play-head lazily: a frame's advance only marks it, and it is worked out
    // when the figure is drawn or its box or displays are asked for (a headless run that draws
    // nothing poses nothing). Content size and anchor are those of the last pose worked out.
    void ensurePose() const;

  private:
    friend class ArmatureAnimation;
    Armature(ArmatureDataPtr data, const DisplayRename& rename);

    ArmatureDataPtr data_;
    std::vector<std::unique_ptr<Bone>> bones_;
    std::vector<std::size_t> drawOrder_;
    ArmatureAnimation animation_;
    bool poseDirty_ = false;
};

} // namespace engine
