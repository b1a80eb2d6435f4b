/*
 * Opens the window, builds a director on it, and points the backend's sound lookup at that
 * director's asset files once their root and search paths are set.
 */
#include "engine/sdl/SdlEngine.h"

namespace engine {

std::unique_ptr<SdlEngine> SdlEngine::Create(const SdlOptions& options, const Vector2& designSize,
                                             const std::string& assetsRoot, std::vector<std::string> searchPaths,
                                             std::string* error) {
    std::unique_ptr<SdlEngine> e(new SdlEngine());
    e->backend_ = SdlBackend::Create(options, error);
    // No director is made without a backend; `error` went to SdlBackend::Create above.
    if (!e->backend_)
        return nullptr;
    e->director_ = std::make_unique<Director>(*e->backend_);
    Director& d = *e->director_;
    d.setDesignResolutionSize(designSize.x, designSize.y);
    d.assetFiles().setRoot(assetsRoot);
    d.assetFiles().setSearchPaths(std::move(searchPaths));
    e->backend_->setDesignSize(designSize);
    e->backend_->resolveSoundsThrough(d.assetFiles());
    return e;
}

} // namespace engine
