/*
 * Turns usage events into log lines. The public calls pass an event and a label to append, which
 * adds the time from the platform's clock and writes one line to the log file.
 */
#include "platform/UmengUtils.h"

#include "platform/DesktopPlatform.h"
#include "platform/FileUtil.h"

namespace {

// One event, one line: tabs and line breaks in a label would split it.
std::string OneField(const char* text) {
    // A null pointer becomes an empty field.
    std::string s = text ? text : "";
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = ' ';
    return s;
}

} // namespace

UmengUtils::UmengUtils(DesktopPlatform& platform) : platform_(platform) {}

UmengUtils* UmengUtils::getInstance() {
    return &DesktopPlatform::current().analytics();
}

void UmengUtils::init() {
    // A repeated call adds no second "start" line.
    if (started_)
        return;
    started_ = true;
    append("start", channel_.empty() ? "Unknown" : channel_);
}

void UmengUtils::onEvent(const char* eventId, const char* label) {
    append(OneField(eventId), OneField(label));
}

void UmengUtils::onPause() {
    append("pause", "");
}

void UmengUtils::onResume() {
    append("resume", "");
}

void UmengUtils::append(const std::string& event, const std::string& label) {
    const std::string line = UtcIsoTime(platform_.clock().nowSeconds()) + "\t" + event + "\t" + label + "\n";
    // The result is not looked at: a failed write loses the line and the caller carries on.
    FileUtil::appendToFile(platform_.writableDir() + "analytics.log", line);
}
