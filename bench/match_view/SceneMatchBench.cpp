// What the match scene costs over the bare world: the same seeded matches, played by the autopilot,
// once through the bare session and once through the headless scene (count-down, celebrations,
// sprites, overlays, one DrawList built every frame), in one run.
#include <chrono>
#include <cstdio>
#include <string>

#include "base/Log.h"
#include "engine/headless/HeadlessEngine.h"
#include "match/MatchSession.h"
#include "match_view/MatchBridge.h"
#include "match_view/SceneMatch.h"

namespace {

constexpr long kSeeds[] = {1, 2, 3, 4, 5, 6, 7, 8};

double Milliseconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

} // namespace

int main() {
    SetLogSink(nullptr);
    engine::HeadlessEngine engine({1280, 720}, KB_ASSETS_ROOT, {"phone-en"});
    double world = 0, scene = 0;
    uint64_t frames = 0;
    for (long seed : kSeeds) {
        GameParam game;
        const auto t0 = std::chrono::steady_clock::now();
        const MatchSummary bare = MatchSession(game, seed, true).Run();
        world += Milliseconds(t0);

        SceneMatchSetup setup;
        setup.game = GameParam();
        setup.seed = seed;
        setup.autopilot = true;
        setup.bridge = &MatchBridge::quiet();
        bool ok = false;
        const auto t1 = std::chrono::steady_clock::now();
        const MatchSummary viewed = PlaySceneMatch(engine.director(), std::move(setup), &ok);
        scene += Milliseconds(t1);
        if (!ok || viewed.stateHash != bare.stateHash) {
            std::fprintf(stderr, "scene bench: seed %ld ends differently through the scene\n", seed);
            return 1;
        }
        frames += viewed.frames;
    }
    const double n = static_cast<double>(sizeof kSeeds / sizeof kSeeds[0]);
    std::printf("world_match_ms: %.1f ms\n", world / n);
    std::printf("scene_match_ms: %.1f ms\n", scene / n);
    std::printf("scene_match_frame_us: %.2f us\n", scene * 1000.0 / static_cast<double>(frames));
    std::printf("scene_to_world_ratio: %.2f x\n", scene / world);
    return 0;
}
