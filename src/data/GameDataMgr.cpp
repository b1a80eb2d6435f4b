/*
 * Keeps the player's career in memory and writes it to the settings store. Construction builds
 * fresh records from the catalogue and lays the stored JSON over them. Each rule (buying,
 * upgrading, equipping, stage and cup results, acts) checks its conditions, changes the records
 * and calls the sync method for what it touched, which rewrites that stored record whole; the
 * saveNow flag lets several changes share one save. For a match, prepareRace fills raceParams,
 * startRace spends the level's buff, and the race getters lead back to the career's own records.
 */
#include "data/GameDataMgr.h"

#include <algorithm>
#include <climits>
#include <memory>

#include "data/LanguageUtil.h"
#include "data/store/GameSettings.h"
#include "data/store/JsonText.h"
#include "data/store/SettingsKeys.h"
#include "data/store/StoredJson.h"

static_assert(int{act_lead_goal} == int{race_buff_lead_goal} && int{act_double_attr} == int{race_buff_double_attr} &&
                  int{act_fewer_opponents} == int{race_buff_fewer_opponents} &&
                  int{act_hero_06} == int{race_buff_hero_06} && int{act_hero_03} == int{race_buff_hero_03},
              "the first five act types are the match's level buffs");

namespace {

// Versions of the stored records. Stage lists of version 1 were written one place off in the
// first chapter and are repaired on loading.
constexpr int kProfilesVersion = 1;
constexpr int kStagesVersion = 2;
constexpr int kBoughtVersion = 1;
constexpr int kActBuffVersion = 1;
constexpr int kCupVersion = 1;

// Levels and slots as stored: slot 0 and slot 1 of each level.
constexpr int kSlots = 2;
// Types above this one add to an item's count when used, so setLevelBuff refuses them.
constexpr int kMaxBuffType = act_hero_03;
// Act values are small counts or factors; anything beyond this is not a value the game wrote.
constexpr float kMaxActValue = 99.0f;
constexpr int kMaxTourState = 4;
constexpr int kCupMaxLevel = GameCatalogue::kCupStages;

// The static is built on the first call, so the instance can be reached during start-up whatever
// order other statics are initialised in.
std::unique_ptr<GameDataMgr>& Instance() {
    static std::unique_ptr<GameDataMgr> instance;
    return instance;
}

// The owned list of a kind: every owned id followed by ";", in catalogue order.
template <typename List> std::string OwnedList(const List& list) {
    std::string out;
    for (const auto& item : list)
        if (item.bought)
            out += item.id + ";";
    return out;
}

// Whether `id` is one of the ";"-separated tokens of `list` (exactly, not as part of one).
bool HasToken(std::string_view list, std::string_view id) {
    // With "01;03;" the loop compares "01", then "03", and ends on the empty rest. A last token
    // without its ";" is compared too, because substr then runs to the end of the list.
    while (!list.empty()) {
        const size_t end = list.find(';');
        if (list.substr(0, end) == id)
            return true;
        if (end == std::string_view::npos)
            break;
        list.remove_prefix(end + 1);
    }
    return false;
}

// Sets flags and clears none, so what the catalogue gives from the start stays owned even if the
// stored list lacks it.
template <typename List> void MarkOwned(List& list, std::string_view owned) {
    for (auto& item : list)
        if (HasToken(owned, item.id))
            item.bought = true;
}

// The return type follows the list: a const list gives a pointer to a const item. The pointer
// leads into the list itself and holds only while the list does not grow.
template <typename List> auto FindById(List& list, std::string_view id) -> decltype(&list.front()) {
    for (auto& item : list)
        if (item.id == id)
            return &item;
    return nullptr;
}

} // namespace

// init runs in the body, after the members are set, because it draws from rng_ and reads names
// through texts_. A null texts_ is allowed: text then returns empty strings.
GameDataMgr::GameDataMgr(GameSettings& settings, long seed, LanguageUtil* texts)
    : settings_(settings), texts_(texts), rng_(seed) {
    init();
}

GameDataMgr* GameDataMgr::getInstance() {
    std::unique_ptr<GameDataMgr>& instance = Instance();
    // Reached when nothing was installed before: the career then runs on the shared settings with
    // seed 0 and no texts. A later install replaces it.
    if (!instance)
        instance = std::make_unique<GameDataMgr>(*GameSettings::getInstance(), 0, nullptr);
    return instance.get();
}

GameDataMgr& GameDataMgr::install(GameSettings& settings, long seed, LanguageUtil* texts) {
    std::unique_ptr<GameDataMgr>& instance = Instance();
    // The old career is destroyed before the new one is built, so the two never exist side by
    // side. Pointers and references taken from the old one are invalid from here on.
    instance.reset();
    instance = std::make_unique<GameDataMgr>(settings, seed, texts);
    return *instance;
}

void GameDataMgr::uninstall() {
    Instance().reset();
}

// An unset or empty entry and an unreadable one both give an empty document; only the second is
// set aside and noted in unreadable_. The parsed tree goes into the caller's holder, which each
// caller keeps alive for as long as it reads the result.
StoredJson GameDataMgr::readRecord(std::string_view key, Json::Value& holder) {
    const Json::Value* stored = JsonText::member(settings_.store().document(), key);
    if (!JsonText::isSet(stored) || (stored->isString() && stored->asString().empty()))
        return StoredJson();
    if (stored->isString()) {
        const StoredJson doc = StoredJson::parse(stored->asString(), holder);
        if (doc.isObject())
            return doc;
    }
    // Not a record the career can read (another type, or text that is no JSON object). The career
    // writes its own over it sooner or later: a copy is kept beside the file first.
    settings_.setAside(key);
    unreadable_.push_back(std::string(key));
    return StoredJson();
}

// Tells a first start from a record that would not read, which readRecord's empty result alone
// cannot do. loadActBuff depends on this to decide whether it may write.
bool GameDataMgr::wasUnreadable(std::string_view key) const {
    return std::find(unreadable_.begin(), unreadable_.end(), key) != unreadable_.end();
}

std::string GameDataMgr::text(std::string_view id) const {
    return texts_ ? texts_->getLocalizedString(id) : std::string();
}

// Builds the catalogue lists again with the present texts and copies just the names across.
// Scores, ownership and the addresses of the records stay as they are, so it can run in the middle
// of a career.
void GameDataMgr::relabel() {
    const GameCatalogue::TextLookup lookup = [this](std::string_view id) { return text(id); };
    const std::vector<GameStage> cups = GameCatalogue::cupStages(lookup);
    for (std::size_t i = 0; i < cupStages.size() && i < cups.size(); ++i)
        if (cupStages[i].id == cups[i].id)
            cupStages[i].name = cups[i].name;
    const std::vector<ShopBody> bodies = GameCatalogue::bodies(lookup);
    for (ShopBody& b : shopBodies)
        for (const ShopBody& fresh : bodies)
            if (fresh.id == b.id)
                b.name = fresh.name;
}

// ---- building the career

void GameDataMgr::init() {
    matchResult = MatchResult();
    raceParams = RaceParams();
    const GameCatalogue::TextLookup lookup = [this](std::string_view id) { return text(id); };

    // The temporary vector lives until the loop ends, so its stages can be moved out of it. They
    // arrive in ladder order and keep that order within their level, which getStage needs to find
    // one by its place.
    for (GameStage& s : GameCatalogue::missionStages())
        stages[s.getLevel()].push_back(std::move(s));
    cupStages = GameCatalogue::cupStages(lookup);
    loadStages();
    loadCupStages();

    shopBodies = GameCatalogue::bodies(lookup);
    shopMasks = GameCatalogue::masks();
    shopSkills = GameCatalogue::skills();
    shopBalls = GameCatalogue::balls();
    gameItems = GameCatalogue::gameItems();
    coinItems = GameCatalogue::coinPacks();
    diamondItems = GameCatalogue::diamondPacks();
    // Must come before loadProfiles, which accepts the stored active footballer only if its body
    // is already marked as bought.
    loadBoughtItems();

    // One profile for each body, in the same order, so a position means the same in both lists.
    // activeProfile will point into this vector, so it must not grow or be reordered once
    // loadProfiles has run.
    profiles.reserve(shopBodies.size());
    for (const ShopBody& b : shopBodies)
        profiles.emplace_back(b.id, b.name, rng_);
    loadProfiles();

    levelActs.assign(GameCatalogue::kLevels, std::vector<GameAct>(kSlots));
    levelBuffs.assign(GameCatalogue::kLevels, AvailableGameAct());
    // Each level starts with two acts of different types: a second draw that repeats the first,
    // say 4 and 4, is made again. This comes before loadActBuff so that the stored acts replace
    // the draw and a first start has something to save.
    for (std::vector<GameAct>& acts : levelActs) {
        randAct(acts[0], false);
        do {
            randAct(acts[1], true);
        } while (acts[1].type == acts[0].type);
    }
    loadActBuff();
}

void GameDataMgr::loadStages() {
    Json::Value holder;
    const StoredJson doc = readRecord(SettingsKey::kStages, holder);
    if (doc.isObject()) {
        const StoredJson dat = doc.member("dat");
        for (auto& [level, list] : stages) {
            // Levels count from 1 and the stored array from 0, so level 3 reads dat[2]. Within a
            // level the texts go by position, and the catalogue's list sets the limit, so surplus
            // texts are ignored.
            const StoredJson texts = dat.at(static_cast<size_t>(level - 1));
            for (size_t i = 0; i < list.size(); ++i)
                if (std::optional<std::string> t = texts.at(i).asString())
                    list[i].applyJson(*t, GameStage::kind_mission);
        }
        // The repair is made in memory only. The stored record stays at version 1, and is repaired
        // again at each load, until syncStages writes it as version 2; after that the shift must
        // not be applied again.
        if (doc.member("v").asInt(INT_MIN, INT_MAX) == 1)
            repairFirstChapter();
    }
    // The first stage is always there to play, whatever the record said.
    stages.begin()->second.front().setUnlocked(true);
}

// Moves results one place down, as far as the unlocked stages reach. With places 0 to 3 unlocked
// and 4 locked, place 1 takes the result of 2, place 2 takes that of 3, and place 3 is emptied and
// locked. With 4 unlocked as well, place 3 keeps what it has. If place 2 is already locked, the
// chapter goes back to its start with just the first stage open.
void GameDataMgr::repairFirstChapter() {
    std::vector<GameStage>& s = stages.begin()->second;
    auto clear = [](GameStage& stage, bool unlocked) {
        stage.score = 0;
        stage.stars = 0;
        stage.unlocked = unlocked;
    };
    auto take = [](GameStage& to, const GameStage& from) {
        to.score = from.score;
        to.stars = from.stars;
        to.unlocked = from.unlocked;
    };
    if (!s[2].unlocked) {
        clear(s[0], true);
        clear(s[1], false);
        return;
    }
    // The copies must run upwards: place 2 is read here before it is emptied or overwritten below.
    take(s[1], s[2]);
    if (!s[3].unlocked) {
        clear(s[2], false);
        return;
    }
    take(s[2], s[3]);
    if (!s[4].unlocked)
        clear(s[3], false);
}

void GameDataMgr::loadCupStages() {
    Json::Value holder;
    const StoredJson doc = readRecord(SettingsKey::kCupStages, holder);
    const StoredJson dat = doc.member("dat");
    for (size_t i = 0; i < cupStages.size(); ++i)
        if (std::optional<std::string> t = dat.at(i).asString())
            cupStages[i].applyJson(*t, GameStage::kind_cup);
}

void GameDataMgr::loadBoughtItems() {
    Json::Value holder;
    const StoredJson doc = readRecord(SettingsKey::kBoughtItems, holder);
    // A kind that the record lacks becomes an empty list and marks nothing. The string made by
    // value_or lives to the end of the statement, long enough for the view that MarkOwned takes of
    // it.
    MarkOwned(shopBodies, doc.member("bdy").asString().value_or(""));
    MarkOwned(shopMasks, doc.member("msk").asString().value_or(""));
    MarkOwned(shopSkills, doc.member("skl").asString().value_or(""));
    MarkOwned(shopBalls, doc.member("bal").asString().value_or(""));
    // Counts are stored without ids, so the catalogue's item order is part of the record's format:
    // moving an item there would hand its count to another.
    const StoredJson counts = doc.member("itm");
    for (size_t i = 0; i < gameItems.size(); ++i)
        counts.at(i).readInt("cnt", 0, GameItem::kMaxCount, gameItems[i].count);
}

void GameDataMgr::loadProfiles() {
    Json::Value holder;
    const StoredJson doc = readRecord(SettingsKey::kProfiles, holder);
    const StoredJson dat = doc.member("dat");
    // Each stored profile goes to the body it names; only texts without a body id go by position.
    std::vector<bool> taken(profiles.size(), false);
    // These wait for a second pass, so that a text placed by its position cannot take a profile
    // that a later text claims by name.
    std::vector<size_t> unnamed;
    for (size_t i = 0; i < dat.size(); ++i) {
        const std::optional<std::string> t = dat.at(i).asString();
        if (!t)
            continue;
        Json::Value record;
        std::string body;
        if (!StoredJson::parse(*t, record).readString("bdid", body)) {
            unnamed.push_back(i);
            continue;
        }
        PlayerProfile* p = getPlayerProfileByBodyId(body);
        // The distance from the start of the vector is the profile's index; an unknown body gets
        // the size, which the next test rejects. When two texts name one body, the first that
        // applyJson accepts is kept.
        const size_t at = p ? static_cast<size_t>(p - profiles.data()) : profiles.size();
        if (at < profiles.size() && !taken[at] && p->applyJson(*t))
            taken[at] = true;
    }
    // Only positions whose text could be read in the first pass were put in this list, so the
    // optional holds a value here.
    for (size_t i : unnamed)
        if (i < profiles.size() && !taken[i] && profiles[i].applyJson(*dat.at(i).asString()))
            taken[i] = true;
    // The active footballer must be one the player owns.
    activeProfile = &profiles.front();
    // When the record names nobody, an unknown body or one that is not owned, the first profile
    // stays active. activeProfile is therefore never null after loading, and other methods use it
    // without a test.
    if (std::optional<std::string> active = doc.member("active").asString()) {
        const ShopBody* body = getShopBody(*active);
        if (body && body->bought)
            activeProfile = getPlayerProfileByBodyId(*active);
    }
}

void GameDataMgr::loadActBuff() {
    Json::Value holder;
    const StoredJson doc = readRecord(SettingsKey::kActBuff, holder);
    if (!doc.isObject()) {
        // A first start saves its draw; a record that does not read is left in the file (a copy
        // is kept aside) until the player's next act or buff writes the draw over it.
        if (!wasUnreadable(SettingsKey::kActBuff))
            syncActBuff(true);
        return;
    }
    doc.readInt("tour", 0, kMaxTourState, tourActState);
    const StoredJson acts = doc.member("acts");
    const StoredJson buffs = doc.member("buff");
    for (size_t level = 0; level < levelActs.size(); ++level) {
        for (size_t slot = 0; slot < levelActs[level].size(); ++slot) {
            const StoredJson a = acts.at(level).at(slot);
            GameAct& act = levelActs[level][slot];
            a.readInt("t", 1, GameCatalogue::kActTypes, act.type);
            a.readBool("u", act.unlocked);
            a.readFloat("v", 0.0f, kMaxActValue, act.value);
        }
        const StoredJson b = buffs.at(level);
        // Unlike an act, a buff may have type 0: act_none means that the level has no buff
        // waiting.
        b.readInt("t", act_none, kMaxBuffType, levelBuffs[level].type);
        b.readFloat("v", 0.0f, kMaxActValue, levelBuffs[level].value);
    }
}

// ---- stages

std::vector<GameStage>& GameDataMgr::getStages(int level) {
    // An unknown level gets a shared empty list, so the caller always has something to loop over.
    // It is cleared each time because a caller could have added to it through the reference.
    auto it = stages.find(level);
    if (it == stages.end()) {
        noStages_.clear();
        return noStages_;
    }
    return it->second;
}

// An id is level × 100 + place, so 307 is place 7 of level 3. Negative ids are refused first
// because the division and the remainder would not split them that way.
GameStage* GameDataMgr::getStage(int id) {
    if (id < 0)
        return nullptr;
    auto it = stages.find(id / 100);
    if (it == stages.end())
        return nullptr;
    const size_t i = static_cast<size_t>(id % 100);
    return i < it->second.size() ? &it->second[i] : nullptr;
}

// Cup ids start at 100 like those of the first mission level, so the id alone does not tell the
// two kinds apart: the caller has to know which lookup to use.
GameStage* GameDataMgr::getCupStage(int id) {
    for (GameStage& s : cupStages)
        if (s.id == id)
            return &s;
    return nullptr;
}

// After the last place of a level comes the first stage of the next: from 107, place 7 of 8, the
// answer is 200. The last stage of the last level has no successor and gives null.
GameStage* GameDataMgr::getNextStage(const GameStage& stage) {
    const int level = stage.getLevel();
    auto it = stages.find(level);
    if (it == stages.end() || stage.id < 0)
        return nullptr;
    const size_t i = static_cast<size_t>(stage.getIdxInLevel());
    if (i >= it->second.size())
        return nullptr;
    if (i + 1 < it->second.size())
        return &it->second[i + 1];
    auto next = std::next(it);
    return next == stages.end() || next->second.empty() ? nullptr : &next->second.front();
}

GameStage* GameDataMgr::getFirstLockedStage() {
    for (auto& [level, list] : stages)
        for (GameStage& s : list)
            if (!s.unlocked)
                return &s;
    return nullptr;
}

// Stops at the first locked stage, so an unlocked one beyond a gap does not count: with 100, 101
// and 103 unlocked the answer is 101. Null would need the very first stage to be locked, and
// loadStages unlocks it.
GameStage* GameDataMgr::getLastUnlockedStage() {
    GameStage* last = nullptr;
    for (auto& [level, list] : stages)
        for (GameStage& s : list) {
            if (!s.unlocked)
                return last;
            last = &s;
        }
    return last;
}

// Changes memory only; the new states reach the store with the next syncCupStages.
void GameDataMgr::resetCupStages() {
    for (size_t i = 0; i < cupStages.size(); ++i)
        cupStages[i].setCupState(i == 0 ? GameStage::cup_state_current : GameStage::cup_state_locked);
}

GameStage* GameDataMgr::getNextCupStage(const GameStage& stage) {
    // Cup ids run from 100 in play order: the stage after id sits at position id - 99, and only
    // ids of the run have one.
    const long k = static_cast<long>(stage.id) - 99;
    // Id 100 gives position 1, the second stage. Id 106, the last of the seven, gives 7, which is
    // past the end, so the final has no next stage.
    if (k < 1 || k >= static_cast<long>(cupStages.size()))
        return nullptr;
    return &cupStages[static_cast<size_t>(k)];
}

// Replaces the stored score without comparing; recordCupResult makes the comparison itself before
// it writes a new best.
void GameDataMgr::setCupStageMaxScore(int score) {
    settings_.setIntForKey(SettingsKey::kBestCupScore, std::max(0, score), true);
}

int GameDataMgr::getCupStageMaxScore() const {
    return std::max(0, settings_.getIntForKey(SettingsKey::kBestCupScore));
}

void GameDataMgr::setCupStageMaxLevel(int level) {
    settings_.setIntForKey(SettingsKey::kBestCupLevel, std::clamp(level, 0, kCupMaxLevel), true);
}

// Limited on reading as well as on writing, so a stored number outside 0 to 7 never reaches the
// caller.
int GameDataMgr::getCupStageMaxLevel() const {
    return std::clamp(settings_.getIntForKey(SettingsKey::kBestCupLevel), 0, kCupMaxLevel);
}

// ---- profiles and catalogue

PlayerProfile* GameDataMgr::getPlayerProfileByBodyId(std::string_view bodyId) {
    for (PlayerProfile& p : profiles)
        if (p.bodyId == bodyId)
            return &p;
    return nullptr;
}

// Neither checks ownership nor saves. fieldBody does both and is the way to change footballer by
// the rules.
bool GameDataMgr::setActivePlayerProfileBodyId(std::string_view bodyId) {
    PlayerProfile* p = getPlayerProfileByBodyId(bodyId);
    if (!p)
        return false;
    activeProfile = p;
    return true;
}

ShopBody* GameDataMgr::getShopBody(std::string_view id) {
    return FindById(shopBodies, id);
}
ShopMask* GameDataMgr::getShopMask(std::string_view id) {
    return FindById(shopMasks, id);
}
ShopSkill* GameDataMgr::getShopSkill(std::string_view id) {
    return FindById(shopSkills, id);
}
ShopBall* GameDataMgr::getShopBall(std::string_view id) {
    return FindById(shopBalls, id);
}
GameItem* GameDataMgr::getGameItem(std::string_view id) {
    return FindById(gameItems, id);
}

std::string GameDataMgr::getRelatedMaskId(std::string_view bodyId) {
    return GameCatalogue::relatedMaskId(bodyId);
}

std::string GameDataMgr::getMaskIcoPathById(std::string_view id) {
    return GameCatalogue::maskIcoPath(id);
}

std::string GameDataMgr::getBallIcoPathById(std::string_view id) {
    const ShopBall* b = getShopBall(id);
    return b ? b->ico : std::string();
}

// ---- acts and buffs

void GameDataMgr::randAct(GameAct& act, bool secondSlot) {
    // The remainder plus one falls in 1 to 9, the types that have a catalogue row, which is why
    // row is used without a null test.
    act.type = rng_.Next() % GameCatalogue::kActTypes + 1;
    act.unlocked = false;
    const GameCatalogue::ActTypeRow* row = GameCatalogue::actType(act.type);
    if (row->drawsValue)
        act.value = secondSlot ? row->secondValue : row->firstValue;
}

// Levels count from 1 and slots from 0: level 2, slot 1 is levelActs[1][1]. Anything outside gives
// null, which unlockGameAct and useGameAct take as nothing to do.
GameAct* GameDataMgr::getGameAct(int level, int slot) {
    if (level < 1 || level > static_cast<int>(levelActs.size()) || slot < 0 || slot >= kSlots)
        return nullptr;
    return &levelActs[static_cast<size_t>(level - 1)][static_cast<size_t>(slot)];
}

AvailableGameAct* GameDataMgr::getLevelBuff(int level) {
    if (level < 1 || level > static_cast<int>(levelBuffs.size()))
        return nullptr;
    return &levelBuffs[static_cast<size_t>(level - 1)];
}

void GameDataMgr::unlockGameAct(int level, int slot) {
    GameAct* act = getGameAct(level, slot);
    if (!act || act->unlocked)
        return;
    act->unlocked = true;
    syncActBuff(true);
}

// Works on unlocked acts only. For types 1 to 5 it just redraws the act: a caller that wants the
// buff has to give the act to setLevelBuff before this call replaces it.
void GameDataMgr::useGameAct(int level, int slot) {
    GameAct* act = getGameAct(level, slot);
    if (!act || !act->unlocked)
        return;
    if (act->type >= act_item_01 && act->type <= act_item_06) {
        // Types 6 to 9 stand for the first four items in catalogue order, so act_item_03, type 8,
        // adds to gameItems[2]. The act's value is cut to a whole number and the count stops at
        // kMaxCount.
        GameItem& item = gameItems[static_cast<size_t>(act->type - act_item_01)];
        item.count = std::min(GameItem::kMaxCount, item.count + static_cast<int>(act->value));
        // Not saved yet: syncActBuff below saves at once, so the added items and the spent act go
        // out together. Saved apart, a stop in between could keep the items and leave the act
        // usable again.
        syncBoughtItems(false);
    }
    // The slot is refilled at once with a new, locked act, so each slot always holds one.
    randAct(*act, slot == 1);
    syncActBuff(true);
}

// act_none is accepted and clears the buff. The change is handed to the settings without an
// immediate save.
void GameDataMgr::setLevelBuff(int level, int type, float) {
    AvailableGameAct* buff = getLevelBuff(level);
    if (!buff || type < act_none || type > kMaxBuffType)
        return;
    buff->type = type;
    syncActBuff(false);
}

void GameDataMgr::setLevelBuff(int level, const GameAct& act) {
    setLevelBuff(level, act.type, act.value);
}

void GameDataMgr::setTourActState(TourActState state) {
    tourActState = state;
    syncActBuff(false);
}

std::string GameDataMgr::getActNameWithType(int type) const {
    const GameCatalogue::ActTypeRow* row = GameCatalogue::actType(type);
    if (!row || !*row->titleId)
        return std::string();
    return text(row->titleId);
}

std::string GameDataMgr::getActNamePathWithType(int type) {
    const GameCatalogue::ActTypeRow* row = GameCatalogue::actType(type);
    return row ? row->namePath : "";
}

std::string GameDataMgr::getActIcoPathWithType(int type) {
    const GameCatalogue::ActTypeRow* row = GameCatalogue::actType(type);
    return row ? row->icoPath : "";
}

// ---- rules

bool GameDataMgr::pay(bool diamonds, int price) {
    // A balance equal to the price is enough. On false nothing has been taken, so callers can
    // return straight away with nothing to undo.
    const double balance = diamonds ? settings_.getDiamondsCount() : settings_.getCoinsCount();
    if (balance < static_cast<double>(price))
        return false;
    // Not saved here: the change that the payment buys is saved with it, in one write.
    if (diamonds)
        settings_.addDiamonds(-price, false);
    else
        settings_.addCoins(-price, false);
    return true;
}

// An owned item is turned away before pay, so it is never charged twice. The flag must be set
// before the sync, which builds the owned list from these flags; its immediate save also carries
// the payment.
GameDataMgr::purchase_result GameDataMgr::buy(ShopItemBase& item) {
    if (item.bought)
        return purchase_owned;
    if (!pay(item.diamonds, item.price))
        return purchase_short;
    item.bought = true;
    syncBoughtItems(true);
    return purchase_done;
}

GameDataMgr::purchase_result GameDataMgr::buyGameItem(GameItem& item) {
    // For a counted item purchase_owned means that the count is full, tested before any money is
    // taken.
    if (item.count >= GameItem::kMaxCount)
        return purchase_owned;
    if (!pay(item.diamonds, item.price))
        return purchase_short;
    ++item.count;
    syncBoughtItems(true);
    return purchase_done;
}

GameDataMgr::purchase_result GameDataMgr::upgradeProfile(PlayerProfile& profile) {
    if (!profile.canUpgrade())
        return purchase_locked;
    int price = 0;
    bool diamonds = false;
    // Price and currency are asked for and paid before upgrade changes the profile they are worked
    // out from.
    profile.getUpgradePrice(price, diamonds);
    if (!pay(diamonds, price))
        return purchase_short;
    profile.upgrade(rng_);
    syncPlayerProfiles(true);
    return purchase_done;
}

bool GameDataMgr::equipMask(std::string_view maskId) {
    const ShopMask* mask = getShopMask(maskId);
    if (!mask || !mask->bought)
        return false;
    // The mask goes to the active profile only; the others keep theirs until fieldBody carries
    // this one over.
    activeProfile->headId = mask->id;
    syncPlayerProfiles(true);
    return true;
}

bool GameDataMgr::equipBall(std::string_view ballId) {
    const ShopBall* ball = getShopBall(ballId);
    if (!ball || !ball->bought)
        return false;
    activeProfile->ballId = ball->id;
    syncPlayerProfiles(true);
    return true;
}

bool GameDataMgr::fieldBody(std::string_view bodyId) {
    const ShopBody* body = getShopBody(bodyId);
    if (!body || !body->bought)
        return false;
    // The mask and ball go with the player: the newly fielded profile takes over what the previous
    // one wore, in place of its own. The old pointer is kept because the switch overwrites
    // activeProfile; if the same body is fielded again, nothing is copied. The result of the
    // switch needs no test, as init made a profile for each body in the shop.
    PlayerProfile* before = activeProfile;
    setActivePlayerProfileBodyId(bodyId);
    if (before != activeProfile) {
        activeProfile->headId = before->headId;
        activeProfile->ballId = before->ballId;
    }
    syncPlayerProfiles(true);
    return true;
}

void GameDataMgr::addGameItemCount(GameItem& item, int amount) {
    // The amount is limited before it is added, so a huge one cannot overflow the sum and a
    // negative one adds nothing.
    item.count = std::min(GameItem::kMaxCount, item.count + std::clamp(amount, 0, GameItem::kMaxCount));
    syncBoughtItems(true);
}

// Stars only go up: replaying a three-star stage for two changes and writes nothing. Values
// outside 0 to 3 are pulled into range first.
void GameDataMgr::recordStageStars(GameStage& stage, int stars) {
    stars = std::clamp(stars, 0, 3);
    if (stage.stars >= stars)
        return;
    stage.stars = stars;
    syncStages(true);
}

void GameDataMgr::unlockStage(GameStage& stage) {
    if (stage.unlocked)
        return;
    stage.unlocked = true;
    syncStages(true);
}

void GameDataMgr::recordCupResult(GameStage& stage, bool won, int score) {
    long position = -1;
    // Stages are compared by address, so only a record from cupStages is accepted; a copy, or a
    // mission stage with the same id, is ignored.
    for (size_t i = 0; i < cupStages.size(); ++i)
        if (&cupStages[i] == &stage)
            position = static_cast<long>(i);
    if (position < 0)
        return;
    if (won) {
        // The best score and level are written with the stages, in the one save below: saved on
        // their own first, a kill could keep them (and whatever was pending with them, such as the
        // stage's reward) without the result.
        if (score > getCupStageMaxScore())
            settings_.setIntForKey(SettingsKey::kBestCupScore, std::max(0, score), false);
        // Positions count from 0 and levels from 1: winning the third stage, position 2, makes the
        // best level 3 unless it is already that high.
        if (position + 1 > getCupStageMaxLevel())
            settings_.setIntForKey(SettingsKey::kBestCupLevel,
                                   std::clamp(static_cast<int>(position + 1), 0, kCupMaxLevel), false);
        stage.setCupState(GameStage::cup_state_won);
        GameStage* next = getNextCupStage(stage);
        if (next && next->getCupState() != GameStage::cup_state_current)
            next->setCupState(GameStage::cup_state_current);
    } else {
        // A loss marks this stage alone; the best score, the best level and the next stage stay as
        // they were.
        stage.setCupState(GameStage::cup_state_lost);
    }
    syncCupStages(true);
}

// ---- the next match

bool GameDataMgr::prepareRace(int mode, const GameStage& stage, const GameItem* item) {
    // Emptied before the checks, so a refused call leaves no earlier match behind in raceParams.
    raceParams = RaceParams();
    // Mission and cup ids overlap, so the mode picks the list to search. The address test below
    // then refuses a copy, a stage of the other kind and, as own is null there, any other mode. It
    // also proves that a mission's level is one of the career's, which is why getLevelBuff is used
    // without a null test further down.
    const GameStage* own = mode == race_mode_mission ? getStage(stage.id)
                           : mode == race_mode_cup   ? getCupStage(stage.id)
                                                     : nullptr;
    if (own != &stage)
        return false;
    raceParams.mode = mode;
    raceParams.stage = stage.raceStage();
    raceParams.selectedItemId = item ? item->id : std::string();
    // The tutorials and the cup never carry a buff.
    if (mode == race_mode_mission && stage.id > 101)
        raceParams.levelBuff = getLevelBuff(stage.getLevel())->type;
    return true;
}

// The buff is spent when the match starts and not when it is prepared, so a match given up through
// clearRace before that costs nothing. raceParams keeps its own copy of the type, which the
// running match can still read after the level's buff is cleared and saved.
void GameDataMgr::startRace() {
    if (raceParams.mode != race_mode_mission || raceParams.levelBuff == act_none)
        return;
    AvailableGameAct* buff = getLevelBuff(raceParams.stage.id / 100);
    if (!buff || buff->type == act_none)
        return;
    buff->type = act_none;
    syncActBuff(true);
}

void GameDataMgr::clearRace() {
    raceParams = RaceParams();
}

// Looks the stage up again by id, so the caller gets the career's own record to write a result
// into. recordCupResult needs exactly that, as it accepts no copy.
GameStage* GameDataMgr::raceStage() {
    if (raceParams.mode == race_mode_mission)
        return getStage(raceParams.stage.id);
    if (raceParams.mode == race_mode_cup)
        return getCupStage(raceParams.stage.id);
    return nullptr;
}

GameItem* GameDataMgr::raceItem() {
    return raceParams.selectedItemId.empty() ? nullptr : getGameItem(raceParams.selectedItemId);
}

RaceProfile GameDataMgr::raceProfile() const {
    return activeProfile->raceProfile();
}

// ---- saving

void GameDataMgr::syncPlayerProfiles(bool saveNow) {
    Json::Value doc(Json::objectValue);
    doc["v"] = kProfilesVersion;
    doc["active"] = activeProfile->bodyId;
    Json::Value dat(Json::arrayValue);
    // Each profile goes in as a JSON text of its own inside the array, the form that loadProfiles
    // reads and parses one by one.
    for (const PlayerProfile& p : profiles)
        dat.append(p.toJson());
    doc["dat"] = dat;
    settings_.setStringForKey(SettingsKey::kProfiles, JsonText::writeCompact(doc), saveNow);
}

void GameDataMgr::syncStages(bool saveNow) {
    Json::Value doc(Json::objectValue);
    doc["v"] = kStagesVersion;
    Json::Value dat(Json::arrayValue);
    // The level number is not written: loadStages expects level 1 at place 0, level 2 at place 1
    // and so on. The order of this loop is therefore part of the format.
    for (const auto& [level, list] : stages) {
        Json::Value texts(Json::arrayValue);
        for (const GameStage& s : list)
            texts.append(s.toJson());
        dat.append(texts);
    }
    doc["dat"] = dat;
    settings_.setStringForKey(SettingsKey::kStages, JsonText::writeCompact(doc), saveNow);
}

void GameDataMgr::syncBoughtItems(bool saveNow) {
    Json::Value doc(Json::objectValue);
    doc["v"] = kBoughtVersion;
    doc["bdy"] = OwnedList(shopBodies);
    doc["msk"] = OwnedList(shopMasks);
    doc["skl"] = OwnedList(shopSkills);
    doc["bal"] = OwnedList(shopBalls);
    Json::Value items(Json::arrayValue);
    // Items with a count of zero are written too, because loading goes by position and a skipped
    // entry would shift all that follow.
    for (const GameItem& item : gameItems) {
        Json::Value e(Json::objectValue);
        e["cnt"] = item.count;
        items.append(e);
    }
    doc["itm"] = items;
    settings_.setStringForKey(SettingsKey::kBoughtItems, JsonText::writeCompact(doc), saveNow);
}

void GameDataMgr::syncActBuff(bool saveNow) {
    Json::Value doc(Json::objectValue);
    doc["v"] = kActBuffVersion;
    doc["tour"] = tourActState;
    Json::Value acts(Json::arrayValue);
    // Gives a grid of level by slot: acts[2][1] is the second slot of level 3, the same path that
    // loadActBuff follows.
    for (const std::vector<GameAct>& level : levelActs) {
        Json::Value slots(Json::arrayValue);
        for (const GameAct& act : level) {
            Json::Value a(Json::objectValue);
            a["t"] = act.type;
            a["u"] = act.unlocked;
            a["v"] = static_cast<double>(act.value);
            slots.append(a);
        }
        acts.append(slots);
    }
    doc["acts"] = acts;
    Json::Value buffs(Json::arrayValue);
    // One entry for each level, with act_none where no buff waits, so that the places stay in line
    // with the acts above.
    for (const AvailableGameAct& buff : levelBuffs) {
        Json::Value b(Json::objectValue);
        b["t"] = buff.type;
        b["v"] = static_cast<double>(buff.value);
        buffs.append(b);
    }
    doc["buff"] = buffs;
    settings_.setStringForKey(SettingsKey::kActBuff, JsonText::writeCompact(doc), saveNow);
}

void GameDataMgr::syncCupStages(bool saveNow) {
    Json::Value doc(Json::objectValue);
    doc["v"] = kCupVersion;
    Json::Value dat(Json::arrayValue);
    // Written in play order and read back by position, so the cup stages must keep their catalogue
    // order.
    for (const GameStage& s : cupStages)
        dat.append(s.toJson());
    doc["dat"] = dat;
    settings_.setStringForKey(SettingsKey::kCupStages, JsonText::writeCompact(doc), saveNow);
}
