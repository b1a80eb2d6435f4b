#pragma once

// What the kill tests share: a child that is this test binary again, running one test that plays a
// script over a data directory, and the few helpers around it.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"

namespace kill_child {

// Forks and runs this binary again with only `test` and the given environment; its output goes to
// /dev/null. Returns the child's pid (or -1).
inline pid_t Spawn(const std::string& test, const std::vector<std::pair<std::string, std::string>>& env) {
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    for (const auto& [name, value] : env)
        setenv(name.c_str(), value.c_str(), 1);
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    const int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, STDOUT_FILENO);
    dup2(devnull, STDERR_FILENO);
    const std::string filter = "--gtest_filter=" + test;
    execl("/proc/self/exe", "kb_test_menus", filter.c_str(), static_cast<char*>(nullptr));
    _exit(127);
}

// How many kills: the variable's value when it is a positive number, else `fallback`.
inline int Rounds(const char* variable, int fallback) {
    const char* env = std::getenv(variable);
    const int n = env ? std::atoi(env) : 0;
    return n > 0 ? n : fallback;
}

// A fresh copy of the files of `from` (not its folders) in `to`.
inline void CopyDir(const std::string& from, const std::string& to) {
    std::filesystem::remove_all(to);
    std::filesystem::create_directories(to);
    for (const auto& e : std::filesystem::directory_iterator(from))
        if (e.is_regular_file())
            std::filesystem::copy_file(e.path(), std::filesystem::path(to) / e.path().filename());
}

// Every running node of a type in the running scene, in drawing order.
template <typename T> std::vector<T*> Shown(engine::Director& director) {
    std::vector<T*> out;
    std::function<void(engine::Node*)> walk = [&](engine::Node* n) {
        if (auto* t = dynamic_cast<T*>(n); t && n->isRunning())
            out.push_back(t);
        for (const auto& c : n->getChildren())
            walk(c.get());
    };
    if (engine::Scene* s = director.getRunningScene())
        walk(s);
    return out;
}

} // namespace kill_child
