/*
 * Plays the debug scene either in a window or headless, then prints a summary of what happened in
 * it. RunDebugScene chooses the path and falls back to RunHeadless when no window engine can be
 * created. Both paths install a SoundManager that lives on the stack as the global one, so every
 * return after that point must first uninstall it. In the window, scheduled callbacks on the scene
 * end the loop and report the dialog button; they refer to local variables, which stay alive
 * because the loop runs inside the same function.
 */
#include "app/DebugSceneCommand.h"

#include <fstream>
#include <iomanip>
#include <ostream>
#include <sstream>

#include "debug_scene/DebugScene.h"
#include "engine/core/Director.h"
#include "engine/headless/HeadlessEngine.h"
#include "engine/sdl/SdlEngine.h"
#include "platform/DesignSize.h"
#include "platform/DesktopPlatform.h"
#include "sound/SoundManager.h"
#include "widgets/ScreenLog.h"

using namespace engine;

namespace {

// The peak resident memory of this process, in kilobytes (0 when unknown).
long PeakRssKb() {
    // The wanted line reads like "VmHWM:   12345 kB": substr(6) drops the label, and stol skips
    // the blanks and stops before the unit. Where the file does not exist the loop never runs and
    // the result is 0.
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

std::string Summary(const DebugScene& s, uint64_t frames) {
    std::ostringstream o;
    o << "debug scene: " << frames << " frames, " << s.movementsStarted() << " movements, " << s.stats().kicks
      << " kicks, " << s.stats().bursts << " bursts, " << s.stats().toastsShown << " toasts, dialog ";
    // An open dialog takes precedence over buttons pressed earlier; once it is gone, the last
    // press tells how it closed.
    if (s.dialog())
        o << "open";
    else if (!s.stats().buttonsPressed.empty())
        o << "closed by " << s.stats().buttonsPressed.back();
    else
        o << "not shown";
    return o.str();
}

// Minimised: the frame loop stops before the sound pauses; restored: it restarts before the sound
// resumes (the order the game's start-up keeps).
class DebugSceneApp : public AppDelegate {
  public:
    // Keeps references only, so the director and the sound manager must outlive this delegate.
    DebugSceneApp(Director& d, SoundManager& s) : director_(d), sound_(s) {}
    void applicationDidEnterBackground() override {
        director_.stopAnimation();
        sound_.handleBackground();
    }
    void applicationWillEnterForeground() override {
        director_.startAnimation();
        sound_.handleForeground();
    }

  private:
    Director& director_;
    SoundManager& sound_;
};

// Ends the loop after `frames` frames (0: never).
void StopAfter(Scene& scene, Director& d, int frames) {
    if (frames <= 0)
        return;
    scene.schedule(
        [&d, frames](float) {
            // Compares with the director's own frame count. The cast is sound because zero and
            // negative limits returned above; a negative one would turn into a huge unsigned
            // number.
            if (d.getFrameCount() >= uint64_t(frames))
                d.end();
        },
        0, "app-frames");
}

bool WriteFrameStats(const std::string& path, const SdlBackend& b, uint64_t frames) {
    std::ofstream out(path, std::ios::trunc);
    out << std::setprecision(9) << "{\"frames\":" << frames << ",\"renderer\":\"" << b.rendererName() << "\"";
    // The key is left out when nothing was ever presented, so a reader must treat it as optional.
    if (b.firstPresentAt())
        out << ",\"first_present_s\":" << *b.firstPresentAt();
    out << ",\"peak_rss_kb\":" << PeakRssKb();
    auto list = [&out](const char* name, const std::vector<double>& ms) {
        out << ",\"" << name << "\":[";
        // The comma goes before each value but the first, so an empty list gives a valid "[]".
        for (std::size_t i = 0; i < ms.size(); ++i)
            out << (i ? "," : "") << ms[i];
        out << "]";
    };
    list("frame_cpu_ms", b.frameCpuMs());
    list("frame_process_cpu_ms", b.frameProcessCpuMs());
    out << "}\n";
    // A failed open leaves the stream in its failed state, in which the writes above do nothing,
    // and so yields false here too.
    return bool(out);
}

int RunHeadless(const DebugSceneOptions& o, const std::string& assets, std::ostream& out, std::ostream& err) {
    HeadlessEngine e({1280, 720}, assets, {"phone-en"});
    MemorySoundSwitches switches;
    SoundManager sound(e.director().backend().audio(), switches);
    SoundManager::install(&sound);
    RefPtr<DebugScene> scene = DebugScene::create();
    // Without a scene the global pointer is cleared before returning, since `sound` is destroyed
    // with this function.
    if (!scene) {
        SoundManager::install(nullptr);
        err << "kickbrawl: the debug scene needs the generated assets (looked in " << assets << ")\n";
        return exit_failure;
    }
    e.director().runWithScene(scene);
    // A run without a window has nobody to close it, so a frame count of 0 becomes
    // kHeadlessDebugFrames.
    e.runFrames(o.frames > 0 ? o.frames : kHeadlessDebugFrames);
    out << Summary(*scene, e.director().getFrameCount()) << "\n";
    // This reference to the scene is dropped while the sound manager is still installed and the
    // engine is still alive.
    scene = nullptr;
    SoundManager::install(nullptr);
    return exit_ok;
}

} // namespace

void AddDebugSceneOptions(CLI::App& app, DebugSceneOptions& o) {
    app.add_flag("--debug-scene", o.run, "Open the debug test scene (footballers, ball, effects, dialog, toast)");
    app.add_flag("--headless", o.headless, "Run the game (or the debug scene) without a window");
    // AddCount refuses 0, so a stored 0 can only mean that the option was not given.
    AddCount(app, "--frames", o.frames, "Frames to run for (default: until closed; 600 headless)");
    app.add_option("--frame-stats", o.frameStats, "Write the window's frame figures and memory to FILE (JSON)");
    AddSnapshotOption(app, o.snapshots);
}

int RunDebugScene(const DebugSceneOptions& o, const WindowOptions& w, std::ostream& out, std::ostream& err) {
    const std::string assets = w.assets ? *w.assets : DesktopPlatform::defaultAssetsRoot();
    if (o.headless)
        return RunHeadless(o, assets, out, err);

    SdlOptions so;
    so.title = "Kickbrawl: debug scene";
    so.windowSize = WindowSizeOf(w);
    so.fullscreen = w.fullscreen;
    std::string why;
    std::unique_ptr<SdlEngine> e = SdlEngine::Create(so, {1280, 720}, assets, {"phone-en"}, &why);
    // A missing window is no failure in itself: the reason is printed and the exit code is the
    // headless run's.
    if (!e) {
        err << "kickbrawl: no window (" << why << "); running the debug scene headless\n";
        return RunHeadless(o, assets, out, err);
    }
    Director& d = e->director();
    SdlBackend& b = e->backend();
    // The director and the backend must work with the same design size; both get it before the
    // scene is created.
    const Vector2 design = DesignSizeFor(b.frameSize());
    d.setDesignResolutionSize(design.x, design.y);
    b.setDesignSize(design);
    // Frame times are recorded only when a file was asked for.
    b.recordFrameTimes(!o.frameStats.empty());

    MemorySoundSwitches switches;
    SoundManager sound(b.audio(), switches);
    SoundManager::install(&sound);
    RefPtr<DebugScene> scene = DebugScene::create();
    if (!scene) {
        SoundManager::install(nullptr);
        err << "kickbrawl: the debug scene needs the generated assets (looked in " << assets << ")\n";
        return exit_failure;
    }
    // The close button: nothing of the debug scene is saved, so the loop just ends (after the
    // frame in progress, never from inside the event).
    d.setQuitHandler([&d] { d.end(); });
    DebugSceneApp app(d, sound);
    d.setAppDelegate(&app);
    d.runWithScene(scene);
    StopAfter(*scene, d, o.frames);

    // Tell scripts where the dialog's OK button is, once it has popped in.
    bool told = false;
    scene->schedule(
        [&](float) {
            EzDialog* dlg = scene->dialog();
            // Waits until the dialog has finished its animation, so the reported position is the
            // button's final one. `told` limits the report to one line a run.
            if (told || !dlg || dlg->isAnimating() || !dlg->getRightButton())
                return;
            told = true;
            MenuItem* ok = dlg->getRightButton();
            // Half the content size is the button's centre in its own coordinates.
            const Vector2 world = ok->convertToWorldSpace(ok->getContentSize() * 0.5f);
            const Vector2 px = d.letterbox().designToPixel(world), frame = b.frameSize(), win = b.windowSize();
            // Letterbox pixels are in frame units, while scripts click in window units, and the
            // two differ on high-density displays. With a frame 2560 wide and a window 1280 wide,
            // pixel 1600 becomes 1600 * 1280 / 2560 = 800.
            const Vector2 at{px.x * win.x / frame.x, px.y * win.y / frame.y};
            out << "debug scene: dialog OK button at " << int(at.x) << "," << int(at.y) << std::endl;
        },
        0, "app-tell");

    ScreenLog screens(d);
    e->run();
    // `app` is a local object, so the director must let go of it before this function returns.
    d.setAppDelegate(nullptr);
    out << Summary(*scene, d.getFrameCount()) << "\n";
    int rc = exit_ok;
    // The summary has already been printed, so a failed write changes only the exit code.
    if (!o.frameStats.empty() && !WriteFrameStats(o.frameStats, b, d.getFrameCount())) {
        err << "kickbrawl: cannot write " << o.frameStats << "\n";
        rc = exit_failure;
    }
    scene = nullptr;
    SoundManager::install(nullptr);
    return rc;
}
