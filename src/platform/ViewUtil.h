#pragma once

#include <functional>
#include <string>

// Engine-side helpers of the bridge that need no engine: the one-shot hand-off onto the game
// thread, and where screenshots go.
class ViewUtil {
  public:
    // Runs `fn` once on the game thread, `delay` seconds from the next frame (0: the next frame).
    // Safe from any thread: it goes through the locked main queue the frame loop drains. Meant for
    // handing background results to the game; a delay that belongs to a node is that node's.
    static void scheduleFunction(std::function<void()> fn, float delay);

    // "snapshot/" in the writable directory (created when missing).
    static std::string snapshotDir();
    // Renders a screenshot through `render` (which writes an image to the path it is given and
    // says whether it did) as "snapshot/<seconds>.jpg"; a second shot in the same second replaces
    // the first. Returns the path, or "" when no image was made.
    static std::string saveSnapshot(const std::function<bool(const std::string& path)>& render);
    // Removes the screenshots of earlier runs: only "<digits>.jpg" files, never through a link.
    static int clearSnapshots();
};
