/*
 * Holds the key and pad table for both players and the menus, and turns it into answers about what
 * a key does. The constant tables give the defaults, the saved ids and the key names; reset()
 * copies the defaults into table_, and the other methods reach a row through slots(), which sends
 * menu actions to player 1's half. rebind() edits the table while keeping a key from doing two
 * things in one group and set, and FromText() restores the same rule with dropDuplicates() after
 * reading. versusKeys() changes nothing: it works out the split keyboard from both players' sets
 * on each call. KeyDoes() asks the shared table from active(), so an edit there takes effect at
 * the next key event.
 */
#include "widgets/KeyBindings.h"

#include <json/json.h>

#include <memory>
#include <sstream>

#include "base/Log.h"

using engine::Key;

namespace {

// One action's fixed data: the id used in the saved text, its group, and player 1's defaults. For
// a menu action these are the defaults of the one shared set.
struct ActionInfo {
    BindAction action;
    const char* id;
    BindGroup group;
    // reset() puts these into slots 0, 1 and 2 in this order, so pad has to stand where kPadSlot
    // points.
    Key key0, key1, pad;
};

// Player 2's defaults: the right hand's keys around the arrows, the same pad buttons as player 1's
// (each player has a pad of their own). A versus match has no skill or item buttons.
struct SecondPlayerDefault {
    // Actions without a row here start with three empty slots for player 2 and have no fallback
    // key for player 1 in versusKeys().
    BindAction action;
    Key key0, key1, pad;
    Key versusFirst; // player 1's left-hand key for the action in a versus match
};

constexpr SecondPlayerDefault kSecondPlayer[] = {
    {BindAction::MoveUp, Key::Up, Key::Unknown, Key::Unknown, Key::W},
    {BindAction::MoveDown, Key::Down, Key::Unknown, Key::Unknown, Key::S},
    {BindAction::MoveLeft, Key::Left, Key::Unknown, Key::Unknown, Key::A},
    {BindAction::MoveRight, Key::Right, Key::Unknown, Key::Unknown, Key::D},
    {BindAction::Rush, Key::RightShift, Key::Unknown, Key::PadLeftShoulder, Key::Shift},
    {BindAction::Attack, Key::J, Key::Unknown, Key::PadX, Key::F},
    {BindAction::Pass, Key::L, Key::Enter, Key::PadA, Key::Space},
    {BindAction::Shoot, Key::K, Key::Unknown, Key::PadB, Key::G},
    {BindAction::Pause, Key::P, Key::Backspace, Key::PadStart, Key::Unknown},
};

// Rows must stand in the order of BindAction, because Info() uses the action's number as the row
// index. The order also decides who wins: actionFor() returns the first match, and
// dropDuplicates() leaves a doubled key with the earlier row.
constexpr ActionInfo kActionInfo[] = {
    {BindAction::MoveUp, "move_up", BindGroup::Match, Key::W, Key::Up, Key::Unknown},
    {BindAction::MoveDown, "move_down", BindGroup::Match, Key::S, Key::Down, Key::Unknown},
    {BindAction::MoveLeft, "move_left", BindGroup::Match, Key::A, Key::Left, Key::Unknown},
    {BindAction::MoveRight, "move_right", BindGroup::Match, Key::D, Key::Right, Key::Unknown},
    {BindAction::Rush, "rush", BindGroup::Match, Key::Shift, Key::RightShift, Key::PadLeftShoulder},
    {BindAction::Attack, "attack", BindGroup::Match, Key::J, Key::Unknown, Key::PadX},
    {BindAction::Pass, "pass", BindGroup::Match, Key::Space, Key::Unknown, Key::PadA},
    {BindAction::Shoot, "shoot", BindGroup::Match, Key::K, Key::Unknown, Key::PadB},
    {BindAction::Skill1, "skill_1", BindGroup::Match, Key::Num1, Key::Unknown, Key::PadRightShoulder},
    {BindAction::Skill2, "skill_2", BindGroup::Match, Key::Num2, Key::Unknown, Key::PadRightTrigger},
    {BindAction::Skill3, "skill_3", BindGroup::Match, Key::Num3, Key::Unknown, Key::PadLeftTrigger},
    {BindAction::Skill4, "skill_4", BindGroup::Match, Key::Num4, Key::Unknown, Key::PadY},
    {BindAction::Item, "item", BindGroup::Match, Key::E, Key::Unknown, Key::PadUp},
    {BindAction::Pause, "pause", BindGroup::Match, Key::P, Key::Unknown, Key::PadStart},
    {BindAction::FocusUp, "menu_up", BindGroup::Menu, Key::Up, Key::Unknown, Key::PadUp},
    {BindAction::FocusDown, "menu_down", BindGroup::Menu, Key::Down, Key::Unknown, Key::PadDown},
    {BindAction::FocusLeft, "menu_left", BindGroup::Menu, Key::Left, Key::Unknown, Key::PadLeft},
    {BindAction::FocusRight, "menu_right", BindGroup::Menu, Key::Right, Key::Unknown, Key::PadRight},
    {BindAction::FocusNext, "menu_next", BindGroup::Menu, Key::Tab, Key::Unknown, Key::Unknown},
    {BindAction::Press, "menu_press", BindGroup::Menu, Key::Enter, Key::Space, Key::PadA},
    {BindAction::Back, "menu_back", BindGroup::Menu, Key::Backspace, Key::Unknown, Key::PadB},
    {BindAction::PagePrevious, "page_previous", BindGroup::Menu, Key::PageUp, Key::Q, Key::PadLeftShoulder},
    {BindAction::PageNext, "page_next", BindGroup::Menu, Key::PageDown, Key::E, Key::PadRightShoulder},
};
// Catches an action added without a row, or the reverse. It compares counts only, so two rows in
// the wrong order still compile.
static_assert(sizeof(kActionInfo) / sizeof(kActionInfo[0]) == KeyBindings::kActions);

// The action must be below Count, since the index is not checked here; the public methods that may
// be handed Count test for it first.
constexpr const ActionInfo& Info(BindAction a) {
    return kActionInfo[static_cast<int>(a)];
}

// The name is both what toText() writes and what KeyForName() matches letter for letter. Changing
// a spelling makes saved actions that use the old one fall back to their defaults.
struct KeyNameEntry {
    Key key;
    const char* name;
};

// Every key the platform reports, by its name.
constexpr KeyNameEntry kKeyNames[] = {
    {Key::Left, "Left"},
    {Key::Right, "Right"},
    {Key::Up, "Up"},
    {Key::Down, "Down"},
    {Key::Enter, "Enter"},
    {Key::Escape, "Esc"},
    {Key::Space, "Space"},
    {Key::Tab, "Tab"},
    {Key::Backspace, "Backspace"},
    {Key::Shift, "Shift"},
    {Key::RightShift, "Right Shift"},
    {Key::Ctrl, "Ctrl"},
    {Key::RightCtrl, "Right Ctrl"},
    {Key::Alt, "Alt"},
    {Key::RightAlt, "Right Alt"},
    {Key::PageUp, "Page Up"},
    {Key::PageDown, "Page Down"},
    {Key::Insert, "Insert"},
    {Key::Delete, "Delete"},
    {Key::Home, "Home"},
    {Key::End, "End"},
    {Key::Minus, "-"},
    {Key::Equals, "="},
    {Key::LeftBracket, "["},
    {Key::RightBracket, "]"},
    {Key::Backslash, "\\"},
    {Key::Semicolon, ";"},
    {Key::Apostrophe, "'"},
    {Key::Comma, ","},
    {Key::Period, "."},
    {Key::Slash, "/"},
    {Key::Grave, "`"},
    {Key::Num0, "0"},
    {Key::Num1, "1"},
    {Key::Num2, "2"},
    {Key::Num3, "3"},
    {Key::Num4, "4"},
    {Key::Num5, "5"},
    {Key::Num6, "6"},
    {Key::Num7, "7"},
    {Key::Num8, "8"},
    {Key::Num9, "9"},
    {Key::A, "A"},
    {Key::B, "B"},
    {Key::C, "C"},
    {Key::D, "D"},
    {Key::E, "E"},
    {Key::F, "F"},
    {Key::G, "G"},
    {Key::H, "H"},
    {Key::I, "I"},
    {Key::J, "J"},
    {Key::K, "K"},
    {Key::L, "L"},
    {Key::M, "M"},
    {Key::N, "N"},
    {Key::O, "O"},
    {Key::P, "P"},
    {Key::Q, "Q"},
    {Key::R, "R"},
    {Key::S, "S"},
    {Key::T, "T"},
    {Key::U, "U"},
    {Key::V, "V"},
    {Key::W, "W"},
    {Key::X, "X"},
    {Key::Y, "Y"},
    {Key::Z, "Z"},
    {Key::Keypad0, "Keypad 0"},
    {Key::Keypad1, "Keypad 1"},
    {Key::Keypad2, "Keypad 2"},
    {Key::Keypad3, "Keypad 3"},
    {Key::Keypad4, "Keypad 4"},
    {Key::Keypad5, "Keypad 5"},
    {Key::Keypad6, "Keypad 6"},
    {Key::Keypad7, "Keypad 7"},
    {Key::Keypad8, "Keypad 8"},
    {Key::Keypad9, "Keypad 9"},
    {Key::KeypadPeriod, "Keypad ."},
    {Key::KeypadPlus, "Keypad +"},
    {Key::KeypadMinus, "Keypad -"},
    {Key::KeypadMultiply, "Keypad *"},
    {Key::KeypadDivide, "Keypad /"},
    {Key::F1, "F1"},
    {Key::F2, "F2"},
    {Key::F3, "F3"},
    {Key::F4, "F4"},
    {Key::F5, "F5"},
    {Key::F6, "F6"},
    {Key::F7, "F7"},
    {Key::F8, "F8"},
    {Key::F9, "F9"},
    {Key::F10, "F10"},
    {Key::F11, "F11"},
    {Key::F12, "F12"},
    {Key::PadA, "Pad A"},
    {Key::PadB, "Pad B"},
    {Key::PadX, "Pad X"},
    {Key::PadY, "Pad Y"},
    {Key::PadLeftShoulder, "Pad LB"},
    {Key::PadRightShoulder, "Pad RB"},
    {Key::PadLeftTrigger, "Pad LT"},
    {Key::PadRightTrigger, "Pad RT"},
    {Key::PadStart, "Pad Start"},
    {Key::PadBack, "Pad Back"},
    {Key::PadUp, "Pad Up"},
    {Key::PadDown, "Pad Down"},
    {Key::PadLeft, "Pad Left"},
    {Key::PadRight, "Pad Right"},
    {Key::PadLeftStick, "Pad L3"},
    {Key::PadRightStick, "Pad R3"},
};

// Menu actions have one set, so any player number leads to row 0 for them. A number outside 0 and
// 1 also becomes 0, which keeps the index into table_ in range.
int PlayerFor(BindAction a, int player) {
    if (KeyBindings::GroupOf(a) == BindGroup::Menu || player < 0 || player >= KeyBindings::kPlayers)
        return 0;
    return player;
}

// Pad buttons go only into the pad slot and other keys only into slots 0 and 1. Callers deal with
// Unknown, the empty slot, before asking.
bool SlotFits(int slot, Key k) {
    return slot == KeyBindings::kPadSlot ? engine::IsPadKey(k) : !engine::IsPadKey(k);
}

} // namespace

KeyBindings::KeyBindings() {
    reset();
}

// Clears everything first because the second player's defaults cover only part of the actions:
// without that, a reset after a remapping would leave player 2's skill and item slots as they
// were.
void KeyBindings::reset() {
    for (auto& player : table_)
        for (Slots& s : player)
            s.fill(Key::Unknown);
    for (const ActionInfo& i : kActionInfo)
        table_[0][static_cast<int>(i.action)] = {i.key0, i.key1, i.pad};
    for (const SecondPlayerDefault& d : kSecondPlayer)
        table_[1][static_cast<int>(d.action)] = {d.key0, d.key1, d.pad};
}

// Needs a real action, not Count, as it reads the info row directly.
BindGroup KeyBindings::GroupOf(BindAction a) {
    return Info(a).group;
}

const char* KeyBindings::IdOf(BindAction a) {
    return a < BindAction::Count ? Info(a).id : "";
}

// The match is exact and case-sensitive. No value means the id is unknown, which FromText() uses
// to skip the entry.
std::optional<BindAction> KeyBindings::ActionForId(const std::string& id) {
    for (const ActionInfo& i : kActionInfo)
        if (id == i.id)
            return i.action;
    return std::nullopt;
}

const char* KeyBindings::KeyName(Key k) {
    for (const KeyNameEntry& e : kKeyNames)
        if (e.key == k)
            return e.name;
    return "";
}

// An empty name is a valid answer, Unknown, meaning an empty slot, while no value means the name
// is not in the table. FromText() needs the difference: the first is stored, the second rejects
// the action's whole entry.
std::optional<Key> KeyBindings::KeyForName(const std::string& name) {
    if (name.empty())
        return Key::Unknown;
    for (const KeyNameEntry& e : kKeyNames)
        if (name == e.name)
            return e.key;
    return std::nullopt;
}

// rebind() refuses these keys and FromText() rejects an entry naming one; set() does not ask.
bool KeyBindings::IsReserved(Key k) {
    return k == Key::Escape || k == Key::F11;
}

// Checks only the player, through PlayerFor(). The caller must have made sure that the action is
// below Count.
KeyBindings::Slots& KeyBindings::slots(int player, BindAction a) {
    return table_[PlayerFor(a, player)][static_cast<int>(a)];
}

const KeyBindings::Slots& KeyBindings::slots(int player, BindAction a) const {
    return table_[PlayerFor(a, player)][static_cast<int>(a)];
}

Key KeyBindings::get(int player, BindAction a, int slot) const {
    if (a >= BindAction::Count || slot < 0 || slot >= kSlots)
        return Key::Unknown;
    return slots(player, a)[slot];
}

bool KeyBindings::isBound(int player, BindAction a, Key k) const {
    // Empty slots hold Unknown, so without this test an unrecognised key would count as bound to
    // every action with a free slot.
    if (k == Key::Unknown || a >= BindAction::Count)
        return false;
    for (Key bound : slots(player, a))
        if (bound == k)
            return true;
    return false;
}

// The group has to be given because one key may serve in both: by default Space gives Pass for
// Match and Press for Menu.
std::optional<BindAction> KeyBindings::actionFor(int player, BindGroup group, Key k) const {
    if (k == Key::Unknown)
        return std::nullopt;
    for (const ActionInfo& i : kActionInfo)
        if (i.group == group && isBound(player, i.action, k))
            return i.action;
    return std::nullopt;
}

// Out-of-range slots and actions are ignored. Nothing stops a duplicate or a pad button in a
// keyboard slot, so the caller has to keep those rules.
void KeyBindings::set(int player, BindAction a, int slot, Key k) {
    if (a < BindAction::Count && slot >= 0 && slot < kSlots)
        slots(player, a)[slot] = k;
}

KeyBindings::Outcome KeyBindings::rebind(int player, BindAction a, int slot, Key k) {
    Outcome out;
    // A refused request returns before anything is written, with the outcome's default kind.
    // Clearing a slot is not possible this way, since Unknown is refused too.
    if (a >= BindAction::Count || slot < 0 || slot >= kSlots || k == Key::Unknown || IsReserved(k) ||
        !SlotFits(slot, k))
        return out;
    player = PlayerFor(a, player);
    Slots& mine = slots(player, a);
    // Taken as a copy, because the exchanges below still need the old key after the slots are
    // overwritten.
    const Key old = mine[slot];
    if (old == k) {
        out.kind = Outcome::unchanged;
        return out;
    }
    // The action's own other key slot: the two slots trade places.
    for (int s = 0; s < kSlots; ++s)
        if (s != slot && mine[s] == k) {
            // With Rush on Shift and Right Shift, binding Right Shift to slot 0 gives Right Shift
            // and Shift. Simply overwriting slot 0 would leave the same key in both slots.
            mine[s] = old;
            mine[slot] = k;
            out.kind = Outcome::bound;
            return out;
        }
    const BindGroup group = GroupOf(a);
    // On a split keyboard player 2's keys win: say so when player 1 takes one.
    if (group == BindGroup::Match && player == 0 && slot != kPadSlot)
        for (const ActionInfo& i : kActionInfo)
            out.versusShared = out.versusShared || (i.group == group && isBound(1, i.action, k));
    // Whoever else in the group holds it, in the same player's set.
    for (const ActionInfo& i : kActionInfo) {
        // Only the same group is searched, so a match key may stay a menu key. The action itself
        // was dealt with above.
        if (i.group != group || i.action == a)
            continue;
        Slots& theirs = slots(player, i.action);
        for (int s = 0; s < kSlots; ++s)
            if (theirs[s] == k) {
                // From the defaults, putting J in Shoot's slot 0 gives Attack K in return:
                // swapped, given is K. Putting J in Shoot's empty slot 1 leaves Attack's slot 0
                // empty: taken. Returning at the first holder is enough while the set has no
                // duplicates.
                theirs[s] = old;
                mine[slot] = k;
                out.kind = old == Key::Unknown ? Outcome::taken : Outcome::swapped;
                out.otherPlayer = player;
                out.other = i.action;
                out.given = old;
                return out;
            }
    }
    mine[slot] = k;
    out.kind = Outcome::bound;
    return out;
}

// The result can be empty. With the defaults player 1's MoveUp has W and Up, player 2 holds Up,
// and W remains; Attack has only J, which player 2 holds, so it falls back to F; Pause loses P and
// has no fallback.
std::vector<Key> KeyBindings::versusKeys(int player, BindAction a) const {
    std::vector<Key> out;
    if (a >= BindAction::Count || GroupOf(a) != BindGroup::Match)
        return out;
    // Reads the two keyboard slots and leaves out empty ones; pad buttons are not part of the
    // split.
    auto keysOf = [this](int p, BindAction action) {
        std::vector<Key> keys;
        for (int s = 0; s < kKeySlots; ++s)
            if (const Key k = get(p, action, s); k != Key::Unknown)
                keys.push_back(k);
        return keys;
    };
    // Looks through all of player 2's match actions, not just the one asked for, since a key taken
    // for anything there is lost to player 1.
    auto seconds = [this](Key k) {
        for (const ActionInfo& i : kActionInfo)
            if (i.group == BindGroup::Match && isBound(1, i.action, k))
                return true;
        return false;
    };
    if (player == 1)
        return keysOf(1, a);
    for (Key k : keysOf(0, a))
        if (!seconds(k))
            out.push_back(k);
    if (!out.empty())
        return out;
    // Reached only when player 1 has no key left for the action. The fallback is given up if
    // player 2 holds it or another of player 1's match actions does, so that one press cannot do
    // two things.
    for (const SecondPlayerDefault& d : kSecondPlayer) {
        if (d.action != a || d.versusFirst == Key::Unknown || seconds(d.versusFirst))
            continue;
        // Another of player 1's actions that keeps the key on the split keyboard has it.
        for (const ActionInfo& i : kActionInfo)
            if (i.group == BindGroup::Match && i.action != a && isBound(0, i.action, d.versusFirst))
                return out;
        out.push_back(d.versusFirst);
    }
    return out;
}

// Walks the rows in table order and empties later slots that repeat a key. It must run after all
// entries are read, because a saved key can clash with a default: if the text only moves Shoot to
// J, Attack keeps its default J and Shoot's slot ends up empty.
void KeyBindings::dropDuplicates() {
    for (BindGroup group : {BindGroup::Match, BindGroup::Menu}) {
        const int players = group == BindGroup::Match ? kPlayers : 1;
        for (int p = 0; p < players; ++p) {
            // Starts afresh for each player and group, as sharing a key across those is allowed.
            // Its size relies on key values lying below Key::Count.
            std::array<bool, static_cast<int>(Key::Count)> seen{};
            for (const ActionInfo& i : kActionInfo) {
                if (i.group != group)
                    continue;
                for (Key& k : slots(p, i.action)) {
                    if (k == Key::Unknown)
                        continue;
                    if (seen[static_cast<int>(k)]) {
                        // Logged before the slot is cleared, while k still names the key.
                        KbLog("keys: %s is bound twice; %s keeps it only once", KeyName(k), i.id);
                        k = Key::Unknown;
                        continue;
                    }
                    seen[static_cast<int>(k)] = true;
                }
            }
        }
    }
}

// Writes each action as an array of key names in slot order, empty slots included, because
// FromText() accepts only arrays of exactly kSlots entries.
std::string KeyBindings::toText() const {
    auto set = [this](int player, BindGroup group) {
        Json::Value v(Json::objectValue);
        for (const ActionInfo& i : kActionInfo) {
            if (i.group != group)
                continue;
            Json::Value keys(Json::arrayValue);
            for (Key k : slots(player, i.action))
                keys.append(KeyName(k));
            v[i.id] = keys;
        }
        return v;
    };
    Json::Value root(Json::objectValue);
    root["version"] = 1;
    Json::Value players(Json::arrayValue);
    for (int p = 0; p < kPlayers; ++p)
        players.append(set(p, BindGroup::Match));
    root["players"] = players;
    root["menu"] = set(0, BindGroup::Menu);
    Json::StreamWriterBuilder w;
    w["indentation"] = "";
    return Json::writeString(w, root);
}

KeyBindings KeyBindings::FromText(const std::string& text) {
    KeyBindings b;
    if (text.empty())
        return b;
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    // The object test matters as well as the parse: a text such as [1] is valid JSON, but looking
    // up members by name below needs an object.
    if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors) || !root.isObject()) {
        KbLog("keys: the saved bindings are not readable; the defaults hold");
        return b;
    }
    auto read = [&b](int player, BindGroup group, const Json::Value& v) {
        if (!v.isObject())
            return;
        for (const std::string& id : v.getMemberNames()) {
            const std::optional<BindAction> a = ActionForId(id);
            const Json::Value& keys = v[id];
            // The group test stops a menu id inside a player's object, or a match id under the
            // menu, from changing the other set.
            if (!a || GroupOf(*a) != group || !keys.isArray() || keys.size() != kSlots)
                continue;
            // An action is read into a temporary and stored only if all its slots are good, so one
            // bad name keeps the default for all three instead of mixing saved and default keys.
            Slots slots{};
            bool good = true;
            for (Json::ArrayIndex s = 0; s < keys.size() && good; ++s) {
                const std::optional<Key> k = keys[s].isString() ? KeyForName(keys[s].asString()) : std::nullopt;
                // Unknown is let through before SlotFits(), so either kind of slot may be empty.
                good = k && !IsReserved(*k) && (*k == Key::Unknown || SlotFits(int(s), *k));
                if (good)
                    slots[s] = *k;
            }
            if (good)
                b.slots(player, *a) = slots;
        }
    };
    const Json::Value& players = root["players"];
    if (players.isArray())
        for (Json::ArrayIndex p = 0; p < players.size() && p < Json::ArrayIndex(kPlayers); ++p)
            read(int(p), BindGroup::Match, players[p]);
    read(0, BindGroup::Menu, root["menu"]);
    b.dropDuplicates();
    return b;
}

// Built with the defaults on the first call and kept from then on. The reference is writable, so
// assigning to it replaces the bindings for everyone who asks.
KeyBindings& KeyBindings::active() {
    static KeyBindings table;
    return table;
}

// Esc is tested by hand because the table is not meant to hold it. For actions other than Back and
// Pause it goes through the normal lookup.
bool KeyDoes(BindAction a, const engine::KeyEvent& e, int player) {
    if (e.key == Key::Escape && (a == BindAction::Back || a == BindAction::Pause))
        return true;
    return KeyBindings::active().isBound(player, a, e.key);
}
