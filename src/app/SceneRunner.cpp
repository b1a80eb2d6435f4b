/*
 * Plays each match with PlaySceneMatch on one headless engine, which the constructor builds and
 * every Play call shares. Ready only looks for a file under the same assets root, so a caller asks
 * it before the first Play.
 */
#include "app/SceneRunner.h"

#include <filesystem>

#include "engine/headless/HeadlessEngine.h"
#include "match_view/MatchBridge.h"
#include "match_view/SceneMatch.h"
#include "platform/DesktopPlatform.h"

namespace {

// What the scene cannot do without: its celebration times itself by the dancers' armature.
constexpr const char* kProbe = "phone-en/GoalCelebrate/celebrate.json";

} // namespace

HeadlessSceneRunner::HeadlessSceneRunner(const std::string& assetsRoot)
    : root_(assetsRoot.empty() ? DesktopPlatform::defaultAssetsRoot() : assetsRoot) {
    // root_ already has the default put in for an empty argument, so the engine and Ready look in
    // the same folder.
    engine_ = std::make_unique<engine::HeadlessEngine>(Vector2(1280, 720), root_, std::vector<std::string>{"phone-en"});
}

// Defined here because unique_ptr needs the complete HeadlessEngine to delete it, and the header
// only declares that class.
HeadlessSceneRunner::~HeadlessSceneRunner() = default;

bool HeadlessSceneRunner::Ready(std::string& error) const {
    // With an error_code a failed lookup does not throw; it counts as missing assets.
    std::error_code ec;
    if (std::filesystem::is_regular_file(std::filesystem::path(root_) / kProbe, ec))
        return true;
    error = "--scene: no game assets in " + root_ + " (give --assets DIR)";
    return false;
}

MatchSummary HeadlessSceneRunner::Play(const GameParam& game, long seed, bool autopilot, autopilot_level level,
                                       std::vector<GestureQueue::Entry>* record, bool& ok) {
    SceneMatchSetup setup;
    setup.game = game;
    setup.seed = seed;
    setup.autopilot = autopilot;
    setup.autopilotLevel = level;
    setup.bridge = &MatchBridge::quiet();
    setup.record = record;
    return PlaySceneMatch(engine_->director(), std::move(setup), &ok);
}
