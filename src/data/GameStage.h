#pragma once

#include <string>
#include <vector>

#include "simulation/RaceParams.h"

// One opponent of the mission ladder or the cup run: its fixed description (the catalogue's) and
// the player's progress on it (best score, stars, unlocked), which is what its JSON text stores.
class GameStage {
  public:
    // The state of a cup stage, kept in `stars` and `unlocked`.
    enum cup_state {
        cup_state_locked = 0,  // stars 0, locked: not yet played in this run
        cup_state_won = 1,     // stars 3, locked: beaten in this run
        cup_state_lost = 2,    // stars -1, locked: lost in this run
        cup_state_current = 3, // stars 0, unlocked: the stage to play next
    };

    // Which list a stage belongs to: the two share ids 100..106 and differ in what `stars` means.
    enum stage_kind { kind_mission, kind_cup };

    // Pick-ups come before hazards here, the reverse of the field order.
    GameStage(int id, std::string name, int hardness, std::string ico, float attrScale, int oppBody, int oppSpeed,
              int oppTech, int oppShoot, int oppAttr5, int rewardLevel, int sceneId, int timeLimit,
              std::vector<int> heads, std::vector<int> pickups, std::vector<int> hazards);

    int getId() const { return id; }
    int getLevel() const { return id / 100; }
    int getIdxInLevel() const { return id % 100; }
    const std::string& getName() const { return name; }
    int getHardness() const { return hardness; }
    const std::string& getIco() const { return ico; }
    int getStars() const { return stars; }
    void setStars(int s) { stars = s; }
    bool isUnlocked() const { return unlocked; }
    void setUnlocked(bool u) { unlocked = u; }

    cup_state getCupState() const;
    // Sets stars and unlocked as the state's table says; any other value changes nothing.
    void setCupState(int state);

    // {"id","sc","st","ul"}, compact, as the save keeps it ("id" is for people; it is not read).
    std::string toJson() const;
    // Takes score, stars and unlocked from a stored text. Anything that does not read (not JSON,
    // a missing or mistyped member, stars outside what `kind` allows) keeps the current value.
    // False when the text is not a JSON object.
    bool applyJson(const std::string& text, stage_kind kind);

    // What the match takes from the stage.
    RaceStage raceStage() const;

    int id;
    std::string name;
    int hardness;
    std::string ico;
    float attrScale;
    int oppBody;
    int oppSpeed;
    int oppTech;
    int oppShoot;
    int oppAttr5;
    int rewardLevel;
    int sceneId;
    int timeLimit;
    std::vector<int> heads;
    std::vector<int> hazards;
    std::vector<int> pickups;
    int score = 0;
    int stars = 0;
    bool unlocked = false;
};
