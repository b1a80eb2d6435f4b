// Any bytes as the settings file (or its twin): loading must never crash, throw or lose a file,
// every getter must answer, and whatever the store saves must load back as the same document.
// The career is built over whatever was loaded: it must keep its invariants, and the records it
// writes must build the same career again.
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/Log.h"
#include "data/GameDataMgr.h"
#include "data/store/BuildSettings.h"
#include "data/store/GameSettings.h"
#include "data/store/SettingsCipher.h"

namespace {

const std::string& WorkDir() {
    static const std::string dir = [] {
        // Memory-backed when the system has it: the loader runs its real file calls thousands of
        // times a second.
        std::string pattern = (std::filesystem::exists("/dev/shm") ? std::string("/dev/shm")
                                                                   : std::filesystem::temp_directory_path().string()) +
                              "/kb_fuzz_settings_XXXXXX";
        if (!mkdtemp(pattern.data()))
            abort();
        return pattern + "/";
    }();
    static const bool cleanUp = [] {
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        });
        return true;
    }();
    (void)cleanUp;
    return dir;
}

void Write(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

void Check(bool ok) {
    if (!ok)
        __builtin_trap();
}

const char* const kKeys[] = {"KEY2000", "KEY2001", "KEY2002", "KEY2003", "KEY2010", "KEY2011", "KEY2012",
                             "KEY4000", "KEY4001", "KEY5000", "KEY5001", "KEY5002", "KEY5003", "KEY5004",
                             "KEY5005", "KEY5007", "KEY5008", "KEY5009", "KEY5010", "KEY5011", "KEY5012"};

void ReadEverything(const GameSettings& s, const std::string& key) {
    (void)s.getBoolForKey(key);
    (void)s.getIntForKey(key);
    (void)s.getFloatForKey(key);
    (void)s.getDoubleForKey(key);
    (void)s.getStringForKey(key);
}

bool InRange(float v, float lo, float hi) {
    return std::isfinite(v) && v >= lo && v <= hi;
}

// What holds for any career, however damaged its records were.
void CheckCareer(GameDataMgr& c) {
    Check(c.getLevelsCount() == 5 && c.getStage(100) && c.getStage(100)->isUnlocked());
    for (auto& [level, list] : c.stages)
        for (const GameStage& st : list)
            Check(st.getStars() >= 0 && st.getStars() <= 3 && st.score >= 0);
    for (const GameStage& st : c.getCupStages())
        Check(st.getStars() >= -1 && st.getStars() <= 3 && st.score >= 0);
    Check(c.getShopBody("01")->bought && c.getShopMask("00")->bought && c.getShopBall("01")->bought);
    for (const GameItem& item : c.gameItems)
        Check(item.count >= 0 && item.count <= GameItem::kMaxCount);
    Check(c.activeProfile && c.getShopBody(c.activeProfile->bodyId)->bought);
    for (const PlayerProfile& p : c.profiles) {
        Check(p.level >= 1 && p.level <= p.maxLevel);
        Check(GameCatalogue::isMask(p.headId) && GameCatalogue::isBall(p.ballId));
        for (float v : {p.speed, p.tech, p.shoot, p.body, p.nextSpeed, p.nextTech, p.nextShoot, p.nextBody})
            Check(InRange(v, 0.0f, PlayerProfile::kMaxAttribute));
    }
    for (const std::vector<GameAct>& level : c.levelActs)
        for (const GameAct& act : level)
            Check(act.type >= 1 && act.type <= 9 && InRange(act.value, 0.0f, 99.0f));
    for (const AvailableGameAct& buff : c.levelBuffs)
        Check(buff.type >= 0 && buff.type <= 5);
    Check(c.tourActState >= 0 && c.tourActState <= 4);
    Check(c.getCupStageMaxLevel() >= 0 && c.getCupStageMaxLevel() <= 7 && c.getCupStageMaxScore() >= 0);
    // Every look-up answers within its list.
    for (GameStage* st = c.getStage(100); st; st = c.getNextStage(*st))
        (void)st->raceStage();
    for (const GameStage& st : c.getCupStages())
        (void)c.getNextCupStage(st);
    Check(c.prepareRace(race_mode_mission, *c.getLastUnlockedStage()));
    (void)c.raceProfile();
}

const char* const kCareerKeys[] = {"KEY5003", "KEY5004", "KEY5005", "KEY5007", "KEY5008"};

std::vector<std::string> SyncCareer(GameDataMgr& c, const GameSettings& s) {
    c.syncStages(false);
    c.syncCupStages(false);
    c.syncBoughtItems(false);
    c.syncPlayerProfiles(false);
    c.syncActBuff(false);
    std::vector<std::string> records;
    for (const char* key : kCareerKeys)
        records.push_back(s.getStringForKey(key));
    return records;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetLogSink(nullptr); // a log line per damaged input would drown the fuzzer's own output
    return 0;
}

// The first byte says how the rest reaches the disk: bit 0 set → as raw file bytes (the cipher's
// output), clear → as JSON text to encipher first, so the fuzzer reaches the parser; bit 1 → as the
// temporary twin instead of the file; bits 1 and 2 → that twin beside a good file.

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const std::string& dir = WorkDir();
    const uint8_t mode = data[0];
    std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string key(BuildSettings::settingsKey());
    if (!(mode & 1))
        FuckEncode(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size(), key.data(), key.size());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directory(dir);
    Write(dir + ((mode & 2) ? "settings.temp" : "settings.json"), bytes);
    if ((mode & 6) == 6) {
        std::string good = "{\"KEY4000\":1.0}\n";
        FuckEncode(reinterpret_cast<uint8_t*>(good.data()), good.size(), key.data(), key.size());
        Write(dir + "settings.json", good);
    }

    SettingsEnvironment env;
    env.writableDir = dir;
    env.deviceId = [] { return std::string("fuzz-device"); };
    env.appVersion = "0.0.0";
    Json::Value saved;
    {
        GameSettings s(env);
        // Nothing the player had may vanish: a file that did not load is kept aside.
        if (s.initResult() == JsonConfigObserver::InitResultCorrupted)
            Check(std::filesystem::exists(dir + "settings.bad"));
        for (const char* k : kKeys)
            ReadEverything(s, k);
        size_t members = 0;
        for (const std::string& name : s.store().document().getMemberNames()) {
            ReadEverything(s, name);
            if (++members == 64)
                break;
        }
        {
            GameDataMgr career(s, static_cast<long>(size));
            CheckCareer(career);
            const std::vector<std::string> records = SyncCareer(career, s);
            GameDataMgr again(s, static_cast<long>(mode));
            CheckCareer(again);
            Check(SyncCareer(again, s) == records);
        }
        const double coins = s.getCoinsCount();
        Check(coins >= 0 && coins <= 2147483647.0);
        s.addCoins(static_cast<int>(size), false);
        s.addDiamonds(-static_cast<int>(size), false);
        s.setStringForKey("KEY5004", bytes.substr(0, 64), false);
        Check(s.save());
        saved = s.store().document();
    }
    GameSettings reread(env);
    Check(reread.initResult() == JsonConfigObserver::InitResultLoaded);
    Check(reread.store().document() == saved);
    return 0;
}
