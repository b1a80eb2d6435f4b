#pragma once

#include <cmath>

#include "base/Vector2.h"

// World point expressed in the frame of an agent at `position` with unit `heading` and `side`.
// The dot products of the point are accumulated in double: pitch coordinates reach the thousands
// and the difference of two large products loses precision in float.
inline Vector2 PointToLocalSpace(const Vector2& point, const Vector2& heading, const Vector2& side,
                                 const Vector2& position) {
    const double hx = heading.x, hy = heading.y, sx = side.x, sy = side.y;
    const double tx = -(hx * position.x + hy * position.y);
    const double ty = -(sx * position.x + sy * position.y);
    const double lx = hx * point.x + hy * point.y + tx;
    const double ly = sx * point.x + sy * point.y + ty;
    return {static_cast<float>(lx), static_cast<float>(ly)};
}

// Squared distance in double precision, for comparisons whose float rounding would tie.
inline double DistSqD(const Vector2& a, const Vector2& b) {
    const double dx = static_cast<double>(a.x) - b.x, dy = static_cast<double>(a.y) - b.y;
    return dx * dx + dy * dy;
}

// Round half away from zero.
inline float RoundHalfAway(float x) {
    return x > 0.0f ? std::floor(x + 0.5f) : std::ceil(x - 0.5f);
}

template <typename T> constexpr T Clamp(T v, T lo, T hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
