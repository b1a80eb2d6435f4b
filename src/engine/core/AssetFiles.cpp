/*
 * Finds and reads asset files by relative name under one root directory. Names are checked as text
 * first, then tried in each search directory in order, and the first regular file wins.
 */
#include "engine/core/AssetFiles.h"

#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace engine {

void AssetFiles::setRoot(std::string root) {
    // "assets//" becomes "assets", while a lone "/" is kept.
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    root_ = root.empty() ? "." : std::move(root);
}

void AssetFiles::setSearchPaths(std::vector<std::string> dirs) {
    search_.clear();
    // An empty entry is allowed and stands for the root itself.
    for (auto& d : dirs)
        if (IsSafeName(d) || d.empty())
            search_.push_back(std::move(d));
}

bool AssetFiles::IsSafeName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.find('\0') != std::string_view::npos)
        return false;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string_view::npos)
            end = name.size();
        // Compares whole path parts, so "a/../b" is refused but "a..b" is accepted.
        if (name.substr(start, end - start) == "..")
            return false;
        start = end + 1;
    }
    return true;
}

static bool IsRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string AssetFiles::fullPathFor(std::string_view name) const {
    if (!IsSafeName(name))
        return {};
    if (search_.empty()) {
        std::string p = root_ + "/" + std::string(name);
        return IsRegularFile(p) ? p : std::string();
    }
    // Once search paths are set, the root itself is tried only through an empty entry.
    for (const auto& dir : search_) {
        std::string p = root_ + "/" + (dir.empty() ? std::string() : dir + "/") + std::string(name);
        if (IsRegularFile(p))
            return p;
    }
    return {};
}

std::optional<std::string> AssetFiles::read(std::string_view name) const {
    const std::string path = fullPathFor(name);
    if (path.empty())
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    // An empty file is not a failure: it gives an empty string, not nullopt.
    if (in.bad())
        return std::nullopt;
    return ss.str();
}

} // namespace engine
