#include "platform/DesktopPlatform.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>

#include "base/Log.h"
#include "data/store/BuildSettings.h"
#include "platform/DeviceUtil.h"
#include "platform/FileUtil.h"
#include "platform/PurchaseUtil.h"
#include "platform/SimulatedStore.h"
#include "platform/UmengUtils.h"
#include "platform/VideoPlayer.h"

namespace {

// Function-local, so the slot is constructed on first use, whatever the order of static
// initialisation.
std::unique_ptr<DesktopPlatform>& Instance() {
    static std::unique_ptr<DesktopPlatform> instance;
    return instance;
}

std::string WithSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    return dir;
}

// Logs of the bridge grow by a few lines a launch; one kept generation bounds them.
void RotateIfLarge(const std::string& path) {
    std::error_code ec;
    // For a missing file file_size returns the largest possible value, which passes the size test;
    // !ec, read after it, then stops the rename. The limit is 1048576 bytes.
    if (std::filesystem::file_size(path, ec) > (1u << 20) && !ec)
        std::filesystem::rename(path, path + ".old", ec);
}

} // namespace

DesktopPlatform::DesktopPlatform(PlatformConfig config, const Clock* clock)
    : config_(std::move(config)), clock_(clock ? clock : &systemClock_) {
    writableDir_ = resolveWritableDir(config_.dataDir);
    assetsRoot_ = WithSlash(config_.assetsRoot.empty() ? defaultAssetsRoot() : config_.assetsRoot);
    if (!FileUtil::createDirs(writableDir_))
        KbLog("platform: cannot create the writable directory %s; nothing will be saved", writableDir_.c_str());
    RotateIfLarge(writableDir_ + "bridge.log");
    RotateIfLarge(writableDir_ + "analytics.log");

    store_ = std::make_unique<SimulatedStore>(*this);
    // PurchaseUtil is built on the store, so store_ has to exist first; the member order also
    // destroys it after purchases_.
    purchases_ = std::make_unique<PurchaseUtil>(*store_);
    purchases_->setTimeout(config_.storeTimeoutSeconds);
    analytics_ = std::make_unique<UmengUtils>(*this);
    analytics_->setChannel(config_.channel);
    video_ = std::make_unique<VideoPlayer>(*this);
}

// Defined here, where the service classes are complete, because unique_ptr needs that to delete
// them.
DesktopPlatform::~DesktopPlatform() = default;

DesktopPlatform& DesktopPlatform::install(PlatformConfig config, const Clock* clock) {
    std::unique_ptr<DesktopPlatform>& instance = Instance();
    // Without this the old bridge would still be alive while the new one is being built.
    instance.reset();
    instance = std::make_unique<DesktopPlatform>(std::move(config), clock);
    return *instance;
}

DesktopPlatform& DesktopPlatform::current() {
    std::unique_ptr<DesktopPlatform>& instance = Instance();
    if (!instance)
        instance = std::make_unique<DesktopPlatform>(PlatformConfig{});
    return *instance;
}

void DesktopPlatform::uninstall() {
    Instance().reset();
}

SettingsEnvironment DesktopPlatform::settingsEnvironment() {
    SettingsEnvironment env;
    env.writableDir = writableDir_;
    // Passed as a function, so the id file is not touched until the id is asked for.
    env.deviceId = [] { return DeviceUtil::deviceId(); };
    env.appVersion = DeviceUtil::runningAppVersion();
    return env;
}

void DesktopPlatform::record(std::string_view line) {
    KbLog("bridge: %.*s", static_cast<int>(line.size()), line.data());
    std::string text = UtcIsoTime(clock_->nowSeconds());
    text += '\t';
    text.append(line);
    text += '\n';
    // The line is complete by now, so the lock covers just the append and lines from different
    // threads do not mix.
    std::lock_guard<std::mutex> lock(logMutex_);
    FileUtil::appendToFile(writableDir_ + "bridge.log", text);
}

std::string DesktopPlatform::resolveWritableDir(const std::string& dataDir) {
    if (!dataDir.empty())
        return WithSlash(dataDir);
    // XDG: a relative XDG_DATA_HOME is invalid and ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    std::string base;
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || home[0] != '/') {
            // Without an absolute HOME the user's password entry supplies the directory; failing
            // that too, the base is /tmp/.local/share.
            const passwd* pw = getpwuid(getuid());
            home = pw ? pw->pw_dir : nullptr;
        }
        base = std::string(home ? home : "/tmp") + "/.local/share";
    }
    return WithSlash(base) + std::string(BuildSettings::appName()) + "/";
}

std::string DesktopPlatform::defaultAssetsRoot() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return "assets/";
    return AssetsRootBeside(exe.parent_path());
}

std::string DesktopPlatform::AssetsRootBeside(const std::filesystem::path& exeDir) {
    // A build tree keeps them beside the binary; an installed game in the prefix's share/.
    const std::filesystem::path beside = exeDir / "assets",
                                installed = exeDir / ".." / "share" / "kickbrawl" / "assets";
    std::error_code ec;
    if (!std::filesystem::is_directory(beside / "phone-en", ec) &&
        std::filesystem::is_directory(installed / "phone-en", ec))
        return installed.lexically_normal().string() + "/";
    return beside.string() + "/";
}
