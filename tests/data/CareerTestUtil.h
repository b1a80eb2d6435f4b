#pragma once

#include <memory>
#include <string>

#include "SettingsTestUtil.h"
#include "data/GameDataMgr.h"
#include "data/store/JsonConfigMan.h"

// A career over the real settings file in a temporary directory. open() builds the settings and
// the manager afresh over the same file, as a new launch would.
struct CareerOnDisk {
    TempDir dir;
    std::unique_ptr<GameSettings> settings;
    std::unique_ptr<GameDataMgr> career;

    explicit CareerOnDisk(long seed = 1) { open(seed); }

    GameDataMgr& open(long seed = 1) {
        career.reset();
        settings.reset();
        settings = std::make_unique<GameSettings>(TestEnvironment(dir));
        career = std::make_unique<GameDataMgr>(*settings, seed);
        return *career;
    }

    // Starts over with a file that holds `records` (a JSON object of settings keys) and nothing
    // else the game wrote.
    GameDataMgr& openWith(const Json::Value& records, long seed = 1) {
        career.reset();
        settings.reset();
        dir.write("settings.json", JsonConfigMan::encodeDocument(records, BuildSettings::settingsKey()));
        return open(seed);
    }

    // The settings document as it is on disk now.
    Json::Value onDisk() const {
        Json::Value doc;
        EXPECT_TRUE(JsonConfigMan::decodeDocument(dir.read("settings.json"), BuildSettings::settingsKey(), doc));
        return doc;
    }
    std::string recordOnDisk(const char* key) const {
        const Json::Value doc = onDisk();
        return doc.isMember(key) && doc[key].isString() ? doc[key].asString() : std::string();
    }
};
