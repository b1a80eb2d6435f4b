#pragma once

#include "base/Vector2.h"

// A wall segment with its left-hand normal (the direction rotated a quarter turn counter-clockwise).
class Wall2D {
  public:
    Wall2D(Vector2 from, Vector2 to) : from_(from), to_(to) {
        const Vector2 d = (to - from).Normalized();
        normal_ = Vector2(-d.y, d.x);
    }
    virtual ~Wall2D() = default;
    virtual void Render(bool) const {}

    Vector2 From() const { return from_; }
    Vector2 To() const { return to_; }
    Vector2 Normal() const { return normal_; }

  private:
    Vector2 from_, to_, normal_;
};
