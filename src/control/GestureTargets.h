#pragma once

#include "base/Vector2.h"

class PlayerBase;
class SoccerPitch;

// What a swipe selects, in pitch coordinates. The match view and the autopilot ask the same
// questions, so a swipe means the same thing whoever draws it.

// The footballer's marker point (its position lifted 30 units) lies ahead of origin along dir
// and within 60 units of the line.
bool IsLineTo(Vector2 origin, Vector2 dir, const PlayerBase* footballer);
// The nearest team-mate of `footballer` (itself excluded) within the squared range on the line.
PlayerBase* GetLineToMember(const SoccerPitch& pitch, Vector2 origin, Vector2 dir, const PlayerBase* footballer,
                            double rangeSq);
// The nearest opposing field player within the squared range on the line; keepers are skipped.
PlayerBase* GetLineToOpponent(const SoccerPitch& pitch, Vector2 origin, Vector2 dir, const PlayerBase* footballer,
                              double rangeSq);
// The infinite line through origin along dir crosses the opponents' goal line inside the goal band.
bool IsLineToGoal(const SoccerPitch& pitch, Vector2 origin, Vector2 dir, const PlayerBase* footballer);
