// Figures of real matches in a window: the kickbrawl binary at 1280 × 720 under an X server (its
// own Xvfb when there is no DISPLAY), the autopilot playing red, ten career matches one after the
// other in one process, each from the count-down through its result.
//   match_frame_cpu_median_ms, match_frame_cpu_p99_ms: CPU time of the game's thread per frame
//     (the pacing sleep costs none) over every frame after the first;
//   match_frame_process_cpu_median_ms, match_frame_process_cpu_p99_ms: the same for the whole
//     process, which under Xvfb includes the GL driver's own rasterising threads;
//   window_rss_mb: the resident memory after the last match;
//   window_rss_growth_mb: that, less the resident memory after the first match (the matches
//     must leave nothing behind);
//   present_interval_median_ms, present_interval_p99_ms: steady-clock time from one present to
//     the next over every frame of the ten matches (the goal at 60 Hz: p99 at most 20 ms).
// The same figures with "_software" come from SDL's software renderer without any GL driver, over
// fewer matches (every pixel is filled on the game's thread, so its frames are the slow ones).
// Prints `name: value unit` lines for scripts/bench.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "GameProcess.h"

using namespace game_process;

namespace {

// Half a minute of play a match: ten matches with their count-downs, goals and results take
// about six minutes of real time.
constexpr const char* kMinutes = "0.5";
constexpr int kMatches = 10;
constexpr int kSoftwareMatches = 3;

struct Figures {
    std::vector<double> frames, processFrames, rssAfterMatchKb, presentIntervals;
    std::string renderer;
};

// One process playing `matches` matches with `env`; false when it failed.
bool Measure(const std::vector<std::string>& env, int matches, const std::string& dir, Figures& f) {
    const std::string stats = dir + "/stats.json";
    std::filesystem::remove_all(dir + "/data");
    // Stage 102, the first after the two tutorials (a fresh career's --match is the first tutorial).
    const pid_t pid = Spawn({KICKBRAWL_BIN, "--match", "--stage", "102", "--autoplay", "--matches",
                             std::to_string(matches), "--minutes", kMinutes, "--seed", "7", "--window", "1280x720",
                             "--data-dir", dir + "/data", "--frame-stats", stats},
                            env, true);
    int ws = 0;
    if (pid < 0 || waitpid(pid, &ws, 0) != pid || !WIFEXITED(ws) || WEXITSTATUS(ws) != 0) {
        std::fprintf(stderr, "window match bench: the game failed\n");
        return false;
    }
    std::ifstream in(stats);
    std::stringstream text;
    text << in.rdbuf();
    const std::string json = text.str();
    f.frames = List(json, "frame_cpu_ms");
    f.processFrames = List(json, "frame_process_cpu_ms");
    f.rssAfterMatchKb = List(json, "rss_after_match_kb");
    f.presentIntervals = List(json, "present_interval_ms");
    std::smatch m;
    if (std::regex_search(json, m, std::regex("\"renderer\":\"([^\"]*)\"")))
        f.renderer = m[1];
    if (f.frames.size() < 2 || int(f.rssAfterMatchKb.size()) != matches) {
        std::fprintf(stderr, "window match bench: no frame figures for %d matches (did the game open a window?)\n",
                     matches);
        return false;
    }
    // The first frame loads the match's art.
    f.frames.erase(f.frames.begin());
    if (!f.processFrames.empty())
        f.processFrames.erase(f.processFrames.begin());
    return true;
}

void Print(const Figures& f, const std::string& suffix) {
    std::fprintf(stderr,
                 "window match bench%s: %zu frames of %zu matches, renderer %s, RSS after each (MB):", suffix.c_str(),
                 f.frames.size(), f.rssAfterMatchKb.size(), f.renderer.c_str());
    for (double kb : f.rssAfterMatchKb)
        std::fprintf(stderr, " %.1f", kb / 1024.0);
    std::fprintf(stderr, "\n");
    std::printf("match_frame_cpu_median_ms%s: %.3f ms\n", suffix.c_str(), Percentile(f.frames, 0.5));
    std::printf("match_frame_cpu_p99_ms%s: %.3f ms\n", suffix.c_str(), Percentile(f.frames, 0.99));
    if (!f.processFrames.empty()) {
        std::printf("match_frame_process_cpu_median_ms%s: %.3f ms\n", suffix.c_str(), Percentile(f.processFrames, 0.5));
        std::printf("match_frame_process_cpu_p99_ms%s: %.3f ms\n", suffix.c_str(), Percentile(f.processFrames, 0.99));
    }
    if (!f.presentIntervals.empty()) {
        std::printf("present_interval_median_ms%s: %.3f ms\n", suffix.c_str(), Percentile(f.presentIntervals, 0.5));
        std::printf("present_interval_p99_ms%s: %.3f ms\n", suffix.c_str(), Percentile(f.presentIntervals, 0.99));
    }
    std::printf("window_rss_mb%s: %.1f MB\n", suffix.c_str(), f.rssAfterMatchKb.back() / 1024.0);
    std::printf("window_rss_growth_mb%s: %.1f MB\n", suffix.c_str(),
                (f.rssAfterMatchKb.back() - f.rssAfterMatchKb.front()) / 1024.0);
}

} // namespace

int main() {
    pid_t xvfb = 0;
    std::vector<std::string> env = {"SDL_AUDIODRIVER=dummy"};
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        const std::string own = StartXvfb(xvfb);
        if (own.empty()) {
            std::fprintf(stderr, "window match bench: no DISPLAY and no Xvfb\n");
            return 1;
        }
        env.push_back("DISPLAY=" + own);
    }
    const std::string dir =
        (std::filesystem::temp_directory_path() / ("kb_window_match_" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(dir);

    Figures gl, software;
    std::vector<std::string> swEnv = env;
    swEnv.push_back("SDL_RENDER_DRIVER=software");
    swEnv.push_back("SDL_FRAMEBUFFER_ACCELERATION=0");
    const bool ok = Measure(env, kMatches, dir, gl) && Measure(swEnv, kSoftwareMatches, dir, software);
    std::filesystem::remove_all(dir);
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
