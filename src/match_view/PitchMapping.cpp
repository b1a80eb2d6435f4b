#include "match_view/PitchMapping.h"

#include "simulation/PitchParam.h"

PitchMapping::PitchMapping(const PitchParam& param)
    : w_(param.width), h_(param.height), ox_(param.view_margin_x), oy_(param.view_margin_y),
      k_(static_cast<double>(param.view_scroll_width) / static_cast<double>(param.width)) {}

// The factor (1 - k) and its products are formed in double and narrowed once; y / H stays float,
// so positions match the pitch art the generator drew through the same formula.
Vector2 PitchMapping::ToView(const Vector2& p) const {
    const double c = static_cast<double>(p.x) - static_cast<double>(w_) / 2.0;
    double x = p.x;
    if (p.y > 0.0f)
        x = w_ / 2.0 + c / (1.0 + static_cast<double>(p.y / h_) * (1.0 - k_));
    else if (p.y < 0.0f)
        x = w_ / 2.0 + c * (k_ + static_cast<double>((h_ - p.y) / h_) * (1.0 - k_));
    return {static_cast<float>(x) + ox_, p.y + oy_};
}

Vector2 PitchMapping::ToPitch(const Vector2& s) const {
    const float xv = s.x - ox_;
    const float y = s.y - oy_;
    const double c = static_cast<double>(xv) - static_cast<double>(w_) / 2.0;
    double x = xv;
    if (y > 0.0f)
        x = w_ / 2.0 + c * (1.0 + static_cast<double>(y / h_) * (1.0 - k_));
    else if (y < 0.0f)
        x = w_ / 2.0 + c / (k_ + static_cast<double>((h_ - y) / h_) * (1.0 - k_));
    return {static_cast<float>(x), y};
}

float PitchMapping::DepthScale(float viewY) const {
    const float t = viewY < 0.0f ? 0.0f : (viewY > h_ ? 1.0f : viewY / h_);
    return static_cast<float>(1.0 - static_cast<double>(t) * (1.0 - k_));
}
