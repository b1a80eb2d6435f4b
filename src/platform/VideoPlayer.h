#pragma once

#include <functional>
#include <string>

class DesktopPlatform;

// Full-screen video with a completion callback. The desktop has no player: the video is logged
// and counts as finished at the next frame.
class VideoPlayer {
  public:
    explicit VideoPlayer(DesktopPlatform& platform);

    // Keeps `completion` (replacing an earlier one) and plays `path`.
    static void play(const std::string& path, std::function<void()> completion);
    // The video ended. Any thread; the completion runs once on the game thread.
    static void videoFinished();

  private:
    void finish();

    DesktopPlatform& platform_;
    std::function<void()> completion_;
};
