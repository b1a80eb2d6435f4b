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
// Then the screens at rest, in the share of one core that the whole process (every thread: under
// Xvfb the GL driver's included) and its main thread take:
//   door_rest_process_cpu_percent, door_rest_cpu_percent: the game from a fresh career, over ten
//     seconds of its door after the home scene's first two seconds;
//   paused_match_process_cpu_percent, paused_match_cpu_percent: a career match paused with Esc once
//     its kick-off is on screen, over ten seconds.
// Prints `name: value unit` lines for scripts/bench.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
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

std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Waits up to `seconds` for a line of the file starting with `prefix`.
bool WaitForLine(const std::string& path, const std::string& prefix, double seconds) {
    for (const double until = Now() + seconds; Now() < until; usleep(50000)) {
        std::istringstream lines(ReadAll(path));
        for (std::string line; std::getline(lines, line);)
            if (line.rfind(prefix, 0) == 0)
                return true;
    }
    return false;
}

struct Rest {
    double doorProcess = -1, doorMain = -1, pausedProcess = -1, pausedMain = -1;
};

// The door: frames after the home scene's first two seconds, each paced at 60 Hz.
bool MeasureDoor(const std::vector<std::string>& env, const std::string& dir, Rest& r) {
    const std::string stats = dir + "/door.json";
    std::filesystem::remove_all(dir + "/door");
    const pid_t pid = Spawn({KICKBRAWL_BIN, "--window", "1280x720", "--data-dir", dir + "/door", "--checkin-url", "off",
                             "--frames", "900", "--frame-stats", stats},
                            env, true);
    int ws = 0;
    if (pid < 0 || waitpid(pid, &ws, 0) != pid || !WIFEXITED(ws) || WEXITSTATUS(ws) != 0)
        return false;
    const std::string json = ReadAll(stats);
    const std::vector<double> all = List(json, "frame_process_cpu_ms"), main = List(json, "frame_cpu_ms");
    const std::string home = Field(json, "home_frame");
    if (home.empty() || all.size() != main.size())
        return false;
    const std::size_t from = std::size_t(std::stod(home)) + 120;
    if (all.size() < from + 600)
        return false;
    const double wallMs = double(all.size() - from) * 1000.0 / 60.0;
    double a = 0, m = 0;
    for (std::size_t i = from; i < all.size(); ++i) {
        a += all[i];
        m += main[i];
    }
    r.doorProcess = 100.0 * a / wallMs;
    r.doorMain = 100.0 * m / wallMs;
    return true;
}

// A match paused with Esc (xdotool) once its kick-off is on screen: ten seconds of it.
bool MeasurePaused(const std::vector<std::string>& env, const std::string& display, const std::string& dir, Rest& r) {
    const std::string log = dir + "/paused.log";
    std::filesystem::remove_all(dir + "/paused");
    const pid_t pid = Spawn({KICKBRAWL_BIN, "--match", "--stage", "102", "--seed", "7", "--minutes", "2", "--window",
                             "1280x720", "--data-dir", dir + "/paused"},
                            env, true, nullptr, log);
    if (pid < 0)
        return false;
    bool ok = WaitForLine(log, "match: pause button at ", 60);
    if (ok) {
        std::vector<std::string> xenv;
        if (!display.empty())
            xenv.push_back("DISPLAY=" + display);
        const pid_t key = Spawn(
            {"xdotool", "search", "--sync", "--onlyvisible", "--name", "Kickbrawl", "key", "--window", "%1", "Escape"},
            xenv, true);
        int ks = 0;
        ok = key > 0 && waitpid(key, &ks, 0) == key && WIFEXITED(ks) && WEXITSTATUS(ks) == 0 &&
             WaitForLine(log, "match: paused", 10);
    }
    if (ok) {
        usleep(1000000);
        const double a0 = ProcessCpuSeconds(pid), m0 = ProcessCpuSeconds(pid, true), t0 = Now();
        usleep(10000000);
        const double a1 = ProcessCpuSeconds(pid), m1 = ProcessCpuSeconds(pid, true), t1 = Now();
        ok = a0 >= 0 && a1 >= 0 && m0 >= 0 && m1 >= 0;
        r.pausedProcess = 100.0 * (a1 - a0) / (t1 - t0);
        r.pausedMain = 100.0 * (m1 - m0) / (t1 - t0);
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return ok;
}

void PrintRest(const Rest& r, const std::string& suffix) {
    std::printf("door_rest_process_cpu_percent%s: %.2f %%\n", suffix.c_str(), r.doorProcess);
    std::printf("door_rest_cpu_percent%s: %.2f %%\n", suffix.c_str(), r.doorMain);
    std::printf("paused_match_process_cpu_percent%s: %.2f %%\n", suffix.c_str(), r.pausedProcess);
    std::printf("paused_match_cpu_percent%s: %.2f %%\n", suffix.c_str(), r.pausedMain);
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
    const std::string dir =
        (std::filesystem::temp_directory_path() / ("kb_window_rest_" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(dir);
    const std::string shown = display && *display ? std::string(display) : env.back().substr(8);
    Rest glRest, swRest;
    const bool restOk = ok && MeasureDoor(env, dir, glRest) && MeasurePaused(env, shown, dir, glRest) &&
                        MeasureDoor(swEnv, dir, swRest) && MeasurePaused(swEnv, shown, dir, swRest);
    std::filesystem::remove_all(dir);
    if (ok && !restOk)
        std::fprintf(stderr, "window bench: the screens at rest could not be measured\n");
    if (xvfb > 0) {
        kill(xvfb, SIGTERM);
        waitpid(xvfb, nullptr, 0);
    }
    if (!ok)
        return 1;
    Print(gl, "");
    Print(software, "_software");
    if (!restOk)
        return 1;
    PrintRest(glRest, "");
    PrintRest(swRest, "_software");
    return 0;
}
