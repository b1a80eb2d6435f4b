#pragma once

#include "base/Vector2.h"

namespace engine {

// A 2-D affine map: x' = a x + c y + tx, y' = b x + d y + ty.
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static constexpr Affine Identity() { return {}; }
    static constexpr Affine Translation(float x, float y) { return {1, 0, 0, 1, x, y}; }

    constexpr Vector2 apply(const Vector2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    constexpr Vector2 applyVector(const Vector2& v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }

    // this ∘ o: apply o first, then this.
    constexpr Affine operator*(const Affine& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }

    // The inverse; a singular map (a zero scale) inverts to the zero map so nothing becomes NaN.
    Affine inverse() const {
        const float det = a * d - b * c;
        if (det == 0.0f)
            return {0, 0, 0, 0, 0, 0};
        const float k = 1.0f / det;
        return {d * k, -b * k, -c * k, a * k, (c * ty - d * tx) * k, (b * tx - a * ty) * k};
    }
};

// The axis-aligned box of a rectangle's four corners under a map.
inline Rect2 TransformRect(const Rect2& r, const Affine& m) {
    const Vector2 p[4] = {m.apply({r.MinX(), r.MinY()}), m.apply({r.MaxX(), r.MinY()}), m.apply({r.MaxX(), r.MaxY()}),
                          m.apply({r.MinX(), r.MaxY()})};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const Vector2& q : p) {
        minX = q.x < minX ? q.x : minX;
        maxX = q.x > maxX ? q.x : maxX;
        minY = q.y < minY ? q.y : minY;
        maxY = q.y > maxY ? q.y : maxY;
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

// The overlap of two rectangles; empty (zero size) when they do not meet.
inline Rect2 IntersectRects(const Rect2& a, const Rect2& b) {
    const float x0 = a.MinX() > b.MinX() ? a.MinX() : b.MinX();
    const float y0 = a.MinY() > b.MinY() ? a.MinY() : b.MinY();
    const float x1 = a.MaxX() < b.MaxX() ? a.MaxX() : b.MaxX();
    const float y1 = a.MaxY() < b.MaxY() ? a.MaxY() : b.MaxY();
    if (x1 <= x0 || y1 <= y0)
        return {x0, y0, 0, 0};
    return {x0, y0, x1 - x0, y1 - y0};
}

// The smallest rectangle holding both; an empty rectangle (zero size) adds nothing.
inline Rect2 UnionRects(const Rect2& a, const Rect2& b) {
    if (a.width <= 0 && a.height <= 0)
        return b;
    if (b.width <= 0 && b.height <= 0)
        return a;
    const float x0 = a.MinX() < b.MinX() ? a.MinX() : b.MinX();
    const float y0 = a.MinY() < b.MinY() ? a.MinY() : b.MinY();
    const float x1 = a.MaxX() > b.MaxX() ? a.MaxX() : b.MaxX();
    const float y1 = a.MaxY() > b.MaxY() ? a.MaxY() : b.MaxY();
    return {x0, y0, x1 - x0, y1 - y0};
}

} // namespace engine
