#pragma once

#include <utility>
#include <vector>

#include "engine/core/Affine.h"
#include "engine/core/Backend.h"

namespace engine {

// Builds one frame's DrawList while the scene is visited. Nodes add quads and strips in drawing
// order; consecutive draws that share texture, blend, filter and clip fall into one batch. Clip rectangles
// nest: each push intersects with the one in force.
class Renderer {
  public:
    void begin();
    const DrawList& list() const { return list_; }
    // Exchanges the list built with `other` (the director keeps the last one presented).
    void swapList(DrawList& other) { std::swap(list_, other); }

    void pushClip(const Rect2& worldRect);
    void popClip();
    // True when the clip in force has no area: nothing drawn now can be seen.
    bool clippedAway() const;

    // A quad given by its corners in world space (bottom-left, bottom-right, top-right, top-left)
    // and its texture rectangle as fractions (u0, v0 top-left, u1, v1 bottom-right).
    void addQuad(TextureHandle tex, const Vector2 (&corners)[4], float u0, float v0, float u1, float v1, Color4B color,
                 BlendMode blend = BlendMode::Alpha, Filter filter = Filter::Linear);
    // A node-space rectangle under a world transform.
    void addRect(TextureHandle tex, const Rect2& local, const Affine& world, float u0, float v0, float u1, float v1,
                 Color4B color, BlendMode blend = BlendMode::Alpha, Filter filter = Filter::Linear);
    // A triangle strip of world-space vertices.
    void addStrip(TextureHandle tex, const std::vector<Vertex>& strip, BlendMode blend = BlendMode::Alpha);

  private:
    DrawBatch& batchFor(TextureHandle tex, BlendMode blend, Filter filter = Filter::Linear);

    DrawList list_;
    std::vector<int> clipStack_;
};

} // namespace engine
