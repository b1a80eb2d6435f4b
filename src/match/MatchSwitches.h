#pragma once

#include <string>
#include <string_view>

#include "simulation/PitchParam.h"

// The command-line names of the pitch items and hazards, shared by the game's front end and the
// soak runner. A list is "all", "none" or names separated by commas; the named switches are set
// and the rest of the group cleared. On an unknown or empty name nothing is changed, the name is
// returned in `bad` and the result is false.
//   items:   fly_shoes, ice_bomb, shield, combo_ball
//   hazards: logs, lightning, shuriken, lava
bool ApplyItemSwitches(PitchParam& pitch, std::string_view list, std::string& bad);
bool ApplyHazardSwitches(PitchParam& pitch, std::string_view list, std::string& bad);
