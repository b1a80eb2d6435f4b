/*
 * Copies the keys in kCareerKeys from a decoded settings document into a new GameSettings, then
 * builds the GameDataMgr on it. career() dereferences a pointer that stays null until open
 * succeeds, so open must return true first. Each further open discards the previous career.
 */
#include "career/HeadlessCareer.h"

#include <json/value.h>

#include "data/GameDataMgr.h"
#include "data/store/BuildSettings.h"
#include "data/store/GameSettings.h"
#include "data/store/JsonConfigMan.h"
#include "data/store/SafeFile.h"
#include "data/store/SettingsKeys.h"

namespace {

// What the career reads from the settings.
const char* const kCareerKeys[] = {SettingsKey::kProfiles,     SettingsKey::kStages,    SettingsKey::kBoughtItems,
                                   SettingsKey::kActBuff,      SettingsKey::kCupStages, SettingsKey::kBestCupScore,
                                   SettingsKey::kBestCupLevel, SettingsKey::kCoins,     SettingsKey::kDiamonds};

// The fixed seed of the career's own draws in headless runs, so a run depends on its match seeds
// alone.
constexpr long kCareerSeed = 1;

} // namespace

HeadlessCareer::HeadlessCareer() = default;
// Defined here because unique_ptr can delete only complete types, and the header merely
// forward-declares both.
HeadlessCareer::~HeadlessCareer() = default;

bool HeadlessCareer::open(const std::string& dataDir, std::string& error) {
    // The old career was built on *settings_, so it goes first.
    career_.reset();
    settings_ = std::make_unique<GameSettings>(SettingsEnvironment{});
    if (!dataDir.empty()) {
        const std::string dir = dataDir.back() == '/' ? dataDir : dataDir + "/";
        std::string bytes;
        std::string path = dir + "settings.json";
        ReadStatus status = ReadWholeFile(path, bytes);
        // Only a missing file leads to the twin; a settings.json that fails to read is an error.
        if (status == ReadStatus::missing) {
            path = dir + "settings.temp";
            status = ReadWholeFile(path, bytes);
        }
        if (status != ReadStatus::ok && status != ReadStatus::missing) {
            error = "cannot read " + path + ": " + ReadStatusText(status);
            return false;
        }
        if (status == ReadStatus::ok) {
            Json::Value doc;
            if (!JsonConfigMan::decodeDocument(bytes, BuildSettings::settingsKey(), doc)) {
                error = path + " is not a settings file of this game";
                return false;
            }
            for (const char* key : kCareerKeys) {
                const Json::Value& v = doc[key];
                // isNumeric accepts integers too, so isInt is asked first: 250 stays an int, while
                // 3000000000 overflows int and becomes a double. An absent key reads as null and
                // is skipped.
                if (v.isString())
                    settings_->setStringForKey(key, v.asString(), false);
                else if (v.isInt())
                    settings_->setIntForKey(key, v.asInt(), false);
                else if (v.isNumeric())
                    settings_->setDoubleForKey(key, v.asDouble(), false);
            }
        }
    }
    career_ = std::make_unique<GameDataMgr>(*settings_, kCareerSeed);
    return true;
}
