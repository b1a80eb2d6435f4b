/*
 * Forwards configure-time constants from buildconfig through plain accessors, so callers need only
 * the BuildSettings header; the application name is the one value written here.
 */
#include "data/store/BuildSettings.h"

#include "data/store/BuildConfig.h"

namespace BuildSettings {

namespace {

// Copies the table element by element during compilation. The loop reads indexes 0 to 255, and
// since kTable is constexpr, a source array with fewer elements fails to compile instead of being
// read past its end.
constexpr std::array<uint8_t, 256> MakeTable() {
    std::array<uint8_t, 256> table{};
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = buildconfig::kCipherTable[i];
    return table;
}

constexpr std::array<uint8_t, 256> kTable = MakeTable();

} // namespace

std::string_view settingsKey() {
    return buildconfig::kSettingsKey;
}
const std::array<uint8_t, 256>& cipherBaseTable() {
    return kTable;
}
std::string_view checkinBaseUrl() {
    return buildconfig::kCheckinUrl;
}
std::string_view checkinSalt() {
    return buildconfig::kCheckinSalt;
}
std::string_view checkinPublicKeyPem() {
    return buildconfig::kCheckinPublicKeyPem;
}
std::string_view analyticsKey() {
    return buildconfig::kAnalyticsKey;
}
std::string_view appName() {
    return "kickbrawl";
}
std::string_view appVersion() {
    return buildconfig::kAppVersion;
}
std::string_view appSignature() {
    return buildconfig::kAppSignature;
}
std::string_view moreGamesUrl() {
    return buildconfig::kMoreGamesUrl;
}
std::string_view reviewUrl() {
    return buildconfig::kReviewUrl;
}
std::string_view partnerDownloadUrl() {
    return buildconfig::kPartnerDownloadUrl;
}

} // namespace BuildSettings
