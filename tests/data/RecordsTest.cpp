// The stage and profile records: their rules, their stored texts exactly as saves spell them, and
// what a damaged text leaves of them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Random48.h"
#include "data/GameCatalogue.h"
#include "data/GameStage.h"
#include "data/PlayerProfile.h"

namespace {

// Pickups and hazards get different contents, so the constructor test can tell if the two lists
// were swapped.
GameStage Stage(int id = 203) {
    return GameStage(id, "02", 15, "16", 1.0f, 700, 700, 700, 700, 700, 2, 2, 120, {16}, {2, 3, 4}, {1, 2});
}

// The fixed seed makes the drawn next-level values the same on each run. A level of 0 keeps the
// body's starting level; any other is set directly, without touching the attributes, so such a
// profile is only good for checks that depend on the level alone.
PlayerProfile Profile(const std::string& body, int level = 0) {
    Random48 rng(1);
    PlayerProfile p(body, "", rng);
    if (level > 0)
        p.level = level;
    return p;
}

} // namespace

TEST(StageRecord, ConstructorTakesPickupsBeforeHazards) {
    const GameStage s = Stage();
    EXPECT_EQ(s.pickups, (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(s.hazards, (std::vector<int>{1, 2}));
    // Both are worked out from the id: 203 is level 2, index 3.
    EXPECT_EQ(s.getLevel(), 2);
    EXPECT_EQ(s.getIdxInLevel(), 3);
}

// The whole string is compared, including the newline at its end, because a change in spacing, key
// order or spelling would alter the text that saves hold.
TEST(StageRecord, StoredTextIsCompactWithKeysInOrder) {
    GameStage s = Stage(100);
    s.setUnlocked(true);
    s.setStars(2);
    s.score = 7;
    EXPECT_EQ(s.toJson(), "{\"id\":100,\"sc\":7,\"st\":2,\"ul\":true}\n");
}

TEST(StageRecord, CupStatesSurviveTheirStoredText) {
    using S = GameStage;
    // The stored text has no member for the cup state. It is carried by stars and unlocking
    // together: 0 and false is locked, 3 and false is won, -1 and false is lost, 0 and true is
    // current.
    struct Case {
        int set;
        S::cup_state state;
        int stars;
        bool unlocked;
    };
    for (const Case& c : std::vector<Case>{{S::cup_state_locked, S::cup_state_locked, 0, false},
                                           {S::cup_state_won, S::cup_state_won, 3, false},
                                           {S::cup_state_lost, S::cup_state_lost, -1, false},
                                           {S::cup_state_current, S::cup_state_current, 0, true}}) {
        GameStage s = Stage(102);
        // Starting from current, which is unlocked, shows that each of the other states also
        // clears the unlocking.
        s.setCupState(S::cup_state_current);
        s.setCupState(c.set);
        EXPECT_EQ(s.getCupState(), c.state);
        EXPECT_EQ(s.getStars(), c.stars);
        EXPECT_EQ(s.isUnlocked(), c.unlocked);
        GameStage back = Stage(102);
        // The receiving stage starts as won, so in the other three cases a field left unread would
        // show as a wrong state.
        back.setCupState(S::cup_state_won);
        // The cup kind matters for the lost case: its -1 stars would be refused for a mission.
        ASSERT_TRUE(back.applyJson(s.toJson(), S::kind_cup));
        EXPECT_EQ(back.getCupState(), c.state) << s.toJson();
    }
    GameStage s = Stage();
    s.setCupState(GameStage::cup_state_lost);
    // An unknown state number is ignored, not clamped to the nearest valid state.
    for (int bad : {-1, 4, 99}) {
        s.setCupState(bad);
        EXPECT_EQ(s.getCupState(), GameStage::cup_state_lost) << bad;
    }
}

TEST(StageRecord, StoredTextsThatDoNotReadKeepWhatTheStageHad) {
    // applyJson's answer says whether the text was a JSON object, not whether anything in it was
    // used: a row whose fields are all refused still returns true. Each field is judged alone and
    // keeps its old value if it is missing, of the wrong type or out of range. A whole real such
    // as 3.0 counts as 3, while 2.5 and 1e30 are refused. A foreign "id" does not stop the other
    // fields from being read.
    struct Case {
        const char* text;
        GameStage::stage_kind kind;
        bool taken; // applyJson's answer
        int score, stars;
        bool unlocked;
    };
    // The stage starts with score 5, two stars, unlocked.
    const std::vector<Case> cases = {
        {R"({"id":999,"sc":9,"st":3,"ul":false})", GameStage::kind_mission, true, 9, 3, false},
        {R"({"st":1})", GameStage::kind_mission, true, 5, 1, true}, // no "sc": the score stays
        {R"({"sc":null,"st":null,"ul":null})", GameStage::kind_mission, true, 5, 2, true},
        {R"({"sc":"9","st":"3","ul":"false"})", GameStage::kind_mission, true, 5, 2, true},
        {R"({"sc":-4,"st":4,"ul":0})", GameStage::kind_mission, true, 5, 2, true},
        {R"({"sc":1e30,"st":2.5})", GameStage::kind_mission, true, 5, 2, true},
        {R"({"st":-1})", GameStage::kind_mission, true, 5, 2, true}, // lost is a cup state
        {R"({"st":-1,"ul":false})", GameStage::kind_cup, true, 5, -1, false},
        {R"({"st":-2})", GameStage::kind_cup, true, 5, 2, true},
        {R"({"sc":3.0,"st":1.0})", GameStage::kind_mission, true, 3, 1, true}, // whole reals count
        {R"([1,2])", GameStage::kind_mission, false, 5, 2, true},
        {R"(7)", GameStage::kind_mission, false, 5, 2, true},
        {R"({"sc":)", GameStage::kind_mission, false, 5, 2, true},
        {"", GameStage::kind_mission, false, 5, 2, true},
    };
    for (const Case& c : cases) {
        GameStage s = Stage();
        s.score = 5;
        s.setStars(2);
        s.setUnlocked(true);
        EXPECT_EQ(s.applyJson(c.text, c.kind), c.taken) << c.text;
        EXPECT_EQ(s.score, c.score) << c.text;
        EXPECT_EQ(s.getStars(), c.stars) << c.text;
        EXPECT_EQ(s.isUnlocked(), c.unlocked) << c.text;
    }
}

// The seed may change only the distance to the next level, so each row must give the same starting
// values under all four seeds. For body 01, speed starts at 5 and the next speed lies between 13
// and 17.
TEST(ProfileRecord, StartsFromItsBodysRowWithTheNextLevelEightToTwelveAhead) {
    struct Start {
        std::string body;
        float speed, tech, shoot, bodyAttr;
        int level, cap;
    };
    for (const Start& s : std::vector<Start>{{"01", 5, 13, 15, 10, 1, 30},
                                             {"05", 205, 213, 215, 210, 20, 45},
                                             {"06", 405, 413, 415, 410, 40, 70},
                                             {"04", 555, 563, 565, 560, 55, 85},
                                             {"03", 705, 713, 715, 710, 70, 100}}) {
        for (long seed : {1L, 2L, 3L, 77L}) {
            Random48 rng(seed);
            const PlayerProfile p(s.body, "name", rng);
            SCOPED_TRACE(s.body);
            // Exact float comparison works here because small whole numbers are held without
            // rounding.
            EXPECT_EQ((std::vector<float>{p.speed, p.tech, p.shoot, p.body}),
                      (std::vector<float>{s.speed, s.tech, s.shoot, s.bodyAttr}));
            EXPECT_EQ(p.level, s.level);
            EXPECT_EQ(p.maxLevel, s.cap);
            EXPECT_EQ(p.headId, "00");
            EXPECT_EQ(p.ballId, "01");
            for (float step :
                 {p.nextSpeed - p.speed, p.nextTech - p.tech, p.nextShoot - p.shoot, p.nextBody - p.body}) {
                EXPECT_GE(step, 8.0f);
                EXPECT_LE(step, 12.0f);
            }
        }
    }
}

// Below level 30 the listed prices fit 200 plus the square of level + 2: level 1 gives 9 + 200 =
// 209, level 20 gives 484 + 200 = 684 and level 29 gives 961 + 200 = 1161. From level 30 up to the
// cap the price is a flat 50 diamonds, which body 01 does not reach because its cap is 30.
TEST(ProfileRecord, UpgradePrices) {
    struct Case {
        std::string body;
        int level;
        int price;
        bool diamonds; // what `diamonds` reads afterwards; it starts as the opposite of `expect`
        bool untouched;
    };
    const std::vector<Case> cases = {
        {"01", 1, 209, false, false},  {"01", 29, 1161, false, false}, {"01", 30, 0, true, true},
        {"05", 20, 684, false, false}, {"05", 29, 1161, false, false}, {"05", 30, 50, true, false},
        {"05", 44, 50, true, false},   {"05", 45, 0, false, true},     {"03", 99, 50, true, false},
        {"03", 100, 0, false, true},
    };
    for (const Case& c : cases) {
        const PlayerProfile p = Profile(c.body, c.level);
        // Starting from -1 shows that a price of 0 at the cap was really written.
        int price = -1;
        bool diamonds = !c.diamonds;
        p.getUpgradePrice(price, diamonds);
        SCOPED_TRACE(c.body + " at level " + std::to_string(c.level));
        EXPECT_EQ(price, c.price);
        // At the cap only the price is written and the flag keeps what the caller had in it. In
        // those rows the diamonds column merely picks the starting value, so callers must not read
        // the flag when the price is 0.
        EXPECT_EQ(diamonds, c.untouched ? !c.diamonds : c.diamonds);
    }
}

TEST(ProfileRecord, UpgradesTakeTheDrawnLevelAndStopAtTheCap) {
    Random48 rng(5);
    PlayerProfile p("01", "", rng);
    p.level = 29;
    // These have to be copied before upgrade(), which makes them the current values and then
    // replaces them.
    const float nextSpeed = p.nextSpeed, nextBody = p.nextBody;
    EXPECT_TRUE(p.canUpgrade());
    p.upgrade(rng);
    EXPECT_EQ(p.level, 30);
    EXPECT_EQ(p.speed, nextSpeed);
    EXPECT_EQ(p.body, nextBody);
    EXPECT_EQ(p.nextSpeed, p.speed) << "at the cap nothing lies ahead";
    EXPECT_EQ(p.nextTech, p.tech);
    EXPECT_FALSE(p.canUpgrade());
    // The generator is shared with whoever passed it in, so a needless draw at the cap would shift
    // every number drawn from it later.
    const uint64_t before = rng.State();
    p.upgrade(rng);
    EXPECT_EQ(p.level, 30);
    EXPECT_EQ(p.speed, nextSpeed);
    EXPECT_EQ(rng.State(), before) << "no draw at the cap";

    PlayerProfile q("05", "", rng);
    const float speed = q.speed;
    q.upgrade(rng);
    EXPECT_EQ(q.level, 21);
    EXPECT_GT(q.nextSpeed, q.speed) << "below the cap the next level is drawn again";
    // The gain is the step drawn when the profile was built, so it is at least 8 as well.
    EXPECT_GE(q.speed - speed, 8.0f);
}

TEST(ProfileRecord, DisplayHeadsAndEffectiveAttributes) {
    // Head 00 stands for the body's own face, so what is shown depends on the body and need not
    // share its number: body 05 shows 08 and body 06 shows 05. Any other head is shown as itself,
    // and body 02 has no face to show.
    struct Head {
        std::string body, head, shown;
    };
    for (const Head& h : std::vector<Head>{{"01", "00", "01"},
                                           {"03", "00", "03"},
                                           {"04", "00", "04"},
                                           {"05", "00", "08"},
                                           {"06", "00", "05"},
                                           {"02", "00", ""},
                                           {"05", "11", "11"}}) {
        PlayerProfile p = Profile(h.body);
        p.headId = h.head;
        EXPECT_EQ(p.getDisplayHeadId(), h.shown) << h.body << "/" << h.head;
    }

    PlayerProfile p = Profile("05");
    EXPECT_EQ(p.getSpeed(), p.speed) << "head 00 and ball 01 add nothing";
    EXPECT_EQ(p.getBody(), p.body);
    p.headId = "09"; // body +40, shoot +40
    p.ballId = "03"; // tech +50, speed +50
    // The bonuses are added when the value is asked for; the fields themselves stay as they were,
    // which is why they can serve as the base here.
    EXPECT_EQ(p.getBody(), p.body + 40);
    EXPECT_EQ(p.getTech(), p.tech + 50);
    EXPECT_EQ(p.getSpeed(), p.speed + 50);
    EXPECT_EQ(p.getShoot(), p.shoot + 40);
    // Setting the fields directly gets past applyJson, which would refuse both ids, so the getters
    // must cope with them on their own.
    p.headId = "";
    p.ballId = "99";
    EXPECT_EQ(p.getShoot(), p.shoot) << "an id the catalogue does not have adds nothing";

    const RaceProfile r = Profile("06").raceProfile();
    EXPECT_EQ(r.bodyId, "06");
    // The race gets the head to be shown, 05, and not the stored 00.
    EXPECT_EQ(r.displayHeadId, "05");
    EXPECT_EQ(r.ballId, "01");
    EXPECT_EQ(r.speed, 405.0f);
}

TEST(ProfileRecord, StoredTextIsCompactWithKeysInOrderAndReadsBackWhole) {
    Random48 rng(9);
    PlayerProfile p("05", "x", rng);
    p.speed = 230.5f;
    // 0.2 has no exact float, so the text spells out the float's value widened to double. Those
    // digits are needed for it to read back as the same float.
    p.tech = 0.2f;
    p.shoot = 215.0f;
    p.body = 210.0f;
    p.level = 23;
    p.nextSpeed = 240.0f;
    p.nextTech = 9.0f;
    p.nextShoot = 225.0f;
    p.nextBody = 220.0f;
    p.headId = "12";
    p.ballId = "07";
    // Added as b then a but stored as a then b: props are written in order of id, so equal
    // profiles give equal texts.
    p.props["b"] = 2;
    p.props["a"] = -1;
    const std::string text = p.toJson();
    EXPECT_EQ(text, "{\"bdid\":\"05\",\"bdy\":210.0,\"bdy_nl\":220.0,\"blid\":\"07\",\"hdid\":\"12\",\"lvl\":23,"
                    "\"props\":[{\"id\":\"a\",\"num\":-1},{\"id\":\"b\",\"num\":2}],\"sht\":215.0,\"sht_nl\":225.0,"
                    "\"spd\":230.5,\"spd_nl\":240.0,\"tec\":0.20000000298023224,\"tec_nl\":9.0}\n");
    EXPECT_EQ(Profile("01").toJson().find("props"), std::string::npos) << "no props, no member";

    // The receiver must have the same body, since applyJson refuses a text whose "bdid" names
    // another one.
    PlayerProfile back = Profile("05");
    ASSERT_TRUE(back.applyJson(text));
    // Comparing the rewritten text covers all the stored fields at once.
    EXPECT_EQ(back.toJson(), text);
    EXPECT_EQ(back.tech, 0.2f);
    EXPECT_EQ(back.maxLevel, 45) << "the cap comes from the body, not the text";
    EXPECT_EQ(back.name, "") << "nor does the name";
}

TEST(ProfileRecord, StoredTextsThatDoNotReadKeepWhatTheProfileHad) {
    // The whole text is refused, with false, when it is not a JSON object or names another body;
    // then nothing changes, not even fields that would have been valid. Otherwise the answer is
    // true and each bad field keeps its old value. A level must lie within the body's own range,
    // 20 to 45 here, so 19 and 46 are both refused. Heads and balls must be text ids that the
    // catalogue has.
    struct Case {
        const char* text;
        bool taken;
        int level;
        float speed;
        std::string head, ball;
        // Entries of "props" are judged one by one: of the six in the mixed row only "c" has a
        // text id and a numeric count, so one is left.
        size_t props;
    };
    // A body "05" profile at level 20 with speed 205, head "00", ball "01" and no props.
    const std::vector<Case> cases = {
        {R"({"bdid":"05","lvl":25,"spd":300,"hdid":"10","blid":"04"})", true, 25, 300, "10", "04", 0},
        {R"({"lvl":25})", true, 25, 205, "00", "01", 0}, // no "bdid": taken by position
        {R"({"bdid":"03","lvl":75,"spd":900})", false, 20, 205, "00", "01", 0},
        {R"({"lvl":46})", true, 20, 205, "00", "01", 0}, // beyond the cap
        {R"({"lvl":19})", true, 20, 205, "00", "01", 0}, // below the body's start
        {R"({"lvl":"25","spd":"300"})", true, 20, 205, "00", "01", 0},
        {R"({"lvl":1e12,"spd":-3})", true, 20, 205, "00", "01", 0},
        {R"({"spd":1e30})", true, 20, 205, "00", "01", 0},
        {R"({"hdid":"99","blid":"00"})", true, 20, 205, "00", "01", 0}, // ids the catalogue has not
        {R"({"hdid":"","blid":""})", true, 20, 205, "00", "01", 0},
        {R"({"hdid":11,"blid":["05"]})", true, 20, 205, "00", "01", 0},
        {R"({"props":{"id":"a","num":1}})", true, 20, 205, "00", "01", 0},
        {R"({"props":[1,"x",{"id":2,"num":1},{"id":"a","num":"1"},{"id":"b"},{"id":"c","num":3}]})", true, 20, 205,
         "00", "01", 1},
        {R"(["lvl",25])", false, 20, 205, "00", "01", 0},
        {R"("{\"lvl\":25}")", false, 20, 205, "00", "01", 0},
        {"not json", false, 20, 205, "00", "01", 0},
    };
    for (const Case& c : cases) {
        PlayerProfile p = Profile("05");
        EXPECT_EQ(p.applyJson(c.text), c.taken) << c.text;
        EXPECT_EQ(p.level, c.level) << c.text;
        EXPECT_EQ(p.speed, c.speed) << c.text;
        EXPECT_EQ(p.headId, c.head) << c.text;
        EXPECT_EQ(p.ballId, c.ball) << c.text;
        EXPECT_EQ(p.props.size(), c.props) << c.text;
        // The body is fixed by the profile and holds for each row, including the one whose text
        // names body 03.
        EXPECT_EQ(p.bodyId, "05");
    }
}
