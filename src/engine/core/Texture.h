#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/AssetFiles.h"
#include "engine/core/Backend.h"

namespace engine {

// Keeps a backend reachable for the textures it made; the director cuts the link when it goes, so a
// texture that outlives it frees nothing twice.
struct BackendLink {
    Backend* backend = nullptr;
};

// An image the backend holds. Shared: sprites, frames, animations and armatures keep the textures
// they show alive, whatever the cache does.
class Texture2D {
  public:
    Texture2D(std::string key, const TextureInfo& info, std::weak_ptr<BackendLink> link, float keep = 1.0f);
    ~Texture2D();
    Texture2D(const Texture2D&) = delete;
    Texture2D& operator=(const Texture2D&) = delete;

    const std::string& key() const { return key_; }
    TextureHandle handle() const { return info_.handle; }
    int pixelsWide() const { return info_.width; }
    int pixelsHigh() const { return info_.height; }
    Vector2 getContentSize() const { return {float(info_.width), float(info_.height)}; }
    // The share of its pixels the backend was asked to keep (TextureCache::addImage).
    float keep() const { return keep_; }

  private:
    std::string key_;
    TextureInfo info_;
    std::weak_ptr<BackendLink> link_;
    float keep_ = 1.0f;
};

using TexturePtr = std::shared_ptr<Texture2D>;

// Textures by asset name. "Remove unused" drops only those nothing outside the cache holds.
class TextureCache {
  public:
    TextureCache(std::weak_ptr<BackendLink> link, const AssetFiles& files) : link_(std::move(link)), files_(files) {}

    // The texture of an asset name, loaded on first use; null (and one log line) when it cannot be.
    // `keep` (0..1]: the largest scale it will be drawn at (Backend::loadTexture); a texture kept
    // smaller than that is loaded again (whoever holds the old one keeps it). Without it: the
    // texture as cached, or the whole picture.
    TexturePtr addImage(const std::string& name, float keep = 0.0f);
    TexturePtr textureForKey(const std::string& name) const;
    void removeTextureForKey(const std::string& name);
    void removeUnusedTextures();
    void removeAllTextures();
    std::size_t size() const { return textures_.size(); }

  private:
    std::weak_ptr<BackendLink> link_;
    const AssetFiles& files_;
    std::unordered_map<std::string, TexturePtr> textures_;
};

} // namespace engine
