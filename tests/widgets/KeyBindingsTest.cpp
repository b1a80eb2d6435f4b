/*
 * Tests the table that maps keys and pad buttons to actions for two players: lookup, remapping,
 * splitting one keyboard between both, and saving as text. An action has three slots, 0 and 1 for
 * keyboard keys and 2 for a pad button, and belongs to the match group or the menu group.
 * Duplicates are judged within one group of one player's set, so a key may serve a menu action, a
 * match action and the other player at once. The tests start from a default table or read one from
 * text, then compare single slots or whole tables.
 */
#include <gtest/gtest.h>

#include <string>

#include "widgets/KeyBindings.h"

using engine::Key;
using Outcome = KeyBindings::Outcome;

namespace {

// Player numbers as the table takes them. Row names further down call player 1 red and player 2
// blue.
constexpr int kP1 = 0, kP2 = 1;

} // namespace

TEST(KeyBindings, DefaultsAreTheDocumentedKeysAndNoKeyDoesTwoThingsInAGroup) {
    const KeyBindings b;
    EXPECT_EQ(b.actionFor(kP1, BindGroup::Match, Key::K), BindAction::Shoot);
    EXPECT_EQ(b.actionFor(kP1, BindGroup::Match, Key::PadB), BindAction::Shoot);
    EXPECT_EQ(b.actionFor(kP1, BindGroup::Match, Key::Up), BindAction::MoveUp);
    EXPECT_EQ(b.actionFor(kP1, BindGroup::Match, Key::Shift), BindAction::Rush);
    // The group decides what a key means: Up moves the player in a match and the focus in a menu,
    // and Space passes in one and presses in the other.
    EXPECT_EQ(b.actionFor(kP1, BindGroup::Menu, Key::Up), BindAction::FocusUp);
    EXPECT_EQ(b.actionFor(kP1, BindGroup::Menu, Key::Space), BindAction::Press);
    EXPECT_EQ(b.actionFor(kP1, BindGroup::Match, Key::Space), BindAction::Pass);
    // Player 2 has the right half of the keyboard and the same pad buttons; no skills or item (a
    // versus match has no buttons for them); menu actions are everyone's.
    EXPECT_EQ(b.actionFor(kP2, BindGroup::Match, Key::Up), BindAction::MoveUp);
    EXPECT_EQ(b.actionFor(kP2, BindGroup::Match, Key::RightShift), BindAction::Rush);
    EXPECT_EQ(b.actionFor(kP2, BindGroup::Match, Key::L), BindAction::Pass);
    EXPECT_EQ(b.actionFor(kP2, BindGroup::Match, Key::Enter), BindAction::Pass);
    EXPECT_EQ(b.actionFor(kP2, BindGroup::Match, Key::Backspace), BindAction::Pause);
    EXPECT_EQ(b.actionFor(kP2, BindGroup::Match, Key::PadB), BindAction::Shoot);
    // W and 1 are player 1's keys. A key with no action in the set gives an empty result, which
    // tests as false.
    EXPECT_FALSE(b.actionFor(kP2, BindGroup::Match, Key::W));
    EXPECT_FALSE(b.actionFor(kP2, BindGroup::Match, Key::Num1));
    EXPECT_FALSE(b.actionFor(kP2, BindGroup::Match, Key::PadY));
    EXPECT_EQ(b.actionFor(kP2, BindGroup::Menu, Key::Enter), BindAction::Press);
    // The defaults survive their own clean-up: nothing is bound twice.
    EXPECT_EQ(KeyBindings::FromText(b.toText()), b);
    // Reserved keys are never in the table.
    EXPECT_FALSE(b.actionFor(kP1, BindGroup::Menu, Key::Escape));
    EXPECT_FALSE(b.actionFor(kP1, BindGroup::Match, Key::F11));
}

TEST(KeyBindings, RemapSwapsOrTakesOrRefusesAndSaysWhich) {
    struct Case {
        const char* what;
        int player;
        BindAction action;
        int slot;
        Key key;
        Outcome::Kind kind;
        // BindAction::Count here means that no second action is involved.
        BindAction other;
        Key given; // what the other action has in the slot that held the key
    };
    // A swap hands the other action whatever the target slot held. Shoot has K in slot 0, so
    // taking J from attack leaves attack with K. Shoot's slot 1 is empty, so taking J into it
    // leaves attack's slot empty, and the outcome is taken instead of swapped. Slots 0 and 1
    // refuse pad buttons, and slot 2 refuses keys.
    const Case cases[] = {
        {"a free key", kP1, BindAction::Shoot, 0, Key::H, Outcome::bound, BindAction::Count, Key::Unknown},
        {"the key it has", kP1, BindAction::Shoot, 0, Key::K, Outcome::unchanged, BindAction::Count, Key::Unknown},
        {"attack's key: swapped", kP1, BindAction::Shoot, 0, Key::J, Outcome::swapped, BindAction::Attack, Key::K},
        {"into an empty slot: taken", kP1, BindAction::Shoot, 1, Key::J, Outcome::taken, BindAction::Attack,
         Key::Unknown},
        {"a pad button: swapped", kP1, BindAction::Shoot, 2, Key::PadX, Outcome::swapped, BindAction::Attack,
         Key::PadB},
        {"menu keys stay apart from match keys", kP1, BindAction::Shoot, 0, Key::Enter, Outcome::bound,
         BindAction::Count, Key::Unknown},
        {"Esc is kept", kP1, BindAction::Shoot, 0, Key::Escape, Outcome::refused, BindAction::Count, Key::Unknown},
        {"F11 is kept", kP1, BindAction::Press, 1, Key::F11, Outcome::refused, BindAction::Count, Key::Unknown},
        {"a pad button in a key slot", kP1, BindAction::Shoot, 0, Key::PadY, Outcome::refused, BindAction::Count,
         Key::Unknown},
        {"a key in the pad slot", kP1, BindAction::Shoot, 2, Key::L, Outcome::refused, BindAction::Count, Key::Unknown},
        {"player 2 swaps within its own set", kP2, BindAction::Shoot, 0, Key::J, Outcome::swapped, BindAction::Attack,
         Key::K},
        {"player 2 may hold a key of player 1's", kP2, BindAction::Attack, 0, Key::Num1, Outcome::bound,
         BindAction::Count, Key::Unknown},
        {"player 1 may hold a key of player 2's", kP1, BindAction::Shoot, 0, Key::L, Outcome::bound, BindAction::Count,
         Key::Unknown},
        {"menu: press takes tab", kP1, BindAction::Press, 1, Key::Tab, Outcome::swapped, BindAction::FocusNext,
         Key::Space},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row starts from the defaults, so no row depends on the remaps of an earlier one.
        KeyBindings b;
        const KeyBindings before = b;
        // Must be read before the rebind overwrites the slot, because this is the key the other
        // action receives.
        const Key old = b.get(c.player, c.action, c.slot);
        const Outcome o = b.rebind(c.player, c.action, c.slot, c.key);
        EXPECT_EQ(o.kind, c.kind);
        // Both outcomes must leave the whole table alone, not just the slot that was asked for.
        // The checks further down assume a key that has moved, so they are skipped.
        if (c.kind == Outcome::refused || c.kind == Outcome::unchanged) {
            EXPECT_EQ(b, before);
            continue;
        }
        EXPECT_EQ(b.get(c.player, c.action, c.slot), c.key);
        if (c.other != BindAction::Count) {
            EXPECT_EQ(o.other, c.other);
            // Checked against the slot's real former content and then against the row, so a row
            // that misstates the defaults fails too.
            EXPECT_EQ(o.given, old);
            EXPECT_EQ(o.given, c.given);
            // When the other action's slot was emptied, Key::Unknown is no key to look up, so the
            // answer of isBound does not count.
            EXPECT_TRUE(b.isBound(o.otherPlayer, c.other, c.given) || c.given == Key::Unknown);
            EXPECT_FALSE(b.isBound(o.otherPlayer, c.other, c.key));
        }
        // However it went, the key does one thing in its group of the player's set.
        int holders = 0;
        // Counts within the group only. Enter on player 1's shoot is also held by the menu's
        // press, and that must not make two holders.
        for (int a = 0; a < KeyBindings::kActions; ++a)
            if (KeyBindings::GroupOf(BindAction(a)) == KeyBindings::GroupOf(c.action))
                holders += b.isBound(c.player, BindAction(a), c.key);
        EXPECT_EQ(holders, 1);
    }
    // A key of player 2's that player 1 takes is said to stay player 2's in a versus match.
    struct Shared {
        int player;
        BindAction action;
        int slot;
        Key key;
        bool shared;
    };
    // The flag is expected only when player 1 puts a match action on a keyboard key that player 2
    // also holds. L is player 2's pass, so it is set; H is nobody's, so it is not. It stays off
    // for player 2's own remaps, for pad buttons and for menu actions.
    const Shared shared[] = {
        {kP1, BindAction::Shoot, 0, Key::L, true},     // blue's pass
        {kP1, BindAction::Shoot, 0, Key::H, false},    // nobody's
        {kP1, BindAction::Shoot, 0, Key::J, true},     // red's attack too, swapped in red's set
        {kP2, BindAction::Shoot, 0, Key::Num1, false}, // blue's keys win anyway
        {kP1, BindAction::Shoot, 2, Key::PadA, false}, // each player has a pad
        {kP1, BindAction::Press, 0, Key::L, false},    // a menu key
    };
    for (const Shared& c : shared) {
        KeyBindings b;
        EXPECT_EQ(b.rebind(c.player, c.action, c.slot, c.key).versusShared, c.shared) << KeyBindings::KeyName(c.key);
    }
}

// Both players at one keyboard: player 2's keys win, player 1 keeps the rest of its set, and an
// action left without a key takes its left-hand key when nobody else has it.
TEST(KeyBindings, VersusSplitsTheKeyboardAndPlayerOnesRemapsCount) {
    using Keys = std::vector<Key>;
    // One change made to the default table before the versus keys are asked for; a case without
    // any shows the defaults.
    struct Remap {
        int player;
        BindAction action;
        int slot;
        Key key;
    };
    struct Case {
        const char* what;
        std::vector<Remap> remaps;
        int player;
        BindAction action;
        Keys keys;
    };
    // Player 1 first loses the keys that player 2 holds: W and Up become W alone. If nothing is
    // left, a left-hand key steps in: attack loses J and gets F, shoot loses K and gets G. With T
    // in its second slot attack still has a key, so F is not added. With G already on red's pass,
    // or F on blue's attack, the action stays without a key. Pause has no such substitute, so its
    // list is empty once P is gone.
    const Case cases[] = {
        {"the defaults: W is red's up", {}, kP1, BindAction::MoveUp, {Key::W}},
        {"the arrows are blue's", {}, kP2, BindAction::MoveUp, {Key::Up}},
        {"red's rush is the left Shift", {}, kP1, BindAction::Rush, {Key::Shift}},
        {"red attacks with F (J is blue's)", {}, kP1, BindAction::Attack, {Key::F}},
        {"red shoots with G (K is blue's)", {}, kP1, BindAction::Shoot, {Key::G}},
        {"red passes with Space", {}, kP1, BindAction::Pass, {Key::Space}},
        {"blue passes with L or Enter", {}, kP2, BindAction::Pass, {Key::L, Key::Enter}},
        {"red's pause is Esc alone (P is blue's)", {}, kP1, BindAction::Pause, {}},
        {"a remap of red's shoot counts in versus",
         {{kP1, BindAction::Shoot, 0, Key::H}},
         kP1,
         BindAction::Shoot,
         {Key::H}},
        {"red's second key stays when the first is blue's",
         {{kP1, BindAction::Attack, 1, Key::T}},
         kP1,
         BindAction::Attack,
         {Key::T}},
        {"red shoots with L alone, G in versus (L is blue's pass)",
         {{kP1, BindAction::Shoot, 0, Key::L}},
         kP1,
         BindAction::Shoot,
         {Key::G}},
        {"the left-hand key goes to nobody when red uses it elsewhere",
         {{kP1, BindAction::Pass, 1, Key::G}},
         kP1,
         BindAction::Shoot,
         {}},
        {"nor when blue has it", {{kP2, BindAction::Attack, 1, Key::F}}, kP1, BindAction::Attack, {}},
        {"blue keeps a key red also has",
         {{kP2, BindAction::Shoot, 1, Key::Num1}},
         kP2,
         BindAction::Shoot,
         {Key::K, Key::Num1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KeyBindings b;
        for (const Remap& r : c.remaps)
            b.set(r.player, r.action, r.slot, r.key);
        // The lists are compared in order, slot 0 before slot 1. Pad buttons do not appear in
        // them: red's shoot has PadB in slot 2, yet its default answer is G alone.
        EXPECT_EQ(b.versusKeys(c.player, c.action), c.keys);
    }
    // Menu actions have no versus keys.
    EXPECT_TRUE(KeyBindings().versusKeys(kP1, BindAction::Press).empty());
}

TEST(KeyBindings, AnActionsTwoSlotsTradePlacesAndResetBringsBackTheDefaults) {
    KeyBindings b;
    // Up was already in the second slot of this action, so W moves there in exchange. No other
    // action is involved, so the outcome is bound and not swapped.
    EXPECT_EQ(b.rebind(kP1, BindAction::MoveUp, 0, Key::Up).kind, Outcome::bound);
    EXPECT_EQ(b.get(kP1, BindAction::MoveUp, 0), Key::Up);
    EXPECT_EQ(b.get(kP1, BindAction::MoveUp, 1), Key::W);
    b.rebind(kP1, BindAction::Shoot, 0, Key::L);
    b.rebind(kP1, BindAction::Press, 0, Key::PadY);
    // Without a difference here, a reset that did nothing would pass the next check.
    ASSERT_NE(b, KeyBindings());
    b.reset();
    EXPECT_EQ(b, KeyBindings());
}

TEST(KeyBindings, SavedTextReadsBackAndOldOrDamagedTextsFallBackToTheDefaults) {
    KeyBindings b;
    b.rebind(kP1, BindAction::Shoot, 0, Key::L);
    b.rebind(kP1, BindAction::Pass, 2, Key::PadY); // swaps with skill 4
    b.rebind(kP2, BindAction::Shoot, 0, Key::Keypad0);
    b.rebind(kP1, BindAction::PageNext, 1, Key::Period);
    const KeyBindings back = KeyBindings::FromText(b.toText());
    // Comparing whole tables also covers the actions that were changed as partners in a swap.
    EXPECT_EQ(back, b);
    EXPECT_EQ(back.get(kP2, BindAction::Shoot, 0), Key::Keypad0);
    // Skill 4 received PadA, which pass had in its pad slot before the swap, and the saved text
    // has to carry that side as well.
    EXPECT_EQ(back.get(kP1, BindAction::Skill4, 2), Key::PadA);

    struct Case {
        const char* what;
        std::string text;
    };
    // None of these texts yields an object to read entries from, so the result is the complete
    // default table and not an empty one.
    const Case defaults[] = {
        {"a file from before the table", ""},
        {"not JSON", "{\"players\":["},
        {"not an object", "[1,2]"},
    };
    for (const Case& c : defaults) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(KeyBindings::FromText(c.text), KeyBindings());
    }
    // Only the entries that make sense are taken; the rest keep their defaults.
    const KeyBindings mixed = KeyBindings::FromText(R"({"version":1,"players":[{
        "shoot":["L","","Pad B"],
        "attack":["Nonsense","",""],
        "pass":["Esc","",""],
        "rush":["Pad A","",""],
        "item":["E"],
        "dance":["M","",""],
        "menu_press":["Z","",""]}],
        "menu":{"menu_back":["X","","Pad Y"]}})");
    // Good and bad entries stand side by side in the text, so a bad one must not spoil the reading
    // of the others.
    EXPECT_EQ(mixed.get(kP1, BindAction::Shoot, 0), Key::L);
    EXPECT_EQ(mixed.get(kP1, BindAction::Attack, 0), Key::J) << "an unknown key name";
    EXPECT_EQ(mixed.get(kP1, BindAction::Pass, 0), Key::Space) << "a reserved key";
    EXPECT_EQ(mixed.get(kP1, BindAction::Rush, 0), Key::Shift) << "a pad button in a key slot";
    EXPECT_EQ(mixed.get(kP1, BindAction::Item, 0), Key::E) << "too few slots";
    // The text puts Z on this action inside a player's set, where it is ignored. Menu actions are
    // read from the separate menu object, as the next two checks show.
    EXPECT_EQ(mixed.get(kP1, BindAction::Press, 0), Key::Enter) << "a menu action among the match's";
    EXPECT_EQ(mixed.get(kP1, BindAction::Back, 0), Key::X);
    EXPECT_EQ(mixed.get(kP1, BindAction::Back, 2), Key::PadY);

    // A key claimed twice (a hand-edited file) stays with the first action in table order.
    const KeyBindings twice =
        KeyBindings::FromText(R"({"version":1,"players":[{"attack":["K","",""],"shoot":["K","","Pad B"]}]})");
    // Both entries ask for K in slot 0, and attack comes first, so it keeps the key.
    EXPECT_EQ(twice.actionFor(kP1, BindGroup::Match, Key::K), BindAction::Attack);
    // Shoot's slot ends up empty. It cannot go back to its default, since that is the same K.
    EXPECT_EQ(twice.get(kP1, BindAction::Shoot, 0), Key::Unknown);
}

TEST(KeyBindings, EveryKeyHasOneNameThatReadsBack) {
    // Starts at 1, so the value 0 is left out. The names must also differ from one another: if two
    // keys shared one, reading it back could give only one of them, and the loop would fail at the
    // other.
    for (int k = 1; k < static_cast<int>(Key::Count); ++k) {
        const Key key = static_cast<Key>(k);
        const std::string name = KeyBindings::KeyName(key);
        // Traces the number and not the name, because the name may be the very thing that is
        // missing.
        SCOPED_TRACE(k);
        ASSERT_FALSE(name.empty());
        EXPECT_EQ(KeyBindings::KeyForName(name), key);
    }
    // Action ids must likewise be unique and read back, since the saved text names its entries by
    // them.
    for (int a = 0; a < KeyBindings::kActions; ++a)
        EXPECT_EQ(KeyBindings::ActionForId(KeyBindings::IdOf(BindAction(a))), BindAction(a));
}
