#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/Random48.h"
#include "data/GameCatalogue.h"
#include "data/GameStage.h"
#include "data/PlayerProfile.h"
#include "data/ShopItems.h"
#include "data/store/StoredJson.h"
#include "simulation/RaceParams.h"

class GameSettings;
class LanguageUtil;

// A chapter act: a reward that a three-star win may unlock, in one of a level's two slots.
struct GameAct {
    int type = act_none; // GameActType
    float value = 0.0f;
    bool unlocked = false;
};

// A level's buff for its next match (types 1..5, or 0 for none); reward panels reuse the record
// with their own codes.
struct AvailableGameAct {
    int type = act_none;
    float value = 0.0f;
};

// The last match's outcome, as the result overlays and the career screens read it.
struct MatchResult {
    int score = 0;
    int redGoals = 0;
    int blueGoals = 0;
    int stars = 0;
    int coins = 0;
    int koCount = 0;
    int combo = 0;
    float possession = 0.0f;
};

// Progress of the first chapter's guided rewards: 0 at first start, 3 once the first stage's
// reward was offered, 4 once it was collected; above 2 counts as done.
using TourActState = int;

// The career: the mission ladder and the cup run, one profile per body, the shop catalogue with
// what the player owns, the chapter acts and level buffs, the request for the next match and the
// outcome of the last. Built from the catalogue and the progress stored in the settings; every
// change is written back as a JSON text under its own key (sync*, with save-now for purchases,
// results, unlocks and acts). Stored records are outside input: whatever does not read keeps the
// catalogue's value, and nothing in them can crash the game.
//
// The screens read and change the public data directly (counts, bought flags, the buffs, the tour
// state) and then call the matching sync; the operations below keep the rules in one place.
class GameDataMgr {
  public:
    // Builds the career over `settings` (which must outlive it). Draws (acts, next-level
    // attributes) come from a generator seeded with `seed`; names from `texts` (none when null).
    GameDataMgr(GameSettings& settings, long seed, LanguageUtil* texts = nullptr);
    GameDataMgr(const GameDataMgr&) = delete;
    GameDataMgr& operator=(const GameDataMgr&) = delete;

    // The process's career. install() builds it at start-up over the process's settings, after
    // they are loaded; getInstance() before that builds one over GameSettings::getInstance().
    static GameDataMgr* getInstance();
    static GameDataMgr& install(GameSettings& settings, long seed, LanguageUtil* texts);
    // The names taken from the language files (cup stages, bodies) again, after the language changed.
    void relabel();
    static void uninstall(); // tests

    // ---- stages
    int getLevelsCount() const { return static_cast<int>(stages.size()); }
    // The level's stages in ladder order; an empty list for a level that does not exist.
    std::vector<GameStage>& getStages(int level);
    // The mission or cup stage with this id, or null.
    GameStage* getStage(int id);
    GameStage* getCupStage(int id);
    // The stage after `stage` on the ladder (the first of the next level after a level's last);
    // null after the last stage or for a stage not on the ladder.
    GameStage* getNextStage(const GameStage& stage);
    GameStage* getFirstLockedStage();
    // The stage before the first locked one; the last stage if none is locked.
    GameStage* getLastUnlockedStage();
    std::vector<GameStage>& getCupStages() { return cupStages; }
    // The first cup stage becomes the stage to play, every other one not yet played; no save.
    void resetCupStages();
    // The cup stage after `stage`, or null after the last or for an id outside the cup.
    GameStage* getNextCupStage(const GameStage& stage);
    void setCupStageMaxScore(int score);
    int getCupStageMaxScore() const;
    void setCupStageMaxLevel(int level);
    int getCupStageMaxLevel() const;

    // ---- profiles and catalogue
    PlayerProfile* getPlayerProfileByBodyId(std::string_view bodyId);
    // Makes that body's profile the active one; false (nothing changed) for an unknown body.
    bool setActivePlayerProfileBodyId(std::string_view bodyId);
    ShopBody* getShopBody(std::string_view id);
    ShopMask* getShopMask(std::string_view id);
    ShopSkill* getShopSkill(std::string_view id);
    ShopBall* getShopBall(std::string_view id);
    GameItem* getGameItem(std::string_view id);
    static std::string getRelatedMaskId(std::string_view bodyId);
    static std::string getMaskIcoPathById(std::string_view id);
    std::string getBallIcoPathById(std::string_view id);

    // ---- acts and buffs
    // Draws a new type (and, for most types, a value) into `act` and locks it.
    void randAct(GameAct& act, bool secondSlot);
    void unlockGameAct(int level, int slot);
    // Pays an unlocked item act out into its match item and redraws the act (types 1..5 become
    // the level's buff through setLevelBuff first). Nothing for a locked act.
    void useGameAct(int level, int slot);
    // Sets the type of the level's buff (types above 5 change nothing); the value stays as loaded.
    void setLevelBuff(int level, int type, float value);
    void setLevelBuff(int level, const GameAct& act);
    void setTourActState(TourActState state);
    // The act's title in the current language, "" without one; its title and icon pictures.
    std::string getActNameWithType(int type) const;
    static std::string getActNamePathWithType(int type);
    static std::string getActIcoPathWithType(int type);
    // The act of a level's slot, or null.
    GameAct* getGameAct(int level, int slot);
    // The level's buff, or null.
    AvailableGameAct* getLevelBuff(int level);

    // ---- the rules the screens apply (each change is on disk before it returns)
    enum purchase_result {
        purchase_done = 0,
        purchase_owned = 1,  // already owned, or an item at its cap: nothing paid
        purchase_short = 2,  // the balance is below the price: nothing paid
        purchase_locked = 3, // not for sale here (an upgrade at the cap)
    };
    // Buys a body, mask, skill or ball: pays and marks it owned, in one save.
    purchase_result buy(ShopItemBase& item);
    // Buys one more of a match item (up to GameItem::kMaxCount).
    purchase_result buyGameItem(GameItem& item);
    // Pays the profile's upgrade and raises it one level, in one save.
    purchase_result upgradeProfile(PlayerProfile& profile);
    // Equips an owned mask or ball on the active profile, or fields an owned body (which takes
    // over the mask and ball of the one it replaces). False, nothing changed, when not owned.
    bool equipMask(std::string_view maskId);
    bool equipBall(std::string_view ballId);
    bool fieldBody(std::string_view bodyId);
    // Adds to a match item's count (rewards), capped at GameItem::kMaxCount; saved.
    void addGameItemCount(GameItem& item, int amount);
    // A mission result: better stars are kept; saved.
    void recordStageStars(GameStage& stage, int stars);
    void unlockStage(GameStage& stage);
    // A cup result for the current cup stage: a win marks it won and makes the next one current,
    // a loss marks it lost; the best score and level are kept. Saved.
    void recordCupResult(GameStage& stage, bool won, int score);

    // ---- the next match
    // Fills raceParams for a match of `stage` (a mission or cup stage of this career). Mission
    // stages above 101 carry their level's buff, which stays the level's until startRace. False,
    // raceParams cleared, for a stage that is not in the list of `mode`.
    bool prepareRace(int mode, const GameStage& stage, const GameItem* item = nullptr);
    // The match starts: the buff it carries is used up, cleared on disk before the match begins.
    void startRace();
    // Back to no request (after the match, or when the player backs out).
    void clearRace();
    // The stage and item of raceParams, or null.
    GameStage* raceStage();
    GameItem* raceItem();
    // The active footballer as the match takes it.
    RaceProfile raceProfile() const;

    // ---- saving: each writes its record; `saveNow` is passed on to the settings.
    void syncPlayerProfiles(bool saveNow);
    void syncStages(bool saveNow);
    void syncBoughtItems(bool saveNow);
    void syncActBuff(bool saveNow);
    void syncCupStages(bool saveNow);

    GameSettings& settings() { return settings_; }
    Random48& rng() { return rng_; }

    // The data, public as the screens use it. Lists are built once; pointers into them stay valid.
    std::map<int, std::vector<GameStage>> stages; // level 1..5 → its stages in ladder order
    std::vector<GameStage> cupStages;
    std::vector<PlayerProfile> profiles;
    PlayerProfile* activeProfile = nullptr;
    std::vector<ShopBody> shopBodies;
    std::vector<ShopMask> shopMasks;
    std::vector<ShopSkill> shopSkills;
    std::vector<ShopBall> shopBalls;
    std::vector<GameItem> gameItems;
    std::vector<CoinItem> coinItems;
    std::vector<DiamondItem> diamondItems;
    MatchResult matchResult;
    RaceParams raceParams;
    TourActState tourActState = 0;
    std::vector<std::vector<GameAct>> levelActs; // per level, two slots
    std::vector<AvailableGameAct> levelBuffs;    // per level

  private:
    void init();
    void loadStages();
    void repairFirstChapter();
    void loadCupStages();
    void loadBoughtItems();
    void loadProfiles();
    void loadActBuff();
    bool pay(bool diamonds, int price);
    // The record stored under `key`, or a missing view when there is none. One that is there but
    // cannot be read (not text, or text that is no JSON object) is kept beside the settings file.
    StoredJson readRecord(std::string_view key, Json::Value& holder);
    bool wasUnreadable(std::string_view key) const;
    std::string text(std::string_view id) const;

    GameSettings& settings_;
    LanguageUtil* texts_;
    Random48 rng_;
    std::vector<GameStage> noStages_;     // what getStages gives for a level that does not exist
    std::vector<std::string> unreadable_; // records kept aside at loading
};
