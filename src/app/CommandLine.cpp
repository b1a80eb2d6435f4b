/*
 * Checks option text for whole seeds and counts, and folds messages into one line; the validators
 * return an empty string for accepted text.
 */
#include "app/CommandLine.h"

#include <charconv>

CLI::Validator SeedCheck() {
    return CLI::Validator(
        [](const std::string& v) {
            long seed = 0;
            const char* end = v.data() + v.size();
            const auto [ptr, ec] = std::from_chars(v.data(), end, seed);
            // 12x parses as 12 but stops at the x, so ptr != end refuses it; a number too large
            // for long sets ec.
            if (ec != std::errc() || ptr != end || seed < kMinSeed || seed > kMaxSeed)
                return std::string("expected a whole number from ") + std::to_string(kMinSeed) + " to " +
                       std::to_string(kMaxSeed);
            return std::string();
        },
        "INT");
}

CLI::Validator CountCheck() {
    return CLI::Validator(
        [](const std::string& v) {
            int n = 0;
            const auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
            return ec == std::errc() && ptr == v.data() + v.size() && n >= 1
                       ? std::string()
                       : std::string("expected a count of 1 or more");
        },
        "COUNT");
}

std::string OneLine(std::string s) {
    for (char& c : s)
        if (c == '\n' || c == '\r')
            c = ' ';
    // Runs after the replacement, so a line break that ended the message goes too.
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}
