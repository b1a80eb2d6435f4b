#pragma once

#include "match/MatchSession.h"
#include "match_view/SoccerScene.h"

namespace engine {
class Backend;
class Director;
} // namespace engine

// Plays one match through the match scene on `director` (headless or in a window) from the
// count-down to its result: the scene is made the running one, frames run until the result is
// shown, and the scene is then left for an empty one. Returns the match's summary; `ok` is false
// when the scene could not be built or the match did not end within the frames a match can take.
MatchSummary PlaySceneMatch(engine::Director& director, SceneMatchSetup setup, bool* ok = nullptr);

// Plays a recorded match again through the scene: its gestures at their frames and its presses
// (casts, item uses, cards) through the buttons' own paths just before the frames they came
// before, as the window gave them. `ok` is false when the recording cannot be set up or the match
// does not end.
// With `pacing` (a window's backend) the frames are paced at the tick, so the replay can be
// watched; it ends early when the window is closed.
MatchSummary ReplaySceneMatch(engine::Director& director, const RecordedMatch& m, bool* ok = nullptr,
                              engine::Backend* pacing = nullptr);
