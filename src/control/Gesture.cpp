/*
 * Translates gesture kinds to and from their text names, and footballers to and from a position in
 * one combined list. Both name lookups search the same table, so a kind and its name stay a
 * matching pair. The footballer functions count the red members first and then the blue, so an
 * index stays good only while the member lists keep their order.
 */
#include "control/Gesture.h"

#include "players/PlayerBase.h"
#include "world/SoccerPitch.h"
#include "world/SoccerTeam.h"

namespace {

struct KindName {
    Gesture::Kind kind;
    const char* name;
};

constexpr KindName kKindNames[] = {
    {Gesture::Kind::tap, "tap"},
    {Gesture::Kind::double_tap, "double_tap"},
    {Gesture::Kind::line, "line"},
};

} // namespace

const char* GestureKindName(Gesture::Kind k) {
    for (const KindName& n : kKindNames)
        if (n.kind == k)
            return n.name;
    return "?";
}

std::optional<Gesture::Kind> GestureKindFromName(std::string_view name) {
    for (const KindName& n : kKindNames)
        if (name == n.name)
            return n.kind;
    return std::nullopt;
}

int FootballerIndex(const SoccerPitch& pitch, const PlayerBase* p) {
    if (!p)
        return -1;
    int index = 0;
    for (const SoccerTeam* team : {pitch.RedTeam(), pitch.BlueTeam()}) {
        for (const PlayerBase* q : team->Members()) {
            if (q == p)
                return index;
            ++index;
        }
    }
    return -1;
}

// With five footballers a side, index 7 fails the red list, becomes 2 and picks blue member 2;
// index 10 runs off both lists and gives null.
PlayerBase* FootballerAt(const SoccerPitch& pitch, int index) {
    if (index < 0)
        return nullptr;
    for (const SoccerTeam* team : {pitch.RedTeam(), pitch.BlueTeam()}) {
        const auto& members = team->Members();
        if (static_cast<size_t>(index) < members.size())
            return members[static_cast<size_t>(index)];
        index -= static_cast<int>(members.size());
    }
    return nullptr;
}

int FootballerCount(const SoccerPitch& pitch) {
    return static_cast<int>(pitch.RedTeam()->Members().size() + pitch.BlueTeam()->Members().size());
}
