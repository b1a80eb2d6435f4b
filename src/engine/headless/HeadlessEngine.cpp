/*
 * Wires a director to a headless backend and drives it by frames. Each touch helper queues one
 * event and then runs one frame, so its effects are visible when the call returns.
 */
#include "engine/headless/HeadlessEngine.h"

#include <cmath>

#include "base/Tick.h"

namespace engine {

HeadlessEngine::HeadlessEngine(const Vector2& designSize, const std::string& assetsRoot,
                               std::vector<std::string> searchPaths)
    : backend_(designSize), director_(backend_) {
    director_.setDesignResolutionSize(designSize.x, designSize.y);
    director_.assetFiles().setRoot(assetsRoot);
    director_.assetFiles().setSearchPaths(std::move(searchPaths));
}

void HeadlessEngine::runSeconds(double seconds) {
    // Rounds instead of truncating: 2.6 ticks run 3 frames, 2.4 run 2.
    runFrames(static_cast<int>(std::lround(seconds / double(kTickSeconds))));
}

void HeadlessEngine::touchDown(const Vector2& p) {
    backend_.touchBegan(p);
    runFrames(1);
}

void HeadlessEngine::touchMove(const Vector2& p) {
    backend_.touchMoved(p);
    runFrames(1);
}

void HeadlessEngine::touchUp(const Vector2& p) {
    backend_.touchEnded(p);
    runFrames(1);
}

void HeadlessEngine::tap(const Vector2& p) {
    touchDown(p);
    touchUp(p);
}

void HeadlessEngine::drag(const Vector2& from, const Vector2& to, int moves) {
    touchDown(from);
    const int n = moves > 0 ? moves : 1;
    // From x 0 to 100 in 4 moves the touch visits 25, 50, 75 and 100; with down and up that takes
    // 6 frames.
    for (int i = 1; i <= n; ++i)
        touchMove(from + (to - from) * (float(i) / float(n)));
    touchUp(to);
}

} // namespace engine
