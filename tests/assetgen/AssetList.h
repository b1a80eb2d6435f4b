#pragma once

// The list of every asset name the game loads (docs/asset-names.tsv): area, kind, name, notes.

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

struct AssetEntry {
    std::string area, kind, name, notes;
};

inline std::vector<AssetEntry> ReadAssetList(const std::string& path) {
    std::ifstream in(path);
    std::vector<AssetEntry> out;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::stringstream ss(line);
        AssetEntry e;
        std::getline(ss, e.area, '\t');
        std::getline(ss, e.kind, '\t');
        std::getline(ss, e.name, '\t');
        std::getline(ss, e.notes);
        out.push_back(e);
    }
    return out;
}

// An animation's frames from its notes: "frames <pattern> <first>..<last>".
struct FrameRange {
    std::string pattern;
    int first = 0, last = -1;
};

inline bool ReadFrameRange(const std::string& notes, FrameRange& out) {
    std::smatch m;
    static const std::regex frames("frames (\\S+) (\\d+)\\.\\.(\\d+)");
    if (!std::regex_search(notes, m, frames))
        return false;
    out = {m[1], std::stoi(m[2]), std::stoi(m[3])};
    return true;
}

// "in <armature>; ..." of movements, "in <armature>/<movement>; ..." of frame events.
inline std::string ReadOwner(const std::string& notes) {
    std::smatch m;
    static const std::regex in("^in ([^;]+);");
    return std::regex_search(notes, m, in) ? m[1].str() : "";
}
