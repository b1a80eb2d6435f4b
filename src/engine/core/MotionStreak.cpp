/*
 * Keeps a queue of recent positions and draws them as one vertex strip that fades towards the
 * tail. setPosition adds points at the back, update ages them and drops expired ones from the
 * front, and visit widens the line into pairs of vertices. It replaces Node's visit, so neither
 * draw nor the children are reached from here.
 */
#include "engine/core/MotionStreak.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Director.h"
#include "engine/core/Renderer.h"

namespace engine {

RefPtr<MotionStreak> MotionStreak::create(float fade, float minSeg, float stroke, const Color3B& color,
                                          const std::string& textureFile) {
    RefPtr<MotionStreak> s(new MotionStreak());
    // Kept above zero because visit divides by it.
    s->fade_ = fade > 0 ? fade : 0.01f;
    s->minSeg_ = minSeg > 0 ? minSeg : 0;
    s->width_ = stroke;
    s->stroke_ = color;
    if (Director* d = Director::current())
        s->texture_ = textureFile.empty() ? nullptr : d->textureCache().addImage(textureFile);
    return s;
}

void MotionStreak::setPosition(const Vector2& p) {
    Node::setPosition(p);
    // With a minimum segment of 16 and the last point at x = 0, a move to x = 10 adds nothing and
    // a move to x = 20 adds a point.
    if (!started_ || points_.empty() || Vec2DDistance(points_.back().at, p) >= minSeg_) {
        points_.push_back({p, 0});
        started_ = true;
    }
}

void MotionStreak::reset() {
    points_.clear();
    started_ = false;
}

void MotionStreak::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void MotionStreak::update(float dt) {
    for (auto& p : points_)
        p.age += dt;
    // Points age alike and join at the back, so the front is the oldest and the loop can stop at
    // the first live one.
    while (!points_.empty() && points_.front().age >= fade_)
        points_.pop_front();
}

void MotionStreak::visit(Renderer& r, const Affine& parentWorld) {
    if (!isVisible())
        return;
    // Oldest to newest, with the current position as the head.
    std::vector<Point> pts(points_.begin(), points_.end());
    const Vector2 head = Node::getPosition();
    if (pts.empty() || pts.back().at != head)
        pts.push_back({head, 0});
    // One point has no direction, and the divisor used for u below would be zero.
    if (pts.size() < 2)
        return;
    const Color3B c = getDisplayedColor();
    const Color3B tint{CascadeChannel(c.r, stroke_.r), CascadeChannel(c.g, stroke_.g), CascadeChannel(c.b, stroke_.b)};
    std::vector<Vertex> strip;
    strip.reserve(pts.size() * 2);
    const float half = width_ / 2;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        // An end point stands in for its own missing neighbour, so the direction there comes from
        // one segment.
        const Vector2 prev = pts[i > 0 ? i - 1 : i].at, next = pts[i + 1 < pts.size() ? i + 1 : i].at;
        const Vector2 dir = (next - prev).Normalized();
        const Vector2 normal{-dir.y * half, dir.x * half};
        // With a fade of 0.4 and an age of 0.1, life is 0.75, which turns a displayed opacity of
        // 255 into 191.
        const float life = 1.0f - pts[i].age / fade_;
        const auto a = static_cast<uint8_t>(std::clamp(life, 0.0f, 1.0f) * float(getDisplayedOpacity()));
        const Color4B col{tint.r, tint.g, tint.b, a};
        const float u = float(i) / float(pts.size() - 1);
        strip.push_back({parentWorld.apply(pts[i].at + normal), u, 0, col});
        strip.push_back({parentWorld.apply(pts[i].at - normal), u, 1, col});
    }
    r.addStrip(texture_ ? texture_->handle() : 0, strip);
}

} // namespace engine
