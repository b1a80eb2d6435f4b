#pragma once

#include <memory>
#include <string>
#include <vector>

#include "control/Autopilot.h"
#include "control/GestureQueue.h"
#include "match/MatchSession.h"
#include "simulation/GameParam.h"

namespace engine {
class HeadlessEngine;
}

// Plays matches through the headless match scene (count-down, celebrations, overlays and all) for
// `simulate --scene`: one engine for the whole run, over the game's assets.
class HeadlessSceneRunner {
  public:
    // `assetsRoot` holds phone-en/; "" is the folder beside the executable.
    explicit HeadlessSceneRunner(const std::string& assetsRoot);
    ~HeadlessSceneRunner();

    // False, with a one-line reason, when the assets the scene needs cannot be read.
    bool Ready(std::string& error) const;
    // One match; `ok` is false when it did not come to its result.
    MatchSummary Play(const GameParam& game, long seed, bool autopilot, autopilot_level level,
                      std::vector<GestureQueue::Entry>* record, bool& ok);

  private:
    std::string root_;
    std::unique_ptr<engine::HeadlessEngine> engine_;
};
