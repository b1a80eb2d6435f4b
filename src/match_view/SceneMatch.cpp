#include "match_view/SceneMatch.h"

#include "base/Log.h"
#include "base/Tick.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"

MatchSummary PlaySceneMatch(engine::Director& director, SceneMatchSetup setup, bool* ok) {
    if (ok)
        *ok = false;
    // However the match goes, its clock runs only during play: a match is over well within its
    // length plus the count-down, the celebrations and the kick-off walks of a goal a few seconds.
    const long limit = static_cast<long>((static_cast<double>(setup.game.match_time) * 4.0 + 600.0) / kTickSeconds);
    engine::RefPtr<engine::Scene> scene = SoccerScene::scene(std::move(setup));
    if (!scene)
        return {};
    auto* match = static_cast<SoccerScene*>(scene->getChildren().front().get());
    engine::RefPtr<SoccerScene> keep(match);
    director.runWithScene(scene);
    long frames = 0;
    while (!match->isResultShown() && frames < limit) {
        director.step();
        ++frames;
    }
    const bool ended = match->isResultShown();
    if (!ended)
        KbLog("scene match: no result after %ld frames", frames);
    const MatchSummary summary = ended ? match->summary() : match->session().Summary();
    // Leave the match: the next frame switches to an empty scene and releases this one.
    director.replaceScene(engine::Scene::create());
    director.step();
    if (ok)
        *ok = ended;
    return summary;
}
