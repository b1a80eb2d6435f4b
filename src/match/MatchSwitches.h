#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "simulation/GameParam.h"
#include "simulation/PitchParam.h"

// The command-line names of the pitch items and hazards, shared by the game's front end and the
// soak runner. A list is "all", "none" or names separated by commas; the named switches are set
// and the rest of the group cleared. On an unknown or empty name nothing is changed, the name is
// returned in `bad` and the result is false.
//   items:   fly_shoes, ice_bomb, shield, combo_ball
//   hazards: logs, lightning, shuriken, lava
bool ApplyItemSwitches(PitchParam& pitch, std::string_view list, std::string& bad);
bool ApplyHazardSwitches(PitchParam& pitch, std::string_view list, std::string& bad);

// The switches that are on, as a list the two functions above accept: "none", or the names in
// table order separated by commas.
std::string ItemSwitchList(const PitchParam& pitch);
std::string HazardSwitchList(const PitchParam& pitch);

// The match lengths a headless match accepts, in whole seconds: a second up to a day.
constexpr int kMinMatchSeconds = 1;
constexpr int kMaxMatchSeconds = 24 * 60 * 60;

// The switches of one headless match, as the command line and recordings give them; unset ones
// keep the defaults of GameParam::reset().
struct MatchSetup {
    std::optional<int> matchSeconds;
    std::optional<std::string> items;
    std::optional<std::string> hazards;
    bool versus = false; // two people (GameParam::prepareVersus)
};

// Resets `game` and applies the setup. False with a one-line reason for an unknown switch name.
bool PrepareMatch(const MatchSetup& setup, GameParam& game, std::string& error);
