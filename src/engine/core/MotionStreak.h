#pragma once

#include <deque>
#include <string>

#include "engine/core/Backend.h"
#include "engine/core/Node.h"
#include "engine/core/Texture.h"

namespace engine {

// A fading trail behind a moving point. Each setPosition leaves a point (once it is at least the
// minimum segment away from the last one kept) in the parent's space; points fade out over the fade
// time. The trail is drawn in the parent's space: the streak's own transform does not bend it.
class MotionStreak : public Node {
  public:
    static RefPtr<MotionStreak> create(float fadeSeconds, float minSegment, float strokeWidth, const Color3B& color,
                                       const std::string& textureFile);

    void setPosition(const Vector2& p) override;
    // Drops every point (the next position starts a new trail).
    void reset();
    std::size_t getPointCount() const { return points_.size(); }
    void setStrokeColor(const Color3B& c) { stroke_ = c; }

    void onEnter() override;
    void update(float dt) override;
    void visit(Renderer& r, const Affine& parentWorld) override;

  private:
    struct Point {
        Vector2 at;
        float age = 0;
    };
    float fade_ = 0.4f, minSeg_ = 16, width_ = 36;
    Color3B stroke_;
    TexturePtr texture_;
    std::deque<Point> points_;
    bool started_ = false;
};

} // namespace engine
