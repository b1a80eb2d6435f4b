#pragma once

class SoccerPitch;

// The auto-switch rule: re-picks the red footballer the user steers. The red ball owner always;
// else the nearest available field player when the current one is a keeper or down; else a
// clearly closer team-mate. The match session calls it every frame while the match's auto-switch
// setting is on, before telegrams are delivered.
void AdjustControlledPlayer(SoccerPitch& pitch);
