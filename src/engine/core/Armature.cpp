/*
 * Plays keyframed movements on a tree of bones and draws the sprite frame that a bone currently
 * shows. The constructor gives the armature its own bones and displays, built from shared armature
 * data. From then on a frame's update moves the play-head, fires event callbacks and marks the
 * pose stale. refreshPose later turns the play-head into bone maps and a bounding box, which draw
 * and the box queries rely on. Callbacks may restart or stop playback in the middle of a step, so
 * the playback code checks a generation counter after calling them.
 */
#include "engine/core/Armature.h"

#include <algorithm>
#include <cmath>

#include "base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Renderer.h"

namespace engine {

namespace {

constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

// Falls back to a blank frame instead of null, so refreshPose and draw can use a display's frame
// without a null check. An empty name is a deliberate blank and is not logged.
SpriteFramePtr ResolveFrame(const std::string& name, const std::string& armature) {
    if (name.empty())
        return SpriteFrame::Blank(name);
    Director* d = Director::current();
    SpriteFramePtr f = d ? d->spriteFrameCache().getSpriteFrameByName(name) : nullptr;
    if (!f) {
        KbLog("armature: \"%s\" misses frame \"%s\"; it stays blank", armature.c_str(), name.c_str());
        f = SpriteFrame::Blank(name);
    }
    return f;
}

// With y up, a positive rotation turns clockwise: at 90 degrees and scale 1 the point (1, 0) maps
// to (0, -1).
Affine BoneLocal(float x, float y, float rotation, float sx, float sy) {
    const float rad = rotation * kDegToRad;
    const float c = std::cos(rad), s = std::sin(rad);
    // translate · rotate (clockwise) · scale
    return {c * sx, -s * sx, s * sy, c * sy, x, y};
}

// The pivot is a fraction of the untrimmed size and lands on the bone's origin: a 40 x 60 frame
// with pivot (0.5, 0.5) gives the box {-20, -30, 40, 60}.
Rect2 DisplayRect(const SpriteFrame& f, const Vector2& pivot) {
    const Vector2 size = f.getOriginalSize();
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

} // namespace

std::string HeadDisplayFor(const std::string& frame, const std::string& head) {
    const std::size_t at = frame.find("-tou");
    return at == std::string::npos ? frame : "man" + head + frame.substr(at);
}

// ---- Bone ----------------------------------------------------------------------------------------

int Bone::getDisplayIndex() const {
    // Keyframes can switch displays, so a stale pose must be worked out before the index is right.
    if (armature_)
        armature_->ensurePose();
    return display_;
}

const std::string& Bone::getDisplayName(int i) const {
    static const std::string kNone;
    return i >= 0 && i < getDisplayCount() ? displays_[std::size_t(i)].name : kNone;
}

void Bone::changeDisplayByIndex(int i) {
    display_ = i >= 0 && i < getDisplayCount() ? i : -1;
    // The refresh applies the current keyframe again, so if that key names a display it replaces
    // the index just set.
    if (armature_)
        armature_->refreshPose();
}

bool Bone::replaceDisplay(int i, const std::string& frameName) {
    if (i < 0 || i >= getDisplayCount())
        return false;
    Display& d = displays_[std::size_t(i)];
    d.name = frameName;
    // The pivot is a fraction, so a frame of another size still hangs from the same relative
    // point; the refresh below refits the box to it.
    d.frame = ResolveFrame(frameName, armature_ ? armature_->getName() : std::string());
    if (armature_)
        armature_->refreshPose();
    return true;
}

// ---- Playback ------------------------------------------------------------------------------------

const std::string& ArmatureAnimation::getCurrentMovementID() const {
    static const std::string kNone;
    return movement_ ? movement_->name : kNone;
}

void ArmatureAnimation::play(const std::string& name) {
    const ArmatureMovementData* m = armature_->getArmatureData()->movement(name);
    if (!m) {
        KbLog("armature: \"%s\" has no movement \"%s\"", armature_->getName().c_str(), name.c_str());
        return;
    }
    movement_ = m;
    head_ = 0;
    complete_ = false;
    // Tells a step still in progress that its play-head is out of date, even when the same
    // movement is started again.
    ++generation_;
    armature_->refreshPose();
}

void ArmatureAnimation::stop() {
    movement_ = nullptr;
    head_ = 0;
    complete_ = false;
    ++generation_;
}

// The range is half-open: an event at frame 5 fires on the step from 4 to 5.5, while a step from 4
// to 5 leaves it for the next one.
bool ArmatureAnimation::fireEvents(float from, float to) {
    if (!onFrameEvent_)
        return true;
    const uint64_t gen = generation_;
    // A callback may drop the last outside reference to the armature, which owns this object;
    // generation_ is read after the call.
    RefPtr<Armature> keep(armature_);
    for (const auto& e : movement_->events) {
        const float f = float(e.frame);
        if (f >= from && f < to) {
            onFrameEvent_(armature_, e.name, e.frame);
            if (gen != generation_)
                return false;
        }
    }
    return true;
}

void ArmatureAnimation::advance(float dt) {
    if (!movement_ || complete_ || paused_)
        return;
    const uint64_t gen = generation_;
    RefPtr<Armature> keep(armature_);
    const float frames = float(movement_->frames);
    float from = head_;
    // The play-head counts frames, not seconds: 0.1 s at 24 fps and speed 1 adds 2.4.
    float to = head_ + dt * speed_ * movement_->fps;
    const std::string name = movement_->name;
    if (!movement_->loop) {
        const float end = std::min(to, frames);
        if (!fireEvents(from, end))
            return;
        head_ = end;
        if (to >= frames) {
            // State is settled before the callback, and nothing is written after it, so a callback
            // can call play() without its new movement being overwritten.
            complete_ = true;
            armature_->poseDirty_ = true;
            if (onMovement_)
                onMovement_(armature_, MovementEventType::Complete, name);
            return;
        }
        armature_->poseDirty_ = true;
        return;
    }
    // A loop wraps at `frames`: the events up to the end, loop-complete, then on from frame 0.
    while (to >= frames) {
        // With 20 frames, a step from 18 to 23 fires events in 18..20, reports the loop, then
        // fires those in 0..3 and ends at 3. A long dt may wrap several times.
        if (!fireEvents(from, frames))
            return;
        to -= frames;
        from = 0;
        head_ = 0;
        if (onMovement_) {
            onMovement_(armature_, MovementEventType::LoopComplete, name);
            if (gen != generation_)
                return;
        }
    }
    if (!fireEvents(from, to))
        return;
    head_ = to;
    armature_->poseDirty_ = true;
}

// ---- Armature ------------------------------------------------------------------------------------

RefPtr<Armature> Armature::create(const std::string& name) {
    return create(name, DisplayRename());
}

RefPtr<Armature> Armature::create(const std::string& name, const DisplayRename& rename) {
    Director* d = Director::current();
    ArmatureDataPtr data = d ? d->armatureDataStore().getArmatureData(name) : nullptr;
    if (!data) {
        KbLog("armature: no armature named \"%s\"", name.c_str());
        return nullptr;
    }
    return RefPtr<Armature>(new Armature(std::move(data), rename));
}

RefPtr<Armature> Armature::create(ArmatureDataPtr data) {
    if (!data)
        return nullptr;
    return RefPtr<Armature>(new Armature(std::move(data), DisplayRename()));
}

Armature::Armature(ArmatureDataPtr data, const DisplayRename& rename) : data_(std::move(data)) {
    setOriginAtAnchor(true);
    animation_.armature_ = this;
    for (const auto& bd : data_->bones) {
        auto bone = std::make_unique<Bone>();
        // Points into data_, which the armature holds alongside its bones. bones_ keeps the data's
        // order because refreshPose pairs bones, data and key lists by index.
        bone->data_ = &bd;
        bone->armature_ = this;
        for (const auto& dd : bd.displays) {
            // An empty rename function tests false, and names then pass through unchanged.
            std::string frame = rename ? rename(dd.frame) : dd.frame;
            SpriteFramePtr resolved = ResolveFrame(frame, data_->name);
            bone->displays_.push_back({std::move(frame), std::move(resolved), dd.pivot});
        }
        bone->display_ = bd.display;
        bones_.push_back(std::move(bone));
    }
    drawOrder_.resize(bones_.size());
    for (std::size_t i = 0; i < drawOrder_.size(); ++i)
        drawOrder_[i] = i;
    // Only the indices are sorted. Bones of equal z keep their data order: z values 2, 0, 2 draw
    // as bones 1, 0, 2.
    std::stable_sort(drawOrder_.begin(), drawOrder_.end(),
                     [this](std::size_t a, std::size_t b) { return data_->bones[a].z < data_->bones[b].z; });
    // No movement is set yet, so this gives the rest pose and a usable box straight after
    // creation.
    refreshPose();
}

Bone* Armature::getBone(const std::string& name) {
    for (auto& b : bones_)
        if (b->getName() == name)
            return b.get();
    return nullptr;
}

void Armature::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void Armature::update(float dt) {
    animation_.advance(dt);
}

void Armature::ensurePose() const {
    if (poseDirty_)
        const_cast<Armature*>(this)->refreshPose();
}

Rect2 Armature::getBoundingBox() const {
    // The base class works from content size and anchor, which are only current once the pose is.
    ensurePose();
    return Node::getBoundingBox();
}

void Armature::refreshPose() {
    poseDirty_ = false;
    const ArmatureMovementData* m = animation_.movement_;
    const float head = animation_.head_;
    Rect2 box;
    bool any = false;
    for (std::size_t i = 0; i < bones_.size(); ++i) {
        Bone& b = *bones_[i];
        const ArmatureBoneData& bd = data_->bones[i];
        float x = 0, y = 0, rot = 0, sx = 1, sy = 1;
        const std::vector<ArmatureKeyframe>* keys = m ? &m->boneKeys[i] : nullptr;
        if (keys && !keys->empty()) {
            // The last key at or before the head, blended towards the next one.
            std::size_t k = 0;
            while (k + 1 < keys->size() && float((*keys)[k + 1].frame) <= head)
                ++k;
            const ArmatureKeyframe& a = (*keys)[k];
            x = a.x;
            y = a.y;
            rot = a.rotation;
            sx = a.scaleX;
            sy = a.scaleY;
            // Before the first key, on a key and after the last one, the key's values hold
            // unblended. Otherwise the next key lies beyond the head, so the divisor below is
            // positive: keys at 10 and 20 with the head at 15 give t = 0.5.
            if (k + 1 < keys->size() && head > float(a.frame)) {
                const ArmatureKeyframe& c = (*keys)[k + 1];
                const float t = (head - float(a.frame)) / float(c.frame - a.frame);
                x += (c.x - a.x) * t;
                y += (c.y - a.y) * t;
                // Angles blend as plain numbers, not by the shorter way round: from 350 to 10 the
                // midpoint is 180.
                rot += (c.rotation - a.rotation) * t;
                sx += (c.scaleX - a.scaleX) * t;
                sy += (c.scaleY - a.scaleY) * t;
            }
            // Displays switch at the key and never blend; an index past the bone's list hides the
            // bone.
            if (a.display != ArmatureKeyframe::kKeepDisplay)
                b.display_ = a.display < b.getDisplayCount() ? a.display : -1;
        }
        // Key values are relative to the rest pose: offsets and rotation add, scales multiply.
        b.x_ = bd.x + x;
        b.y_ = bd.y + y;
        b.rotation_ = bd.rotation + rot;
        b.scaleX_ = bd.scaleX * sx;
        b.scaleY_ = bd.scaleY * sy;
        const Affine local = BoneLocal(b.x_, b.y_, b.rotation_, b.scaleX_, b.scaleY_);
        // Reads the parent's map from this same pass, so a parent must come before its children in
        // the data.
        b.world_ = bd.parent >= 0 ? bones_[std::size_t(bd.parent)]->world_ * local : local;
        if (b.display_ >= 0) {
            const Bone::Display& d = b.displays_[std::size_t(b.display_)];
            if (!d.frame->isBlank()) {
                const Rect2 r = TransformRect(DisplayRect(*d.frame, d.pivot), b.world_);
                box = any ? UnionRects(box, r) : r;
                any = true;
            }
        }
    }
    if (!any)
        box = {0, 0, 0, 0};
    setContentSize({box.width, box.height});
    // Places the anchor on the armature's origin: a box from x = -30 with width 40 gives 0.75. A
    // zero side gets 0 to avoid dividing by it.
    setAnchorPoint({box.width > 0 ? -box.x / box.width : 0, box.height > 0 ? -box.y / box.height : 0});
}

void Armature::draw(Renderer& r, const Affine& world) {
    ensurePose();
    const Color4B color = displayedColor4();
    for (std::size_t i : drawOrder_) {
        const Bone& b = *bones_[i];
        if (b.display_ < 0)
            continue;
        const Bone::Display& d = b.displays_[std::size_t(b.display_)];
        const SpriteFrame& f = *d.frame;
        // Skipped before the texture is touched below.
        if (f.isBlank() || f.rect.width <= 0 || f.rect.height <= 0)
            continue;
        if (f.isPieced()) {
            const Vector2 whole = f.getOriginalSize();
            AddFrameRect(r, f, {0, 0, whole.x, whole.y}, DisplayRect(f, d.pivot), world * b.world_, false, false,
                         color);
            continue;
        }
        const float tw = float(f.texture->pixelsWide()), th = float(f.texture->pixelsHigh());
        // Texture coordinates are fractions of the sheet: pixels 64 to 128 of a 256-wide texture
        // become 0.25 to 0.5. The bone's map applies first, then the node's.
        r.addRect(f.texture->handle(), DisplayRect(f, d.pivot), world * b.world_, f.rect.MinX() / tw,
                  f.rect.MinY() / th, f.rect.MaxX() / tw, f.rect.MaxY() / th, color);
    }
}

} // namespace engine
