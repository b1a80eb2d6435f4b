// Figures of the real game in a window: the debug scene at 1280 × 720 under an X server (its own
// Xvfb when there is no DISPLAY), launched as the kickbrawl binary three times.
//   frame_cpu_median_ms, frame_cpu_p99_ms: CPU time of the game's thread per frame (the pacing
//     sleep costs none), over every frame after the first of every run;
//   frame_process_cpu_median_ms, frame_process_cpu_p99_ms: the same for the whole process, which
//     under Xvfb includes the GPU's work done in software by the GL driver's own threads;
//   first_frame_ms: from the launch (just before the process is spawned) to the first present, the
//     median of the runs;
//   debug_scene_rss_mb: the largest peak resident memory of the runs.
// The same figures with "_software" come from SDL's software renderer without any GL driver.
// Prints `name: value unit` lines for scripts/bench.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "GameProcess.h"

using namespace game_process;

namespace {

constexpr int kRuns = 3;
constexpr int kFrames = 600;

struct Figures {
    std::vector<double> frames, processFrames, firsts;
    double rssKb = 0;
    std::string renderer;
};

// kRuns launches of the game with `env`; false when one failed.
bool Measure(const std::vector<std::string>& env, const std::string& stats, Figures& f) {
    for (int run = 0; run < kRuns; ++run) {
        const double launched = Now();
        const pid_t pid = Spawn({KICKBRAWL_BIN, "--debug-scene", "--window", "1280x720", "--frames",
                                 std::to_string(kFrames), "--frame-stats", stats},
                                env);
        int ws = 0;
        if (pid < 0 || waitpid(pid, &ws, 0) != pid || !WIFEXITED(ws) || WEXITSTATUS(ws) != 0) {
            std::fprintf(stderr, "window bench: the game failed (run %d)\n", run + 1);
            return false;
        }
        std::ifstream in(stats);
        std::stringstream text;
        text << in.rdbuf();
        const std::string json = text.str();
        const std::string first = Field(json, "first_present_s");
        const std::vector<double> cpu = List(json, "frame_cpu_ms"), all = List(json, "frame_process_cpu_ms");
        if (first.empty() || cpu.empty()) {
            std::fprintf(stderr, "window bench: no frame figures (did the game open a window?)\n");
            return false;
        }
        f.firsts.push_back((std::stod(first) - launched) * 1000.0);
        f.rssKb = std::max(f.rssKb, std::stod(Field(json, "peak_rss_kb")));
        std::smatch m;
        if (std::regex_search(json, m, std::regex("\"renderer\":\"([^\"]*)\"")))
            f.renderer = m[1];
        f.frames.insert(f.frames.end(), cpu.begin(), cpu.end());
        f.processFrames.insert(f.processFrames.end(), all.begin(), all.end());
    }
    return true;
}

void Print(const Figures& f, const std::string& suffix) {
    std::fprintf(stderr, "window bench%s: %zu frames of %d runs, renderer %s\n", suffix.c_str(), f.frames.size(), kRuns,
                 f.renderer.c_str());
    std::printf("frame_cpu_median_ms%s: %.3f ms\n", suffix.c_str(), Percentile(f.frames, 0.5));
    std::printf("frame_cpu_p99_ms%s: %.3f ms\n", suffix.c_str(), Percentile(f.frames, 0.99));
    std::printf("frame_process_cpu_median_ms%s: %.3f ms\n", suffix.c_str(), Percentile(f.processFrames, 0.5));
    std::printf("frame_process_cpu_p99_ms%s: %.3f ms\n", suffix.c_str(), Percentile(f.processFrames, 0.99));
    std::printf("first_frame_ms%s: %.1f ms\n", suffix.c_str(), Percentile(f.firsts, 0.5));
    std::printf("debug_scene_rss_mb%s: %.1f MB\n", suffix.c_str(), f.rssKb / 1024.0);
}

} // namespace

int main() {
    pid_t xvfb = 0;
    std::vector<std::string> env = {"SDL_AUDIODRIVER=dummy"};
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        const std::string own = StartXvfb(xvfb);
        if (own.empty()) {
            std::fprintf(stderr, "window bench: no DISPLAY and no Xvfb\n");
            return 1;
        }
        env.push_back("DISPLAY=" + own);
    }
    const std::string stats = "/tmp/kb_window_bench_" + std::to_string(getpid()) + ".json";

    // The renderer the game picks (OpenGL, which under Xvfb is Mesa's llvmpipe rasterising in
    // threads of its own), then SDL's software renderer with no GL at all: every pixel filled on
    // the game's thread, and no GL driver in memory.
    Figures gl, software;
    std::vector<std::string> swEnv = env;
    swEnv.push_back("SDL_RENDER_DRIVER=software");
    swEnv.push_back("SDL_FRAMEBUFFER_ACCELERATION=0");
    const bool ok = Measure(env, stats, gl) && Measure(swEnv, stats, software);
    std::remove(stats.c_str());
    if (xvfb > 0) {
        kill(xvfb, SIGTERM);
        waitpid(xvfb, nullptr, 0);
    }
    if (!ok)
        return 1;
    Print(gl, "");
    Print(software, "_software");
    return 0;
}
