#pragma once

#include <string>

class DesktopPlatform;

// Usage analytics. On the desktop every event is a line "<UTC time>\t<event>\t<label>" appended to
// "analytics.log" in the writable directory. The application key is never written anywhere.
class UmengUtils {
  public:
    explicit UmengUtils(DesktopPlatform& platform);

    static UmengUtils* getInstance(); // the installed platform's

    // The distribution channel, set before init (the platform does it from its settings).
    void setChannel(std::string channel) { channel_ = std::move(channel); }
    const std::string& channel() const { return channel_; }

    // Starts analytics once, with the channel or "Unknown" when none was set.
    void init();
    void onEvent(const char* eventId, const char* label);
    void onPause();
    void onResume();

  private:
    void append(const std::string& event, const std::string& label);

    DesktopPlatform& platform_;
    std::string channel_;
    bool started_ = false;
};
