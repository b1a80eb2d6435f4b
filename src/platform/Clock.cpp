/*
 * Reads the system clock and formats epoch seconds as UTC text; the two public formatters share
 * FormatUtc and differ in the pattern.
 */
#include "platform/Clock.h"

#include <ctime>

int64_t SystemClock::nowSeconds() const {
    return static_cast<int64_t>(std::time(nullptr));
}

namespace {

std::string FormatUtc(int64_t seconds, const char* format) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    // Fails when the year does not fit into tm, and the result is then "".
    if (!gmtime_r(&t, &tm))
        return std::string();
    char buf[64];
    const size_t n = std::strftime(buf, sizeof buf, format, &tm);
    return std::string(buf, n);
}

} // namespace

std::string UtcDateString(int64_t seconds) {
    return FormatUtc(seconds, "%Y-%m-%d");
}

std::string UtcIsoTime(int64_t seconds) {
    return FormatUtc(seconds, "%Y-%m-%dT%H:%M:%SZ");
}
