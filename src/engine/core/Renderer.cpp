/*
 * Turns quads and strips into shared vertex and index arrays, with batches that each cover one run
 * of indices. begin() has to come first in a frame, since it drops the previous list and clip
 * state. Pushing or popping a clip affects only later draws. Each draw that is not skipped goes
 * through batchFor, which either lets the last batch grow or starts a new one.
 */
#include "engine/core/Renderer.h"

namespace engine {

void Renderer::begin() {
    list_.clear();
    clipStack_.clear();
}

void Renderer::pushClip(const Rect2& worldRect) {
    Rect2 r = worldRect;
    if (!clipStack_.empty() && clipStack_.back() >= 0)
        r = IntersectRects(list_.clips[clipStack_.back()], worldRect);
    // The stack holds indices into list_.clips. Popping leaves the rectangle in the list, because
    // batches already recorded refer to it by index.
    list_.clips.push_back(r);
    clipStack_.push_back(static_cast<int>(list_.clips.size()) - 1);
}

void Renderer::popClip() {
    if (!clipStack_.empty())
        clipStack_.pop_back();
}

bool Renderer::clippedAway() const {
    if (clipStack_.empty())
        return false;
    const Rect2& r = list_.clips[clipStack_.back()];
    return r.width <= 0 || r.height <= 0;
}

DrawBatch& Renderer::batchFor(TextureHandle tex, BlendMode blend, Filter filter) {
    const int clip = clipStack_.empty() ? -1 : clipStack_.back();
    // Only the last batch is compared, since joining an older one would change the drawing order:
    // textures A, B, A give three batches.
    if (!list_.batches.empty()) {
        DrawBatch& last = list_.batches.back();
        if (last.texture == tex && last.blend == blend && last.filter == filter && last.clip == clip)
            return last;
    }
    DrawBatch b;
    b.texture = tex;
    b.blend = blend;
    b.filter = filter;
    b.clip = clip;
    b.firstIndex = static_cast<uint32_t>(list_.indices.size());
    list_.batches.push_back(b);
    return list_.batches.back();
}

void Renderer::addQuad(TextureHandle tex, const Vector2 (&c)[4], float u0, float v0, float u1, float v1, Color4B color,
                       BlendMode blend, Filter filter) {
    if (color.a == 0 || clippedAway())
        return;
    DrawBatch& b = batchFor(tex, blend, filter);
    // Indices count from the start of the whole vertex array, so a second quad has base 4 and adds
    // 4, 5, 6, 4, 6, 7.
    const auto base = static_cast<uint32_t>(list_.vertices.size());
    list_.vertices.push_back({c[0], u0, v1, color});
    list_.vertices.push_back({c[1], u1, v1, color});
    list_.vertices.push_back({c[2], u1, v0, color});
    list_.vertices.push_back({c[3], u0, v0, color});
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
        list_.indices.push_back(base + i);
    b.indexCount += 6;
}

void Renderer::addRect(TextureHandle tex, const Rect2& r, const Affine& m, float u0, float v0, float u1, float v1,
                       Color4B color, BlendMode blend, Filter filter) {
    const Vector2 corners[4] = {m.apply({r.MinX(), r.MinY()}), m.apply({r.MaxX(), r.MinY()}),
                                m.apply({r.MaxX(), r.MaxY()}), m.apply({r.MinX(), r.MaxY()})};
    addQuad(tex, corners, u0, v0, u1, v1, color, blend, filter);
}

void Renderer::addStrip(TextureHandle tex, const std::vector<Vertex>& strip, BlendMode blend) {
    if (strip.size() < 3 || clippedAway())
        return;
    DrawBatch& b = batchFor(tex, blend);
    const auto base = static_cast<uint32_t>(list_.vertices.size());
    list_.vertices.insert(list_.vertices.end(), strip.begin(), strip.end());
    // Each vertex from the third on forms a triangle with the two before it: 5 vertices give 3
    // triangles and 9 indices.
    for (uint32_t i = 0; i + 2 < strip.size(); ++i) {
        list_.indices.push_back(base + i);
        list_.indices.push_back(base + i + 1);
        list_.indices.push_back(base + i + 2);
        b.indexCount += 3;
    }
}

} // namespace engine
