/*
 * Runs the whole game for one command line and turns the outcome into an exit code. RunGame
 * settles the check-in key, packs every choice into one LaunchOptions, then plays in a window, or
 * headless when asked to or when no window can be made. Both ways build a GameApplication on a
 * backend, start it, install a Watch on its director and block in run(). The Watch ends the loop
 * at the frame limit and notes when the home scene came up. Finish then writes those figures if a
 * file was named, while the game and the Watch still exist.
 */
#include "app/GameCommand.h"

#include <fstream>
#include <iomanip>
#include <ostream>

#include "app/GameApplication.h"
#include "data/store/BuildSettings.h"
#include "data/store/GameSettings.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/headless/HeadlessBackend.h"
#include "engine/sdl/SdlBackend.h"
#include "menus/DesktopSettings.h"
#include "menus/HomeScene.h"
#include "online/ServerRespVerifier.h"
#include "widgets/ScreenLog.h"

using namespace engine;

namespace {

// Finds the "VmHWM:" line and parses what follows its six characters. stol skips the leading
// blanks and stops at the unit, so "VmHWM:   51234 kB" gives 51234. The result is 0 when the file
// cannot be opened or has no such line.
long PeakRssKb() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

LaunchOptions Launch(const GameRunOptions& o, const WindowOptions& w, const PlatformConfig& platform,
                     std::optional<long> seed, const std::string& publicKeyPem) {
    LaunchOptions l;
    l.seed = seed;
    l.lang = w.lang;
    // Either a window size or the fullscreen flag counts as a choice made on the command line.
    l.windowFromCommandLine = w.window.has_value() || w.fullscreen;
    l.platform = platform;
    l.platform.dataDir = w.dataDir.value_or("");
    l.platform.assetsRoot = w.assets.value_or("");
    // With "off" the check-in options keep their defaults, key included. An empty URL selects the
    // built-in one, and the salt falls back separately, so a custom URL may go with the built-in
    // salt.
    if (o.checkinUrl != "off") {
        l.checkin.baseUrl = o.checkinUrl.empty() ? std::string(BuildSettings::checkinBaseUrl()) : o.checkinUrl;
        l.checkin.salt = o.checkinSalt.value_or(std::string(BuildSettings::checkinSalt()));
        l.checkin.publicKeyPem = publicKeyPem;
    }
    return l;
}

// Watches for the first frame the home scene is on screen, and ends the loop after `frames`.
struct Watch {
    Backend& backend;
    Director& director;
    int frames;
    std::optional<double> homeAt;
    uint64_t homeFrame = 0;

    // The callback captures `this`, so a Watch must stay where it was built from here until its
    // destructor unschedules it. Its director must outlive it too, which holds because callers
    // declare it after the game.
    void install() {
        director.scheduler().schedule(
            [this](float) {
                // Only the first sighting is stored; coming back to the home scene later leaves
                // both figures alone.
                if (!homeAt && HomeScene::running()) {
                    homeAt = backend.now();
                    homeFrame = director.getFrameCount();
                }
                // A limit of 0 or less never ends the loop. The sign is tested first because a
                // negative number cast to uint64_t would become a huge one.
                if (frames > 0 && director.getFrameCount() >= uint64_t(frames))
                    director.end();
            },
            this, 0.0f, Scheduler::kRepeatForever, 0.0f, false, "app-watch");
    }
    ~Watch() { director.scheduler().unscheduleAllForTarget(this); }
};

// In a window, every frame's CPU time (the game's thread, the whole process) and how many frames
// were presented (a screen at rest presents none) come too.
bool WriteStats(const std::string& path, std::optional<double> firstPresent, const Watch& watch, uint64_t frames,
                const SdlBackend* window) {
    std::ofstream out(path, std::ios::trunc);
    // The precision holds for every double written below. The stream's default of six digits would
    // turn 1234.5678 into 1234.57.
    out << std::setprecision(9) << "{\"frames\":" << frames;
    if (firstPresent)
        out << ",\"first_present_s\":" << *firstPresent;
    // homeFrame has a meaning only once homeAt is set, so the two are written or left out
    // together.
    if (watch.homeAt)
        out << ",\"home_s\":" << *watch.homeAt << ",\"home_frame\":" << watch.homeFrame;
    if (window) {
        out << ",\"renderer\":\"" << window->rendererName() << "\",\"presented\":" << window->framesPresented();
        // The comma goes before each element except the first: 1.5 and 2 become [1.5,2], and an
        // empty vector becomes [].
        auto list = [&out](const char* name, const std::vector<double>& v) {
            out << ",\"" << name << "\":[";
            for (std::size_t i = 0; i < v.size(); ++i)
                out << (i ? "," : "") << v[i];
            out << "]";
        };
        list("frame_cpu_ms", window->frameCpuMs());
        list("frame_process_cpu_ms", window->frameProcessCpuMs());
    }
    out << ",\"peak_rss_kb\":" << PeakRssKb() << "}\n";
    // A file that could not be opened leaves the stream failed through all the writes above, so
    // this one test reports it.
    return bool(out);
}

// Without a stats file there is nothing to write and the run counts as a success. A null `window`
// leaves out the renderer and the per-frame lists.
int Finish(const GameRunOptions& o, std::optional<double> firstPresent, const Watch& watch, uint64_t frames,
           std::ostream& err, const SdlBackend* window = nullptr) {
    if (!o.frameStats.empty() && !WriteStats(o.frameStats, firstPresent, watch, frames, window)) {
        err << "kickbrawl: cannot write " << o.frameStats << "\n";
        return exit_failure;
    }
    return exit_ok;
}

int RunHeadless(const GameRunOptions& o, const LaunchOptions& launch, std::ostream& err) {
    HeadlessBackend backend({1280, 720});
    GameApplication game(backend, launch);
    if (!game.applicationDidFinishLaunching()) {
        err << "kickbrawl: the game could not start\n";
        return exit_failure;
    }
    // No window can be closed here, so a limit of 0 or less is replaced by the default; otherwise
    // the loop might have no end.
    Watch watch{backend, game.director(), o.frames > 0 ? o.frames : kHeadlessGameFrames, {}};
    watch.install();
    game.run();
    return Finish(o, std::nullopt, watch, game.director().getFrameCount(), err);
}

} // namespace

int RunGame(const GameRunOptions& o, const WindowOptions& w, const PlatformConfig& platform, std::optional<long> seed,
            std::ostream&, std::ostream& err) {
    // A key given for the check-in is checked before any window opens: a bad one would only show
    // as every check-in failing.
    std::string publicKeyPem(BuildSettings::checkinPublicKeyPem());
    // The text starts as the built-in key and is replaced by the file's content. Only a key from a
    // file is tested here.
    if (o.checkinPublicKeyFile) {
        if (!ReadArgumentFile(*o.checkinPublicKeyFile, kMaxKeyFileBytes, publicKeyPem, err))
            return exit_failure;
        if (!ServerRespVerifier(publicKeyPem).keyLoaded()) {
            err << "kickbrawl: " << *o.checkinPublicKeyFile << " is not an RSA public key of at least "
                << kMinRsaKeyBits << " bits in PEM form\n";
            return exit_failure;
        }
    }
    const LaunchOptions launch = Launch(o, w, platform, seed, publicKeyPem);
    if (o.headless)
        return RunHeadless(o, launch, err);
    SdlOptions so;
    so.windowSize = WindowSizeOf(w);
    so.fullscreen = w.fullscreen;
    std::string why;
    std::unique_ptr<SdlBackend> backend = SdlBackend::Create(so, &why);
    // Failing to open a window is not an error: the reason is printed and the same launch options
    // are played headless.
    if (!backend) {
        err << "kickbrawl: no window (" << why << "); running the game headless\n";
        return RunHeadless(o, launch, err);
    }
    uint64_t frames = 0;
    std::optional<double> firstPresent;
    int rc = exit_ok;
    {
        // The game works on *backend throughout, so it lives in this inner block and is gone
        // before the backend is.
        GameApplication game(*backend, launch);
        // Before the launch: it preloads the effects.
        backend->resolveSoundsThrough(game.director().assetFiles());
        if (!game.applicationDidFinishLaunching()) {
            err << "kickbrawl: the game could not start\n";
            return exit_failure;
        }
        backend->setDesignSize(game.director().getWinSize());
        // F11 is the player's choice too: remembered like the settings screen's.
        backend->setFullscreenToggled([](bool on) {
            GameSettings& settings = *GameSettings::getInstance();
            // The stored choice is read first and only its fullscreen flag changed, so the rest of
            // it is stored back as it was.
            desktop_settings::WindowChoice window = desktop_settings::StoredWindow(settings);
            window.fullscreen = on;
            desktop_settings::StoreWindow(settings, window);
        });
        backend->recordFrameTimes(!o.frameStats.empty());
        // Unlike headless, 0 is passed on as it is and means no frame limit.
        Watch watch{*backend, game.director(), o.frames, {}};
        watch.install();
        SnapshotTaker shots(game.director(), o.snapshots);
        // Which screen faces the player (what scripts and bug reports read).
        ScreenLog screens(game.director());
        game.run();
        // Read before the block ends, since the director goes away with the game.
        frames = game.director().getFrameCount();
        firstPresent = backend->firstPresentAt();
        rc = Finish(o, firstPresent, watch, frames, err, backend.get());
    }
    return rc;
}
