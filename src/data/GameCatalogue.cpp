/*
 * Holds the game's fixed content as constant tables and turns it into fresh, independent records
 * on request. Row structs keep the tables compact, and small builders convert rows into stages,
 * shop goods and items, resolving text ids through the caller's lookup. A second group of
 * functions answers questions by id straight from the tables without building anything. Several
 * tables are tied together by position or by id, so reordering or renumbering rows affects the act
 * types, the item rewards and the saved records.
 */
#include "data/GameCatalogue.h"

#include <array>

namespace GameCatalogue {

namespace {

// One row of a stage table, in the stage constructor's terms (lists as the tables give them:
// heads, then hazards, then pick-ups; a list of only 0 enables nothing).
struct StageRow {
    // Mission ids encode level and place (203 is level 2, position 3), while cup ids count up from
    // 100. The two ranges overlap, so an id alone does not tell which list a stage belongs to.
    int id;
    const char* name; // a code on the ladder, a text id in the cup
    int hardness;
    const char* ico;
    float attrScale;
    int body, speed, tech, shoot, attr5;
    int rewardLevel, sceneId, timeLimit;
    std::vector<int> heads, hazards, pickups;
};

// The name comes separately because a cup row holds a text id that must be resolved first. Note
// the order of the last lists: rows store hazards before pick-ups, but the constructor takes
// pick-ups before hazards.
GameStage MakeStage(const StageRow& r, std::string name) {
    return GameStage(r.id, std::move(name), r.hardness, r.ico, r.attrScale, r.body, r.speed, r.tech, r.shoot, r.attr5,
                     r.rewardLevel, r.sceneId, r.timeLimit, r.heads, r.pickups, r.hazards);
}

// The rows contain vectors, so the table cannot be constexpr like the others; it is built once, on
// the first call. In row 101, for example, the three lists mean head 8, hazards 1 and 4, and
// pick-ups 1 to 4.
const std::vector<StageRow>& MissionRows() {
    // id, name, hardness, ico, scale, body, speed, tech, shoot, attr5, reward, scene, time, heads,
    // hazards, pick-ups
    static const std::vector<StageRow> kRows = {
        {100, "01", 1, "02", 1.0f, 100, 180, 100, 50, 100, 2, 2, 180, {2}, {0}, {0}},
        {101, "01", 1, "02", 1.0f, 900, 500, 900, 100, 700, 2, 2, 120, {8}, {1, 4}, {1, 2, 3, 4}},
        {102, "01", 1, "02", 1.0f, 400, 400, 400, 600, 800, 2, 1, 120, {2}, {1, 2}, {2, 3}},
        {103, "01", 1, "02", 1.0f, 400, 400, 400, 600, 800, 2, 1, 120, {2}, {1, 2}, {2, 3}},
        {104, "02", 3, "02", 1.0f, 500, 500, 500, 600, 800, 2, 1, 120, {2}, {2, 3, 4}, {1, 2}},
        {105, "02", 5, "02", 1.0f, 500, 500, 500, 600, 800, 2, 1, 120, {2}, {1, 2}, {1, 2}},
        {106, "02", 7, "04", 1.0f, 500, 500, 500, 650, 800, 2, 1, 120, {4}, {2, 3, 4}, {2, 3, 4}},
        {107, "02", 9, "04", 1.0f, 650, 650, 650, 650, 900, 2, 1, 120, {4}, {1, 2, 4}, {2, 3, 4}},
        {200, "01", 9, "15", 1.0f, 700, 700, 700, 700, 700, 2, 2, 120, {15}, {2, 3, 4}, {2, 4}},
        {201, "01", 11, "05", 1.0f, 700, 700, 700, 700, 700, 2, 2, 120, {5}, {2, 3}, {1, 3}},
        {202, "01", 12, "05", 1.0f, 700, 700, 700, 700, 700, 2, 2, 120, {5}, {2, 3, 4}, {2, 3}},
        {203, "02", 15, "16", 1.0f, 700, 700, 700, 700, 700, 2, 2, 120, {16}, {1, 2}, {2, 3, 4}},
        {204, "02", 17, "10", 1.0f, 700, 700, 700, 700, 700, 2, 2, 120, {10}, {2, 3, 4}, {2, 3, 4}},
        {205, "02", 19, "09", 1.0f, 700, 700, 700, 700, 700, 2, 2, 120, {9}, {2, 3}, {2, 3, 4}},
        {206, "02", 25, "12", 1.0f, 700, 700, 700, 700, 700, 2, 2, 120, {12}, {2, 3, 4}, {2, 3, 4}},
        {207, "03", 30, "08", 1.0f, 800, 800, 800, 800, 800, 2, 2, 120, {8}, {1, 2}, {1, 2}},
        {300, "01", 38, "16", 1.0f, 800, 800, 800, 800, 800, 3, 3, 120, {16}, {2, 3}, {2, 3}},
        {301, "02", 41, "09", 1.0f, 800, 800, 800, 800, 800, 3, 3, 120, {9}, {2, 3, 4}, {3, 4}},
        {302, "02", 44, "11", 1.0f, 800, 800, 800, 800, 800, 3, 3, 120, {11}, {1, 2}, {2, 3}},
        {303, "02", 46, "11", 1.0f, 800, 800, 800, 800, 800, 3, 3, 120, {11}, {2, 3, 4}, {3, 4}},
        {304, "03", 48, "08", 1.0f, 800, 800, 800, 800, 800, 3, 3, 120, {8}, {2, 3, 4}, {1, 2}},
        {305, "03", 52, "04", 1.0f, 900, 900, 900, 900, 900, 3, 3, 120, {4}, {2, 3}, {3, 4}},
        {306, "03", 55, "04", 1.0f, 900, 900, 900, 900, 900, 3, 3, 120, {4}, {2, 3, 4}, {1, 4}},
        {307, "04", 60, "15", 1.0f, 900, 900, 900, 900, 900, 3, 3, 120, {15}, {1, 2}, {1, 2}},
        {400, "02", 61, "12", 1.0f, 900, 900, 900, 900, 900, 3, 4, 120, {12}, {2, 3, 4}, {1, 4}},
        {401, "02", 62, "13", 1.0f, 900, 900, 900, 900, 900, 3, 4, 120, {13}, {1, 2}, {2, 3}},
        {402, "03", 65, "07", 1.0f, 900, 900, 900, 900, 900, 3, 4, 120, {7}, {2, 3, 4}, {1, 2}},
        {403, "03", 68, "11", 1.0f, 900, 900, 900, 900, 900, 3, 4, 120, {11}, {2, 3}, {2, 3}},
        {404, "03", 72, "11", 1.0f, 900, 900, 900, 900, 900, 3, 4, 120, {11}, {2, 3, 4}, {2, 3}},
        {405, "04", 75, "09", 1.0f, 900, 900, 900, 900, 900, 3, 4, 120, {9}, {1, 2}, {2, 3}},
        {406, "04", 77, "10", 1.0f, 1000, 1000, 1000, 1000, 990, 3, 4, 120, {10}, {2, 3, 4}, {2, 3}},
        {407, "04", 82, "08", 1.0f, 1000, 1000, 1000, 1000, 990, 3, 4, 180, {8}, {2, 3}, {1, 2}},
        {500, "02", 81, "14", 1.0f, 1000, 1000, 1000, 1000, 990, 4, 1, 120, {14}, {1, 2}, {1, 2}},
        {501, "03", 83, "12", 1.0f, 1000, 1000, 1000, 1000, 990, 4, 2, 120, {12}, {2, 3, 4}, {1, 2}},
        {502, "03", 86, "08", 1.0f, 1000, 1000, 1000, 1000, 990, 4, 3, 120, {8}, {2, 3}, {3, 4}},
        {503, "03", 89, "08", 1.0f, 1000, 1000, 1000, 1000, 990, 4, 4, 120, {8}, {2, 3, 4}, {1, 2}},
        {504, "04", 91, "11", 1.0f, 1200, 1200, 1200, 1200, 990, 4, 1, 120, {11}, {1, 2}, {3, 4}},
        {505, "04", 93, "10", 1.0f, 1200, 1200, 1200, 1200, 990, 4, 2, 120, {10}, {2, 3, 4}, {1, 2}},
        {506, "05", 96, "09", 1.0f, 1200, 1200, 1200, 1200, 990, 4, 3, 120, {9}, {2, 3}, {3, 4}},
        {507, "05", 100, "17", 1.0f, 1300, 1300, 1300, 1300, 990, 4, 4, 180, {17}, {2, 3, 4}, {1, 2, 4}},
    };
    return kRows;
}

// Keep the ids consecutive from 100 in play order: GameDataMgr::getNextCupStage computes a stage's
// position from its id and does not search for it.
const std::vector<StageRow>& CupRows() {
    static const std::vector<StageRow> kRows = {
        {100, "LS_009", 9, "13", 1.0f, 600, 600, 600, 600, 800, 5, 1, 120, {13}, {2, 3, 4}, {1, 2, 3}},
        {101, "LS_010", 19, "09", 0.6f, 700, 700, 700, 700, 850, 5, 2, 120, {9}, {1, 2, 3}, {1, 3, 4}},
        {102, "LS_011", 30, "08", 0.6f, 800, 800, 800, 800, 900, 5, 2, 120, {8}, {2, 3, 4}, {1, 2}},
        {103, "LS_012", 46, "11", 1.0f, 900, 900, 900, 900, 950, 5, 3, 120, {11}, {1, 2, 4}, {3, 4}},
        {104, "LS_013", 60, "15", 1.0f, 1000, 1000, 1000, 1000, 960, 5, 3, 120, {15}, {2, 3, 4}, {1, 2}},
        {105, "LS_014", 100, "03", 1.0f, 1000, 1000, 1000, 1000, 970, 5, 4, 180, {3}, {1, 2, 4}, {1, 2}},
        {106, "LS_015", 120, "17", 1.0f, 1200, 1220, 1204, 1285, 990, 5, 4, 180, {17}, {2, 3, 4}, {1, 2}},
    };
    return kRows;
}

// Calling an empty std::function throws, so a missing lookup is tested for and gives an empty
// name.
std::string Text(const TextLookup& text, std::string_view id) {
    return text ? text(id) : std::string();
}

// One row for a mask or a ball; both kinds share this layout so that MakeGear can build either.
struct GearRow {
    const char* id;
    bool diamonds;
    int price;
    const char* ico; // masks take theirs from the picture table
    Bonus bonus;
    bool owned;
};

// Bonuses in the tables' order: body, tech, speed, shoot.
constexpr std::array<GearRow, 7> kMasks{{
    {"00", false, 0, "", {0, 0, 0, 0}, true},
    {"07", false, 2800, "", {30, 0, 0, 0}, false},
    {"09", false, 3200, "", {40, 0, 0, 40}, false},
    {"10", false, 7000, "", {70, 70, 70, 70}, false},
    {"11", true, 200, "", {90, 90, 90, 90}, false},
    {"12", true, 350, "", {120, 120, 120, 120}, false},
    {"13", true, 400, "", {150, 150, 150, 150}, false},
}};

// Bonus columns run body, tech, speed, shoot, so ball "02" adds 20 to tech alone and ball "03"
// adds 50 to both tech and speed.
constexpr std::array<GearRow, 7> kBalls{{
    {"01", true, 0, "ui/team/ball/0.png", {0, 0, 0, 0}, true},
    {"02", false, 2000, "ui/team/ball/1.png", {0, 20, 0, 0}, false},
    {"03", false, 3500, "ui/team/ball/2.png", {0, 50, 50, 0}, false},
    {"04", false, 7000, "ui/team/ball/3.png", {70, 70, 70, 70}, false},
    {"05", true, 200, "ui/team/ball/4.png", {90, 90, 90, 90}, false},
    {"06", true, 350, "ui/team/ball/5.png", {120, 120, 120, 120}, false},
    {"07", true, 400, "ui/team/ball/6.png", {200, 200, 200, 200}, false},
}};

// Pictures are kept apart from the mask rows because the heads that bodies wear by default have a
// picture too but are not sold as masks.
struct MaskPicture {
    const char* id;
    const char* path;
};

// Ids 01, 03, 04, 05 and 08 are the default heads named by kBodies; the others are the masks on
// sale. Mask "00" has no row, so its path comes out empty.
constexpr std::array<MaskPicture, 11> kMaskPictures{{
    {"01", "ui/team/mask/default.png"},
    {"03", "ui/team/mask/te.png"},
    {"04", "ui/team/mask/virgin.png"},
    {"08", "ui/team/mask/miao.png"},
    {"05", "ui/team/mask/rabbit.png"},
    {"07", "ui/team/mask/8.png"},
    {"09", "ui/team/mask/7.png"},
    {"10", "ui/team/mask/4.png"},
    {"11", "ui/team/mask/5.png"},
    {"12", "ui/team/mask/2.png"},
    {"13", "ui/team/mask/1.png"},
}};

// A body id and its related mask id are separate numberings that only sometimes agree: body "05"
// uses head "08", and body "06" uses head "05".
struct BodyRow {
    const char* id;
    bool diamonds;
    int price;
    const char* ico;
    const char* nameId;
    const char* relatedMask;
};

// The row order becomes the order of the player profiles, which are saved by position. Moving a
// row would hand one body's saved progress to another.
constexpr std::array<BodyRow, 5> kBodies{{
    {"01", true, 0, "ui/team/ava/005.png", "LS_016", "01"},
    {"05", false, 8000, "ui/team/ava/003.png", "LS_017", "08"},
    {"06", false, 20000, "ui/team/ava/002.png", "LS_018", "05"},
    {"04", false, 66666, "ui/team/ava/004.png", "LS_019", "04"},
    {"03", true, 680, "ui/team/ava/001.png", "LS_020", "03"},
}};

// speed, tech, shoot, body, level, cap
constexpr std::array<ProfileStart, 5> kProfileStarts{{
    {"01", 5, 13, 15, 10, 1, 30},
    {"05", 205, 213, 215, 210, 20, 45},
    {"06", 405, 413, 415, 410, 40, 70},
    {"04", 555, 563, 565, 560, 55, 85},
    {"03", 705, 713, 715, 710, 70, 100},
}};

// Rows must follow the enum without gaps, because actType() indexes with type - 1 and does not
// compare the type column.
constexpr std::array<ActTypeRow, kActTypes> kActTypeRows{{
    {act_lead_goal, "LS_021", "ui/mission/act_t2.png", "ui/mission/act0.png", true, 1.0f, 2.0f},
    {act_double_attr, "LS_022", "ui/mission/act_t8.png", "ui/mission/act1.png", true, 0.1f, 0.2f},
    {act_fewer_opponents, "LS_023", "ui/mission/act_t5.png", "ui/mission/act0.png", false, 0.0f, 0.0f},
    {act_hero_06, "LS_026", "ui/mission/act_t1.png", "ui/mission/act2.png", false, 0.0f, 0.0f},
    {act_hero_03, "LS_027", "ui/mission/act_t1.png", "ui/mission/act2.png", false, 0.0f, 0.0f},
    {act_item_01, "LS_024", "ui/mission/act_t0.png", "ui/mission/act2.png", true, 1.0f, 2.0f},
    {act_item_02, "LS_025", "ui/mission/act_t0.png", "ui/mission/act2.png", true, 1.0f, 2.0f},
    {act_item_03, "", "ui/mission/act_t0.png", "ui/mission/act2.png", true, 1.0f, 2.0f},
    {act_item_06, "", "ui/mission/act_t0.png", "ui/mission/act2.png", true, 1.0f, 2.0f},
}};

// Linear search by content that works for every table whose rows have an id field. The pointer
// leads into the static table, so it stays valid for the whole run; null means no row matched.
template <typename Table> auto Find(const Table& table, std::string_view id) -> decltype(&table[0]) {
    for (const auto& row : table)
        if (id == row.id)
            return &row;
    return nullptr;
}

// Builds shop records for masks or balls in table order. The flag decides where the picture comes
// from: the picture table for masks, the row itself for balls.
template <typename Gear> std::vector<Gear> MakeGear(const std::array<GearRow, 7>& rows, bool masks) {
    std::vector<Gear> out;
    out.reserve(rows.size());
    for (const GearRow& r : rows) {
        Gear g(r.id, r.diamonds, r.price, r.owned, masks ? maskIcoPath(r.id) : r.ico);
        // Copied field by field because the order in Bonus (body, tech, speed, shoot) differs from
        // that of other tables, such as the profile starts.
        g.bonusBody = r.bonus.body;
        g.bonusTech = r.bonus.tech;
        g.bonusSpeed = r.bonus.speed;
        g.bonusShoot = r.bonus.shoot;
        out.push_back(std::move(g));
    }
    return out;
}

} // namespace

// Returns new records on each call, so progress applied to them cannot leak back into the table.
std::vector<GameStage> missionStages() {
    std::vector<GameStage> out;
    out.reserve(MissionRows().size());
    for (const StageRow& r : MissionRows())
        out.push_back(MakeStage(r, r.name));
    // A new career needs one stage open; the later ones are opened by play or by a saved record.
    out.front().setUnlocked(true);
    return out;
}

// Names are resolved while building, so a change of language shows up only after the stages are
// built again.
std::vector<GameStage> cupStages(const TextLookup& text) {
    std::vector<GameStage> out;
    out.reserve(CupRows().size());
    for (const StageRow& r : CupRows())
        out.push_back(MakeStage(r, Text(text, r.name)));
    out.front().setCupState(GameStage::cup_state_current);
    return out;
}

// Bodies need the lookup for their names; masks, skills and balls are built without one.
std::vector<ShopBody> bodies(const TextLookup& text) {
    std::vector<ShopBody> out;
    for (const BodyRow& r : kBodies) {
        ShopBody b(r.id, r.diamonds, r.price, r.ico, Text(text, r.nameId));
        // Ownership is decided here because a body row has no owned column, unlike the mask and
        // ball rows.
        b.bought = std::string_view(r.id) == "01";
        out.push_back(std::move(b));
    }
    return out;
}

std::vector<ShopMask> masks() {
    return MakeGear<ShopMask>(kMasks, true);
}

std::vector<ShopSkill> skills() {
    std::vector<ShopSkill> out;
    // The id is a plain character pointer, and two pointers cannot be added, so the path has to
    // start as a std::string. Id "02" gives "ui/team/mask/02.png".
    for (const char* id : {"01", "02", "03", "04"})
        out.emplace_back(id, true, 200, std::string("ui/team/mask/") + id + ".png");
    return out;
}

std::vector<ShopBall> balls() {
    return MakeGear<ShopBall>(kBalls, false);
}

// The order is tied to the act types: GameDataMgr::useGameAct takes position type - act_item_01,
// so type 9 lands on position 3, which is item "06". Saved counts use the same positions. There is
// no "04" or "05", so an id is not a position.
std::vector<GameItem> gameItems() {
    std::vector<GameItem> out;
    out.emplace_back("01", false, 300, "ui/items/01.png");
    out.emplace_back("02", false, 400, "ui/items/02.png");
    out.emplace_back("03", false, 450, "ui/items/03.png");
    out.emplace_back("06", false, 300, "ui/items/06.png");
    return out;
}

std::vector<CoinItem> coinPacks() {
    return {
        {"01", 15, "ui/shop/coin_01.png", 1500},   {"02", 30, "ui/shop/coin_02.png", 3600},
        {"03", 50, "ui/shop/coin_03.png", 5500},   {"04", 90, "ui/shop/coin_04.png", 11000},
        {"05", 150, "ui/shop/coin_05.png", 29000},
    };
}

std::vector<DiamondItem> diamondPacks() {
    return {
        {"01", 30, "ui/shop/diamond_01.png", 60},   {"02", 58, "ui/shop/diamond_02.png", 130},
        {"03", 79, "ui/shop/diamond_03.png", 260},  {"04", 99, "ui/shop/diamond_04.png", 400},
        {"05", 179, "ui/shop/diamond_05.png", 520},
    };
}

// Has its own loop because these rows call the key bodyId, and Find() expects a field named id.
const ProfileStart* profileStart(std::string_view bodyId) {
    for (const ProfileStart& p : kProfileStarts)
        if (bodyId == p.bodyId)
            return &p;
    return nullptr;
}

// An unknown id gives an all-zero bonus, so a caller can add the result without testing it. Mask
// "10" gives 70 in all four fields.
Bonus maskBonus(std::string_view maskId) {
    const GearRow* r = Find(kMasks, maskId);
    return r ? r->bonus : Bonus{};
}

Bonus ballBonus(std::string_view ballId) {
    const GearRow* r = Find(kBalls, ballId);
    return r ? r->bonus : Bonus{};
}

// Also true for "00", the entry for no mask, because it has a row. The default heads are not in
// this table and give false unless a mask shares their id.
bool isMask(std::string_view maskId) {
    return Find(kMasks, maskId) != nullptr;
}

bool isBall(std::string_view ballId) {
    return Find(kBalls, ballId) != nullptr;
}

// Falls back to an empty string and not to null, because callers turn the result into a
// std::string, which must not be built from a null pointer.
const char* relatedMaskId(std::string_view bodyId) {
    const BodyRow* r = Find(kBodies, bodyId);
    return r ? r->relatedMask : "";
}

const char* maskIcoPath(std::string_view maskId) {
    const MaskPicture* r = Find(kMaskPictures, maskId);
    return r ? r->path : "";
}

// Type 6 reads row 5, which is act_item_01. The range test comes first because 0, the value of
// act_none, would otherwise wrap to a huge index.
const ActTypeRow* actType(int type) {
    if (type < 1 || type > kActTypes)
        return nullptr;
    return &kActTypeRows[static_cast<size_t>(type - 1)];
}

} // namespace GameCatalogue
