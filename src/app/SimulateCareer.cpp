// `simulate --career`: whole careers, one process a career when there are several, so each
// lives in its own address space with its own settings file and the runs use every core.
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "app/SimulateCommand.h"
#include "career/CareerRun.h"

namespace {

namespace fs = std::filesystem;

// Must be a character that RunCareer's formatted lines do not contain after the child's closing
// mark, since the parent splits a child's output at the last one it finds.
constexpr char kSummaryMark = '\x1e'; // starts a child's closing summary line

// A directory for one career: kept under --data-dir, else a fresh one under the temporary folder.
struct CareerDir {
    std::string path;
    bool temporary = false;
    // Removes the tree only when temporary is set, which MakeCareerDir does after mkdtemp has
    // succeeded, so a directory under --data-dir stays. The error_code form keeps a failed removal
    // from throwing out of a destructor.
    ~CareerDir() {
        if (temporary) {
            std::error_code ec;
            fs::remove_all(path, ec);
        }
    }
};

// On failure sets error and leaves dir.temporary false, so nothing is removed. With several runs
// each seed gets its own subdirectory, so seed 7 under "out" becomes "out/career-7"; a single run
// uses dataDir itself.
bool MakeCareerDir(const std::string& dataDir, int runs, long seed, CareerDir& dir, std::string& error) {
    std::error_code ec;
    if (dataDir.empty()) {
        std::string pattern = (fs::temp_directory_path(ec) / "kickbrawl-career-XXXXXX").string();
        // mkdtemp replaces the X characters in the string's own buffer, so pattern holds the real
        // path afterwards.
        if (ec || !mkdtemp(pattern.data())) {
            error = "cannot make a temporary directory";
            return false;
        }
        dir.path = pattern;
        dir.temporary = true;
        return true;
    }
    dir.path = runs > 1 ? (fs::path(dataDir) / ("career-" + std::to_string(seed))).string() : dataDir;
    fs::create_directories(dir.path, ec);
    if (ec) {
        error = "cannot make " + dir.path + ": " + ec.message();
        return false;
    }
    // A career has to start fresh, so a directory with either settings file is refused instead of
    // being continued or overwritten.
    if (fs::exists(fs::path(dir.path) / "settings.json") || fs::exists(fs::path(dir.path) / "settings.temp")) {
        error = dir.path + " already holds a career; give an empty or new directory";
        return false;
    }
    return true;
}

// Plays one career, writing its lines through `write`; the summary comes back in `summary`.
bool PlayOne(const CareerRunOptions& base, long seed, const std::string& dataDir, int runs, bool json,
             const std::function<void(const std::string&)>& write, CareerRunSummary& summary, std::string& error) {
    // Owns the directory for the length of this call, so a temporary one is removed on every
    // return, after RunCareer has finished with it.
    CareerDir dir;
    if (!MakeCareerDir(dataDir, runs, seed, dir, error))
        return false;
    CareerRunOptions o = base;
    o.seed = seed;
    o.dataDir = dir.path;
    const bool ok = RunCareer(
        o,
        [&](const CareerMatchLine& m) {
            write((json ? FormatCareerMatchJson(m, seed) : FormatCareerMatchText(m)) + "\n");
        },
        summary, error);
    if (ok)
        write((json ? FormatCareerSummaryJson(summary) : FormatCareerSummaryText(summary)) + "\n");
    return ok;
}

// Loops because write may take only part of the text. EINTR tries again from the same place; any
// other error, or a return of zero, gives false. Empty text succeeds without a call.
bool WriteAll(int fd, const std::string& text) {
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        left -= size_t(n);
    }
    return true;
}

// The parent's record of one forked career, kept in the slot of its run number so that children
// may finish in any order. ok and summary mean something only once done is set.
struct Child {
    pid_t pid = -1;
    int fd = -1;
    size_t run = 0;
    std::string text;
    bool done = false;
    bool ok = false;
    CareerRunSummary summary;
};

} // namespace

int RunSimulateCareer(const SimulateOptions& options, long firstSeed, std::optional<int> matchSeconds,
                      autopilot_level level, std::ostream& out, std::ostream& err) {
    CareerRunOptions base;
    base.level = level;
    // A missing policy and a name that CareerPolicyForName does not know both end as upgrader.
    base.policy = CareerPolicyForName(options.policy.value_or("upgrader")).value_or(policy_upgrader);
    base.maxMatches = options.matches.value_or(300);
    base.perDay = options.perDay.value_or(5);
    base.matchSeconds = matchSeconds;
    const int runs = options.runs.value_or(1);
    const bool json = options.json;

    std::vector<CareerRunSummary> summaries;
    if (runs == 1) {
        CareerRunSummary s;
        std::string error;
        const bool ok = PlayOne(
            base, firstSeed, options.dataDir, runs, json,
            [&](const std::string& line) {
                out << line;
                out.flush();
            },
            s, error);
        if (!ok) {
            err << "simulate: " << error << "\n";
            return exit_failure;
        }
        return out ? exit_ok : exit_failure;
    }

    // hardware_concurrency may return 0 when the count is unknown. The limit must be at least 1,
    // or no child would start and the loop below would never end.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const size_t jobs = size_t(std::max(1, options.jobs.value_or(int(cores))));
    std::vector<Child> children(static_cast<size_t>(runs));
    size_t next = 0, printed = 0;
    std::vector<size_t> running;
    bool failed = false;
    // fork copies unwritten stream buffers into the child, so both are emptied first.
    out.flush();
    err.flush();
    // Each pass fills the free job slots, waits for a pipe, reads every ready pipe once and prints
    // the careers whose turn has come.
    while (printed < children.size()) {
        while (running.size() < jobs && next < children.size()) {
            Child& c = children[next];
            c.run = next;
            int fds[2];
            if (pipe(fds) != 0) {
                err << "simulate: cannot make a pipe: " << std::strerror(errno) << "\n";
                return exit_failure;
            }
            const long seed = firstSeed + long(next);
            const pid_t pid = fork();
            if (pid < 0) {
                err << "simulate: cannot start a career: " << std::strerror(errno) << "\n";
                return exit_failure;
            }
            // The child sends its lines straight to the pipe. One failed write keeps wrote false
            // for good, although later lines are still tried.
            if (pid == 0) {
                close(fds[0]);
                CareerRunSummary s;
                std::string error;
                bool wrote = true;
                const bool ok = PlayOne(
                    base, seed, options.dataDir, runs, json,
                    [&](const std::string& line) { wrote = WriteAll(fds[1], line) && wrote; }, s, error);
                if (ok)
                    wrote = WriteAll(fds[1], std::string(1, kSummaryMark) + FormatCareerSummaryJson(s) + "\n") && wrote;
                else
                    WriteAll(2, "simulate: " + error + "\n");
                close(fds[1]);
                // _exit skips the exit handlers and stream flushing inherited from the parent.
                // PlayOne has already returned, so a temporary directory is gone by now.
                _exit(ok && wrote ? 0 : 1);
            }
            // While the parent held this end open, read would never report the end of the child's
            // output.
            close(fds[1]);
            c.pid = pid;
            c.fd = fds[0];
            running.push_back(next);
            ++next;
        }
        // Entry k here belongs to running[k], so running must not change until the reading loop is
        // over.
        std::vector<pollfd> polls;
        for (size_t i : running)
            polls.push_back({children[i].fd, POLLIN, 0});
        if (!polls.empty() && poll(polls.data(), polls.size(), -1) < 0 && errno != EINTR) {
            err << "simulate: " << std::strerror(errno) << "\n";
            return exit_failure;
        }
        for (size_t k = 0; k < polls.size(); ++k) {
            // A pipe whose writer has gone may report only POLLHUP, so that leads to read as well.
            if (!(polls[k].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            Child& c = children[running[k]];
            char buf[65536];
            const ssize_t n = read(c.fd, buf, sizeof buf);
            // Reading while the child still plays keeps it from blocking on a full pipe.
            if (n > 0) {
                c.text.append(buf, size_t(n));
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            // End of output or a hard read error: waitpid collects the exit status, so no zombie
            // is left.
            close(c.fd);
            int status = 0;
            waitpid(c.pid, &status, 0);
            c.done = true;
            c.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
            const size_t mark = c.text.rfind(kSummaryMark);
            // Exit status 0 is not enough; the summary must also be present and readable. It is
            // then cut off, leaving only the lines to print.
            if (c.ok && mark != std::string::npos) {
                c.ok = ReadCareerSummaryJson(c.text.substr(mark + 1), c.summary);
                c.text.resize(mark);
            } else {
                c.ok = false;
            }
        }
        running.erase(std::remove_if(running.begin(), running.end(), [&](size_t i) { return children[i].done; }),
                      running.end());
        // Runs print in their order as soon as every earlier one has.
        while (printed < children.size() && children[printed].done) {
            Child& c = children[printed++];
            out << c.text;
            out.flush();
            if (c.ok)
                summaries.push_back(c.summary);
            else
                failed = true;
        }
    }
    // Covers only the careers that succeeded, so a partly failed run still prints it before
    // reporting failure.
    if (!summaries.empty())
        out << (json ? FormatCareerRunsJson(summaries) : FormatCareerRunsText(summaries)) << "\n";
    out.flush();
    if (failed) {
        // With 8 careers and 6 summaries this reports 2 of 8 failed.
        err << "simulate: " << (children.size() - summaries.size()) << " of " << children.size() << " careers failed\n";
        return exit_failure;
    }
    return out ? exit_ok : exit_failure;
}
