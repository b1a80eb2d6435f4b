/*
 * Loads the tutorial sprite sheet and builds the hand and ring animations from the running
 * director's caches; without a director each call gives false or null. The hand is assembled
 * afresh on every call, while the ring is looked up by name first and built only on a miss.
 * Neither animation loads the sheet itself, so its frames belong in the cache beforehand.
 */
#include "match_view/tutorial/TutorialArt.h"

#include <vector>

#include "base/Log.h"
#include "engine/core/Director.h"

using namespace engine;

namespace tutorial_art {

bool LoadSheetOnce(const std::string& sheet, const std::string& probeFrame) {
    Director* d = Director::current();
    if (!d)
        return false;
    // One frame stands for the whole sheet: once it is cached, the file is not read again.
    if (d->spriteFrameCache().getSpriteFrameByName(probeFrame))
        return true;
    return d->spriteFrameCache().addSpriteFramesWithFile(sheet);
}

bool LoadSheet() {
    return LoadSheetOnce(kSheet, kHandFrame);
}

AnimationPtr HandAnimation(float secondsPerFrame, bool backToFirst) {
    Director* d = Director::current();
    if (!d)
        return nullptr;
    std::vector<SpriteFramePtr> frames;
    for (int i = 1; i <= 2; ++i) {
        const std::string name = *FormatFrameName(kHandFramePattern, i);
        SpriteFramePtr f = d->spriteFrameCache().getSpriteFrameByName(name);
        if (!f) {
            KbLog("tutorial: the hand misses frame \"%s\"; it stays blank", name.c_str());
            f = SpriteFrame::Blank(name);
        }
        frames.push_back(std::move(f));
    }
    return Animation::create(frames, secondsPerFrame, backToFirst);
}

AnimationPtr CircleAnimation() {
    Director* d = Director::current();
    if (!d)
        return nullptr;
    if (AnimationPtr ring = d->animationCache().getAnimation(kCircleAnimation))
        return ring;
    return cacheAnimationWithSpriteFrameNames(kCircleAnimation, kCircleFramePattern, 1, 4, 0.1f);
}

} // namespace tutorial_art
