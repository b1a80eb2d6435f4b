// Figures of the settings store and the language files: what one save-now write costs (the whole
// document serialised, enciphered, written, synced and renamed), a launch's load, and parsing the
// three language files. Prints `name: value unit` lines for scripts/bench.
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/Log.h"
#include "data/LanguageUtil.h"
#include "data/store/BuildSettings.h"
#include "data/store/GameSettings.h"
#include "data/store/JsonText.h"

namespace {

using Clock = std::chrono::steady_clock;

// Calls f with the run's index, 0 up to runs - 1, and clocks each call on its own, so a few slow
// runs hardly move the result. runs must be at least 1, since an empty vector has no middle.
template <typename F> double MedianMicros(int runs, F&& f) {
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        f(i);
        t.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    std::sort(t.begin(), t.end());
    // For an even count this is the upper of the two middle values: with 50 runs, t[25], the 26th
    // smallest.
    return t[t.size() / 2];
}

// A career as the game keeps it: 40 mission stages and 7 cup stages as records inside records,
// five footballers, the bought items, acts and buffs.
void FillCareer(GameSettings& s) {
    // Every setter here is passed false and one save() at the end writes the lot; main needs that
    // file on disk to take its size.
    Json::Value stages(Json::objectValue);
    for (int level = 0; level < 5; ++level) {
        Json::Value row(Json::arrayValue);
        for (int i = 0; i < 8; ++i) {
            Json::Value st(Json::objectValue);
            // Row and column make the id: level 2, i 3 gives 303, with st 3 and ul true.
            st["id"] = 100 * (level + 1) + i;
            st["sc"] = 1200 + i;
            st["st"] = i % 4;
            st["ul"] = i < 5;
            // Each stage goes in as a string of JSON, not as an object, so its quotes are escaped
            // again when the outer document is written.
            row.append(JsonText::writeCompact(st));
        }
        stages["dat"].append(row);
    }
    stages["v"] = 2;
    s.setStringForKey(SettingsKey::kStages, JsonText::writeCompact(stages), false);
    Json::Value profiles(Json::objectValue);
    profiles["active"] = "01";
    for (const char* body : {"01", "05", "06", "04", "03"}) {
        Json::Value p(Json::objectValue);
        p["bdid"] = body;
        p["hdid"] = body;
        p["blid"] = "01";
        p["lvl"] = 12;
        for (const char* k : {"bdy", "bdy_nl", "sht", "sht_nl", "spd", "spd_nl", "tec", "tec_nl"})
            p[k] = 640;
        profiles["dat"].append(JsonText::writeCompact(p));
    }
    profiles["v"] = 1;
    s.setStringForKey(SettingsKey::kProfiles, JsonText::writeCompact(profiles), false);
    s.setStringForKey(
        SettingsKey::kBoughtItems,
        "{\"bal\":\"01;02;\",\"bdy\":\"01;05;\",\"itm\":[{\"cnt\":3},{\"cnt\":1},{\"cnt\":0},{\"cnt\":2}],"
        "\"msk\":\"00;07;\",\"skl\":\"01;\",\"v\":1}\n",
        false);
    s.addCoins(12345, false);
    s.addDiamonds(67, false);
    s.save();
}

// A file that cannot be opened gives an empty string, not an error.
std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

} // namespace

int main() {
    SetLogSink(nullptr);
    std::string pattern = (std::filesystem::temp_directory_path() / "kb_bench_settings_XXXXXX").string();
    // mkdtemp replaces the X's inside pattern itself, so from here on pattern names the real
    // directory.
    if (!mkdtemp(pattern.data()))
        return 1;
    // The file name is joined on by plain concatenation, hence the slash.
    const std::string dir = pattern + "/";

    SettingsEnvironment env;
    env.writableDir = dir;
    env.deviceId = [] { return std::string("bench-device"); };
    size_t bytes = 0;
    double saveUs = 0;
    double encodeUs = 0;
    {
        GameSettings s(env);
        FillCareer(s);
        // Taken before the timed saves, so it is the size of the career as filled.
        bytes = std::filesystem::file_size(dir + "settings.json");
        // The index is the score, so each write stores a different value from the run before.
        saveUs = MedianMicros(50, [&](int i) { s.setIntForKey(SettingsKey::kBestCupScore, i, true); });
        // Encoding alone, in memory: set against the save figure, it shows what the file work
        // adds.
        encodeUs = MedianMicros(
            200, [&](int) { (void)JsonConfigMan::encodeDocument(s.store().document(), BuildSettings::settingsKey()); });
    }
    // The first store is gone by now; each run builds and destroys a new one on the same
    // directory.
    const double loadUs = MedianMicros(100, [&](int) { GameSettings again(env); });

    std::string texts[3];
    const std::filesystem::path lang = std::filesystem::path(KB_SOURCE_DIR) / "assets/lang";
    texts[0] = ReadFile(lang / "cn.txt");
    texts[1] = ReadFile(lang / "en.txt");
    texts[2] = ReadFile(lang / "hk.txt");
    // The texts were read beforehand, so no disk time counts here, but copying them and one lookup
    // do.
    const double langUs = MedianMicros(200, [&](int) {
        LanguageUtil l([&](const std::string& name) {
            return name == "lang/cn.txt" ? texts[0] : name == "lang/en.txt" ? texts[1] : texts[2];
        });
        (void)l.getLocalizedString("LS_001");
    });

    std::filesystem::remove_all(pattern);
    std::printf("settings_file_bytes: %zu bytes\n", bytes);
    std::printf("settings_save_now_us: %.1f us\n", saveUs);
    std::printf("settings_encode_us: %.1f us\n", encodeUs);
    std::printf("settings_load_us: %.1f us\n", loadUs);
    std::printf("lang_load_three_files_us: %.1f us\n", langUs);
    return 0;
}
