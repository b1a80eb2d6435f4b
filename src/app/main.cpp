// The kickbrawl command: the game's front end. Each command lives in its own file and adds its
// own options; this file only wires them. A bare run plays the game; --debug-scene opens the
// debug scene, and --match (or --stage, --cup, --record) one match of the career in a window.
#include <CLI/CLI.hpp>

#include <malloc.h>

#include <iostream>
#include <optional>
#include <regex>
#include <string>

#include "app/CheckinCommand.h"
#include "app/CommandLine.h"
#include "app/DebugSceneCommand.h"
#include "app/GalleryCommand.h"
#include "app/GameCommand.h"
#include "app/PlatformOptions.h"
#include "app/ReplayCommand.h"
#include "app/SaveCommand.h"
#include "app/SimulateCommand.h"
#include "app/WindowMatch.h"
#include "app/WindowOptions.h"
#include "data/LanguageUtil.h"
#include "data/store/BuildSettings.h"

int main(int argc, char** argv) {
    // Pictures are large buffers that come and go with every screen and match. A freed large block
    // goes back to the system at once, but glibc then raises its mmap threshold to that block's
    // size, so the next pictures come from the heap, which only ever grows; and every thread that
    // allocates (the GL driver's rasterisers) gets an arena of its own. A fixed threshold and two
    // arenas keep the resident memory from creeping up match after match.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    mallopt(M_ARENA_MAX, 2);
    CLI::App app{"Kickbrawl, an arcade soccer game.", "kickbrawl"};
    app.set_version_flag("--version",
                         std::string(BuildSettings::appName()) + " " + std::string(BuildSettings::appVersion()));
    app.require_subcommand(0, 1);
    app.footer(ControlsHelp());
    app.fallthrough();

    WindowOptions windowOptions;
    std::optional<long> globalSeed;
    AddSeed(app, globalSeed, "Seed of the match generator, 0 to 4294967295 (default: from the clock)");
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
    app.add_flag("--fullscreen", windowOptions.fullscreen, "Full-screen window (F11 toggles)");
    DebugSceneOptions debugOptions;
    AddDebugSceneOptions(app, debugOptions);
    PlatformConfig platformConfig; // read by the game's start-up
    AddPlatformOptions(app, platformConfig);
    WindowMatchOptions matchOptions;
    AddWindowMatchOptions(app, matchOptions);
    std::string checkinUrl;
    app.add_option("--checkin-url", checkinUrl, "The game's check-in server, or \"off\" (default: the built-in one)")
        ->check(CLI::Validator(
            [](const std::string& v) {
                return v == "off" || v.starts_with("http://") || v.starts_with("https://")
                           ? std::string()
                           : "expected off or an http:// or https:// URL";
            },
            "URL|off"));
    std::optional<std::string> checkinSalt, checkinPublicKey;
    app.add_option("--checkin-salt", checkinSalt, "Salt the game signs its check-ins with (default: the built-in one)")
        ->check(
            CLI::Validator([](const std::string& v) { return v.empty() ? std::string("an empty salt") : ""; }, "SALT"));
    app.add_option("--checkin-public-key", checkinPublicKey,
                   "PEM file of the check-in server's public key (default: the built-in one)")
        ->type_name("PEMFILE");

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
    GalleryOptions galleryOptions;
    CLI::App* gallery = AddGalleryCommand(app, galleryOptions);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success))
            return app.exit(e);
        std::cerr << "kickbrawl: " << OneLine(e.what()) << "\n";
        return exit_usage;
    }

    // The check above admits only the three codes.
    LanguageUtil::getInstance()->setLanguage(
        LanguageUtil::languageForCode(windowOptions.lang.value_or("en")).value_or(lang_en));

    if (debugOptions.run)
        return RunDebugScene(debugOptions, windowOptions, std::cout, std::cerr);
    const bool anySubcommand = simulate->parsed() || replay->parsed() || save->parsed() || checkin->parsed() ||
                               checkinServer->parsed() || gallery->parsed();
    if (anySubcommand && (debugOptions.headless || debugOptions.frames || !debugOptions.frameStats.empty() ||
                          !debugOptions.snapshots.empty())) {
        std::cerr
            << "kickbrawl: --headless, --frames, --frame-stats and --snapshot go with --debug-scene, the game or a "
               "match\n";
        return exit_usage;
    }
    if (save->parsed())
        return RunSave(saveOptions, windowOptions.dataDir.value_or(""), std::cout, std::cerr);
    if (replay->parsed()) {
        replayOptions.windowSetup = windowOptions;
        return RunReplay(replayOptions, std::cout, std::cerr);
    }
    if (checkin->parsed())
        return RunCheckin(checkinOptions, windowOptions.dataDir.value_or(""), std::cout, std::cerr);
    if (gallery->parsed())
        return RunGallery(galleryOptions, windowOptions.assets.value_or(""), std::cout, std::cerr);
    if (checkinServer->parsed())
        return RunCheckinServer(checkinServerOptions, windowOptions.dataDir.value_or(""), std::cout, std::cerr);

    if (!simulate->parsed()) {
        // The game writes the player's files and shows its assets: without either it cannot run.
        if (!UsableDataDir(windowOptions.dataDir.value_or(""), std::cerr) ||
            !GameAssetsPresent(windowOptions.assets.value_or(""), std::cerr))
            return exit_failure;
        if (matchOptions.wanted()) {
            matchOptions.headless = debugOptions.headless;
            matchOptions.frames = debugOptions.frames;
            matchOptions.frameStats = debugOptions.frameStats;
            matchOptions.snapshots = debugOptions.snapshots;
            return RunWindowMatch(matchOptions, windowOptions, platformConfig, globalSeed, std::cout, std::cerr);
        }
        GameRunOptions game;
        game.headless = debugOptions.headless;
        game.frames = debugOptions.frames;
        game.frameStats = debugOptions.frameStats;
        game.snapshots = debugOptions.snapshots;
        game.checkinUrl = checkinUrl;
        game.checkinSalt = checkinSalt;
        game.checkinPublicKeyFile = checkinPublicKey;
        return RunGame(game, windowOptions, platformConfig, globalSeed, std::cout, std::cerr);
    }
    if (!simulateOptions.seed)
        simulateOptions.seed = globalSeed;
    simulateOptions.assetsRoot = windowOptions.assets.value_or("");
    simulateOptions.dataDir = windowOptions.dataDir.value_or("");
    return RunSimulate(simulateOptions, std::cout, std::cerr);
}
