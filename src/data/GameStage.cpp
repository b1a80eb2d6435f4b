/*
 * Holds a stage's fixed opponent data beside the player's progress on it, and turns that progress
 * into a small JSON text and back. The cup state has no field of its own: setCupState encodes it
 * in `stars` and `unlocked`, and getCupState decodes it from them. The same two fields pass
 * through toJson and applyJson, so a stored record carries the cup state as well. raceStage copies
 * out fixed data only, without progress.
 */
#include "data/GameStage.h"

#include <climits>
#include <utility>

#include "data/store/JsonText.h"
#include "data/store/StoredJson.h"

GameStage::GameStage(int id_, std::string name_, int hardness_, std::string ico_, float attrScale_, int oppBody_,
                     int oppSpeed_, int oppTech_, int oppShoot_, int oppAttr5_, int rewardLevel_, int sceneId_,
                     int timeLimit_, std::vector<int> heads_, std::vector<int> pickups_, std::vector<int> hazards_)
    : id(id_), name(std::move(name_)), hardness(hardness_), ico(std::move(ico_)), attrScale(attrScale_),
      oppBody(oppBody_), oppSpeed(oppSpeed_), oppTech(oppTech_), oppShoot(oppShoot_), oppAttr5(oppAttr5_),
      rewardLevel(rewardLevel_), sceneId(sceneId_), timeLimit(timeLimit_), heads(std::move(heads_)),
      hazards(std::move(hazards_)), pickups(std::move(pickups_)) {}

GameStage::cup_state GameStage::getCupState() const {
    // The flag is tested before the stars because a current stage normally has 0 stars and would
    // otherwise read as locked. It also lets PayMatchResult raise a current stage's stars, say to
    // 2, while ApplyCupResult still finds it current.
    if (unlocked)
        return cup_state_current;
    if (stars == 0)
        return cup_state_locked;
    return stars > 0 ? cup_state_won : cup_state_lost;
}

void GameStage::setCupState(int state) {
    switch (state) {
    case cup_state_locked:
        stars = 0;
        unlocked = false;
        break;
    case cup_state_won:
        stars = 3;
        unlocked = false;
        break;
    case cup_state_lost:
        stars = -1;
        unlocked = false;
        break;
    case cup_state_current:
        stars = 0;
        unlocked = true;
        break;
    default:
        break;
    }
}

std::string GameStage::toJson() const {
    Json::Value v(Json::objectValue);
    v["id"] = id;
    v["sc"] = score;
    v["st"] = stars;
    v["ul"] = unlocked;
    return JsonText::writeCompact(v);
}

bool GameStage::applyJson(const std::string& text, stage_kind kind) {
    Json::Value holder;
    const StoredJson record = StoredJson::parse(text, holder);
    if (!record.isObject())
        return false;
    // Scores are never negative; stars are 0..3 on the ladder and -1 (lost) .. 3 in the cup.
    record.readInt("sc", 0, INT_MAX, score);
    // With kind_cup a stored -1 is taken, so a lost stage reads back as lost. With kind_mission
    // the same -1 is out of range and `stars` keeps its value.
    record.readInt("st", kind == kind_cup ? -1 : 0, 3, stars);
    record.readBool("ul", unlocked);
    return true;
}

RaceStage GameStage::raceStage() const {
    RaceStage s;
    s.id = id;
    s.attrScale = attrScale;
    s.oppBody = oppBody;
    s.oppSpeed = oppSpeed;
    s.oppTech = oppTech;
    s.oppShoot = oppShoot;
    s.oppAttr5 = oppAttr5;
    s.rewardLevel = rewardLevel;
    s.sceneId = sceneId;
    s.timeLimit = timeLimit;
    s.heads = heads;
    s.hazards = hazards;
    s.pickups = pickups;
    return s;
}
