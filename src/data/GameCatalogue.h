#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "data/GameStage.h"
#include "data/ShopItems.h"

// The chapter acts and level buffs. Types 1..5 change the next match of their level (the match
// reads them as race_buff), 6..9 add to a match item's count.
enum GameActType {
    act_none = 0,
    act_lead_goal = 1,
    act_double_attr = 2,
    act_fewer_opponents = 3,
    act_hero_06 = 4,
    act_hero_03 = 5,
    act_item_01 = 6,
    act_item_02 = 7,
    act_item_03 = 8,
    act_item_06 = 9,
};

// The game's whole catalogue: constant tables, built into fresh records each time the career is
// built. Every id is a two-digit string; list order is significant (screens and stored records
// use positions).
namespace GameCatalogue {

// A text by its "LS_" id; the catalogue takes names from it. May be empty (names stay empty).
using TextLookup = std::function<std::string(std::string_view id)>;

constexpr int kLevels = 5;
constexpr int kStagesPerLevel = 8;
constexpr int kCupStages = 7;
constexpr int kActTypes = 9;

// The mission ladder in ladder order (five levels of eight, ids level × 100 + index); stage 100
// unlocked, every other locked.
std::vector<GameStage> missionStages();
// The seven cup stages in play order, named by their texts; the first one is the stage to play.
std::vector<GameStage> cupStages(const TextLookup& text);

std::vector<ShopBody> bodies(const TextLookup& text); // "01" owned from the start
std::vector<ShopMask> masks();                        // "00" (no mask) owned from the start
std::vector<ShopSkill> skills();
std::vector<ShopBall> balls(); // "01" owned from the start
std::vector<GameItem> gameItems();
std::vector<CoinItem> coinPacks();       // purchase codes 1..5 in this order
std::vector<DiamondItem> diamondPacks(); // purchase codes 6..10 in this order

// The first profile of a body: base attributes, level and level cap. Null for an unknown body.
struct ProfileStart {
    const char* bodyId;
    float speed, tech, shoot, body;
    int level;
    int maxLevel;
};
const ProfileStart* profileStart(std::string_view bodyId);

// What a mask or a ball adds to the attributes of the profile wearing it; zero for an id the
// catalogue does not have.
struct Bonus {
    int body = 0, tech = 0, speed = 0, shoot = 0;
};
Bonus maskBonus(std::string_view maskId);
Bonus ballBonus(std::string_view ballId);
bool isMask(std::string_view maskId);
bool isBall(std::string_view ballId);

// The head drawn for a body without a mask ("" for an unknown body), and a mask's or head's
// picture ("" for an id without one).
const char* relatedMaskId(std::string_view bodyId);
const char* maskIcoPath(std::string_view maskId);

// An act type's texts and pictures, and the value a draw gives it (first slot / second slot);
// types 3..5 keep the act's previous value. Null outside 1..9.
struct ActTypeRow {
    int type;
    const char* titleId; // "" when the act has no title
    const char* namePath;
    const char* icoPath;
    bool drawsValue;
    float firstValue;
    float secondValue;
};
const ActTypeRow* actType(int type);

} // namespace GameCatalogue
