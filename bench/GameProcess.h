#pragma once

// What the window benchmarks share: launching the kickbrawl binary as a process of its own (its
// stdout going nowhere), an X server of their own when there is no display, and reading the
// figures the game writes.
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace game_process {

// The steady clock the game's own figures use, in seconds.
inline double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Starts `args` (found on PATH) with `extraEnv` before the inherited environment; -1 on failure.
// Its log (stderr) goes nowhere as well with `quiet`. With `readFrom`, its output goes to a pipe
// whose reading end is put there; otherwise to `stdoutFile` when one is named, or nowhere.
inline pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv, bool quiet = false,
                   int* readFrom = nullptr, const std::string& stdoutFile = "") {
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> env(extraEnv);
    for (char** e = environ; *e; ++e)
        env.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    int fds[2] = {-1, -1};
    if (readFrom && pipe2(fds, O_CLOEXEC) != 0)
        return -1;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    if (readFrom)
        posix_spawn_file_actions_adddup2(&fa, fds[1], STDOUT_FILENO);
    else
        posix_spawn_file_actions_addopen(&fa, STDOUT_FILENO, stdoutFile.empty() ? "/dev/null" : stdoutFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (quiet)
        posix_spawn_file_actions_addopen(&fa, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    if (readFrom) {
        close(fds[1]);
        if (rc == 0)
            *readFrom = fds[0];
        else
            close(fds[0]);
    }
    return rc == 0 ? pid : -1;
}

// Runs `args` to its end; its output when it exited with 0, nothing otherwise.
inline std::optional<std::string> Run(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv) {
    int fd = -1;
    const pid_t pid = Spawn(args, extraEnv, true, &fd);
    if (pid < 0)
        return std::nullopt;
    std::string out;
    char buf[512];
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;)
        out.append(buf, std::size_t(n));
    close(fd);
    int ws = 0;
    if (waitpid(pid, &ws, 0) != pid || !WIFEXITED(ws) || WEXITSTATUS(ws) != 0)
        return std::nullopt;
    return out;
}

// The lines a process writes, one at a time, as they come.
class LineReader {
  public:
    explicit LineReader(int fd) : fd_(fd) {}
    ~LineReader() { close(fd_); }
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // The next line (without its end), or nothing once `seconds` pass without one or the writer
    // has closed its end.
    std::optional<std::string> next(double seconds) {
        const double until = Now() + seconds;
        for (;;) {
            const std::size_t end = buffer_.find('\n');
            if (end != std::string::npos) {
                std::string line = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                return line;
            }
            const double left = until - Now();
            if (left <= 0 || closed_)
                return std::nullopt;
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, int(left * 1000) + 1) <= 0)
                continue;
            char buf[4096];
            const ssize_t n = read(fd_, buf, sizeof buf);
            if (n <= 0)
                closed_ = true;
            else
                buffer_.append(buf, std::size_t(n));
        }
    }

  private:
    int fd_;
    std::string buffer_;
    bool closed_ = false;
};

// An Xvfb of its own; its display name, or "" when none could be started.
inline std::string StartXvfb(pid_t& pid) {
    int fds[2];
    if (pipe(fds) != 0)
        return "";
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    const std::string fd = std::to_string(fds[1]);
    const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x720x24", "-nolisten", "tcp", nullptr};
    const int rc = posix_spawnp(&pid, "Xvfb", &fa, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&fa);
    close(fds[1]);
    std::string number;
    char c;
    while (rc == 0 && read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    return rc == 0 && !number.empty() ? ":" + number : "";
}

// CPU seconds the process `pid` has used so far, all its threads (user and system), from
// /proc/<pid>/stat, or its main thread's alone; negative when it cannot be read.
inline double ProcessCpuSeconds(pid_t pid, bool mainThreadOnly = false) {
    const std::string proc = "/proc/" + std::to_string(pid);
    std::FILE* f =
        std::fopen((mainThreadOnly ? proc + "/task/" + std::to_string(pid) + "/stat" : proc + "/stat").c_str(), "r");
    if (!f)
        return -1;
    char buf[1024] = {};
    const std::size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    const char* close = std::strrchr(buf, ')'); // the command name may hold spaces
    if (n == 0 || !close)
        return -1;
    unsigned long long utime = 0, stime = 0;
    // After the name: state, then fields 4..13, then utime (14) and stime (15).
    if (std::sscanf(close + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &utime, &stime) != 2)
        return -1;
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

// A number field of a flat JSON object, as text ("" when absent).
inline std::string Field(const std::string& json, const std::string& key) {
    std::smatch m;
    return std::regex_search(json, m, std::regex("\"" + key + "\":([-0-9.e]+)")) ? m[1].str() : "";
}

// The numbers of a JSON list field (none when absent).
inline std::vector<double> List(const std::string& json, const std::string& key) {
    std::vector<double> out;
    const std::string open = "\"" + key + "\":[";
    const std::size_t at = json.find(open);
    if (at == std::string::npos)
        return out;
    std::istringstream values(json.substr(at + open.size(), json.find(']', at) - at - open.size()));
    for (std::string v; std::getline(values, v, ',');)
        out.push_back(std::stod(v));
    return out;
}

// The value at fraction p (0..1] of the sorted values; `v` must not be empty.
inline double Percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    const std::size_t i = std::min(v.size() - 1, std::size_t(std::ceil(p * double(v.size()))) - 1);
    return v[i];
}

} // namespace game_process
