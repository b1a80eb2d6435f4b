/*
 * Fills a name-to-frame map from sheet documents and hands out shared frames. Each entry remembers
 * the sheet that last defined it, which is how removal by sheet finds its own. Erasing an entry
 * only drops the cache's reference: holders keep their frame, and the frame keeps its texture.
 */
#include "engine/core/SpriteFrame.h"

#include "base/Log.h"
#include "engine/core/AssetDocument.h"

namespace engine {

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& sheetName) {
    return load(sheetName, nullptr);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& sheetName, const std::string& textureName) {
    return load(sheetName, &textureName);
}

bool SpriteFrameCache::load(const std::string& sheetName, const std::string* textureName) {
    auto doc = LoadAssetDocument(files_, sheetName, "kb-sheet");
    if (!doc)
        return false;
    const std::string texName = textureName ? *textureName : (*doc)["texture"].asString();
    const Json::Value& frames = (*doc)["frames"];
    if (!frames.isObject()) {
        KbLog("sheet: \"%s\" has no frames", sheetName.c_str());
        return false;
    }
    // Loaded before any frame is touched, so a sheet that fails as a whole leaves the cache as it
    // was.
    TexturePtr tex = textures_.addImage(texName);
    if (!tex) {
        KbLog("sheet: \"%s\" has no texture \"%s\"", sheetName.c_str(), texName.c_str());
        return false;
    }
    for (const std::string& name : frames.getMemberNames()) {
        auto rect = ReadRect(frames[name]["rect"]);
        if (!rect) {
            KbLog("sheet: \"%s\" frame \"%s\" has no rectangle", sheetName.c_str(), name.c_str());
            // A bad frame is skipped alone; the rest still load and the result is still true.
            continue;
        }
        // In a texture 256 wide, a frame at x 200 with width 64 ends at 264 and is skipped.
        if (rect->MaxX() > tex->pixelsWide() || rect->MaxY() > tex->pixelsHigh()) {
            KbLog("sheet: \"%s\" frame \"%s\" lies outside its texture", sheetName.c_str(), name.c_str());
            continue;
        }
        // Frames are compared by pointer, as in Sprite::isFrameDisplayed(), so an unchanged frame
        // must remain the same object. If another sheet defines the name, even with the same
        // rectangle, the entry is replaced and passes to that sheet.
        auto it = frames_.find(name);
        // The same sheet loaded again keeps its frame objects.
        if (it != frames_.end() && it->second.sheet == sheetName && it->second.frame->texture == tex &&
            it->second.frame->rect.x == rect->x && it->second.frame->rect.y == rect->y &&
            it->second.frame->rect.width == rect->width && it->second.frame->rect.height == rect->height)
            continue;
        auto f = std::make_shared<SpriteFrame>();
        f->name = name;
        f->texture = tex;
        f->rect = *rect;
        frames_[name] = Entry{std::move(f), sheetName};
    }
    return true;
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& sheetName) {
    // If sheet B has redefined a name from sheet A, removing A leaves that entry alone.
    std::erase_if(frames_, [&](const auto& kv) { return kv.second.sheet == sheetName; });
}

void SpriteFrameCache::removeUnusedSpriteFramesFromFile(const std::string& sheetName) {
    std::erase_if(frames_,
                  [&](const auto& kv) { return kv.second.sheet == sheetName && kv.second.frame.use_count() == 1; });
}

void SpriteFrameCache::addSpriteFrame(SpriteFramePtr frame, const std::string& name) {
    // A null frame is ignored, so an existing entry under that name survives.
    if (frame)
        frames_[name] = Entry{std::move(frame), std::string()};
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    frames_.erase(name);
}

SpriteFramePtr SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    // The returned pointer adds a reference, so the frame counts as used for as long as the caller
    // keeps it.
    return it == frames_.end() ? nullptr : it->second.frame;
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    // Looks at every entry whatever its origin, including frames added singly.
    std::erase_if(frames_, [](const auto& kv) { return kv.second.frame.use_count() == 1; });
}

void SpriteFrameCache::removeSpriteFrames() {
    frames_.clear();
}

} // namespace engine
