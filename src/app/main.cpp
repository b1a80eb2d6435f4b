// The kickbrawl command: the game's front end. Each command lives in its own file and adds its
// own options; this file only wires them. Until the window exists, a bare run plays headless
// matches.
#include <CLI/CLI.hpp>

#include <iostream>
#include <optional>
#include <regex>
#include <string>

#include "app/CheckinCommand.h"
#include "app/CommandLine.h"
#include "app/PlatformOptions.h"
#include "app/ReplayCommand.h"
#include "app/SaveCommand.h"
#include "app/SimulateCommand.h"
#include "data/BuildSettings.h"
#include "data/LanguageUtil.h"

namespace {

// Settings for the game in a window. Parsed and kept so scripts can pass them today; the window
// backend reads them once it exists.
struct WindowOptions {
    std::optional<std::string> dataDir;
    std::optional<std::string> assets;
    std::string lang = "en";
    std::optional<std::string> window;
    bool fullscreen = false;
};

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"Kickbrawl, an arcade soccer game.", "kickbrawl"};
    app.set_version_flag("--version",
                         std::string(BuildSettings::appName()) + " " + std::string(BuildSettings::appVersion()));
    app.require_subcommand(0, 1);
    app.fallthrough();

    WindowOptions windowOptions;
    std::optional<long> globalSeed;
    app.add_option("--seed", globalSeed, "Seed of the match generator, 0 to 4294967295 (default: from the clock)")
        ->check(SeedCheck());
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
    PlatformConfig platformConfig; // read by the game's start-up once the window exists
    AddPlatformOptions(app, platformConfig);

    SimulateOptions simulateOptions;
    CLI::App* simulate = AddSimulateCommand(app, simulateOptions);
    ReplayOptions replayOptions;
    CLI::App* replay = AddReplayCommand(app, replayOptions);
    SaveOptions saveOptions;
    CLI::App* save = AddSaveCommand(app, saveOptions);
    CheckinOptions checkinOptions;
    CLI::App* checkin = AddCheckinCommand(app, checkinOptions);
    CheckinServerCommandOptions checkinServerOptions;
    CLI::App* checkinServer = AddCheckinServerCommand(app, checkinServerOptions);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success))
            return app.exit(e);
        std::cerr << "kickbrawl: " << OneLine(e.what()) << "\n";
        return exit_usage;
    }

    // The check above admits only the three codes.
    LanguageUtil::getInstance()->setLanguage(LanguageUtil::languageForCode(windowOptions.lang).value_or(lang_en));

    if (save->parsed())
        return RunSave(saveOptions, windowOptions.dataDir.value_or(""), std::cout, std::cerr);
    if (replay->parsed())
        return RunReplay(replayOptions, std::cout, std::cerr);
    if (checkin->parsed())
        return RunCheckin(checkinOptions, windowOptions.dataDir.value_or(""), std::cout, std::cerr);
    if (checkinServer->parsed())
        return RunCheckinServer(checkinServerOptions, windowOptions.dataDir.value_or(""), std::cout, std::cerr);

    if (!simulateOptions.seed)
        simulateOptions.seed = globalSeed;
    if (!simulate->parsed())
        std::cerr << "kickbrawl: no window backend yet; running simulate\n";
    return RunSimulate(simulateOptions, std::cout, std::cerr);
}
