#include "platform/DeviceUtil.h"

#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <thread>

#include "base/Log.h"
#include "data/store/BuildSettings.h"
#include "data/store/GameSettings.h"
#include "data/store/SafeFile.h"
#include "platform/DesktopPlatform.h"
#include "platform/FileUtil.h"

extern char** environ;

namespace {

// Accepts just the form RandomHex(16) gives, so a damaged id file leads to a fresh id.
bool IsDeviceId(const std::string& s) {
    if (s.size() != 32)
        return false;
    for (char c : s)
        if (!std::isxdigit(static_cast<unsigned char>(c)) || std::isupper(static_cast<unsigned char>(c)))
            return false;
    return true;
}

std::string RandomHex(size_t bytes) {
    std::random_device source; // the kernel's random source on Linux
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < bytes; ++i) {
        // One draw gives one byte and so two digits: 0xa7 becomes "a7".
        const unsigned b = source() & 0xffu;
        out += kHex[b >> 4];
        out += kHex[b & 0xfu];
    }
    return out;
}

void Spawn(const char* program, const std::string& argument) {
    std::string arg = argument;
    // The argument is a single argv entry that no shell parses on its way to the program, so an &
    // in a link needs no quoting.
    char* argv[] = {const_cast<char*>(program), arg.data(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, program, nullptr, nullptr, argv, environ);
    // posix_spawnp returns the error number itself, hence strerror(rc) and not errno.
    if (rc != 0) {
        KbLog("platform: cannot run %s: %s", program, std::strerror(rc));
        return;
    }
    // Reap it without holding up the game.
    std::thread([pid] {
        int status = 0;
        // A signal can interrupt waitpid; without the retry the finished child would stay a
        // zombie.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

bool IsWebAddress(const std::string& url) {
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0)
        return false;
    // Refuses spaces and control characters. Without the cast, bytes above 0x7f would be negative
    // where char is signed and be refused as well.
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f)
            return false;
    return true;
}

} // namespace

// Tries the cache, then the file, then makes a new id. The new id is cached even when it cannot be
// written, so it holds for the rest of the run.
std::string DeviceUtil::deviceId() {
    DesktopPlatform& platform = DesktopPlatform::current();
    std::string& cached = platform.cachedDeviceId();
    if (!cached.empty())
        return cached;
    const std::string path = platform.writableDir() + "device-id";
    std::string stored;
    if (ReadWholeFile(path, stored) == ReadStatus::ok) {
        // Takes off the newline written below, which would make the length 33 and fail the check.
        while (!stored.empty() && (stored.back() == '\n' || stored.back() == '\r'))
            stored.pop_back();
        if (IsDeviceId(stored))
            return cached = stored;
    }
    std::string fresh = RandomHex(16);
    const WriteResult r = WriteFileAtomically(path, path + ".temp", fresh + "\n");
    if (!r.replaced())
        KbLog("platform: cannot keep the device id in %s (%s); it will differ next launch", path.c_str(),
              std::strerror(r.error));
    return cached = fresh;
}

std::string DeviceUtil::systemVersion() {
    std::string& cached = DesktopPlatform::current().cachedSystemVersion();
    // If uname fails the cache stays empty, and the next call tries again.
    if (cached.empty()) {
        utsname u{};
        if (uname(&u) == 0)
            cached = std::string(u.sysname) + " " + u.release;
    }
    return cached;
}

std::string DeviceUtil::runningAppVersion() {
    return std::string(BuildSettings::appVersion());
}

std::string DeviceUtil::osType() {
    return DesktopPlatform::current().config().tablet ? "101" : "100";
}

std::string DeviceUtil::apkSig() {
    return std::string(BuildSettings::appSignature());
}

std::string DeviceUtil::gameChannel() {
    return "android";
}

int64_t DeviceUtil::currentTime() {
    return DesktopPlatform::current().clock().nowSeconds();
}

std::string DeviceUtil::currentUtcDateString() {
    return UtcDateString(currentTime());
}

std::string DeviceUtil::writableDir() {
    return DesktopPlatform::current().writableDir();
}

bool DeviceUtil::isMusicOn() {
    return musicPreference().value_or(true);
}

std::optional<bool> DeviceUtil::musicPreference() {
    return DesktopPlatform::current().config().musicOn;
}

void DeviceUtil::showAd() {
    DesktopPlatform::current().record("ad showAd");
}
void DeviceUtil::showGamestartAd() {
    DesktopPlatform::current().record("ad showGamestartAd");
}
void DeviceUtil::showGamepauseAd() {
    DesktopPlatform::current().record("ad showGamepauseAd");
}
void DeviceUtil::showGamegiftAd() {
    DesktopPlatform::current().record("ad showGamegiftAd");
}
void DeviceUtil::showGameexitAd() {
    DesktopPlatform::current().record("ad showGameexitAd");
}
void DeviceUtil::hideAd() {
    DesktopPlatform::current().record("ad hideAd");
}

void DeviceUtil::viewMoreGame() {
    openUrl(std::string(BuildSettings::moreGamesUrl()));
}

void DeviceUtil::review() {
    openUrl(std::string(BuildSettings::reviewUrl()));
}

void DeviceUtil::openUrl(const std::string& url) {
    DesktopPlatform& platform = DesktopPlatform::current();
    // The refused text stays out of the record, where a line break in it would split the entry.
    if (!IsWebAddress(url)) {
        platform.record("openUrl refused (not a web address)");
        return;
    }
    platform.record("openUrl " + url);
    if (platform.config().allowOpenUrl)
        Spawn("xdg-open", url);
}

// Saves a post as n.txt in the shared folder, with n.jpg beside it if the picture can be read and
// written, and returns n. A picture that fails does not fail the share; a missing folder or an
// unwritten text returns 0.
int DeviceUtil::share(const std::string& title, const std::string& text, const std::string& imagePath) {
    DesktopPlatform& platform = DesktopPlatform::current();
    const std::string dir = platform.writableDir() + "shared/";
    if (!FileUtil::createDir(dir)) {
        platform.record("share failed: no shared folder");
        return 0;
    }
    int n = 1;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        const std::string stem = entry.path().stem().string();
        // At most eight digits keep std::stoi within int. Files 1.txt, 1.jpg and 7.txt give n = 8,
        // while a leftover 9.jpg.temp has the stem "9.jpg" and is passed over.
        if (!stem.empty() && stem.size() < 9 && stem.find_first_not_of("0123456789") == std::string::npos)
            n = std::max(n, std::stoi(stem) + 1);
    }
    const std::string base = dir + std::to_string(n);
    std::string image;
    std::string picture = "no picture";
    if (!imagePath.empty() && ReadWholeFile(imagePath, image) == ReadStatus::ok) {
        if (WriteFileAtomically(base + ".jpg", base + ".jpg.temp", image).replaced())
            picture = "shared/" + std::to_string(n) + ".jpg";
    }
    if (!WriteFileAtomically(base + ".txt", base + ".txt.temp", title + "\n" + text + "\n").replaced()) {
        platform.record("share failed: cannot write " + base + ".txt");
        return 0;
    }
    platform.record("share shared/" + std::to_string(n) + ".txt with " + picture);
    return n;
}

void DeviceUtil::exitGame() {
    // Settings are saved before the handler gets control.
    GameSettings::getInstance()->saveIfDirty();
    DesktopPlatform::current().record("exitGame");
    DesktopPlatform& platform = DesktopPlatform::current();
    if (platform.exitHandler())
        platform.exitHandler()();
    else
        KbLog("platform: exit asked for, but no frame loop is running");
}

void DeviceUtil::setExitHandler(std::function<void()> handler) {
    // The handler lives in the current platform, so it has to be set again after another one is
    // installed.
    DesktopPlatform::current().exitHandler() = std::move(handler);
}
