#pragma once

#include "base/Vector2.h"

namespace engine {

// The one pointer, in design points with y up. The start is where the finger went down; previous is
// where the last event left it.
struct Touch {
    int id = 0;
    Vector2 location;
    Vector2 previousLocation;
    Vector2 startLocation;

    Vector2 getLocation() const { return location; }
    Vector2 getPreviousLocation() const { return previousLocation; }
    Vector2 getStartLocation() const { return startLocation; }
    Vector2 getDelta() const { return location - previousLocation; }
};

} // namespace engine
