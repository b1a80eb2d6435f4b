#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/Vector2.h"
#include "engine/core/AssetFiles.h"
#include "engine/core/Texture.h"

namespace engine {

// A rectangle of a texture (pixels, origin top-left) shown as one picture. A blank frame has no
// texture: it stands in for a missing one so that animations keep their length.
struct SpriteFrame {
    std::string name;
    TexturePtr texture;
    Rect2 rect;

    bool isBlank() const { return !texture; }
    Vector2 getOriginalSize() const { return {rect.width, rect.height}; }

    static std::shared_ptr<SpriteFrame> Blank(std::string name) {
        auto f = std::make_shared<SpriteFrame>();
        f->name = std::move(name);
        return f;
    }
};

using SpriteFramePtr = std::shared_ptr<SpriteFrame>;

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
