#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/sdl/SdlBackend.h"

namespace engine {

// A director on an SDL window, ready to run: the window, the design size, the assets root with
// its search directories, and sounds resolved through them. Made by Create, which fails (null and
// the reason) when there is no display; callers then run headless.
class SdlEngine {
  public:
    static std::unique_ptr<SdlEngine> Create(const SdlOptions& options, const Vector2& designSize,
                                             const std::string& assetsRoot, std::vector<std::string> searchPaths,
                                             std::string* error = nullptr);

    Director& director() { return *director_; }
    SdlBackend& backend() { return *backend_; }

    // The window loop (Director::run) until the window is closed or the director ends.
    void run() { director_->run(); }

  private:
    SdlEngine() = default;

    // The backend outlives the director, which frees its textures through it.
    std::unique_ptr<SdlBackend> backend_;
    std::unique_ptr<Director> director_;
};

} // namespace engine
