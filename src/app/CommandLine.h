#pragma once

// What every command of the kickbrawl program shares: its exit codes and the checks and
// formatting of its options.
#include <CLI/CLI.hpp>

#include <string>

// Exit codes of every command.
enum ExitCode { exit_ok = 0, exit_failure = 1, exit_usage = 2 };

// The seeds a match can have: the generator takes 32 bits of its seed, so every match has a seed
// from 0 to 4294967295 and no two seeds of that range play the same match. A seed outside it is
// refused rather than folded onto one inside.
constexpr long kMinSeed = 0;
constexpr long kMaxSeed = 4294967295L;
CLI::Validator SeedCheck();
// A count of one or more.
CLI::Validator CountCheck();

// A message as one line: line breaks become spaces, trailing spaces go.
std::string OneLine(std::string s);
