/*
 * Posts delayed work to the main queue and manages the snapshot directory.
 */
#include "platform/ViewUtil.h"

#include <utility>

#include "base/Log.h"
#include "base/MainQueue.h"
#include "platform/DesktopPlatform.h"
#include "platform/DeviceUtil.h"
#include "platform/FileUtil.h"

void ViewUtil::scheduleFunction(std::function<void()> fn, float delay) {
    MainQueue::Shared().Post(std::move(fn), static_cast<double>(delay));
}

std::string ViewUtil::snapshotDir() {
    return DesktopPlatform::current().writableDir() + "snapshot/";
}

std::string ViewUtil::saveSnapshot(const std::function<bool(const std::string& path)>& render) {
    const std::string dir = snapshotDir();
    // Creates one level, so the writable directory has to exist already.
    if (!FileUtil::createDir(dir)) {
        KbLog("platform: cannot create %s", dir.c_str());
        return std::string();
    }
    // Digits plus ".jpg" is the pattern clearSnapshots deletes, so the two must stay in step. Two
    // snapshots within one second share a path.
    const std::string path = dir + std::to_string(DeviceUtil::currentTime()) + ".jpg";
    // Calling an empty std::function throws, so that is tested first.
    if (!render || !render(path) || !FileUtil::fileExists(path)) {
        KbLog("platform: no screenshot was made");
        return std::string();
    }
    return path;
}

int ViewUtil::clearSnapshots() {
    return FileUtil::deleteSnapshotFiles(snapshotDir());
}
