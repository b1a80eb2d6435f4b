#pragma once

#include <map>
#include <string>

#include "simulation/RaceParams.h"

class Random48;

// One playable footballer ("body"): four attributes, a level with an upgrade rule, the equipped
// mask (head) and ball. The career keeps one per body of the catalogue.
class PlayerProfile {
  public:
    // Base attributes, level and cap from the catalogue's table for the body (an unknown body
    // starts at level 1 with nothing); the next level's attributes are drawn from `rng`.
    PlayerProfile(std::string bodyId, std::string name, Random48& rng);

    // Effective attributes: the base one plus the equipped mask's and ball's bonus (an id the
    // catalogue does not have adds nothing).
    float getSpeed() const;
    float getTech() const;
    float getShoot() const;
    float getBody() const;

    // The next upgrade's price: 0 at the cap (and `diamonds` untouched), 50 diamonds from level
    // 30, else (level + 2)² + 200 coins.
    void getUpgradePrice(int& price, bool& diamonds) const;
    bool canUpgrade() const { return level < maxLevel; }
    // One level up: the next level's attributes become the current ones and new ones are drawn
    // from `rng` while below the cap. Nothing at the cap. Payment and saving are the caller's.
    void upgrade(Random48& rng);

    // The head the footballer shows: the mask, or the body's own head without one.
    std::string getDisplayHeadId() const;

    // What the match takes from the footballer.
    RaceProfile raceProfile() const;

    // The stored record: attributes, level, next-level attributes, the three ids and the props.
    std::string toJson() const;
    // Takes the stored record. Members that do not read keep their value: a missing or mistyped
    // member, an attribute that is negative or absurd, a level outside the body's start..cap, a
    // mask or ball the catalogue does not have, props that are not {"id": text, "num": int}.
    // A record for another body ("bdid" differs) is not taken at all. False when the text is not
    // a JSON object or belongs to another body.
    bool applyJson(const std::string& text);

    // Attributes a stored record may hold.
    static constexpr float kMaxAttribute = 100000.0f;

    float speed = 0.0f;
    float tech = 0.0f;
    float shoot = 0.0f;
    float body = 0.0f;
    int level = 1;
    int maxLevel = 1;
    float nextSpeed = 0.0f;
    float nextTech = 0.0f;
    float nextShoot = 0.0f;
    float nextBody = 0.0f;
    std::string bodyId;
    std::string headId = "00"; // "00": no mask, the body's own head
    std::string ballId = "01";
    std::string name;
    std::map<std::string, int> props;

  private:
    void drawNextLevel(Random48& rng);
    int startLevel_ = 1;
};
