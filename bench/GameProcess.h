#pragma once

// What the window benchmarks share: launching the kickbrawl binary as a process of its own (its
// stdout going nowhere), an X server of their own when there is no display, and reading the
// figures the game writes.
#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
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
// Its log (stderr) goes nowhere as well with `quiet`.
// Its stdout goes to `stdoutFile` instead when one is named.
inline pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv, bool quiet = false,
                   const std::string& stdoutFile = "") {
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
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, STDOUT_FILENO, stdoutFile.empty() ? "/dev/null" : stdoutFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (quiet)
        posix_spawn_file_actions_addopen(&fa, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    return rc == 0 ? pid : -1;
}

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
