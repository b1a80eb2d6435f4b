/*
 * Binds the command line's simulated device and store settings to a PlatformConfig. Plain values
 * are bound straight to its fields, while the store's answer and the music switch go through
 * callbacks that translate a word. All of it happens at parse time, so `config` must outlive the
 * parse.
 */
#include "app/PlatformOptions.h"

#include <map>
#include <string>

void AddPlatformOptions(CLI::App& app, PlatformConfig& config) {
    static const std::map<std::string, StoreAnswer> kAnswers = {{"approve", StoreAnswer::approve},
                                                                {"decline", StoreAnswer::decline},
                                                                {"cancel", StoreAnswer::cancel},
                                                                {"never", StoreAnswer::never}};
    // The word list is checked before the callback runs, so at() finds its key. A new answer must
    // be added to the map, to IsMember and to the type name. The map is static because the
    // callback runs after this function has returned.
    app.add_option_function<std::string>(
           "--store", [&config](const std::string& v) { config.storeAnswer = kAnswers.at(v); },
           "How the simulated store answers a purchase (default: approve)")
        ->check(CLI::IsMember({"approve", "decline", "cancel", "never"}))
        ->type_name("approve|decline|cancel|never");
    AddReal(app, "--store-delay", config.storeDelaySeconds, 0.0, 60.0, "Seconds the simulated store takes to answer");
    AddReal(app, "--store-timeout", config.storeTimeoutSeconds, 0.1, 3600.0,
            "Seconds after which an unanswered purchase has failed (default: 60); a later approval is still "
            "credited");
    app.add_flag("--tablet", config.tablet, "Report the device as a tablet");
    // The callback runs only when the option is given, so without it musicOn keeps the value it
    // had.
    app.add_option_function<std::string>(
           "--music", [&config](const std::string& v) { config.musicOn = v == "on"; },
           "The device's music setting at launch: sets both sound switches (default: the player's own)")
        ->check(CLI::IsMember({"on", "off"}))
        ->type_name("on|off");
    app.add_flag("--open-links", config.allowOpenUrl, "Open links in the browser (xdg-open); otherwise only logged");
    app.add_option("--channel", config.channel, "Distribution channel reported to analytics");
}
