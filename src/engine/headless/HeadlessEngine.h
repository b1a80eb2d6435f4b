#pragma once

#include <string>
#include <vector>

#include "base/Vector2.h"
#include "engine/core/Director.h"
#include "engine/headless/HeadlessBackend.h"

namespace engine {

// A director on the headless backend, ready to run: the design size, an assets root with its search
// directories, and helpers that inject touches and run frames. Running N frames of a real scene is
// one call; each frame is the same Director::step a window runs.
class HeadlessEngine {
  public:
    explicit HeadlessEngine(const Vector2& designSize = {1280, 720}, const std::string& assetsRoot = ".",
                            std::vector<std::string> searchPaths = {});

    Director& director() { return director_; }
    HeadlessBackend& backend() { return backend_; }
    RecordingAudio& audio() { return backend_.recordingAudio(); }

    void runFrames(int n) { director_.runFrames(n); }
    // Frames covering `seconds` at the fixed tick (rounded to the nearest frame).
    void runSeconds(double seconds);

    // Touches reach the dispatcher at the start of the next frame; these helpers run that frame.
    void touchDown(const Vector2& p);
    void touchMove(const Vector2& p);
    void touchUp(const Vector2& p);
    void tap(const Vector2& p); // down, a frame, up, a frame
    void drag(const Vector2& from, const Vector2& to, int moves);

  private:
    HeadlessBackend backend_;
    Director director_;
};

} // namespace engine
