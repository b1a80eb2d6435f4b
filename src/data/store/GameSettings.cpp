/*
 * Puts typed defaults, currency balances and one process-wide instance on top of a JSON settings
 * store. Construction loads the file: the store calls back into jsonConfigInited, which repairs a
 * damaged device id or fills in a new document. Later reads go to the store, which asks the
 * default methods here when a key is unset or unreadable. Balance changes read, clamp and write
 * back through the same store, so they share its pending state and saves.
 */
#include "data/store/GameSettings.h"

#include <climits>
#include <cmath>
#include <utility>

#include "base/Log.h"
#include "data/store/BuildSettings.h"
#include "data/store/JsonText.h"

namespace {

std::unique_ptr<GameSettings>& Instance() {
    static std::unique_ptr<GameSettings> instance;
    return instance;
}

} // namespace

GameSettings::GameSettings(SettingsEnvironment environment)
    : env_(std::move(environment)), store_(JsonConfigMan::Options{env_.writableDir, env_.key, env_.fileOps}) {
    // init calls jsonConfigInited before it returns, and that callback uses env_, store_ and
    // initResult_, so it runs in the body, once every member is initialised. env_ must stay
    // declared before store_, whose options are built from it.
    store_.init(*this);
}

GameSettings* GameSettings::getInstance() {
    std::unique_ptr<GameSettings>& instance = Instance();
    if (!instance)
        instance = std::make_unique<GameSettings>(SettingsEnvironment{});
    return instance.get();
}

GameSettings& GameSettings::install(SettingsEnvironment environment) {
    std::unique_ptr<GameSettings>& instance = Instance();
    instance.reset(); // the old store lets go of its file before the new one reads it
    instance = std::make_unique<GameSettings>(std::move(environment));
    return *instance;
}

void GameSettings::uninstall() {
    Instance().reset();
}

// Accepts bytes 0x21 to 0x7e only, so a space, a DEL or any byte of a multi-byte UTF-8 character
// makes the id unusable.
bool GameSettings::isUsableDeviceId(std::string_view id) {
    // What the check-in server takes as a device: 1..256 printable characters, no blanks.
    if (id.empty() || id.size() > 256)
        return false;
    for (char c : id)
        if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7f)
            return false;
    return true;
}

void GameSettings::jsonConfigInited(InitResult result) {
    initResult_ = result;
    if (result == InitResultLoaded) {
        // The device id stays out of the log: logs get shared.
        KbLog("settings: loaded");
        // A damaged id would have every check-in refused; the device's own id is the one it had.
        const Json::Value* stored = JsonText::member(store_.document(), SettingsKey::kDeviceId);
        if (env_.deviceId && !(stored && stored->isString() && isUsableDeviceId(stored->asString()))) {
            const std::string id = env_.deviceId();
            // An unusable answer leaves the stored value as it is, and the next load asks again.
            if (isUsableDeviceId(id)) {
                KbLog("settings: the stored device id was damaged; restored from the device");
                store_.setStringForKey(SettingsKey::kDeviceId, id, true);
            }
        }
        return;
    }
    // A new file: who made it, on which device. The version save creates the file at once.
    store_.setStringForKey(SettingsKey::kDeviceId, env_.deviceId ? env_.deviceId() : std::string(), false);
    const std::string version = env_.appVersion.empty() ? std::string(BuildSettings::appVersion()) : env_.appVersion;
    store_.setStringForKey(SettingsKey::kFileAppVersion, version, true);
}

// A stored 0 counts as set, so a volume turned down to 0 does not come back as 100.
int GameSettings::defaultIntValForKey(std::string_view key) const {
    if (key == SettingsKey::kMusicVolume || key == SettingsKey::kEffectsVolume)
        return 100;
    return 0;
}

float GameSettings::defaultFloatValForKey(std::string_view) const {
    return 0.0f;
}

bool GameSettings::defaultBoolValForKey(std::string_view key) const {
    return key == SettingsKey::kMusicOn || key == SettingsKey::kEffectsOn;
}

double GameSettings::defaultDoubleValForKey(std::string_view) const {
    return 0.0;
}

std::string GameSettings::defaultStringValForKey(std::string_view key) const {
    if (key == SettingsKey::kFileAppVersion)
        return "1.0.0";
    if (key == SettingsKey::kLastGreetingDate)
        return "1970-01-01";
    if (key == SettingsKey::kWindowSize)
        return "1280x720";
    if (key == SettingsKey::kLanguage)
        return "en";
    return std::string();
}

double GameSettings::balance(std::string_view key) const {
    const double v = store_.getDoubleForKey(key);
    if (!(v > 0.0)) // negatives and NaN
        return 0.0;
    return std::fmin(v, static_cast<double>(INT_MAX));
}

// The sum is taken in double, where two ints cannot overflow: 2147483647 plus 100 is clamped back
// to 2147483647. Spending 80 from 50 stores 0, not -30, and a stored -5 counts as 0 before the
// delta is added.
void GameSettings::addBalance(std::string_view key, int delta, bool saveNow) {
    const double next = balance(key) + static_cast<double>(delta);
    store_.setDoubleForKey(key, next > 0.0 ? std::fmin(next, static_cast<double>(INT_MAX)) : 0.0, saveNow);
}

double GameSettings::getCoinsCount() const {
    return balance(SettingsKey::kCoins);
}

double GameSettings::getDiamondsCount() const {
    return balance(SettingsKey::kDiamonds);
}

void GameSettings::addCoins(int delta, bool saveNow) {
    addBalance(SettingsKey::kCoins, delta, saveNow);
}

void GameSettings::addDiamonds(int delta, bool saveNow) {
    addBalance(SettingsKey::kDiamonds, delta, saveNow);
}
