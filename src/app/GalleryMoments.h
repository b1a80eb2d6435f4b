#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/ScreenCrawler.h"

class Clock;

// The match's moments for the gallery, each staged on purpose from a fresh launch of a standard
// career rather than met by chance on a crawl: the count-down and the pause; every skill cast
// through its button and taken at its darkness; a red goal's celebration and the win, a blue goal's
// and the loss; the first tutorial and the second played by their prompts, each lesson card taken
// as it has popped in, and the second's Team Boost (the change of outfit). Frames are counted from
// the event a shot belongs to (the card opening, the cinematic starting), so a run gives the same
// pictures as the last.
struct GalleryMoments {
    std::string lang;
    std::string assetsRoot;
    std::string workDir;
    ScreenCrawler::BackendFactory backend;
    const Clock* clock = nullptr;
    // Draws the game in front into a picture named `title`; `how` says how it was reached.
    std::function<void(GameApplication&, const std::string& title, const std::string& how)> snap;
    // The parts staged ("count-down", "skills", "results", "tutorials"); empty: all of them.
    std::set<std::string> parts;

    // Every moment, in order; what could not be staged (a press that is not there, a cinematic that
    // did not darken, a result that came out otherwise) is a finding.
    void stageAll(std::vector<std::string>& findings);
};
