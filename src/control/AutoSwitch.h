#pragma once

#include "world/SoccerPitch.h"

// The auto-switch rule: re-picks the footballer a side's person steers. The side's ball owner
// always; else the nearest available field player when the current one is a keeper or down; else
// a clearly closer team-mate (the hysteresis is wider with the ball deep in the opponents' third).
// Blue's is red's mirrored. The match session calls it every frame while the match's auto-switch
// setting is on, before telegrams are delivered: for red, and for blue in a versus match.
void AdjustControlledPlayer(SoccerPitch& pitch, SoccerPitch::side who = SoccerPitch::kRed);
