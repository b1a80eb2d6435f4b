#include "match_view/SceneMatch.h"

#include "base/Log.h"
#include "base/Tick.h"
#include "engine/core/Backend.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"

namespace {

// The frames a match can take: its clock runs only during play, so a match is over well within its
// length plus the count-down, the celebrations, the cinematics and the kick-off walks.
long FrameLimit(const GameParam& game) {
    return static_cast<long>((static_cast<double>(game.match_time) * 4.0 + 600.0) / kTickSeconds);
}

MatchSummary Play(engine::Director& director, SceneMatchSetup setup, const std::vector<SceneEvent>* events, bool* ok,
                  engine::Backend* pacing) {
    if (ok)
        *ok = false;
    const long limit = FrameLimit(setup.game);
    engine::RefPtr<engine::Scene> scene = SoccerScene::scene(std::move(setup));
    if (!scene)
        return {};
    auto* match = static_cast<SoccerScene*>(scene->getChildren().front().get());
    engine::RefPtr<SoccerScene> keep(match);
    director.runWithScene(scene);
    long frames = 0;
    size_t next = 0;
    double due = pacing ? pacing->now() : 0.0;
    while (!match->isResultShown() && frames < limit && !director.isEnding()) {
        // A press came before the frame it is stamped with, as in the input step of a window.
        while (events && next < events->size() && (*events)[next].frame <= match->session().FrameCount() &&
               match->isMatchStarted()) {
            match->pressRecorded((*events)[next]);
            ++next;
        }
        director.step();
        ++frames;
        if (pacing) {
            due += kTickSeconds;
            const double now = pacing->now();
            if (due > now)
                pacing->sleepUntil(due);
            else if (now - due > kTickSeconds)
                due = now; // a long frame is not caught up
        }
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

} // namespace

MatchSummary PlaySceneMatch(engine::Director& director, SceneMatchSetup setup, bool* ok) {
    return Play(director, std::move(setup), nullptr, ok, nullptr);
}

MatchSummary ReplaySceneMatch(engine::Director& director, const RecordedMatch& m, bool* ok, engine::Backend* pacing) {
    SceneMatchSetup setup;
    std::string error;
    if (!PrepareRecordedMatch(m, setup, error)) {
        KbLog("scene replay: %s", error.c_str());
        if (ok)
            *ok = false;
        return {};
    }
    return Play(director, std::move(setup), &m.events, ok, pacing);
}
