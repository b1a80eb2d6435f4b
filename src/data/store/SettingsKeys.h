#pragma once

// The keys of the settings document. Opaque on disk ("KEY" and four digits); the names say what
// each holds. 2xxx one-time flags and sound switches, 4xxx balances, 5xxx device data, dates and
// the career records (JSON text inside string values), 21xx the desktop's own settings (absent from
// a file older than them: their defaults hold).
namespace SettingsKey {

inline constexpr const char kMusicOn[] = "KEY2000";            // bool, default true
inline constexpr const char kEffectsOn[] = "KEY2001";          // bool, default true
inline constexpr const char kItemsHintShown[] = "KEY2002";     // bool
inline constexpr const char kStarterRewardTaken[] = "KEY2003"; // bool; gates the daily check-in
inline constexpr const char kRankUnlocked[] = "KEY2010";       // bool
inline constexpr const char kTeamUnlocked[] = "KEY2011";       // bool
inline constexpr const char kCupUnlocked[] = "KEY2012";        // bool
inline constexpr const char kMusicVolume[] = "KEY2100";        // int 0..100, default 100 (heard while KEY2000)
inline constexpr const char kEffectsVolume[] = "KEY2101";      // int 0..100, default 100 (heard while KEY2001)
inline constexpr const char kFullscreen[] = "KEY2102";         // bool, default false
inline constexpr const char kWindowSize[] = "KEY2103";         // string "WxH", default "1280x720"
inline constexpr const char kLanguage[] = "KEY2104";           // string "en", "cn" or "hk", default "en"
inline constexpr const char kKeyBindings[] = "KEY2105";        // string (JSON), default "": the built-in keys
inline constexpr const char kCoins[] = "KEY4000";              // double, clamped to 0..INT_MAX when read
inline constexpr const char kDiamonds[] = "KEY4001";           // double, likewise
inline constexpr const char kFileAppVersion[] = "KEY5000";     // string, version that created the file
inline constexpr const char kDeviceId[] = "KEY5001";           // string
inline constexpr const char kLastGreetingDate[] = "KEY5002";   // string "%Y-%m-%d" (UTC), default "1970-01-01"
inline constexpr const char kProfiles[] = "KEY5003";           // string (JSON)
inline constexpr const char kStages[] = "KEY5004";             // string (JSON)
inline constexpr const char kBoughtItems[] = "KEY5005";        // string (JSON)
inline constexpr const char kActBuff[] = "KEY5007";            // string (JSON)
inline constexpr const char kCupStages[] = "KEY5008";          // string (JSON)
inline constexpr const char kCupResetsLeft[] = "KEY5009";      // int
inline constexpr const char kLastDailyResetDate[] = "KEY5010"; // string "%Y-%m-%d" (UTC)
inline constexpr const char kBestCupScore[] = "KEY5011";       // int
inline constexpr const char kBestCupLevel[] = "KEY5012";       // int, 1..7
inline constexpr const char kStoreConsumed[] = "KEY5013";      // string (JSON): the store's ledger consumed so far
// Local versus: the matches won by each side and drawn, over every versus match on this machine.
inline constexpr const char kVersusRedWins[] = "KEY6000";  // int
inline constexpr const char kVersusBlueWins[] = "KEY6001"; // int
inline constexpr const char kVersusDraws[] = "KEY6002";    // int

} // namespace SettingsKey
