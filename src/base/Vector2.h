#pragma once

#include <cmath>

// A point or vector in pitch units. Floats throughout, as the world stores them; callers that need
// more precision (dot products of far-apart points) widen explicitly.
struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vector2 operator+(const Vector2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(const Vector2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float k) const { return {x * k, y * k}; }
    constexpr Vector2 operator/(float k) const { return {x / k, y / k}; }
    Vector2& operator+=(const Vector2& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vector2& operator-=(const Vector2& o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vector2& operator*=(float k) {
        x *= k;
        y *= k;
        return *this;
    }
    constexpr bool operator==(const Vector2& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const Vector2& o) const { return !(*this == o); }

    constexpr float Dot(const Vector2& o) const { return x * o.x + y * o.y; }
    constexpr float LengthSq() const { return x * x + y * y; }
    float Length() const { return std::sqrt(LengthSq()); }
    constexpr bool IsZero() const { return x == 0.0f && y == 0.0f; }

    // The zero vector normalises to zero: a NaN direction must never reach the physics world.
    Vector2 Normalized() const {
        const float len = Length();
        if (!(len > 0.0f))
            return {};
        return {x / len, y / len};
    }
    void Normalize() { *this = Normalized(); }
};

constexpr Vector2 operator*(float k, const Vector2& v) {
    return v * k;
}

inline float Vec2DDistanceSq(const Vector2& a, const Vector2& b) {
    return (a - b).LengthSq();
}
inline float Vec2DDistance(const Vector2& a, const Vector2& b) {
    return (a - b).Length();
}
inline Vector2 Vec2DNormalize(const Vector2& v) {
    return v.Normalized();
}

// Axis-aligned rectangle: origin (x, y) is the smaller corner.
struct Rect2 {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rect2() = default;
    constexpr Rect2(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}

    constexpr float MinX() const { return x; }
    constexpr float MinY() const { return y; }
    constexpr float MaxX() const { return x + width; }
    constexpr float MaxY() const { return y + height; }
    constexpr bool Contains(const Vector2& p) const {
        return p.x >= MinX() && p.x <= MaxX() && p.y >= MinY() && p.y <= MaxY();
    }
};
