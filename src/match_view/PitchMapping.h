#pragma once

#include "base/Vector2.h"

struct PitchParam;

// The perspective between the flat pitch and the picture of it. The pitch is drawn as a trapezium
// whose far edge is narrower by the scroll ratio k; depth is not foreshortened. View coordinates
// are those of the scene art (y up, the near touch line at the bottom); every sprite that stands
// on the pitch is placed and sized through one of these.
class PitchMapping {
  public:
    PitchMapping() = default;
    explicit PitchMapping(const PitchParam& param);

    Vector2 ToView(const Vector2& pitch) const;
    Vector2 ToPitch(const Vector2& view) const;
    // The size factor of something standing at view height `viewY`: 1 on the near line of the
    // picture, k at the far edge and beyond.
    float DepthScale(float viewY) const;

    float Width() const { return w_; }
    float Height() const { return h_; }
    Vector2 Offset() const { return {ox_, oy_}; }
    float FarRatio() const { return static_cast<float>(k_); }

  private:
    float w_ = 3420.0f, h_ = 870.0f;
    float ox_ = 90.0f, oy_ = 150.0f;
    double k_ = 2984.0 / 3420.0;
};
