#include "online/CheckinAwards.h"

#include "base/Log.h"

CheckinGrant applyCheckinAwards(std::string_view content, CheckinAwardStore& store, const std::string& today) {
    CheckinGrant g;
    CheckinContent c;
    g.outcome = readCheckinContent(content, c);
    if (g.outcome != checkin_ok)
        return g;
    g.checkinDays = c.checkinDays;
    g.awards = c.awards;
    KbLog("checkinDays:%d", c.checkinDays);
    if (c.checkinDays >= 1 && c.checkinDays <= 7)
        g.greeting = kGreetingRewards[c.checkinDays - 1];
    else
        KbLog("check-in day %d has no greeting reward", c.checkinDays);

    if ((c.date && *c.date != today) || store.lastGrantDate() == today)
        return g;
    for (const CheckinAward& a : c.awards) {
        if (a.itemId == "100")
            g.coins += a.itemCount;
        else if (a.itemId == "101")
            g.diamonds += a.itemCount;
    }
    (g.greeting.diamonds ? g.diamonds : g.coins) += g.greeting.amount;
    store.grant(static_cast<double>(g.coins), static_cast<double>(g.diamonds), today);
    g.granted = true;
    return g;
}
