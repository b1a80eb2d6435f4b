/*
 * Simulates a whole career: day by day it collects the greeting, spends by the policy, plays the
 * next stage headless and pays the result, until the match limit, the end of the ladder or a stage
 * that cannot be prepared. RunCareer builds the settings and the career data and lends them to a
 * Career, whose Run reports matches through a callback and fills a summary. The formatters turn
 * match lines, one summary or a batch into text or JSON, and ReadCareerSummaryJson takes one run's
 * JSON back. Writers and reader share the name and ledger tables, which keeps their keys in step.
 */
#include "career/CareerRun.h"

#include <json/reader.h>
#include <json/value.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>

#include "base/Random48.h"
#include "data/GameDataMgr.h"
#include "data/PostMatchRules.h"
#include "data/store/BuildSettings.h"
#include "data/store/GameSettings.h"
#include "data/store/SettingsKeys.h"
#include "match/MatchSession.h"
#include "online/CheckinAwards.h"
#include "online/UtcDate.h"
#include "simulation/TutorialSteps.h"

namespace {

// Indexed by career_policy, so the order must follow the enum. CareerPolicyForName and
// CareerPolicyName both count three entries, so a new policy means changing them too.
constexpr const char* kPolicyNames[] = {"none", "upgrader", "collector"};
// In the order of career_milestone. The names also form JSON keys such as "level1_matches", so
// renaming one makes ReadCareerSummaryJson miss that milestone in summaries already written.
constexpr const char* kMilestoneNames[] = {"level1", "level2", "level3", "level4", "level5", "cup_open", "cup_won"};

// The simulated calendar starts on a Monday at midnight UTC.
constexpr std::time_t kFirstDay = 1704067200; // 2024-01-01
// Mixes the match seed into blue's looks, so the head draw is not the world's first draw.
constexpr long kLooksSalt = 0x100c5;

// Steps of 86400 seconds are exact here because UTC has no daylight saving: day 0 is 1 January
// 2024 and day 31 is 1 February.
std::string DateOfDay(int day) {
    return UtcDateOf(kFirstDay + static_cast<std::time_t>(day) * 86400);
}

int Coins(GameSettings& s) {
    return static_cast<int>(s.getCoinsCount());
}
int Diamonds(GameSettings& s) {
    return static_cast<int>(s.getDiamondsCount());
}

// No gear worn (null) counts as 0, so a first mask or ball gains its full bonus in BuyBest.
int GearSum(const ShopGear* g) {
    return g ? g->bonusBody + g->bonusTech + g->bonusSpeed + g->bonusShoot : 0;
}
float BaseSum(const PlayerProfile& p) {
    return p.body + p.tech + p.speed + p.shoot;
}

// The rules a simulated player lives by, over one career.
class Career {
  public:
    // Keeps references to all three arguments, so they must outlive the Career.
    Career(const CareerRunOptions& o, GameSettings& settings, GameDataMgr& career)
        : o_(o), settings_(settings), career_(career) {}

    bool Run(const std::function<void(const CareerMatchLine&)>& onMatch, CareerRunSummary& s);

  private:
    void NewDay(int day);
    void Greet(int day);
    int Spend();
    bool Upgrade(int& spentCoins);
    bool BuyBest(int& spentCoins);
    void Charge(int coinsBefore, int diamondsBefore, long& coinSink, long& diamondSink);
    GameStage* NextCupStage(int day);
    bool LadderFinished();
    void Mark(career_milestone m, const CareerRunSummary& s);

    const CareerRunOptions& o_;
    GameSettings& settings_;
    GameDataMgr& career_;
    // Grows through the whole run and is copied into the summary once, at the end of Run.
    CareerLedger ledger_;
    std::array<CareerMilestone, milestone_count> milestones_{};
    int greetings_ = 0; // check-in days so far: the streak
    // Greeting coins not yet reported on a match line; zeroed by NewDay and again once Run has put
    // them on a line.
    int greetingCoins_ = 0;
    int cupDay_ = -1; // the day of the last cup match
};

// The date is passed in rather than taken from the clock, so the daily reset follows the simulated
// calendar.
void Career::NewDay(int day) {
    ApplyDailyReset(settings_, DateOfDay(day));
    greetingCoins_ = 0;
}

// The daily check-in and its greeting, as the home scene runs it once the starter reward is taken:
// the streak's day from a server that sees the player every day, through the client's own grant.
void Career::Greet(int day) {
    // Without the starter reward there is no greeting, and the streak does not move on either.
    if (!settings_.getBoolForKey(SettingsKey::kStarterRewardTaken))
        return;
    const std::string today = DateOfDay(day);
    SettingsAwardStore store(settings_);
    // Run calls Greet before each match, so this date check is what limits the greeting to one a
    // day.
    if (store.lastGrantDate() == today)
        return;
    char content[160];
    // The streak runs in weeks: 0 greetings so far gives day 1, 6 gives day 7, and 7 starts again
    // at day 1.
    std::snprintf(content, sizeof content, "{\"seq\":\"career\",\"checkinDays\":%d,\"awards\":[],\"date\":\"%s\"}",
                  greetings_ % 7 + 1, today.c_str());
    const CheckinGrant g = applyCheckinAwards(content, store, today);
    // A refused grant leaves the streak and the ledger as they were, so the next call asks for the
    // same streak day.
    if (!g.granted)
        return;
    ++greetings_;
    ledger_.greetingCoins += g.coins;
    ledger_.greetingDiamonds += g.diamonds;
    greetingCoins_ += static_cast<int>(g.coins);
}

// Books what a purchase cost as the old balance minus the current one: 500 coins before and 380
// now add 120 to the sink. Call it right after the purchase, before anything else moves the
// balances.
void Career::Charge(int coinsBefore, int diamondsBefore, long& coinSink, long& diamondSink) {
    coinSink += coinsBefore - Coins(settings_);
    diamondSink += diamondsBefore - Diamonds(settings_);
}

// Both balances are noted first, so the price is booked in whichever currency it was paid. A step
// paid in diamonds still returns true but adds 0 to spentCoins.
bool Career::Upgrade(int& spentCoins) {
    PlayerProfile& p = *career_.activeProfile;
    const int coins = Coins(settings_), diamonds = Diamonds(settings_);
    if (career_.upgradeProfile(p) != GameDataMgr::purchase_done)
        return false;
    Charge(coins, diamonds, ledger_.upgradeCoins, ledger_.upgradeDiamonds);
    spentCoins += coins - Coins(settings_);
    return true;
}

// The team screen's purchase that adds most attribute points per coin (per diamond for the things
// priced in diamonds, which are only looked at when no coin price can be paid), equipped or fielded
// at once as the screen does.
bool Career::BuyBest(int& spentCoins) {
    // The item pointer refers into the career's own shop lists; the candidate owns nothing.
    struct Candidate {
        ShopItemBase* item = nullptr;
        int kind = 0; // 0 body, 1 mask, 2 ball
        double perPrice = 0.0;
    };
    const PlayerProfile& a = *career_.activeProfile;
    const int coins = Coins(settings_), diamonds = Diamonds(settings_);
    Candidate best[2]; // by currency: [0] coins, [1] diamonds
    // Keeps the best affordable item per currency. Six points for 300 coins (0.02 each) beat ten
    // for 1000 (0.01). The strict comparison leaves a tie with the item seen first, so bodies go
    // before masks and masks before balls. Testing the price for zero or less also guards the
    // division.
    auto consider = [&](ShopItemBase& item, int kind, double gain) {
        const int balance = item.diamonds ? diamonds : coins;
        if (item.bought || gain <= 0.0 || item.price <= 0 || balance < item.price)
            return;
        Candidate& b = best[item.diamonds ? 1 : 0];
        const double perPrice = gain / item.price;
        if (!b.item || perPrice > b.perPrice)
            b = {&item, kind, perPrice};
    };
    // A body's gain is measured against the footballer now fielded, so weaker or equal ones drop
    // out in consider; a body without a profile is passed over.
    for (ShopBody& b : career_.shopBodies)
        if (const PlayerProfile* p = career_.getPlayerProfileByBodyId(b.id))
            consider(b, 0, double(BaseSum(*p) - BaseSum(a)));
    // Gear replaces what is worn, so the gain is a difference: a mask worth 5 over one worth 3
    // counts as 2.
    const int mask = GearSum(career_.getShopMask(a.headId)), ball = GearSum(career_.getShopBall(a.ballId));
    for (ShopMask& m : career_.shopMasks)
        consider(m, 1, GearSum(&m) - mask);
    for (ShopBall& b : career_.shopBalls)
        consider(b, 2, GearSum(&b) - ball);
    const Candidate& pick = best[0].item ? best[0] : best[1];
    // An empty pick or a refused purchase returns false, which lets Spend try an upgrade instead
    // of asking for the same item again.
    if (!pick.item || career_.buy(*pick.item) != GameDataMgr::purchase_done)
        return false;
    // Coins are booked by kind of item, while diamonds for all three kinds share purchaseDiamonds.
    long& coinSink = pick.kind == 0 ? ledger_.bodyCoins : pick.kind == 1 ? ledger_.maskCoins : ledger_.ballCoins;
    Charge(coins, diamonds, coinSink, ledger_.purchaseDiamonds);
    spentCoins += coins - Coins(settings_);
    // Using the item at once matters to the next round: BuyBest measures gains against what is
    // worn and fielded, so an unused purchase would let weaker items still look like gains.
    if (pick.kind == 0)
        career_.fieldBody(pick.item->id);
    else if (pick.kind == 1)
        career_.equipMask(pick.item->id);
    else
        career_.equipBall(pick.item->id);
    return true;
}

// What the policy spends before a match, on the team screen; the coins spent.
int Career::Spend() {
    // The collector upgrades only when BuyBest finds nothing, then looks at the shop again,
    // because || stops at the first success. Diamonds are spent too but are not part of the
    // returned sum.
    int spent = 0;
    if (!settings_.getBoolForKey(SettingsKey::kTeamUnlocked))
        return spent; // the team corner opens with the starter reward
    // Each step pays something, so the balances fall until nothing more can be paid.
    if (o_.policy == policy_upgrader)
        while (Upgrade(spent)) {
        }
    else if (o_.policy == policy_collector)
        while (BuyBest(spent) || Upgrade(spent)) {
        }
    return spent;
}

// The cup stage to play now: the day's first match, after the day's free reset when the last run
// is over; null when the cup is closed, the policy skips it, it was played today, or the run is
// over and no free reset is left.
GameStage* Career::NextCupStage(int day) {
    // Days count from 0, so the initial cupDay_ of -1 matches no day and leaves the first day
    // open.
    if (o_.policy == policy_none || cupDay_ == day || !settings_.getBoolForKey(SettingsKey::kCupUnlocked))
        return nullptr;
    // Returns a pointer into the career's own stage list, or null when no cup stage is marked
    // current.
    auto current = [this]() -> GameStage* {
        for (GameStage& s : career_.getCupStages())
            if (s.getCupState() == GameStage::cup_state_current)
                return &s;
        return nullptr;
    };
    // A run still in progress goes on without touching the day's free reset; the reset is tried
    // only when no stage is current, and the list is then searched again.
    if (GameStage* s = current())
        return s;
    return UseFreeCupReset(career_) ? current() : nullptr;
}

// Stage 507 closes the ladder, and a single star on it is enough. If the career has no such stage,
// the ladder counts as unfinished.
bool Career::LadderFinished() {
    GameStage* last = career_.getStage(507);
    return last && last->getStars() > 0;
}

// The first time counts and later calls change nothing. It copies the running totals, so Run must
// add the current match to them before calling it.
void Career::Mark(career_milestone m, const CareerRunSummary& s) {
    if (!milestones_[m].Reached())
        milestones_[m] = {s.matches, s.hours};
}

// Within a match the order is greeting, spending, stage choice, play, payment, so today's greeting
// can already be spent today. The result is true even for a career that got stuck; s.stop tells
// why it ended.
bool Career::Run(const std::function<void(const CareerMatchLine&)>& onMatch, CareerRunSummary& s) {
    // Assumes the match limit ends the run; the early exits below overwrite it.
    s.stop = "matches";
    int day = -1;
    for (int k = 0; k < o_.maxMatches; ++k) {
        // Tested before the day is opened, so a finished career collects no further greeting and
        // buys nothing more.
        if (LadderFinished()) {
            s.stop = "ladder";
            break;
        }
        // With perDay 3, matches 0 to 2 fall on day 0 and match 3 opens day 1. A perDay of 0 or
        // less is treated as 1, which avoids dividing by zero.
        const int today = k / std::max(1, o_.perDay);
        if (today != day) {
            day = today;
            NewDay(day);
        }
        CareerMatchLine line;
        line.index = k + 1;
        line.day = day + 1;
        line.seed = CareerMatchSeed(o_.seed, k);
        // Asked before each match, not just at the start of a day, so a starter reward taken after
        // the day's first match can still bring that day's greeting.
        Greet(day);
        line.greeting = greetingCoins_;
        // Cleared once reported, so a day's greeting appears on one match line and is not repeated
        // on the others.
        greetingCoins_ = 0;
        line.spent = Spend();

        // The home scene: the cup once a day when the policy plays it, else the furthest open stage; then the
        // items screen takes in the held item with the most uses (none for a player who never
        // spends a thought on the shop).
        GameStage* stage = NextCupStage(day);
        // The mode is fixed before the mission stage is filled in below; afterwards a non-null
        // stage would no longer tell cup from mission.
        const int mode = stage ? race_mode_cup : race_mode_mission;
        if (stage)
            cupDay_ = day;
        if (!stage)
            stage = career_.getLastUnlockedStage();
        // The strict comparison keeps the first of equals: counts 2, 5, 5 pick the second item.
        // Null means the match is played without one.
        const GameItem* item = nullptr;
        if (o_.policy != policy_none)
            for (const GameItem& i : career_.gameItems)
                if (i.count > 0 && (!item || i.count > item->count))
                    item = &i;
        GameParam game;
        Random48 looks(line.seed ^ kLooksSalt);
        // The null test has to come first, since prepareRace is given the stage by reference.
        if (!stage || !career_.prepareRace(mode, *stage, item)) {
            s.stop = "stuck";
            break;
        }
        // Set after prepareRace and before game.prepare, which is handed raceParams, so the
        // shorter or longer clock reaches the match.
        if (o_.matchSeconds)
            career_.raceParams.stage.timeLimit = *o_.matchSeconds;
        if (!game.prepare(career_.raceParams, career_.raceProfile(), looks)) {
            career_.clearRace();
            s.stop = "stuck";
            break;
        }
        career_.startRace();
        const int stageId = stage->id;
        // The second lesson's script hands the match over before it is won or lost; headless it
        // plays from that hand-over (the first ends on its clock as the lesson's win).
        if (mode == race_mode_mission && stageId == 101)
            game.tutorial_step = tutorial_step_over;

        MatchSession session(game, line.seed, true, o_.level);
        const MatchSummary m = session.Run();
        MatchResult result;
        result.score = m.score;
        result.redGoals = m.redGoals;
        result.blueGoals = m.blueGoals;
        result.stars = m.stars;
        result.coins = m.coins;
        result.koCount = m.koCount;
        result.possession = m.possession;

        // Three readings split the income by source: 100 coins before, 160 after PayMatchResult
        // and 210 after ApplyMatchResult book 60 as match coins and 50 as mission or cup coins.
        // Swapping the two calls would swap the sources. Diamonds have just two readings, so what
        // either step pays goes to the mission or cup entry.
        const int coins0 = Coins(settings_), diamonds0 = Diamonds(settings_);
        PayMatchResult(settings_, &career_, mode, stageId, result);
        const int coins1 = Coins(settings_);
        // These draws come from the career's own generator, apart from the one for blue's looks
        // and the seed given to the match.
        ApplyMatchResult(
            career_, mode, stageId, result, [this] { return career_.rng().RandInt(100); }, career_.rng());
        career_.clearRace();
        const int coins2 = Coins(settings_), diamonds2 = Diamonds(settings_);
        ledger_.matchCoins += coins1 - coins0;
        (mode == race_mode_cup ? ledger_.cupCoins : ledger_.missionCoins) += coins2 - coins1;
        (mode == race_mode_cup ? ledger_.cupDiamonds : ledger_.missionDiamonds) += diamonds2 - diamonds0;

        // The totals are raised before the milestones are marked, so a milestone includes the
        // match that reached it.
        ++s.matches;
        s.days = day + 1;
        s.hours += m.matchSeconds / 3600.0;
        s.wins += m.win ? 1 : 0;
        s.cupMatches += mode == race_mode_cup ? 1 : 0;
        // A level counts as done when its last stage has a star. The sum relies on the five level
        // milestones being consecutive: level 3 lands two after milestone_level1.
        for (int level = 1; level <= 5; ++level) {
            const std::vector<GameStage>& list = career_.getStages(level);
            if (!list.empty() && list.back().getStars() > 0)
                Mark(career_milestone(milestone_level1 + level - 1), s);
        }
        if (settings_.getBoolForKey(SettingsKey::kCupUnlocked))
            Mark(milestone_cup_open, s);
        // The emptiness test protects back(), which is undefined on an empty list.
        if (!career_.getCupStages().empty() && career_.getCupStages().back().getCupState() == GameStage::cup_state_won)
            Mark(milestone_cup_won, s);

        const PlayerProfile& p = *career_.activeProfile;
        line.cup = mode == race_mode_cup;
        line.stageId = stageId;
        line.redGoals = m.redGoals;
        line.blueGoals = m.blueGoals;
        line.win = m.win;
        line.stars = m.stars;
        line.matchSeconds = m.matchSeconds;
        // Greeting and purchases happen before coins0 is read, so they stay out of earned and have
        // their own fields on the line.
        line.earned = coins2 - coins0;
        line.coins = coins2;
        line.diamonds = diamonds2;
        line.body = p.bodyId;
        line.level = p.level;
        // The casts cut fractions off: 12.9 is reported as 12.
        line.attributes[0] = static_cast<int>(p.getBody());
        line.attributes[1] = static_cast<int>(p.getTech());
        line.attributes[2] = static_cast<int>(p.getSpeed());
        line.attributes[3] = static_cast<int>(p.getShoot());
        // Looked up again after the result is applied, so a stage opened by this match already
        // shows on its line.
        const GameStage* furthest = career_.getLastUnlockedStage();
        line.furthest = furthest ? furthest->id : 0;
        // An empty callback is allowed, for callers that want just the summary.
        if (onMatch)
            onMatch(line);
    }
    // The loop tests the ladder before a match, so a last permitted match that finishes it is
    // noticed here and reported as "ladder" rather than "matches".
    if (s.stop == "matches" && LadderFinished())
        s.stop = "ladder";
    const GameStage* furthest = career_.getLastUnlockedStage();
    s.furthest = furthest ? furthest->id : 0;
    s.body = career_.activeProfile->bodyId;
    s.level = career_.activeProfile->level;
    s.coins = Coins(settings_);
    s.diamonds = Diamonds(settings_);
    s.ledger = ledger_;
    s.milestones = milestones_;
    return true;
}

// Takes a copy because it sorts: {4, 1, 3} gives 3, {1, 2, 3, 10} gives 2.5, and an empty list
// gives 0.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0.0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

// The fields of a ledger, by their JSON names.
struct LedgerField {
    const char* name;
    // A pointer to member lets one table serve the JSON writer, the reader and the batch figures
    // in plain loops.
    long CareerLedger::*field;
};
// A new CareerLedger entry needs a row here to appear in the JSON and the batch figures. The rows
// also set the output order, and the two text lines in FormatCareerSummaryText are kept
// separately.
constexpr LedgerField kLedgerFields[] = {
    {"match_coins", &CareerLedger::matchCoins},
    {"mission_coins", &CareerLedger::missionCoins},
    {"cup_coins", &CareerLedger::cupCoins},
    {"greeting_coins", &CareerLedger::greetingCoins},
    {"upgrade_coins", &CareerLedger::upgradeCoins},
    {"body_coins", &CareerLedger::bodyCoins},
    {"mask_coins", &CareerLedger::maskCoins},
    {"ball_coins", &CareerLedger::ballCoins},
    {"mission_diamonds", &CareerLedger::missionDiamonds},
    {"cup_diamonds", &CareerLedger::cupDiamonds},
    {"greeting_diamonds", &CareerLedger::greetingDiamonds},
    {"upgrade_diamonds", &CareerLedger::upgradeDiamonds},
    {"purchase_diamonds", &CareerLedger::purchaseDiamonds},
    {"reset_diamonds", &CareerLedger::resetDiamonds},
};

// Twelve matches and 0.58 hours read "12 (0.6 h)".
std::string MilestoneText(const CareerMilestone& m) {
    if (!m.Reached())
        return "-";
    char text[48];
    std::snprintf(text, sizeof text, "%d (%.1f h)", m.matches, m.hours);
    return text;
}

} // namespace

// Match k of a career gets seed * 1000003 + k, so career 1 starts at 1000003, 1000004 and career 2
// at 2000006. Unsigned arithmetic makes overflow wrap in a defined way, and the mask keeps the
// result within the 0 to 4294967295 that the seed option documents.
long CareerMatchSeed(long seed, int k) {
    const unsigned long long mixed = static_cast<unsigned long long>(seed) * 1000003ull + static_cast<unsigned>(k);
    return static_cast<long>(mixed & 0xffffffffull);
}

// The match is exact, case included; an unknown name gives nothing, so the caller decides what to
// do with it.
std::optional<career_policy> CareerPolicyForName(std::string_view name) {
    for (int i = 0; i < 3; ++i)
        if (name == kPolicyNames[i])
            return career_policy(i);
    return std::nullopt;
}

// A value outside the table reads as "none" instead of indexing past its end.
const char* CareerPolicyName(career_policy policy) {
    return policy >= 0 && policy < 3 ? kPolicyNames[policy] : "none";
}

const char* CareerMilestoneName(int milestone) {
    return milestone >= 0 && milestone < milestone_count ? kMilestoneNames[milestone] : "";
}

// The summary is overwritten even on failure. False comes with a reason in error, for an empty
// directory name or a settings file that cannot be written.
bool RunCareer(const CareerRunOptions& options, const std::function<void(const CareerMatchLine&)>& match,
               CareerRunSummary& summary, std::string& error) {
    summary = CareerRunSummary();
    summary.seed = options.seed;
    summary.autopilot = options.level;
    summary.policy = options.policy;
    if (options.dataDir.empty()) {
        error = "the career needs a directory";
        return false;
    }
    SettingsEnvironment env;
    // The directory ends in a slash whether or not the caller wrote one: "run" becomes "run/".
    // back() is valid because the empty name was turned away above.
    env.writableDir = options.dataDir.back() == '/' ? options.dataDir : options.dataDir + "/";
    // A fixed id keeps the run from depending on the machine it is played on.
    env.deviceId = [] { return std::string("simulated-career"); };
    GameSettings settings(env);
    // Saving once up front shows an unwritable directory before any match is played.
    if (!settings.save()) {
        error = "cannot write the settings file in " + options.dataDir;
        return false;
    }
    GameDataMgr career(settings, options.seed);
    // Declared after settings and career, so it is destroyed before the objects it refers to.
    Career run(options, settings, career);
    const bool ok = run.Run(match, summary);
    // Writes out what is still unsaved, also when the career ended stuck.
    settings.saveIfDirty();
    return ok;
}

std::string FormatCareerMatchText(const CareerMatchLine& m) {
    char line[400];
    // The win flag is tested before the goals, so "draw" means level goals without a win. The
    // temporary greeting string lives until the call ends, which keeps its c_str() valid.
    std::snprintf(line, sizeof line,
                  "match %d day %d seed %ld: %s %d  %d-%d %s  stars %d  coins +%d -%d%s = %d  diamonds %d  "
                  "footballer %s level %d (body %d tech %d speed %d shoot %d)  furthest %d",
                  m.index, m.day, m.seed, m.cup ? "cup" : "stage", m.stageId, m.redGoals, m.blueGoals,
                  m.win                       ? "win"
                  : m.redGoals == m.blueGoals ? "draw"
                                              : "loss",
                  m.stars, m.earned, m.spent,
                  m.greeting > 0 ? (" +" + std::to_string(m.greeting) + " greeting").c_str() : "", m.coins, m.diamonds,
                  m.body.c_str(), m.level, m.attributes[0], m.attributes[1], m.attributes[2], m.attributes[3],
                  m.furthest);
    return line;
}

// One object without a line break. The run's seed goes into it so that lines from several careers
// can be told apart; the match's own seed is a separate field.
std::string FormatCareerMatchJson(const CareerMatchLine& m, long runSeed) {
    char line[600];
    std::snprintf(line, sizeof line,
                  "{\"run\":%ld,\"match\":%d,\"day\":%d,\"seed\":%ld,\"mode\":\"%s\",\"stage\":%d,\"red_goals\":%d,"
                  "\"blue_goals\":%d,\"result\":\"%s\",\"stars\":%d,\"match_seconds\":%.3f,\"coins_earned\":%d,"
                  "\"coins_spent\":%d,\"greeting_coins\":%d,\"coins\":%d,\"diamonds\":%d,\"body\":\"%s\",\"level\":%d,"
                  "\"attr_body\":%d,\"attr_tech\":%d,\"attr_speed\":%d,\"attr_shoot\":%d,\"furthest\":%d}",
                  runSeed, m.index, m.day, m.seed, m.cup ? "cup" : "mission", m.stageId, m.redGoals, m.blueGoals,
                  m.win                       ? "win"
                  : m.redGoals == m.blueGoals ? "draw"
                                              : "loss",
                  m.stars, m.matchSeconds, m.earned, m.spent, m.greeting, m.coins, m.diamonds, m.body.c_str(), m.level,
                  m.attributes[0], m.attributes[1], m.attributes[2], m.attributes[3], m.furthest);
    return line;
}

// The last line has no line break, so the caller ends it.
std::string FormatCareerSummaryText(const CareerRunSummary& s) {
    std::string out;
    char line[400];
    std::snprintf(line, sizeof line,
                  "career seed %ld %s %s: %d matches in %d days (%.1f h of match clock), %d won, %d in the cup; "
                  "stopped at %s; furthest %d, footballer %s level %d, %d coins %d diamonds left\n",
                  s.seed, AutopilotLevelName(s.autopilot), CareerPolicyName(s.policy), s.matches, s.days, s.hours,
                  s.wins, s.cupMatches, s.stop.c_str(), s.furthest, s.body.c_str(), s.level, s.coins, s.diamonds);
    out += line;
    out += "  reached after matches (hours):";
    for (int i = 0; i < milestone_count; ++i)
        out += std::string("  ") + kMilestoneNames[i] + " " + MilestoneText(s.milestones[size_t(i)]);
    out += "\n";
    const CareerLedger& l = s.ledger;
    std::snprintf(line, sizeof line,
                  "  coins earned %ld (matches %ld, mission rewards %ld, cup %ld, greeting %ld); spent %ld (upgrades "
                  "%ld, footballers %ld, masks %ld, balls %ld)\n",
                  l.EarnedCoins(), l.matchCoins, l.missionCoins, l.cupCoins, l.greetingCoins, l.SpentCoins(),
                  l.upgradeCoins, l.bodyCoins, l.maskCoins, l.ballCoins);
    out += line;
    // Diamond totals are added up here from their parts, so a new diamond entry must join both its
    // sum and its listed part.
    std::snprintf(line, sizeof line,
                  "  diamonds earned %ld (mission rewards %ld, cup %ld, greeting %ld); spent %ld (upgrades %ld, "
                  "purchases %ld, resets %ld)",
                  l.missionDiamonds + l.cupDiamonds + l.greetingDiamonds, l.missionDiamonds, l.cupDiamonds,
                  l.greetingDiamonds, l.upgradeDiamonds + l.purchaseDiamonds + l.resetDiamonds, l.upgradeDiamonds,
                  l.purchaseDiamonds, l.resetDiamonds);
    out += line;
    return out;
}

std::string FormatCareerSummaryJson(const CareerRunSummary& s) {
    char head[600];
    // The object is left open on purpose: ledger and milestones are appended below and the brace
    // comes last.
    std::snprintf(head, sizeof head,
                  "{\"summary\":\"run\",\"seed\":%ld,\"autopilot\":\"%s\",\"policy\":\"%s\",\"matches\":%d,\"days\":%d,"
                  "\"hours\":%.4f,\"wins\":%d,\"cup_matches\":%d,\"stop\":\"%s\",\"furthest\":%d,\"body\":\"%s\","
                  "\"level\":%d,\"coins\":%d,\"diamonds\":%d",
                  s.seed, AutopilotLevelName(s.autopilot), CareerPolicyName(s.policy), s.matches, s.days, s.hours,
                  s.wins, s.cupMatches, s.stop.c_str(), s.furthest, s.body.c_str(), s.level, s.coins, s.diamonds);
    std::string out = head;
    for (const LedgerField& f : kLedgerFields)
        out += ",\"" + std::string(f.name) + "\":" + std::to_string(s.ledger.*f.field);
    for (int i = 0; i < milestone_count; ++i) {
        const CareerMilestone& m = s.milestones[size_t(i)];
        char part[120];
        // An unreached milestone is written as null rather than 0, which the reader recognises by
        // its type.
        if (m.Reached())
            std::snprintf(part, sizeof part, ",\"%s_matches\":%d,\"%s_hours\":%.4f", kMilestoneNames[i], m.matches,
                          kMilestoneNames[i], m.hours);
        else
            std::snprintf(part, sizeof part, ",\"%s_matches\":null,\"%s_hours\":null", kMilestoneNames[i],
                          kMilestoneNames[i]);
        out += part;
    }
    out += "}";
    return out;
}

// Leaves s untouched when it returns false. Otherwise fields that are absent read as 0 or an empty
// string, and hours come back with the four decimals they were written with.
bool ReadCareerSummaryJson(const std::string& text, CareerRunSummary& s) {
    Json::Value v;
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    // isObject() must come before the lookup, since a key cannot be looked up in an array or a
    // number. A batch summary is marked "runs" and so is turned down.
    if (!reader->parse(text.data(), text.data() + text.size(), &v, &errors) || !v.isObject() || v["summary"] != "run")
        return false;
    s = CareerRunSummary();
    s.seed = static_cast<long>(v["seed"].asInt64());
    // Unknown names fall back to casual play and no policy instead of failing the read.
    s.autopilot = AutopilotLevelForName(v["autopilot"].asString()).value_or(autopilot_casual);
    s.policy = CareerPolicyForName(v["policy"].asString()).value_or(policy_none);
    s.matches = v["matches"].asInt();
    s.days = v["days"].asInt();
    s.hours = v["hours"].asDouble();
    s.wins = v["wins"].asInt();
    s.cupMatches = v["cup_matches"].asInt();
    s.stop = v["stop"].asString();
    s.furthest = v["furthest"].asInt();
    s.body = v["body"].asString();
    s.level = v["level"].asInt();
    s.coins = v["coins"].asInt();
    s.diamonds = v["diamonds"].asInt();
    for (const LedgerField& f : kLedgerFields)
        s.ledger.*f.field = static_cast<long>(v[f.name].asInt64());
    for (int i = 0; i < milestone_count; ++i) {
        const Json::Value& m = v[std::string(kMilestoneNames[i]) + "_matches"];
        // Null or absent is not an integer, so such a milestone keeps its unreached default.
        if (m.isInt())
            s.milestones[size_t(i)] = {m.asInt(), v[std::string(kMilestoneNames[i]) + "_hours"].asDouble()};
    }
    return true;
}

namespace {

struct Spread {
    int reached = 0;
    double median = 0, low = 0, high = 0;
};

// Empty input returns zeros before the minimum and maximum are taken, since those would
// dereference the end of the list.
Spread SpreadOf(const std::vector<double>& values, int reached) {
    Spread s;
    s.reached = reached;
    if (values.empty())
        return s;
    s.median = Median(values);
    s.low = *std::min_element(values.begin(), values.end());
    s.high = *std::max_element(values.begin(), values.end());
    return s;
}

// The spread of one milestone over the runs that reached it.
std::pair<Spread, Spread> MilestoneSpread(const std::vector<CareerRunSummary>& runs, int i) {
    // Runs that missed the milestone are left out, so the median speaks for the others alone: 10,
    // 12 and 20 matches among five runs give a median of 12 with reached 3.
    std::vector<double> matches, hours;
    for (const CareerRunSummary& r : runs)
        if (r.milestones[size_t(i)].Reached()) {
            matches.push_back(r.milestones[size_t(i)].matches);
            hours.push_back(r.milestones[size_t(i)].hours);
        }
    const int n = static_cast<int>(matches.size());
    return {SpreadOf(matches, n), SpreadOf(hours, n)};
}

// Takes in all runs, zeros included, unlike the milestone spread.
Spread LedgerSpread(const std::vector<CareerRunSummary>& runs, long CareerLedger::*field) {
    std::vector<double> v;
    for (const CareerRunSummary& r : runs)
        v.push_back(double(r.ledger.*field));
    return SpreadOf(v, int(v.size()));
}

} // namespace

// The heading takes autopilot, policy and seed from the first run, so the batch should share one
// autopilot and policy. No runs give an empty string.
std::string FormatCareerRunsText(const std::vector<CareerRunSummary>& runs) {
    if (runs.empty())
        return "";
    const CareerRunSummary& first = runs.front();
    std::string out;
    char line[300];
    std::vector<double> matches;
    for (const CareerRunSummary& r : runs)
        matches.push_back(r.matches);
    const Spread m = SpreadOf(matches, int(runs.size()));
    std::snprintf(line, sizeof line, "careers %s %s: %zu runs from seed %ld, matches played median %.0f (%.0f..%.0f)\n",
                  AutopilotLevelName(first.autopilot), CareerPolicyName(first.policy), runs.size(), first.seed,
                  m.median, m.low, m.high);
    out += line;
    for (int i = 0; i < milestone_count; ++i) {
        const auto [ms, hs] = MilestoneSpread(runs, i);
        if (ms.reached == 0)
            std::snprintf(line, sizeof line, "  %-9s reached by 0 of %zu\n", kMilestoneNames[i], runs.size());
        else
            std::snprintf(
                line, sizeof line, "  %-9s reached by %d of %zu after %.0f matches (%.0f..%.0f), %.1f h (%.1f..%.1f)\n",
                kMilestoneNames[i], ms.reached, runs.size(), ms.median, ms.low, ms.high, hs.median, hs.low, hs.high);
        out += line;
    }
    out += "  coins (median, range):";
    for (const LedgerField& f : kLedgerFields) {
        const Spread s = LedgerSpread(runs, f.field);
        std::snprintf(line, sizeof line, " %s %.0f (%.0f..%.0f)", f.name, s.median, s.low, s.high);
        out += line;
    }
    return out;
}

std::string FormatCareerRunsJson(const std::vector<CareerRunSummary>& runs) {
    if (runs.empty())
        return "";
    const CareerRunSummary& first = runs.front();
    std::vector<double> matches;
    for (const CareerRunSummary& r : runs)
        matches.push_back(r.matches);
    // An even number of runs can put the median on a half, hence its one decimal in the JSON: 10
    // and 13 matches give 11.5.
    const Spread m = SpreadOf(matches, int(runs.size()));
    char head[300];
    std::snprintf(head, sizeof head,
                  "{\"summary\":\"runs\",\"autopilot\":\"%s\",\"policy\":\"%s\",\"runs\":%zu,\"first_seed\":%ld,"
                  "\"matches_median\":%.1f,\"matches_min\":%.0f,\"matches_max\":%.0f",
                  AutopilotLevelName(first.autopilot), CareerPolicyName(first.policy), runs.size(), first.seed,
                  m.median, m.low, m.high);
    std::string out = head;
    for (int i = 0; i < milestone_count; ++i) {
        const auto [ms, hs] = MilestoneSpread(runs, i);
        char part[400];
        // With nobody there the object holds just "reached", so a consumer must check that before
        // looking for medians.
        if (ms.reached == 0)
            std::snprintf(part, sizeof part, ",\"%s\":{\"reached\":0}", kMilestoneNames[i]);
        else
            std::snprintf(part, sizeof part,
                          ",\"%s\":{\"reached\":%d,\"matches_median\":%.1f,\"matches_min\":%.0f,\"matches_max\":%.0f,"
                          "\"hours_median\":%.3f,\"hours_min\":%.3f,\"hours_max\":%.3f}",
                          kMilestoneNames[i], ms.reached, ms.median, ms.low, ms.high, hs.median, hs.low, hs.high);
        out += part;
    }
    for (const LedgerField& f : kLedgerFields) {
        const Spread s = LedgerSpread(runs, f.field);
        char part[200];
        std::snprintf(part, sizeof part, ",\"%s\":{\"median\":%.1f,\"min\":%.0f,\"max\":%.0f}", f.name, s.median, s.low,
                      s.high);
        out += part;
    }
    out += "}";
    return out;
}
