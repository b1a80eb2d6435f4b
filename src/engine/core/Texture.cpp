/*
 * Loads images through the backend and shares them by name. A texture reaches the backend through
 * a weak link, so it can outlive it; otherwise its handle is released when the last holder lets
 * go.
 */
#include "engine/core/Texture.h"

#include "base/Log.h"

namespace engine {

Texture2D::Texture2D(std::string key, const TextureInfo& info, std::weak_ptr<BackendLink> link, float keep)
    : key_(std::move(key)), info_(info), link_(std::move(link)), keep_(keep) {}

Texture2D::~Texture2D() {
    if (auto l = link_.lock())
        if (l->backend && info_.handle != 0)
            l->backend->releaseTexture(info_.handle);
}

TexturePtr TextureCache::addImage(const std::string& name, float keep) {
    // Tested before 0 is turned into 1: a texture cached at 0.5 serves the default 0 or a request
    // for 0.25, while 0.8 loads a new one.
    if (auto it = textures_.find(name); it != textures_.end() && it->second->keep() >= keep)
        return it->second;
    keep = keep > 0 && keep < 1 ? keep : 1.0f;
    auto link = link_.lock();
    if (!link || !link->backend)
        return nullptr;
    const std::string path = files_.fullPathFor(name);
    if (path.empty()) {
        KbLog("texture: no file for \"%s\"", name.c_str());
        return nullptr;
    }
    auto info = link->backend->loadTexture(path, keep);
    if (!info) {
        KbLog("texture: cannot load \"%s\"", name.c_str());
        return nullptr;
    }
    auto tex = std::make_shared<Texture2D>(name, *info, link_, keep);
    // Reached only after a successful load, so a failed reload leaves the earlier texture cached.
    textures_[name] = tex;
    return tex;
}

TexturePtr TextureCache::textureForKey(const std::string& name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second;
}

void TextureCache::removeTextureForKey(const std::string& name) {
    textures_.erase(name);
}

void TextureCache::removeUnusedTextures() {
    std::erase_if(textures_, [](const auto& kv) { return kv.second.use_count() == 1; });
}

void TextureCache::removeAllTextures() {
    textures_.clear();
}

} // namespace engine
