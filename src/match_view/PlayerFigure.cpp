#include "match_view/PlayerFigure.h"

#include "base/Log.h"
#include "engine/core/ArmatureData.h"
#include "engine/core/Director.h"
#include "engine/core/SpriteFrame.h"

using namespace engine;

namespace {

constexpr const char* kArmatureName = "player_animation";
constexpr const char* kHeadMark = "-tou";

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
    RefPtr<Armature> figure = Armature::create(kArmatureName);
    if (!figure)
        return nullptr;
    // man01-tou-a.png → man<head>-tou-a.png, display by display, so the head keeps its pivots.
    for (auto& bone : figure->getBones())
        for (int i = 0; i < bone->getDisplayCount(); ++i) {
            const std::string& name = bone->getDisplayName(i);
            const auto at = name.find(kHeadMark);
            if (at != std::string::npos)
                bone->replaceDisplay(i, "man" + head + name.substr(at));
        }
    return figure;
}
