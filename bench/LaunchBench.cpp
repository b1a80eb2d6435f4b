// How fast the game comes up: the kickbrawl binary launched from a fresh data directory in a
// 1280 × 720 window under an X server (its own Xvfb when there is no DISPLAY), five times.
//   launch_to_first_frame_ms: from just before the process is spawned to its first present;
//   launch_to_home_ms: to the first frame the home scene is on screen (start-up, the loading
//     scene's two frames, the home scene built);
// both the median of the runs. Prints `name: value unit` lines for scripts/bench.
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "GameProcess.h"

using namespace game_process;

namespace {

constexpr int kRuns = 5;

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main() {
    pid_t xvfb = 0;
    std::vector<std::string> env = {"SDL_AUDIODRIVER=dummy"};
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        const std::string own = StartXvfb(xvfb);
        if (own.empty()) {
            std::fprintf(stderr, "launch bench: no DISPLAY and no Xvfb\n");
            return 1;
        }
        env.push_back("DISPLAY=" + own);
    }
    char dirTemplate[] = "/tmp/kb_launch_bench_XXXXXX";
    const char* root = mkdtemp(dirTemplate);
    if (!root) {
        std::fprintf(stderr, "launch bench: no temporary directory\n");
        return 1;
    }
    std::vector<double> firsts, homes;
    bool ok = true;
    for (int run = 0; run < kRuns && ok; ++run) {
        const std::string data = std::string(root) + "/data" + std::to_string(run),
                          stats = std::string(root) + "/stats";
        const double launched = Now();
        const pid_t pid = Spawn({KICKBRAWL_BIN, "--window", "1280x720", "--frames", "90", "--checkin-url", "off",
                                 "--data-dir", data, "--frame-stats", stats},
                                env, true);
        int ws = 0;
        if (pid < 0 || waitpid(pid, &ws, 0) != pid || !WIFEXITED(ws) || WEXITSTATUS(ws) != 0) {
            std::fprintf(stderr, "launch bench: the game failed (run %d)\n", run + 1);
            ok = false;
            break;
        }
        std::ifstream in(stats);
        std::stringstream text;
        text << in.rdbuf();
        const std::string first = Field(text.str(), "first_present_s"), home = Field(text.str(), "home_s");
        if (first.empty() || home.empty()) {
            std::fprintf(stderr, "launch bench: no launch figures (did the game open a window?)\n");
            ok = false;
            break;
        }
        firsts.push_back((std::stod(first) - launched) * 1000.0);
        homes.push_back((std::stod(home) - launched) * 1000.0);
    }
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    if (xvfb > 0) {
        kill(xvfb, SIGTERM);
        waitpid(xvfb, nullptr, 0);
    }
    if (!ok)
        return 1;
    std::printf("launch_to_first_frame_ms: %.1f ms\n", Median(firsts));
    std::printf("launch_to_home_ms: %.1f ms\n", Median(homes));
    return 0;
}
