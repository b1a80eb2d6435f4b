#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "app/CommandLine.h"

struct SaveOptions {
    std::string decodeFile; // `save decode [FILE]`; "" → the player's own settings file
    std::string encodeIn;   // `save encode IN.json OUT`
    std::string encodeOut;
    CLI::App* decode = nullptr;
    CLI::App* encode = nullptr;
};

// Adds `save decode [FILE]` and `save encode IN.json OUT` to `app`.
CLI::App* AddSaveCommand(CLI::App& app, SaveOptions& options);

// decode: prints the settings document as indented JSON. Career records kept as JSON text inside
// string values are shown as JSON too, wrapped as {"$jsonl": ...} (the text ended with a line
// break, as the game writes records) or {"$json": ...} (it did not), so encode can put back the
// very same text. encode: turns such JSON into an enciphered settings file, written atomically.
// `dataDir` is the --data-dir value ("" for the default writable directory). Exit 1 with one
// line on stderr for a missing, unreadable or damaged file.
int RunSave(const SaveOptions& options, const std::string& dataDir, std::ostream& out, std::ostream& err);
