#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// Device facts, time, and the phone services a desktop stands in for: advertisements and store
// pages are logged, links open only when the player allowed it, sharing files the picture and text
// in the writable directory.
class DeviceUtil {
  public:
    // A stable id for this installation: 32 hex digits kept in "device-id" in the writable directory,
    // made from the system's random source on first use.
    static std::string deviceId();
    static std::string systemVersion();     // the kernel's name and release, "Linux 6.1.0"
    static std::string runningAppVersion(); // the build's
    static std::string osType();            // "101" for a tablet, "100" otherwise
    static std::string apkSig();            // the build's signature text
    static std::string gameChannel();       // "android": the channel the check-in server knows

    static int64_t currentTime();              // seconds since the epoch, from the platform's clock
    static std::string currentUtcDateString(); // "%Y-%m-%d"
    static std::string writableDir();          // ends with '/'

    static bool isMusicOn(); // the preference, on when there is none
    static std::optional<bool> musicPreference();

    static void showAd();
    static void showGamestartAd();
    static void showGamepauseAd();
    static void showGamegiftAd();
    static void showGameexitAd();
    static void hideAd();

    static void viewMoreGame();
    static void review();
    // Logged; handed to xdg-open (as an argument, no shell) only when the player allowed links and
    // only for http(s) addresses.
    static void openUrl(const std::string& url);

    // Files the screenshot (when there is one) as "shared/<n>.jpg" with "shared/<n>.txt" holding the
    // title and the text. Returns the number n, or 0 when nothing could be written.
    static int share(const std::string& title, const std::string& text, const std::string& imagePath);

    // Saves pending settings, then asks the frame loop to end (the handler the engine set).
    static void exitGame();
    static void setExitHandler(std::function<void()> handler);
};
