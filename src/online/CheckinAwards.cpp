/*
 * Turns the text of a check-in answer into one grant for the day. applyCheckinAwards fills in the
 * streak day, awards and greeting first, then leaves the store alone if the answer is dated
 * otherwise or today was already granted. SettingsAwardStore writes the date and both balances
 * before its single save.
 */
#include "online/CheckinAwards.h"

#include <algorithm>
#include <climits>

#include "base/Log.h"
#include "data/store/GameSettings.h"
#include "data/store/SettingsKeys.h"

namespace {

// A total beyond the int range stops at the nearest limit instead of wrapping in the cast.
int ClampToInt(long long v) {
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

} // namespace

std::string SettingsAwardStore::lastGrantDate() const {
    return settings_.getStringForKey(SettingsKey::kLastGreetingDate);
}

bool SettingsAwardStore::grant(long long coins, long long diamonds, const std::string& today) {
    settings_.setStringForKey(SettingsKey::kLastGreetingDate, today, false);
    settings_.addCoins(ClampToInt(coins), false);
    settings_.addDiamonds(ClampToInt(diamonds), false);
    return settings_.save();
}

CheckinGrant applyCheckinAwards(std::string_view content, CheckinAwardStore& store, const std::string& today) {
    CheckinGrant g;
    CheckinContent c;
    g.outcome = readCheckinContent(content, c);
    if (g.outcome != checkin_ok)
        return g;
    g.checkinDays = c.checkinDays;
    g.awards = c.awards;
    KbLog("checkinDays:%d", c.checkinDays);
    // Days count from 1 and the table from 0, so day 3 reads entry 2, which is 25 diamonds.
    if (c.checkinDays >= 1 && c.checkinDays <= 7)
        g.greeting = kGreetingRewards[c.checkinDays - 1];
    else
        KbLog("check-in day %d has no greeting reward", c.checkinDays);

    // An answer without a date passes the first test, so only the stored date then limits it to
    // one grant.
    if ((c.date && *c.date != today) || store.lastGrantDate() == today)
        return g;
    for (const CheckinAward& a : c.awards) {
        if (a.itemId == "100")
            g.coins += a.itemCount;
        else if (a.itemId == "101")
            g.diamonds += a.itemCount;
    }
    (g.greeting.diamonds ? g.diamonds : g.coins) += g.greeting.amount;
    g.saved = store.grant(g.coins, g.diamonds, today);
    g.granted = true;
    if (!g.saved)
        KbLog("check-in awards granted but not saved");
    return g;
}
