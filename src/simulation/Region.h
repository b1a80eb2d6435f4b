#pragma once

#include "base/Vector2.h"

// A rectangle of the pitch: the playing area (id -1) or one of the 18 home-region cells.
class Region {
  public:
    Region() = default;
    Region(double left, double top, double right, double bottom, int id = -1)
        : top_(top), left_(left), right_(right), bottom_(bottom), id_(id) {
        width_ = right > left ? right - left : left - right;
        height_ = bottom > top ? bottom - top : top - bottom;
        centre_ = Vector2(static_cast<float>((left + right) * 0.5), static_cast<float>((top + bottom) * 0.5));
    }
    virtual ~Region() = default;
    virtual void Render(bool) const {}

    double Top() const { return top_; }
    double Left() const { return left_; }
    double Right() const { return right_; }
    double Bottom() const { return bottom_; }
    double Width() const { return width_; }
    double Height() const { return height_; }
    Vector2 Center() const { return centre_; }
    int ID() const { return id_; }

    // Strictly inside.
    bool Inside(const Vector2& p) const { return p.x > left_ && p.x < right_ && p.y > top_ && p.y < bottom_; }
    // Strictly inside the inner half (a quarter of the size in from every edge).
    bool InsideInnerHalf(const Vector2& p) const {
        const double mx = width_ * 0.25, my = height_ * 0.25;
        return p.x > left_ + mx && p.x < right_ - mx && p.y > top_ + my && p.y < bottom_ - my;
    }

  private:
    double top_ = 0, left_ = 0, right_ = 0, bottom_ = 0;
    double width_ = 0, height_ = 0;
    Vector2 centre_;
    int id_ = -1;
};
