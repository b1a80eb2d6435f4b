#include "match_view/PlayerFigure.h"

#include "base/Log.h"
#include "engine/core/ArmatureData.h"
#include "engine/core/Director.h"
#include "engine/core/SpriteFrame.h"

using namespace engine;

namespace {

constexpr const char* kArmatureName = "player_animation";

} // namespace

bool LoadPlayerFigureSheets(const std::string& body, const std::string& head) {
    Director* d = Director::current();
    if (!d)
        return false;
    const bool bodyOk = d->spriteFrameCache().addSpriteFramesWithFile("players/man_" + body + "_body.plist");
    const bool headOk = d->spriteFrameCache().addSpriteFramesWithFile("players/man_" + head + "_head.plist");
    return bodyOk && headOk;
}

RefPtr<Armature> CreatePlayerFigure(const std::string& body, const std::string& head) {
    Director* d = Director::current();
    if (!d)
        return nullptr;
    const std::string file = "players/man_" + body + ".json";
    if (!d->armatureDataStore().addArmatureFile(file)) {
        KbLog("player figure: no armature file \"%s\"", file.c_str());
        return nullptr;
    }
    // Every head display named for this head before its frame is looked up, so the file's own head
    // sheet need not be loaded; the displays keep their pivots.
    return Armature::create(kArmatureName, [&head](const std::string& frame) { return HeadDisplayFor(frame, head); });
}
