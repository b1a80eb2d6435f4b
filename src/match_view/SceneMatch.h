#pragma once

#include "match/MatchSession.h"
#include "match_view/SoccerScene.h"

namespace engine {
class Director;
}

// Plays one match through the match scene on `director` (headless or in a window) from the
// count-down to its result: the scene is made the running one, frames run until the result is
// shown, and the scene is then left for an empty one. Returns the match's summary; `ok` is false
// when the scene could not be built or the match did not end within the frames a match can take.
MatchSummary PlaySceneMatch(engine::Director& director, SceneMatchSetup setup, bool* ok = nullptr);
