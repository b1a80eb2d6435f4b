#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/GameApplication.h"

namespace engine {
class Backend;
class Node;
} // namespace engine
class Clock;
class SoccerScene;

// A career a crawl starts from: what the settings file holds before the game is launched, and the
// presses (target labels, "back") that lead from the start to where the crawl begins.
struct CrawlCareer {
    std::string name;
    // Writes the career into the settings of `dataDir` (the desktop bridge is installed on it).
    std::function<void(const std::string& dataDir)> write;
    std::vector<std::string> prefix;
    int maxStates = 0; // a tighter bound for a start that replays a match on every launch; 0: none
};

// The careers the crawler and the gallery start from: fresh; after the first tutorial; mid-career with
// coins, diamonds and the cup open; everything owned; the mid-career's team corner (the previews of
// cards to buy); a cup result still to show.
std::vector<CrawlCareer> StandardCrawlCareers();

// Walks the real game breadth first by pressing every button the focus ring offers and the back key,
// each a touch at the button's centre through the director as a key press is, and waits after each
// press until the screen settles (camera moves, pop-ins, the loading scene). A match the menus start
// is played to its result: the autopilot plays red on a short clock, the first tutorial is played as
// its prompts show. A screen is told apart by its scene, the home scene's view, the team screen's tab
// and the modal layers in front; every press is replayed from a fresh launch of the career, so each
// state is reached by its recorded presses alone.
//
// On each state it checks what a player relies on: some press changes the screen; back leads nearer
// home; no screen that is up but hidden takes touches; the balances change only while a screen
// that sells or rewards is in front, and each by an amount the screen before or after the press
// shows (the price pressed, what was paid or won); the settings file read again holds what the game
// holds.
// Findings are collected, not thrown.
class ScreenCrawler {
  public:
    struct Press {
        int target = -1; // index into the state's targets; -1: the back key
        std::string label;
    };
    struct State {
        std::string key;
        std::vector<Press> path; // from the career's start
        std::vector<std::string> targets;
        int depth = 0;
    };
    struct Edge {
        int from = 0;
        std::string press;
        int to = -1; // -1: the press left the screen as it was
    };
    struct Options {
        int maxStates = 60;
        int maxDepth = 7;
        int matchSeconds = 20;
        std::string lang = "en";
        std::string assetsRoot; // the folder holding "phone-en/"
        bool draw = true;       // false: frames are not drawn (a window's gallery draws only its shots)
        long seed = 23;
        bool autopilot = true;   // the autopilot plays red in the matches (not the first tutorial's)
        bool playMatches = true; // false: a press that opens a match returns with it in front, unplayed
    };
    // What a crawl launches: a backend per game (headless, or one window reused).
    using BackendFactory = std::function<engine::Backend&()>;

    ScreenCrawler(CrawlCareer career, std::string workDir, Options options, BackendFactory backend, const Clock* clock);
    ~ScreenCrawler();
    ScreenCrawler(const ScreenCrawler&) = delete;
    ScreenCrawler& operator=(const ScreenCrawler&) = delete;

    // Called on every state once reached and settled, the game in front (the layout check, the gallery).
    void onState(std::function<void(GameApplication&, const State&)> fn) { onState_ = std::move(fn); }

    // The breadth-first walk, to the bounds. Throws std::runtime_error when the career's start
    // cannot be reached.
    void crawl();
    // Launches the career afresh and replays `path`; the game stays up for the caller. The key reached.
    std::string reach(const std::vector<Press>& path);

    const std::vector<State>& states() const { return states_; }
    const std::vector<Edge>& edges() const { return edges_; }
    const std::vector<std::string>& findings() const { return findings_; }
    GameApplication* game() const { return app_.get(); }
    // The states and transitions, one a line.
    std::string report() const;
    // "play > missions > 101" for a state's presses.
    static std::string pathText(const std::vector<Press>& path);

    // One move of a player in the match in front: Enter on a lesson card, else what the tutorial's
    // prompt asks (a tap, a swipe, a press). Nothing in a match without a script or a card.
    void answerMatch(SoccerScene& match);

    // The screen in front, as the crawler tells screens apart.
    static std::string screenKey(GameApplication& app);
    // The match scene in front, or null.
    static SoccerScene* matchOf(GameApplication& app);
    // A press target's name: its picture's file name, else its label text.
    static std::string targetLabel(const engine::Node& n);
    // The amounts drawn under `root`: every run of digits in its shown texts, and each row of digit
    // pictures read as one number.
    static std::set<long long> shownAmounts(const engine::Node& root);

  private:
    void launch();
    void shutDown();
    void settle();
    void playMatch();
    void press(const Press& p);
    std::vector<std::string> targetLabels();
    int find(const std::string& key) const;
    // The amounts the screen in front shows.
    std::set<long long> shownAmounts();
    void check(const State& from, const Press& p, const std::string& before, const std::string& after, double coins0,
               double diamonds0, const std::set<long long>& shownBefore);
    void checkSaved(const std::string& where);
    void checkHidden(const State& s);

    CrawlCareer career_;
    std::string workDir_;
    Options options_;
    BackendFactory backend_;
    const Clock* clock_;
    int launches_ = 0;
    std::unique_ptr<GameApplication> app_;
    std::function<void(GameApplication&, const State&)> onState_;
    std::vector<State> states_;
    std::vector<Edge> edges_;
    std::vector<std::string> findings_;
};
