#pragma once

#include "base/Vector2.h"

// The design resolution the game lays its screens out in, for a frame of `pixels`: 720 points high
// and as wide as the frame's aspect gives at that height, held between 1080 and 1280 (the largest
// and smallest design sizes); the show-all letterbox covers the rest. A 16:9 frame is 1280 × 720, a
// 3:2 or 4:3 one 1080 × 720 (with bars on 4:3); the width may be fractional.
Vector2 DesignSizeFor(const Vector2& pixels);
