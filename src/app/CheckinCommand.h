#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include "app/CommandLine.h"

struct CheckinOptions {
    std::optional<std::string> url;           // the built-in check-in URL when not given
    std::optional<std::string> salt;          // the built-in salt when not given
    std::optional<std::string> publicKeyFile; // the built-in public key when not given
    double timeoutSeconds = 15.0;
};

// Adds the `checkin` command and its options to `app`, filling `options` when parsed.
CLI::App* AddCheckinCommand(CLI::App& app, CheckinOptions& options);

// One daily check-in for the player's own career in `dataDir` (the default writable directory when
// empty): the signed request, the verified answer, and its awards granted and saved as the home
// scene grants them. Prints the outcome code and the awards on one line; exit 0 on a verified
// answer, 1 on any failure.
int RunCheckin(const CheckinOptions& options, const std::string& dataDir, std::ostream& out, std::ostream& err);

struct CheckinServerCommandOptions {
    std::string host = "127.0.0.1";
    int port = 3000;                    // 0: any free port
    std::optional<std::string> keyFile; // made in the data directory on first use when not given
    std::optional<std::string> salt;    // the built-in salt when not given
    std::optional<std::string> db;      // checkin-server.sqlite in the data directory when not given
    double readTimeoutSeconds = 5.0;
    int threads = 8; // set to one a core by AddCheckinServerCommand
};

CLI::App* AddCheckinServerCommand(CLI::App& app, CheckinServerCommandOptions& options);

// Runs the reference check-in server until SIGINT or SIGTERM. Prints "listening on URL" once it
// serves; exit 0 after a signal, 1 when it cannot start.
int RunCheckinServer(const CheckinServerCommandOptions& options, const std::string& dataDir, std::ostream& out,
                     std::ostream& err);
