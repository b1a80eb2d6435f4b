#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/Vector2.h"
#include "engine/core/Affine.h"
#include "engine/core/AssetFiles.h"
#include "engine/core/Backend.h"
#include "engine/core/Texture.h"

namespace engine {

class Renderer;

// A picture kept as a rectangle of a texture (pixels, origin top-left). A trimmed frame keeps only
// the box of its picture that has pixels: `rect` holds that box, `offset` says where the box lies
// in the whole picture (pixels, y down) and `original` is the whole picture's size; everything
// outside the box is transparent. A frame may also name its `parts` (rectangles of the whole
// picture, inside the box, that hold every pixel of it): it is then drawn as those parts alone. A
// blank frame has no texture: it stands in for a missing one so that animations keep their length.
// A smooth frame (a soft gradient: no two neighbouring texels differ by more than a level or two) is
// drawn with nearest sampling, which shows it as linear filtering would but costs less to fill.
struct SpriteFrame {
    std::string name;
    TexturePtr texture;
    Rect2 rect;
    Vector2 offset{0, 0};
    Vector2 original{0, 0}; // 0 x 0: the rectangle's size (an untrimmed frame)
    std::vector<Rect2> parts;
    bool smooth = false;

    bool isBlank() const { return !texture; }
    Vector2 getOriginalSize() const {
        return original.x > 0 && original.y > 0 ? original : Vector2{rect.width, rect.height};
    }
    // Drawn other than as its whole rectangle: trimmed, or in parts.
    bool isPieced() const {
        return !parts.empty() || offset != Vector2{} || getOriginalSize() != Vector2{rect.width, rect.height};
    }

    static std::shared_ptr<SpriteFrame> Blank(std::string name) {
        auto f = std::make_shared<SpriteFrame>();
        f->name = std::move(name);
        return f;
    }
};

using SpriteFramePtr = std::shared_ptr<SpriteFrame>;

// Draws the part `src` of a frame's whole picture (pixels, y down) over `dst` (node space, y up)
// under `world`, only where the frame has pixels: its stored box, or its parts. The flips mirror
// the picture inside `dst`. An untrimmed frame drawn whole is exactly one quad over `dst`.
void AddFrameRect(Renderer& r, const SpriteFrame& f, const Rect2& src, const Rect2& dst, const Affine& world,
                  bool flipX, bool flipY, Color4B color, BlendMode blend = BlendMode::Alpha);

// Frames by name from sheets (docs/formats.md, "kb-sheet"). A later sheet that defines a name already
// in the cache replaces the entry; sprites and animations that hold the earlier frame keep it.
class SpriteFrameCache {
  public:
    SpriteFrameCache(TextureCache& textures, const AssetFiles& files) : textures_(textures), files_(files) {}

    // Loads a sheet with the texture it names, or with `textureName` instead. False (one log line)
    // when the sheet or its texture cannot be read.
    bool addSpriteFramesWithFile(const std::string& sheetName);
    bool addSpriteFramesWithFile(const std::string& sheetName, const std::string& textureName);
    // Frames a sheet put in the cache and that are still its own.
    void removeSpriteFramesFromFile(const std::string& sheetName);
    // Of those, the ones nothing but the cache holds (no live sprite, animation or armature).
    void removeUnusedSpriteFramesFromFile(const std::string& sheetName);
    void addSpriteFrame(SpriteFramePtr frame, const std::string& name);
    void removeSpriteFrameByName(const std::string& name);
    SpriteFramePtr getSpriteFrameByName(const std::string& name) const;
    void removeUnusedSpriteFrames();
    void removeSpriteFrames();
    std::size_t size() const { return frames_.size(); }

  private:
    bool load(const std::string& sheetName, const std::string* textureName);
    struct Entry {
        SpriteFramePtr frame;
        std::string sheet;
    };
    TextureCache& textures_;
    const AssetFiles& files_;
    std::unordered_map<std::string, Entry> frames_;
};

} // namespace engine
