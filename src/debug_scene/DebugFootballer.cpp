/*
 * Shows a footballer that runs through a fixed list of movements without end, with the current
 * one's name on a label. init loads the art, builds the armature and starts the first movement.
 * From then on the armature's movement events drive the sequence: each one either lets a loop go
 * round again or starts the next entry.
 */
#include "debug_scene/DebugFootballer.h"

#include <cmath>

#include "base/Log.h"
#include "engine/core/ArmatureData.h"
#include "engine/core/Director.h"
#include "engine/core/SpriteFrame.h"

using namespace engine;

namespace {

// A looping movement goes round until it has shown this long, so a short run cycle is seen.
constexpr float kLoopSeconds = 1.5f;

} // namespace

const std::vector<std::string>& DebugFootballer::Movements() {
    // The order here is the playing order. The list must not be empty, because its size is used as
    // a divisor.
    static const std::vector<std::string> names = {"man-d",  "man-p",   "man-ch",  "man-dt",  "man-s",    "man-t",
                                                   "man-gr", "man-sw1", "man-sw2", "man-sw3", "man-sm-d", "man-sm-s2"};
    return names;
}

RefPtr<DebugFootballer> DebugFootballer::create(const std::string& body, const std::string& head, bool facingLeft,
                                                std::size_t firstMovement) {
    RefPtr<DebugFootballer> f(new DebugFootballer());
    return f->init(body, head, facingLeft, firstMovement) ? f : nullptr;
}

bool DebugFootballer::init(const std::string& body, const std::string& head, bool facingLeft,
                           std::size_t firstMovement) {
    Director* d = Director::current();
    if (!d)
        return false;
    const std::string bodySheet = "players/man_" + body + "_body.plist",
                      headSheet = "players/man_" + head + "_head.plist";
    const std::string file = "players/man_" + body + ".json";
    // Every body file defines the same armature name: the latest registration is the one made.
    if (!d->spriteFrameCache().addSpriteFramesWithFile(bodySheet) ||
        !d->spriteFrameCache().addSpriteFramesWithFile(headSheet) || !d->armatureDataStore().addArmatureFile(file)) {
        KbLog("debug scene: footballer %s/%s is missing its art", body.c_str(), head.c_str());
        return false;
    }
    // The head re-skin: every display with "-tou" in its name shows the same part of this head.
    RefPtr<Armature> arm =
        Armature::create("player_animation", [&head](const std::string& frame) { return HeadDisplayFor(frame, head); });
    if (!arm)
        return false;
    arm->refreshPose();
    arm->setMirrored(facingLeft);
    facingLeft_ = facingLeft;

    // The shadow is optional: without its picture the footballer is still created.
    if (RefPtr<Sprite> shade = Sprite::create("shade.png")) {
        shade->setOpacity(170);
        addChild(shade, -1);
    }
    addChild(arm, 0);
    armature_ = arm.get();
    // Registered before the first play, so that no event of that movement is missed.
    arm->getAnimation().setMovementEventCallback(
        [this](Armature*, MovementEventType type, const std::string&) { onMovementEvent(type); });

    RefPtr<Label> label = Label::create("", "Arial", 18);
    label->enableStroke(Color3B::Black(), 2);
    label->setPosition({0, -24});
    addChild(label, 1);
    label_ = label.get();

    // The remainder accepts any starting number: with 12 movements, 14 becomes index 2, "man-ch".
    index_ = firstMovement % Movements().size();
    // play uses both armature_ and label_, so it comes after they are set.
    play(Movements()[index_]);
    return true;
}

void DebugFootballer::play(const std::string& movement) {
    current_ = movement;
    ++started_;
    // One pass is the default, kept for movements that do not loop or are not in the armature's
    // data. A loop of 0.4 seconds gets ceil(1.5 / 0.4) = 4 passes and one of 2 seconds gets 1. The
    // duration test avoids a division by zero.
    loopsLeft_ = 1;
    if (const ArmatureMovementData* m = armature_->getArmatureData()->movement(movement))
        if (m->loop && m->duration() > 0)
            loopsLeft_ = std::max(1, int(std::ceil(kLoopSeconds / m->duration())));
    label_->setString(movement);
    armature_->getAnimation().play(movement);
}

void DebugFootballer::next() {
    // Wraps from the last entry back to the first.
    index_ = (index_ + 1) % Movements().size();
    play(Movements()[index_]);
}

void DebugFootballer::playOnce(const std::string& movement) {
    // index_ is left alone, so the list resumes after its last entry: with index_ at 3, entry 4
    // follows. A short looping movement still repeats as play decides.
    play(movement);
}

void DebugFootballer::onMovementEvent(MovementEventType type) {
    // The counter drops only on a completed loop. Starting from 4, the first three completions
    // return here and the fourth moves on. An event of another type moves on at once.
    if (type == MovementEventType::LoopComplete && --loopsLeft_ > 0)
        return;
    next();
}
