/*
 * Turns comma-separated switch names into bool flags of PitchParam and back, and builds the
 * parameters of a match from them. Items and hazards each have a table that pairs a name with a
 * flag, and one parser and one lister work on either table. PrepareMatch resets the game, then
 * lays the setup's options over the defaults.
 */
#include "match/MatchSwitches.h"

#include <array>

namespace {

// The pointer to member lets the same loop set or read a flag in whichever PitchParam it is given.
struct Switch {
    const char* name;
    bool PitchParam::*flag;
};

constexpr std::array<Switch, 4> kItems{{
    {"fly_shoes", &PitchParam::item_fly_shoes},
    {"ice_bomb", &PitchParam::item_ice_bomb},
    {"shield", &PitchParam::item_shield},
    {"combo_ball", &PitchParam::item_lianqiu},
}};

constexpr std::array<Switch, 4> kHazards{{
    {"logs", &PitchParam::item_gunmu},
    {"lightning", &PitchParam::item_sandian},
    {"shuriken", &PitchParam::item_shuriken},
    {"lava", &PitchParam::item_yanjiang},
}};

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

bool Apply(const std::array<Switch, 4>& group, PitchParam& pitch, std::string_view list, std::string& bad) {
    // The choice is gathered here and copied to the pitch only after the last word has passed, so
    // a bad name leaves the pitch untouched.
    std::array<bool, 4> on{};
    std::string_view rest = list;
    while (true) {
        const size_t comma = rest.find(',');
        const std::string_view word = Trim(rest.substr(0, comma));
        // Words act from left to right: "all,none,shield" sets four, clears four and ends with
        // shield alone.
        if (word == "all") {
            on.fill(true);
        } else if (word == "none") {
            on.fill(false);
        } else {
            size_t i = 0;
            while (i < group.size() && word != group[i].name)
                ++i;
            if (i == group.size()) {
                bad = word.empty() ? std::string("(empty name)") : std::string(word);
                return false;
            }
            on[i] = true;
        }
        if (comma == std::string_view::npos)
            break;
        // A trailing comma leaves an empty rest, which the next round refuses as "(empty name)".
        rest.remove_prefix(comma + 1);
    }
    for (size_t i = 0; i < group.size(); ++i)
        pitch.*group[i].flag = on[i];
    return true;
}

} // namespace

bool ApplyItemSwitches(PitchParam& pitch, std::string_view list, std::string& bad) {
    return Apply(kItems, pitch, list, bad);
}

bool ApplyHazardSwitches(PitchParam& pitch, std::string_view list, std::string& bad) {
    return Apply(kHazards, pitch, list, bad);
}

namespace {

std::string List(const std::array<Switch, 4>& group, const PitchParam& pitch) {
    std::string out;
    for (const Switch& sw : group) {
        if (!(pitch.*sw.flag))
            continue;
        if (!out.empty())
            out += ',';
        out += sw.name;
    }
    // An empty text would be refused when parsed again, so no switches reads "none".
    return out.empty() ? "none" : out;
}

} // namespace

std::string ItemSwitchList(const PitchParam& pitch) {
    return List(kItems, pitch);
}

std::string HazardSwitchList(const PitchParam& pitch) {
    return List(kHazards, pitch);
}

bool PrepareMatch(const MatchSetup& setup, GameParam& game, std::string& error) {
    // The reset comes first, or it would wipe the options applied below.
    game.reset();
    if (setup.versus)
        game.prepareVersus();
    if (setup.matchSeconds)
        game.match_time = *setup.matchSeconds;
    std::string bad;
    if (setup.items && !ApplyItemSwitches(game.pitch, *setup.items, bad)) {
        error = "--items: unknown item '" + bad + "' (fly_shoes, ice_bomb, shield, combo_ball, all or none)";
        return false;
    }
    if (setup.hazards && !ApplyHazardSwitches(game.pitch, *setup.hazards, bad)) {
        error = "--hazards: unknown hazard '" + bad + "' (logs, lightning, shuriken, lava, all or none)";
        return false;
    }
    return true;
}
