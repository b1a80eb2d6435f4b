#pragma once

#include <climits>
#include <string>

#include "data/store/BuildSettings.h"
#include "data/store/GameSettings.h"
#include "data/store/SettingsCipher.h"
#include "harness/TempDir.h"

// The test device: what a new settings file records.
inline constexpr const char kTestDeviceId[] = "test-device-0001";
inline constexpr const char kTestAppVersion[] = "9.9.9";

inline SettingsEnvironment TestEnvironment(const TempDir& dir, FileOps* ops = nullptr) {
    SettingsEnvironment env;
    env.writableDir = dir.dir();
    env.deviceId = [] { return std::string(kTestDeviceId); };
    env.appVersion = kTestAppVersion;
    env.fileOps = ops;
    return env;
}

// Raw text under the shipped key, exactly as the file would hold it (XOR is its own inverse).
inline std::string Encipher(std::string text) {
    const std::string key(BuildSettings::settingsKey());
    FuckEncode(reinterpret_cast<uint8_t*>(text.data()), text.size(), key.data(), key.size());
    return text;
}

inline std::string Decipher(std::string bytes) {
    return Encipher(std::move(bytes));
}
