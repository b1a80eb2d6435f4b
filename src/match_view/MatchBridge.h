#pragma once

#include <string>

// The platform calls a match makes: advertisements, the store page, more games and sharing a
// screenshot. The desktop bridge logs and files them in the writable directory; a headless run
// that plays matches for their figures uses the quiet one, so it leaves no trace in the player's
// files.
class MatchBridge {
  public:
    virtual ~MatchBridge() = default;
    virtual void showGamegiftAd() = 0;
    virtual void showGamepauseAd() = 0;
    virtual void review() = 0;
    virtual void viewMoreGame() = 0;
    // Saves a screenshot of the running scene; its path, or "" when none was made.
    virtual std::string saveSnapshot() = 0;
    virtual void share(const std::string& title, const std::string& text, const std::string& imagePath) = 0;

    // The desktop's bridge (DeviceUtil and ViewUtil), shared by every match.
    static MatchBridge& desktop();
    // Does nothing.
    static MatchBridge& quiet();
};
