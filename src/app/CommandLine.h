#pragma once

// What every command of the kickbrawl program shares: its exit codes, and the one way its options
// read numbers and files. Every number and every file named on the command line goes through the
// helpers below, so no option reads "010" as octal, takes NaN past a range check or blocks on a
// FIFO.
#include <CLI/CLI.hpp>

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

// Exit codes of every command.
enum ExitCode { exit_ok = 0, exit_failure = 1, exit_usage = 2 };

// The seeds a match can have: the generator takes 32 bits of its seed, so every match has a seed
// from 0 to 4294967295 and no two seeds of that range play the same match. A seed outside it is
// refused rather than folded onto one inside.
constexpr long kMinSeed = 0;
constexpr long kMaxSeed = 4294967295L;

// ---- numbers

// A whole decimal number: an optional '-' and digits, nothing else (no '+', blanks, base prefix or
// exponent). A leading zero is still decimal: "010" is 10.
std::optional<long long> ParseDecimalInteger(std::string_view text);
// A finite decimal number ("2", "-0.5", "1.5e2"); infinities, NaN, hexadecimal and out-of-range
// values are refused.
std::optional<double> ParseDecimalReal(std::string_view text);

// Integer and real options, read with the parsers above and checked against [lo, hi]; an error
// names the option and the range. The value is stored only when it reads.
CLI::Option* AddInteger(CLI::App& app, const std::string& name, int& into, long long lo, long long hi,
                        const std::string& help);
CLI::Option* AddInteger(CLI::App& app, const std::string& name, std::optional<int>& into, long long lo, long long hi,
                        const std::string& help);
CLI::Option* AddInteger(CLI::App& app, const std::string& name, std::optional<long>& into, long long lo, long long hi,
                        const std::string& help);
CLI::Option* AddReal(CLI::App& app, const std::string& name, double& into, double lo, double hi,
                     const std::string& help);
CLI::Option* AddReal(CLI::App& app, const std::string& name, std::optional<double>& into, double lo, double hi,
                     const std::string& help);

// The usual ones: a seed, and a count of one or more.
CLI::Option* AddSeed(CLI::App& app, std::optional<long>& into, const std::string& help);
CLI::Option* AddCount(CLI::App& app, const std::string& name, int& into, const std::string& help);
CLI::Option* AddCount(CLI::App& app, const std::string& name, std::optional<int>& into, const std::string& help);

// ---- files

// Sizes past which a file named on the command line is not what the option takes.
constexpr std::size_t kMaxKeyFileBytes = 64 * 1024;         // a PEM key
constexpr std::size_t kMaxSettingsFileBytes = 16 << 20;     // a settings document, or its JSON
constexpr std::size_t kMaxRecordingFileBytes = 256u << 20u; // a recording of many matches

// Reads a file named on the command line: it must be a regular file (a FIFO, a device or a folder is
// refused at once, without blocking) of at most `maxBytes`. False with one line on `err`:
// "<who>: cannot read PATH: why".
bool ReadArgumentFile(const std::string& path, std::size_t maxBytes, std::string& out, std::ostream& err,
                      std::string_view who = "kickbrawl");

// The game's writable directory for a --data-dir value ("" the default one), made if it is missing.
// False with one line on `err` when it cannot be made, is not a folder or cannot be written.
bool UsableDataDir(const std::string& dataDir, std::ostream& err);
// Whether `assetsRoot` ("" the default beside the binary) holds the game's generated assets. False
// with one line on `err` otherwise.
bool GameAssetsPresent(const std::string& assetsRoot, std::ostream& err);

// A message as one line: line breaks become spaces, trailing spaces go.
std::string OneLine(std::string s);
