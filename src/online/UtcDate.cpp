/*
 * Formats a time as a calendar date in UTC, whatever the local time zone.
 */
#include "online/UtcDate.h"

std::string UtcDateOf(std::time_t when) {
    std::tm tm{};
    gmtime_r(&when, &tm);
    char buf[16];
    std::strftime(buf, sizeof buf, "%Y-%m-%d", &tm);
    return buf;
}

std::string UtcDateToday() {
    return UtcDateOf(std::time(nullptr));
}
