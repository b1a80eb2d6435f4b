// The kickbrawl command: the game's front end. Until the window exists, every run plays headless
// matches.
#include <CLI/CLI.hpp>

#include <charconv>
#include <climits>
#include <iostream>
#include <optional>
#include <regex>
#include <string>

#include "app/SimulateCommand.h"

namespace {

constexpr const char* kVersion = "kickbrawl 0.1.0";

// Settings for the game in a window. Parsed and kept so scripts can pass them today; the window
// backend reads them once it exists.
struct WindowOptions {
    std::optional<std::string> dataDir;
    std::optional<std::string> assets;
    std::string lang = "en";
    std::optional<std::string> window;
    bool fullscreen = false;
};

// A seed must be a whole number that fits; the parser would otherwise saturate a too-large one
// silently and play a seed the user never asked for.
CLI::Validator SeedCheck() {
    return CLI::Validator(
        [](const std::string& v) {
            long seed = 0;
            const char* end = v.data() + v.size();
            const auto [ptr, ec] = std::from_chars(v.data(), end, seed);
            if (ec != std::errc() || ptr != end)
                return std::string("expected a whole number from ") + std::to_string(LONG_MIN) + " to " +
                       std::to_string(LONG_MAX);
            return std::string();
        },
        "INT");
}

std::string OneLine(std::string s) {
    for (char& c : s)
        if (c == '\n' || c == '\r')
            c = ' ';
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"Kickbrawl, an arcade soccer game.", "kickbrawl"};
    app.set_version_flag("--version", kVersion);
    app.require_subcommand(0, 1);
    app.fallthrough();

    WindowOptions windowOptions;
    std::optional<long> globalSeed;
    app.add_option("--seed", globalSeed, "Seed of the match generator (default: from the clock)")->check(SeedCheck());
    app.add_option("--data-dir", windowOptions.dataDir, "Writable directory for the settings file");
    app.add_option("--assets", windowOptions.assets, "Directory of the game's assets");
    app.add_option("--lang", windowOptions.lang, "Language of the texts")->check(CLI::IsMember({"en", "cn", "hk"}));
    app.add_option("--window", windowOptions.window, "Window size as WxH")
        ->check(CLI::Validator(
            [](const std::string& v) {
                static const std::regex kSize("[1-9][0-9]{0,4}x[1-9][0-9]{0,4}");
                return std::regex_match(v, kSize) ? std::string() : "expected WxH, e.g. 1280x720";
            },
            "WxH"));
    app.add_flag("--fullscreen", windowOptions.fullscreen, "Full-screen window");

    SimulateOptions sim;
    CLI::App* simulate = app.add_subcommand("simulate", "Play headless matches and print their results");
    simulate->add_option("--seed", sim.seed, "Seed of the first match; each next match uses seed + 1")
        ->check(SeedCheck());
    simulate->add_option("--matches", sim.matches, "Number of matches (default: 1)")
        ->check(CLI::Validator(
            [](const std::string& v) {
                int n = 0;
                const auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
                return ec == std::errc() && ptr == v.data() + v.size() && n >= 1
                           ? std::string()
                           : std::string("expected a count of 1 or more");
            },
            "COUNT"));
    simulate->add_flag("--json", sim.json, "One JSON object per match");
    bool noAutopilot = false;
    simulate->add_flag("--no-autopilot", noAutopilot, "Leave the red controlled footballer to the AI");
    simulate->add_option("--minutes", sim.minutes, "Match length in minutes (default: 3)");
    simulate->add_option("--items", sim.items, "Pitch items: all, none or fly_shoes,ice_bomb,shield,combo_ball");
    simulate->add_option("--hazards", sim.hazards, "Hazards: all, none or logs,lightning,shuriken,lava");
    simulate->add_option("--stage", sim.stage, "Career stage to play");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success))
            return app.exit(e);
        std::cerr << "kickbrawl: " << OneLine(e.what()) << "\n";
        return exit_usage;
    }

    sim.autopilot = !noAutopilot;
    if (!sim.seed)
        sim.seed = globalSeed;
    if (!simulate->parsed())
        std::cerr << "kickbrawl: no window backend yet; running simulate\n";
    return RunSimulate(sim, std::cout, std::cerr);
}
