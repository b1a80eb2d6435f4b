// Figures of the career: building it at launch over a played-through save (the catalogue, five
// records parsed and merged), writing all five records, and a stage result saved at once (what
// the mission screen waits for after a match). Prints `name: value unit` lines for scripts/bench.
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "base/Log.h"
#include "data/GameDataMgr.h"
#include "data/store/GameSettings.h"

namespace {

using Clock = std::chrono::steady_clock;

template <typename F> double MedianMicros(int runs, F&& f) {
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        f(i);
        t.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

void SyncAll(GameDataMgr& c, bool saveNow) {
    c.syncStages(false);
    c.syncCupStages(false);
    c.syncBoughtItems(false);
    c.syncPlayerProfiles(false);
    c.syncActBuff(saveNow);
}

} // namespace

int main() {
    SetLogSink(nullptr);
    std::string pattern = (std::filesystem::temp_directory_path() / "kb_bench_career_XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        return 1;
    SettingsEnvironment env;
    env.writableDir = pattern + "/";
    env.deviceId = [] { return std::string("bench-device"); };

    double syncUs = 0;
    double resultUs = 0;
    {
        GameSettings s(env);
        GameDataMgr c(s, 1);
        // Played through: every stage open with stars, everything owned, every footballer raised.
        for (auto& [level, list] : c.stages)
            for (GameStage& st : list) {
                st.setUnlocked(true);
                st.setStars(st.id % 4);
                st.score = st.id;
            }
        for (ShopBody& b : c.shopBodies)
            b.bought = true;
        for (ShopMask& m : c.shopMasks)
            m.bought = true;
        for (ShopBall& b : c.shopBalls)
            b.bought = true;
        for (PlayerProfile& p : c.profiles) {
            while (p.level < p.maxLevel / 2)
                p.upgrade(c.rng());
            p.props["01"] = 3;
        }
        SyncAll(c, true);
        syncUs = MedianMicros(200, [&](int) { SyncAll(c, false); });
        GameStage& last = *c.getStage(507);
        resultUs = MedianMicros(50, [&](int i) {
            last.setStars(0);
            c.recordStageStars(last, 1 + i % 3);
        });
    }
    GameSettings loaded(env);
    const double initUs = MedianMicros(100, [&](int i) { GameDataMgr c(loaded, i); });

    std::filesystem::remove_all(pattern);
    std::printf("career_init_us: %.1f us\n", initUs);
    std::printf("career_sync_all_us: %.1f us\n", syncUs);
    std::printf("career_stage_result_saved_us: %.1f us\n", resultUs);
    return 0;
}
