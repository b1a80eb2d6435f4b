#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "online/CheckinContent.h"

// The daily greeting's reward for each day of the login streak, days 1 to 7.
struct GreetingReward {
    bool diamonds = false; // else coins
    int amount = 0;
};
inline constexpr GreetingReward kGreetingRewards[7] = {
    {false, 600}, {false, 800}, {true, 25}, {false, 1500}, {false, 1800}, {false, 2500}, {true, 50},
};

// What a grant goes through: the balances, the date of the last daily grant, and one save.
class CheckinAwardStore {
  public:
    virtual ~CheckinAwardStore() = default;
    virtual std::string lastGrantDate() const = 0;
    // Adds to both balances, records `today` as the last grant's date and saves, all at once.
    // False when the save failed (the grant then stays pending in memory).
    virtual bool grant(long long coins, long long diamonds, const std::string& today) = 0;
};

class GameSettings;

// The grant through the player's settings file: the balances, "KEY5002" as the date, one save.
class SettingsAwardStore final : public CheckinAwardStore {
  public:
    explicit SettingsAwardStore(GameSettings& settings) : settings_(settings) {}
    std::string lastGrantDate() const override;
    bool grant(long long coins, long long diamonds, const std::string& today) override;

  private:
    GameSettings& settings_;
};

struct CheckinGrant {
    int outcome = checkin_bad_content; // checkin_ok when the content could be read
    bool granted = false;              // false: already granted today, or nothing could be read
    bool saved = false;                // the grant is on disk
    int checkinDays = 0;
    std::vector<CheckinAward> awards; // the answer's awards as listed, unknown ids included
    GreetingReward greeting;          // the streak day's reward; amount 0 outside days 1..7
    long long coins = 0;              // everything granted, awards and greeting together
    long long diamonds = 0;
};

// What a verified answer is worth today, granted and saved before anything shows it: the answer's
// awards ("100" coins, "101" diamonds, other ids nothing) and the greeting reward of its streak
// day, at most once per UTC day (the stored date of the last grant against `today`). An answer
// signed for another day grants nothing.
CheckinGrant applyCheckinAwards(std::string_view content, CheckinAwardStore& store, const std::string& today);
