#pragma once

class SoccerPitch;

// Re-picks the red footballer the user steers: the red ball owner, else the nearest available
// field player when the current one is down, else a clearly closer team-mate. Called every frame
// by the match scene's view and by the headless match driver.
void AdjustControlledPlayer(SoccerPitch& pitch);
