/*
 * Records the video, then runs the completion from the main queue, so play returns before it is
 * called.
 */
#include "platform/VideoPlayer.h"

#include <utility>

#include "platform/DesktopPlatform.h"
#include "platform/ViewUtil.h"

VideoPlayer::VideoPlayer(DesktopPlatform& platform) : platform_(platform) {}

void VideoPlayer::play(const std::string& path, std::function<void()> completion) {
    VideoPlayer& player = DesktopPlatform::current().video();
    player.completion_ = std::move(completion);
    player.platform_.record("video " + path);
    videoFinished();
}

void VideoPlayer::videoFinished() {
    ViewUtil::scheduleFunction([] { DesktopPlatform::current().video().finish(); }, 0.0f);
}

void VideoPlayer::finish() {
    // Emptied before the call, so a completion may start another video without its new callback
    // being wiped afterwards.
    std::function<void()> completion = std::move(completion_);
    completion_ = nullptr;
    if (completion)
        completion();
}
