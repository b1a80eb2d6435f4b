#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <iosfwd>

#include "base/Vector2.h"

class PlayerBase;
class SoccerScene;
namespace engine {
class Director;
}

// How fast a press reaches the pitch, for a benchmark pressing in a real window: from a click on
// open pitch (its release) or a move key reaching the machine to the first presented frame in which
// the controlled footballer has taken the order, his state and steering showing it, not merely the
// gesture queued.
//
// It tells whoever presses when and where, on the output, one line at a time:
//   match: press ready click X,Y key right|left|up|down
// (window coordinates of open pitch, away from every footballer and the buttons, where a tap is a
// real move; the move key that heads for the middle of the pitch), and after each press
//   match: press click|key taken after N frames M ms (STAMP; read R ms after it; given +G frames;
//     first present F ms after it)
//   match: press click|key not taken (why)
// N counts the presents after the press up to the one that shows the order (a press that came
// while a frame was being made waits for that frame's present and the next); STAMP says whether
// the press's time is the window system's or the time it was read; G is how many frames after the
// one that read the press its gesture reached the gesture commands; F is when the first of the N
// presents came (within a stamp's half millisecond it may as well have come before the press).
class PressProbe {
  public:
    enum class Kind { click, key };

    // `toWindow` maps the scene's points to the window's (what a pointer is moved to).
    PressProbe(engine::Director& director, std::ostream& out, std::function<Vector2(Vector2)> toWindow);
    ~PressProbe();
    PressProbe(const PressProbe&) = delete;
    PressProbe& operator=(const PressProbe&) = delete;

    // The match being played (null between matches). Its gesture commands' sent hook is the probe's
    // while it is set.
    void setMatch(SoccerScene* match);
    // A press as the window read it, before the game sees it: `at` is the steady-clock time it
    // reached the machine (`byServer`: the window system's stamp), `readAt` when it was read.
    void pressed(Kind kind, double at, double readAt, bool byServer);
    // A frame was presented at steady-clock time `at`.
    void presented(double at);

    // Presents a press waits for its order to show before it is said not to have been taken.
    static constexpr int kPresentsToWait = 30;
    // Presents a "ready" stays good for: after that it is said again, with a fresh point.
    static constexpr int kPresentsReadyLasts = 90;

  private:
    enum class Phase { idle, ready, pressed };
    struct Press {
        Kind kind = Kind::click;
        double at = 0, readAt = 0;
        bool byServer = false;
        uint64_t readFrame = 0;
        bool given = false, move = false;
        uint64_t givenFrame = 0;
        const PlayerBase* to = nullptr;
        Vector2 target;
        int waited = 0;
    };

    void sent(const PlayerBase* from, int msg, const void* extra);
    bool shows(const Press& p) const;
    bool announce();
    void report(bool taken, const char* why, double presentAt);
    static const char* KindName(Kind k) { return k == Kind::click ? "click" : "key"; }

    engine::Director& director_;
    std::ostream& out_;
    std::function<Vector2(Vector2)> toWindow_;
    SoccerScene* match_ = nullptr;
    Phase phase_ = Phase::idle;
    Press press_;
    int readyFor_ = 0;
    unsigned nextPoint_ = 0;
    std::deque<double> presents_; // the latest presents' times
};
