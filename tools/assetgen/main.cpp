// kb_assetgen: draws and synthesises every asset the game loads into one resource directory.
//
//   kb_assetgen --out build/dev/assets/phone-en [--previews docs/art] [--fonts DIR] [--only GROUP]...
//   kb_assetgen --icons DIR [--icon-name NAME]     the desktop icons, DIR/NxN/apps/NAME.png
//
// The output is a pure function of this program: no clock, no environment, fixed seeds, so the
// same build always writes the same bytes.

#include "assetgen/Output.h"
#include "assetgen/Paint.h"
#include "assetgen/art/Art.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <functional>
#include <future>
#include <set>
#include <string>
#include <vector>

using namespace assetgen;

namespace {

// The name serves as the --only argument and as the label in messages.
struct Group {
    const char* name;
    void (*run)(const Job&);
};

// Table order sets the order of launching, of reporting and of the usage text. A new entry here is
// at once selectable and run by default.
const Group kGroups[] = {
    {"pitch", drawPitchScenes},      {"footballers", drawFootballers}, {"hud", drawMatchHud}, {"effects", drawEffects},
    {"skills", drawSkillCinematics}, {"celebration", drawCelebration}, {"menus", drawMenus},  {"sounds", makeSounds},
};

// Returns the exit status 2 for main to pass on, distinct from the 1 used when a group fails.
int usage() {
    std::fprintf(stderr, "usage: kb_assetgen --out DIR [--previews DIR] [--fonts DIR] [--only GROUP]...\ngroups:");
    for (const auto& g : kGroups)
        std::fprintf(stderr, " %s", g.name);
    std::fprintf(stderr, "\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::string out, icons, iconName = "kickbrawl";
    std::optional<std::filesystem::path> previews;
    std::set<std::string> only;
    bool timings = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc)
                throw std::invalid_argument(arg + " needs a value");
            return argv[++i];
        };
        try {
            if (arg == "--out")
                out = value();
            else if (arg == "--previews")
                previews = value();
            else if (arg == "--fonts")
                setFontDirectory(value());
            else if (arg == "--only")
                only.insert(value());
            else if (arg == "--icons")
                icons = value();
            else if (arg == "--icon-name")
                iconName = value();
            else if (arg == "--timings")
                timings = true;
            else
                return usage();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "kb_assetgen: %s\n", e.what());
            return usage();
        }
    }
    if (!icons.empty()) {
        Output iconOut(icons);
        drawDesktopIcons(iconOut, iconName);
        std::printf("kb_assetgen: %zu icons in %s\n", iconOut.written().size(), icons.c_str());
        if (out.empty())
            return 0;
    }
    if (out.empty())
        return usage();
    for (const auto& name : only) {
        bool known = false;
        for (const auto& g : kGroups)
            known = known || name == g.name;
        if (!known) {
            std::fprintf(stderr, "kb_assetgen: no group '%s'\n", name.c_str());
            return usage();
        }
    }

    Output output(out);
    Job job{output, previews};
    // Groups are independent, so they run side by side; each one's files depend only on itself.
    std::vector<std::pair<const char*, std::future<double>>> running;
    for (const auto& g : kGroups) {
        if (!only.empty() && !only.count(g.name))
            continue;
        running.emplace_back(g.name, std::async(std::launch::async, [&job, run = g.run] {
                                 auto start = std::chrono::steady_clock::now();
                                 run(job);
                                 return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                             }));
    }
    int failures = 0;
    for (auto& [name, result] : running) {
        try {
            double seconds = result.get();
            if (timings)
                std::fprintf(stderr, "%-10s %6.2f s\n", name, seconds);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "kb_assetgen: %s: %s\n", name, e.what());
            ++failures;
        }
    }
    if (failures)
        return 1;
    // A partial run (--only) would write a partial table over the whole one.
    if (only.empty()) {
        output.writeOpaqueBoxes();
        // The pictures and sheets a full run no longer draws go, so a build tree never offers a name
        // the art has dropped (the language files beside them are copied by the build, not drawn).
        const std::vector<std::string> names = output.written();
        const std::set<std::string> drawn(names.begin(), names.end());
        std::vector<std::filesystem::path> stale;
        for (const auto& item : std::filesystem::recursive_directory_iterator(out)) {
            const std::string ext = item.path().extension().string();
            if (item.is_regular_file() && (ext == ".png" || ext == ".jpg" || ext == ".plist") &&
                !drawn.count(std::filesystem::relative(item.path(), out).generic_string()))
                stale.push_back(item.path());
        }
        for (const auto& path : stale)
            std::filesystem::remove(path);
    }
    std::printf("kb_assetgen: %zu files in %s\n", output.written().size(), out.c_str());
    return 0;
}
