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
//
// Then how fast a press reaches the pitch, on the GL renderer: a match without the autopilot, in
// which the bench makes 200 clicks on open pitch and 200 move-key presses with xdotool, each where
// and when the game says it is ready for one (--press-latency), and reads what the game says of it.
//   press_latency_median_frames, press_latency_p99_frames: the presented frames from the press to
//     the first one in which the controlled footballer has taken the order (his state and steering
//     show it), that one included: 1 when the press came while the game slept between frames, 2
//     when it came while a frame was being made (the goal: p99 at most 2);
//   press_latency_median_ms, press_latency_p99_ms: the same in milliseconds;
// from the X server's stamp on the press (the button's release, the key going down; whole
// milliseconds, read as their middle), over both kinds, then "_click" and "_key" for each alone;
//   press_not_taken_click, press_not_taken_key: presses whose order the footballer never took
//     (knocked down or busy when it came; not counted in the figures above).
// Prints `name: value unit` lines for scripts/bench. With --presses only the presses are timed.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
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
// Presses of each kind, and how many of each may go without a figure before the bench gives up.
constexpr int kPresses = 200;
constexpr int kMostNotTaken = 100;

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

struct PressFigures {
    std::vector<double> frames[2], ms[2];    // [0] clicks, [1] keys
    std::vector<double> toRead, readToShown; // press to the frame that read it, and on to its present (ms)
    int notTaken[2] = {0, 0};
    int serverStamps = 0, readStamps = 0;
    std::vector<std::string> why; // why presses were not taken
    // Presses past 2 frames: given after the frame that read them; a present within the stamp's
    // half millisecond counted (it may have come before the press); read by a later frame than
    // the first to start after the press (the X server handed the event over late).
    int late[3] = {0, 0, 0};
};

// One match without the autopilot in which xdotool presses where the game asks (see the top).
bool MeasurePresses(const std::vector<std::string>& env, const std::string& dir, PressFigures& f) {
    std::filesystem::remove_all(dir + "/data");
    int fd = -1;
    // Long enough for 400 presses with the kick-offs and goals between them (a press takes about
    // a second: the footballer must be free to take it).
    const pid_t pid = Spawn({KICKBRAWL_BIN, "--match", "--stage", "102", "--matches", "1", "--minutes", "9", "--seed",
                             "7", "--window", "1280x720", "--data-dir", dir + "/data", "--press-latency"},
                            env, true, &fd);
    if (pid < 0) {
        std::fprintf(stderr, "window match bench: the game did not start\n");
        return false;
    }
    LineReader lines(fd);
    const std::regex ready("^match: press ready click ([0-9]+),([0-9]+) key (right|left|up|down)$");
    const std::regex taken("^match: press (click|key) taken after ([0-9]+) frames ([0-9.]+) ms "
                           "\\((window-system|read-time) stamp; read ([0-9.]+) ms after it; given \\+([0-9]+) "
                           "frames; first present ([0-9.]+) ms");
    const std::regex notTaken("^match: press (click|key) not taken \\((.*)\\)$");
    std::string window, error;
    bool waiting = false; // a press was made and its answer has not come
    std::mt19937 phase(7);
    int turn = 0;
    auto done = [&](int k) { return int(f.frames[k].size()) >= kPresses || f.notTaken[k] >= kMostNotTaken; };
    while (!(done(0) && done(1)) && error.empty()) {
        const auto line = lines.next(waiting ? 5.0 : 60.0);
        if (!line) {
            if (waiting) {
                // The press went somewhere the game did not see: the next ready is a new chance.
                waiting = false;
                continue;
            }
            error = "the game said nothing for a minute";
            break;
        }
        std::smatch m;
        if (std::regex_search(*line, m, taken)) {
            const int k = m[1] == "key";
            // More than the frame order costs: say which, and why it may be.
            const bool past = std::stod(m[2]) >= 3, givenLate = m[6] != "0";
            if (past || givenLate)
                std::fprintf(stderr, "window match bench: %s\n", line->c_str());
            if (past)
                ++f.late[givenLate ? 0 : std::stod(m[7]) < 0.5 ? 1 : 2];
            f.frames[k].push_back(std::stod(m[2]));
            f.ms[k].push_back(std::stod(m[3]));
            (m[4] == "window-system" ? f.serverStamps : f.readStamps)++;
            f.toRead.push_back(std::stod(m[5]));
            f.readToShown.push_back(std::stod(m[3]) - std::stod(m[5]));
            waiting = false;
        } else if (std::regex_search(*line, m, notTaken)) {
            ++f.notTaken[m[1] == "key"];
            f.why.push_back(m[2]);
            waiting = false;
        } else if (std::regex_search(*line, m, ready) && !waiting) {
            if (window.empty()) {
                const auto id = Run({"xdotool", "search", "--sync", "--onlyvisible", "--name", "Kickbrawl"}, env);
                if (!id || id->empty()) {
                    error = "no window named Kickbrawl";
                    break;
                }
                window = id->substr(0, id->find('\n'));
            }
            // Clicks and keys in turn, until each has its presses; a key press goes to the window
            // under the pointer, so the first press is a click.
            int k = turn++ % 2;
            if (done(k) || (k == 1 && f.frames[0].empty() && f.notTaken[0] == 0))
                k = 1 - k;
            if (done(k))
                continue;
            // Pressed at once, every press would come the same time after a present, and so always at
            // the same point of a frame; a person's presses come at any point. A random wait of up to
            // three frames spreads them over the frame.
            usleep(useconds_t(std::uniform_int_distribution<int>(0, 50000)(phase)));
            static const char* const keys[] = {"Right", "Left", "Up", "Down"};
            const std::string dirName = m[3];
            const char* key = keys[dirName == "right" ? 0 : dirName == "left" ? 1 : dirName == "up" ? 2 : 3];
            const bool sent = (k == 0 ? Run({"xdotool", "mousemove", "--window", window, m[1], m[2], "click", "1"}, env)
                                      : Run({"xdotool", "key", key}, env))
                                  .has_value();
            if (!sent) {
                error = "xdotool failed";
                break;
            }
            waiting = true;
        } else if (line->rfind("match 1 seed", 0) == 0) {
            // The presses made are still figures: said, not thrown away.
            std::fprintf(stderr, "window match bench: presses: the match ended before every press was made\n");
            break;
        }
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    if (!error.empty()) {
        std::fprintf(stderr, "window match bench: presses: %s (%zu clicks, %zu keys timed)\n", error.c_str(),
                     f.frames[0].size(), f.frames[1].size());
        return false;
    }
    if (f.frames[0].empty() || f.frames[1].empty()) {
        std::fprintf(stderr, "window match bench: presses: no press was taken\n");
        return false;
    }
    return true;
}

void PrintPresses(const PressFigures& f) {
    std::fprintf(stderr,
                 "window match bench: presses: %zu clicks and %zu keys timed, %d and %d not taken; %d stamped by the X "
                 "server, %d when read\n",
                 f.frames[0].size(), f.frames[1].size(), f.notTaken[0], f.notTaken[1], f.serverStamps, f.readStamps);
    for (const std::string& w : f.why)
        std::fprintf(stderr, "window match bench: a press not taken: %s\n", w.c_str());
    std::fprintf(stderr,
                 "window match bench: presses past 2 frames: %d given late, %d with a present in the stamp's "
                 "millisecond, %d handed over late by the X server\n",
                 f.late[0], f.late[1], f.late[2]);
    std::fprintf(stderr,
                 "window match bench: presses: to the frame that read them median %.2f ms, p99 %.2f ms; from there to "
                 "the present median %.2f ms, p99 %.2f ms\n",
                 Percentile(f.toRead, 0.5), Percentile(f.toRead, 0.99), Percentile(f.readToShown, 0.5),
                 Percentile(f.readToShown, 0.99));
    auto print = [](const std::vector<double>& frames, const std::vector<double>& ms, const char* suffix) {
        std::printf("press_latency_median_frames%s: %.0f frames\n", suffix, Percentile(frames, 0.5));
        std::printf("press_latency_p99_frames%s: %.0f frames\n", suffix, Percentile(frames, 0.99));
        std::printf("press_latency_median_ms%s: %.2f ms\n", suffix, Percentile(ms, 0.5));
        std::printf("press_latency_p99_ms%s: %.2f ms\n", suffix, Percentile(ms, 0.99));
    };
    std::vector<double> frames = f.frames[0], ms = f.ms[0];
    frames.insert(frames.end(), f.frames[1].begin(), f.frames[1].end());
    ms.insert(ms.end(), f.ms[1].begin(), f.ms[1].end());
    print(frames, ms, "");
    print(f.frames[0], f.ms[0], "_click");
    print(f.frames[1], f.ms[1], "_key");
    std::printf("press_not_taken_click: %d presses\n", f.notTaken[0]);
    std::printf("press_not_taken_key: %d presses\n", f.notTaken[1]);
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

int main(int argc, char** argv) {
    const bool onlyPresses = argc > 1 && std::string(argv[1]) == "--presses";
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
    PressFigures presses;
    std::vector<std::string> swEnv = env;
    swEnv.push_back("SDL_RENDER_DRIVER=software");
    swEnv.push_back("SDL_FRAMEBUFFER_ACCELERATION=0");
    // Each part's figures are printed as soon as they are measured, so a later part's failure
    // leaves the earlier ones.
    bool ok = true;
    if (!onlyPresses) {
        if ((ok = Measure(env, kMatches, dir, gl)))
            Print(gl, "");
        if (ok && (ok = Measure(swEnv, kSoftwareMatches, dir, software)))
            Print(software, "_software");
        std::fflush(stdout);
    }
    if (ok && (ok = MeasurePresses(env, dir, presses)))
        PrintPresses(presses);
    std::filesystem::remove_all(dir);
    if (xvfb > 0) {
        kill(xvfb, SIGTERM);
        waitpid(xvfb, nullptr, 0);
    }
    return ok ? 0 : 1;
}
