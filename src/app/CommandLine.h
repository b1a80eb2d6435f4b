#pragma once

// What every command of the kickbrawl program shares: its exit codes and the checks and
// formatting of its options.
#include <CLI/CLI.hpp>

#include <string>

// Exit codes of every command.
enum ExitCode { exit_ok = 0, exit_failure = 1, exit_usage = 2 };

// A seed must be a whole number that fits; the parser would otherwise saturate a too-large one
// silently and play a seed the user never asked for.
CLI::Validator SeedCheck();
// A count of one or more.
CLI::Validator CountCheck();

// A message as one line: line breaks become spaces, trailing spaces go.
std::string OneLine(std::string s);
