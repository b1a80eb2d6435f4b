#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "base/Vector2.h"

class PlayerBase;
class SoccerPitch;

// One finished gesture of the finger that steers the red footballer, in pitch terms: what the touch
// recogniser hands on and what a recording stores. A tap names the pitch point under the finger and
// the footballer there, if any; a line names its drawn direction (normalised by the commands).
struct Gesture {
    enum class Kind { tap, double_tap, line };

    Kind kind = Kind::tap;
    Vector2 point;       // taps: the pitch point under the finger, before any clamping
    int footballer = -1; // taps: FootballerIndex of the footballer under the finger, -1 for open ground
    Vector2 dir;         // lines: end minus start, in pitch axes

    static Gesture Tap(Vector2 point, int footballer = -1, bool doubleTap = false) {
        Gesture g;
        g.kind = doubleTap ? Kind::double_tap : Kind::tap;
        g.point = point;
        g.footballer = footballer;
        return g;
    }
    static Gesture Line(Vector2 dir) {
        Gesture g;
        g.kind = Kind::line;
        g.dir = dir;
        return g;
    }
    bool IsTap() const { return kind != Kind::line; }
};

// Gesture kinds by name, as recordings spell them: "tap", "double_tap", "line".
const char* GestureKindName(Gesture::Kind k);
std::optional<Gesture::Kind> GestureKindFromName(std::string_view name);

// A footballer as a number that means the same in every run of a match: its place in the red
// side's list, then the blue side's (entity ids keep growing over a process, so they cannot be
// used). -1 for none or a footballer not on this pitch.
int FootballerIndex(const SoccerPitch& pitch, const PlayerBase* p);
PlayerBase* FootballerAt(const SoccerPitch& pitch, int index);
// How many footballers FootballerAt can name.
int FootballerCount(const SoccerPitch& pitch);
