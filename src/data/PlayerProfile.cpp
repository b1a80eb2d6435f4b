/*
 * Builds, upgrades, stores and restores one footballer's numbers. The next level's attributes are
 * drawn ahead of time, so an upgrade only moves them into place and draws the following set; its
 * result is fixed before it is bought. Mask and ball bonuses stay out of the stored base
 * attributes: the four getters add them at each call, and raceProfile reads through those getters.
 * The drawn values are part of the JSON record, so restoring it brings back the same next level.
 */
#include "data/PlayerProfile.h"

#include <climits>
#include <utility>

#include "base/Random48.h"
#include "data/GameCatalogue.h"
#include "data/store/JsonText.h"
#include "data/store/StoredJson.h"

namespace {

// Each upgrade adds 8..12 to every attribute.
constexpr int kStepBase = 8;
// The remainder is 0..4, added to the base of 8. A draw of 13 leaves 3, which makes a step of 11.
constexpr int kStepSpread = 5;
// From this level on an upgrade costs diamonds.
constexpr int kDiamondLevel = 30;
constexpr int kDiamondPrice = 50;

} // namespace

// A body the catalogue does not know keeps the field defaults, where level and cap are both 1, so
// it cannot be upgraded.
PlayerProfile::PlayerProfile(std::string bodyId_, std::string name_, Random48& rng)
    : bodyId(std::move(bodyId_)), name(std::move(name_)) {
    if (const GameCatalogue::ProfileStart* start = GameCatalogue::profileStart(bodyId)) {
        speed = start->speed;
        tech = start->tech;
        shoot = start->shoot;
        body = start->body;
        level = start->level;
        maxLevel = start->maxLevel;
    }
    // Remembered as the lowest level applyJson accepts, so it must be taken after the catalogue's
    // level is in place and before any upgrade.
    startLevel_ = level;
    drawNextLevel(rng);
}

// Takes four numbers from `rng`, in the order speed, tech, shoot, body. Reordering the lines would
// give the same sequence of draws to different attributes. The current attributes must already be
// set, since each step is added to them.
void PlayerProfile::drawNextLevel(Random48& rng) {
    nextSpeed = speed + static_cast<float>(kStepBase + rng.Next() % kStepSpread);
    nextTech = tech + static_cast<float>(kStepBase + rng.Next() % kStepSpread);
    nextShoot = shoot + static_cast<float>(kStepBase + rng.Next() % kStepSpread);
    nextBody = body + static_cast<float>(kStepBase + rng.Next() % kStepSpread);
}

float PlayerProfile::getSpeed() const {
    return speed + static_cast<float>(GameCatalogue::maskBonus(headId).speed + GameCatalogue::ballBonus(ballId).speed);
}

float PlayerProfile::getTech() const {
    return tech + static_cast<float>(GameCatalogue::maskBonus(headId).tech + GameCatalogue::ballBonus(ballId).tech);
}

float PlayerProfile::getShoot() const {
    return shoot + static_cast<float>(GameCatalogue::maskBonus(headId).shoot + GameCatalogue::ballBonus(ballId).shoot);
}

float PlayerProfile::getBody() const {
    return body + static_cast<float>(GameCatalogue::maskBonus(headId).body + GameCatalogue::ballBonus(ballId).body);
}

// The cap is tested first, so a body whose cap is 30 gets price 0 at level 30, not 50 diamonds.
// Below that, level 1 costs 3 * 3 + 200 = 209 coins and level 29 costs 31 * 31 + 200 = 1161. The
// caller should give `diamonds` a value beforehand, as the cap branch leaves it unwritten.
void PlayerProfile::getUpgradePrice(int& price, bool& diamonds) const {
    if (level >= maxLevel) {
        price = 0;
        return;
    }
    if (level >= kDiamondLevel) {
        price = kDiamondPrice;
        diamonds = true;
        return;
    }
    price = (level + 2) * (level + 2) + 200;
    diamonds = false;
}

void PlayerProfile::upgrade(Random48& rng) {
    if (level >= maxLevel)
        return;
    speed = nextSpeed;
    tech = nextTech;
    shoot = nextShoot;
    body = nextBody;
    ++level;
    if (level < maxLevel) {
        drawNextLevel(rng);
    } else {
        // With no level left to draw for, the next values repeat the current ones, so the
        // difference between them is 0.
        nextSpeed = speed;
        nextTech = tech;
        nextShoot = shoot;
        nextBody = body;
    }
}

std::string PlayerProfile::getDisplayHeadId() const {
    if (headId != "00")
        return headId;
    return GameCatalogue::relatedMaskId(bodyId);
}

RaceProfile PlayerProfile::raceProfile() const {
    RaceProfile p;
    p.body = getBody();
    p.speed = getSpeed();
    p.tech = getTech();
    p.shoot = getShoot();
    p.bodyId = bodyId;
    p.displayHeadId = getDisplayHeadId();
    p.ballId = ballId;
    return p;
}

std::string PlayerProfile::toJson() const {
    Json::Value v(Json::objectValue);
    v["spd"] = static_cast<double>(speed);
    v["tec"] = static_cast<double>(tech);
    v["sht"] = static_cast<double>(shoot);
    v["bdy"] = static_cast<double>(body);
    v["lvl"] = level;
    v["spd_nl"] = static_cast<double>(nextSpeed);
    v["tec_nl"] = static_cast<double>(nextTech);
    v["sht_nl"] = static_cast<double>(nextShoot);
    v["bdy_nl"] = static_cast<double>(nextBody);
    v["bdid"] = bodyId;
    v["hdid"] = headId;
    v["blid"] = ballId;
    // The member is left out when there are no props; applyJson then has no entries to take.
    if (!props.empty()) {
        Json::Value list(Json::arrayValue);
        for (const auto& [id, num] : props) {
            Json::Value e(Json::objectValue);
            e["id"] = id;
            e["num"] = num;
            list.append(e);
        }
        v["props"] = list;
    }
    return JsonText::writeCompact(v);
}

bool PlayerProfile::applyJson(const std::string& text) {
    Json::Value holder;
    const StoredJson r = StoredJson::parse(text, holder);
    if (!r.isObject())
        return false;
    std::string storedBody;
    // Compared before any field is written, so another body's record leaves this profile
    // untouched. A record whose "bdid" does not read is still accepted.
    if (r.readString("bdid", storedBody) && storedBody != bodyId)
        return false;

    r.readFloat("spd", 0.0f, kMaxAttribute, speed);
    r.readFloat("tec", 0.0f, kMaxAttribute, tech);
    r.readFloat("sht", 0.0f, kMaxAttribute, shoot);
    r.readFloat("bdy", 0.0f, kMaxAttribute, body);
    // Both limits come from the constructor, not from the record. Each member is read on its own,
    // so a refused level does not stop the attributes around it from being taken.
    r.readInt("lvl", startLevel_, maxLevel, level);
    r.readFloat("spd_nl", 0.0f, kMaxAttribute, nextSpeed);
    r.readFloat("tec_nl", 0.0f, kMaxAttribute, nextTech);
    r.readFloat("sht_nl", 0.0f, kMaxAttribute, nextShoot);
    r.readFloat("bdy_nl", 0.0f, kMaxAttribute, nextBody);

    std::string id;
    if (r.readString("hdid", id) && GameCatalogue::isMask(id))
        headId = id;
    // `id` may still hold the mask read above, but it is looked at here only if "blid" itself was
    // read.
    if (r.readString("blid", id) && GameCatalogue::isBall(id))
        ballId = id;

    const StoredJson list = r.member("props");
    for (size_t i = 0; i < list.size(); ++i) {
        const StoredJson e = list.at(i);
        std::string propId;
        int num = 0;
        // Entries are merged into `props`: ids the record does not name stay, and of two entries
        // with the same id the later number wins.
        if (e.readString("id", propId) && e.readInt("num", INT_MIN, INT_MAX, num))
            props[propId] = num;
    }
    return true;
}
