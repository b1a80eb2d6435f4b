/*
 * Reads sprite sheets into named frames and turns a frame into textured quads for the renderer. A
 * load opens the document, fetches the texture, then builds and checks one frame at a time before
 * storing it with its sheet's name, which later decides what removal by sheet takes away. Frames
 * are shared and a loaded one holds its texture, so dropping a cache entry frees neither while a
 * sprite still has the frame. Drawing works from the frame alone, without the cache.
 */
#include "engine/core/SpriteFrame.h"

#include "base/Log.h"
#include "engine/core/AssetDocument.h"
#include "engine/core/Renderer.h"

namespace engine {

namespace {

// Version 2 added trimmed frames (offset, size), their parts and smooth frames.
constexpr int kSheetVersion = 2;

// The frame's placement inside its whole picture, read into `f`; false (with the reason) when the
// document says something impossible.
bool ReadTrim(const Json::Value& doc, SpriteFrame& f, const char*& why) {
    const Json::Value& smooth = doc["smooth"];
    if (!smooth.isNull() && !smooth.isBool())
        return why = "a bad smooth mark", false;
    f.smooth = smooth.isBool() && smooth.asBool();
    const Json::Value& size = doc["size"];
    const Json::Value& offset = doc["offset"];
    // Marks a pair that could not be read; the checks below turn it away, as no valid size or
    // offset is negative.
    const Vector2 bad{-1, -1};
    if (!size.isNull()) {
        f.original = ReadPair(size, bad);
        if (f.original.x <= 0 || f.original.y <= 0)
            return why = "a bad size", false;
    }
    if (!offset.isNull()) {
        f.offset = ReadPair(offset, bad);
        if (f.offset == bad)
            return why = "a bad offset", false;
    }
    // Needs `f.rect` set by the caller and `original` read above. With no size given the whole
    // picture is the rectangle itself, so only a zero offset passes: offset 3 with width 10 gives
    // 13 > 10.
    const Vector2 whole = f.getOriginalSize();
    if (f.offset.x < 0 || f.offset.y < 0 || f.offset.x + f.rect.width > whole.x || f.offset.y + f.rect.height > whole.y)
        return why = "a box outside its picture", false;
    const Json::Value& parts = doc["parts"];
    if (parts.isNull())
        return true;
    if (!parts.isArray())
        return why = "bad parts", false;
    const Rect2 box{f.offset.x, f.offset.y, f.rect.width, f.rect.height};
    for (const Json::Value& p : parts) {
        auto r = ReadRect(p);
        // A part outside the box would show its neighbours in the texture.
        if (!r || r->width <= 0 || r->height <= 0 || r->MinX() < box.MinX() || r->MinY() < box.MinY() ||
            r->MaxX() > box.MaxX() || r->MaxY() > box.MaxY())
            return why = "a part outside its box", false;
        // A later bad part returns false with the earlier ones already stored, so the caller must
        // drop the frame, as load does.
        f.parts.push_back(*r);
    }
    return true;
}

bool SameRect(const Rect2& a, const Rect2& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// Name and texture are left to the caller. A new field that changes drawing must be compared here
// too, or a reload would keep the old frame.
bool SameFrame(const SpriteFrame& a, const SpriteFrame& b) {
    if (!SameRect(a.rect, b.rect) || a.offset != b.offset || a.original != b.original || a.smooth != b.smooth ||
        a.parts.size() != b.parts.size())
        return false;
    for (std::size_t i = 0; i < a.parts.size(); ++i)
        if (!SameRect(a.parts[i], b.parts[i]))
            return false;
    return true;
}

} // namespace

void AddFrameRect(Renderer& r, const SpriteFrame& f, const Rect2& src, const Rect2& dst, const Affine& world,
                  bool flipX, bool flipY, Color4B color, BlendMode blend) {
    // The blank test must come before the texture is used, and the size tests keep the fractions
    // below from dividing by zero.
    if (f.isBlank() || src.width <= 0 || src.height <= 0 || f.rect.width <= 0 || f.rect.height <= 0)
        return;
    const float tw = float(f.texture->pixelsWide()), th = float(f.texture->pixelsHigh());
    auto piece = [&](const Rect2& p) {
        const Rect2 q = IntersectRects(p, src);
        if (q.width <= 0 || q.height <= 0)
            return;
        // Where the piece lies in `src`, as fractions from its left and from its top.
        float l = (q.MinX() - src.x) / src.width, rt = (q.MaxX() - src.x) / src.width;
        float t = (q.MinY() - src.y) / src.height, b = (q.MaxY() - src.y) / src.height;
        // A piece from 0.1 to 0.5 comes to lie from 0.5 to 0.9.
        if (flipX) {
            const float l0 = l;
            l = 1 - rt;
            rt = 1 - l0;
        }
        if (flipY) {
            const float t0 = t;
            t = 1 - b;
            b = 1 - t0;
        }
        const float x0 = dst.x + l * dst.width, x1 = dst.x + rt * dst.width;
        // Fractions run down from the top while `dst` runs up: over a `dst` from 0 to 50, t = 0.1
        // and b = 0.5 give y1 = 45 and y0 = 25.
        const float y1 = dst.MaxY() - t * dst.height, y0 = dst.MaxY() - b * dst.height;
        // Shifts whole-picture coordinates to texture ones. A box at offset 10 stored at texture x
        // 200 gives sx = 190, so picture x 10 reads texture x 200.
        const float sx = f.rect.x - f.offset.x, sy = f.rect.y - f.offset.y;
        float u0 = (sx + q.MinX()) / tw, u1 = (sx + q.MaxX()) / tw;
        float v0 = (sy + q.MinY()) / th, v1 = (sy + q.MaxY()) / th;
        // Moving the quad alone would leave its contents unmirrored, so the texture edges are
        // swapped as well.
        if (flipX)
            std::swap(u0, u1);
        if (flipY)
            std::swap(v0, v1);
        r.addRect(f.texture->handle(), {x0, y0, x1 - x0, y1 - y0}, world, u0, v0, u1, v1, color, blend,
                  f.smooth ? Filter::Nearest : Filter::Linear);
    };
    if (f.parts.empty())
        piece({f.offset.x, f.offset.y, f.rect.width, f.rect.height});
    else
        for (const Rect2& p : f.parts)
            piece(p);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& sheetName) {
    return load(sheetName, nullptr);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& sheetName, const std::string& textureName) {
    return load(sheetName, &textureName);
}

// False leaves the stored frames as they were, since the failing returns come before the loop.
// True can still mean that some frames were logged and skipped; an older entry under a skipped
// name stays.
bool SpriteFrameCache::load(const std::string& sheetName, const std::string* textureName) {
    auto doc = LoadAssetDocument(files_, sheetName, "kb-sheet", kSheetVersion);
    if (!doc)
        return false;
    const std::string texName = textureName ? *textureName : (*doc)["texture"].asString();
    const Json::Value& frames = (*doc)["frames"];
    if (!frames.isObject()) {
        KbLog("sheet: \"%s\" has no frames", sheetName.c_str());
        return false;
    }
    TexturePtr tex = textures_.addImage(texName);
    if (!tex) {
        KbLog("sheet: \"%s\" has no texture \"%s\"", sheetName.c_str(), texName.c_str());
        return false;
    }
    for (const std::string& name : frames.getMemberNames()) {
        auto rect = ReadRect(frames[name]["rect"]);
        if (!rect) {
            KbLog("sheet: \"%s\" frame \"%s\" has no rectangle", sheetName.c_str(), name.c_str());
            continue;
        }
        // An edge may touch the border: x 500 with width 12 fits a texture 512 wide.
        if (rect->MaxX() > tex->pixelsWide() || rect->MaxY() > tex->pixelsHigh()) {
            KbLog("sheet: \"%s\" frame \"%s\" lies outside its texture", sheetName.c_str(), name.c_str());
            continue;
        }
        auto f = std::make_shared<SpriteFrame>();
        f->name = name;
        f->texture = tex;
        f->rect = *rect;
        const char* why = "";
        if (!ReadTrim(frames[name], *f, why)) {
            KbLog("sheet: \"%s\" frame \"%s\" has %s", sheetName.c_str(), name.c_str(), why);
            continue;
        }
        auto it = frames_.find(name);
        // The same sheet loaded again keeps its frame objects.
        if (it != frames_.end() && it->second.sheet == sheetName && it->second.frame->texture == tex &&
            SameFrame(*it->second.frame, *f))
            continue;
        frames_[name] = Entry{std::move(f), sheetName};
    }
    return true;
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& sheetName) {
    std::erase_if(frames_, [&](const auto& kv) { return kv.second.sheet == sheetName; });
}

void SpriteFrameCache::removeUnusedSpriteFramesFromFile(const std::string& sheetName) {
    // A count of 1 is the cache's own pointer.
    std::erase_if(frames_,
                  [&](const auto& kv) { return kv.second.sheet == sheetName && kv.second.frame.use_count() == 1; });
}

void SpriteFrameCache::addSpriteFrame(SpriteFramePtr frame, const std::string& name) {
    // A null frame is ignored. Otherwise the sheet name is replaced too, so removing the earlier
    // sheet no longer removes this name.
    if (frame)
        frames_[name] = Entry{std::move(frame), std::string()};
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    frames_.erase(name);
}

SpriteFramePtr SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second.frame;
}

// Run this before TextureCache::removeUnusedTextures: a frame left here still holds its texture,
// which then counts as used.
void SpriteFrameCache::removeUnusedSpriteFrames() {
    std::erase_if(frames_, [](const auto& kv) { return kv.second.frame.use_count() == 1; });
}

void SpriteFrameCache::removeSpriteFrames() {
    frames_.clear();
}

} // namespace engine
