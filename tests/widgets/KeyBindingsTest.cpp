#include <gtest/gtest.h>

#include <string>

#include "widgets/KeyBindings.h"

using engine::Key;
using Outcome = KeyBindings::Outcome;

namespace {

constexpr int kP1 = 0, kP2 = 1;

} // namespace

TEST(KeyBindings, DefaultsAreTheDocumentedKeysAndNoKeyDoesTwoThingsInAGroup) {
    const KeyBindings b;
    EXPECT_EQ(b.actionFor(kP1, BindGroup::Match, Key::K), BindAction::Shoot);
    EXPECT_EQ(b.actionFor(kP1, BindGroup::Match, Key::PadB), BindAction::Shoot);
    EXPECT_EQ(b.actionFor(kP1, BindGroup::Match, Key::Up), BindAction::MoveUp);
    EXPECT_EQ(b.actionFor(kP1, BindGroup::Match, Key::Shift), BindAction::Rush);
    EXPECT_EQ(b.actionFor(kP1, BindGroup::Menu, Key::Up), BindAction::FocusUp);
    EXPECT_EQ(b.actionFor(kP1, BindGroup::Menu, Key::Space), BindAction::Press);
    EXPECT_EQ(b.actionFor(kP1, BindGroup::Match, Key::Space), BindAction::Pass);
    // Player 2 has nothing until someone gives it keys; menu actions are everyone's.
    for (int a = 0; a < KeyBindings::kActions; ++a)
        for (int s = 0; s < KeyBindings::kSlots; ++s) {
            if (KeyBindings::GroupOf(BindAction(a)) == BindGroup::Match) {
                EXPECT_EQ(b.get(kP2, BindAction(a), s), Key::Unknown);
            }
        }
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
        BindAction other;
        Key given; // what the other action has in the slot that held the key
    };
    const Case cases[] = {
        {"a free key", kP1, BindAction::Shoot, 0, Key::L, Outcome::bound, BindAction::Count, Key::Unknown},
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
        {"player 2 takes player 1's key", kP2, BindAction::Shoot, 0, Key::K, Outcome::taken, BindAction::Shoot,
         Key::Unknown},
        {"menu: press takes tab", kP1, BindAction::Press, 1, Key::Tab, Outcome::swapped, BindAction::FocusNext,
         Key::Space},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KeyBindings b;
        const KeyBindings before = b;
        const Key old = b.get(c.player, c.action, c.slot);
        const Outcome o = b.rebind(c.player, c.action, c.slot, c.key);
        EXPECT_EQ(o.kind, c.kind);
        if (c.kind == Outcome::refused || c.kind == Outcome::unchanged) {
            EXPECT_EQ(b, before);
            continue;
        }
        EXPECT_EQ(b.get(c.player, c.action, c.slot), c.key);
        if (c.other != BindAction::Count) {
            EXPECT_EQ(o.other, c.other);
            EXPECT_EQ(o.given, old);
            EXPECT_EQ(o.given, c.given);
            EXPECT_TRUE(b.isBound(o.otherPlayer, c.other, c.given) || c.given == Key::Unknown);
            EXPECT_FALSE(b.isBound(o.otherPlayer, c.other, c.key));
        }
        // However it went, the key does one thing in its group.
        int holders = 0;
        for (int p = 0; p < KeyBindings::kPlayers; ++p)
            for (int a = 0; a < KeyBindings::kActions; ++a)
                if (KeyBindings::GroupOf(BindAction(a)) == KeyBindings::GroupOf(c.action) &&
                    (p == 0 || KeyBindings::GroupOf(c.action) == BindGroup::Match))
                    holders += b.isBound(p, BindAction(a), c.key);
        EXPECT_EQ(holders, 1);
    }
}

TEST(KeyBindings, AnActionsTwoSlotsTradePlacesAndResetBringsBackTheDefaults) {
    KeyBindings b;
    EXPECT_EQ(b.rebind(kP1, BindAction::MoveUp, 0, Key::Up).kind, Outcome::bound);
    EXPECT_EQ(b.get(kP1, BindAction::MoveUp, 0), Key::Up);
    EXPECT_EQ(b.get(kP1, BindAction::MoveUp, 1), Key::W);
    b.rebind(kP1, BindAction::Shoot, 0, Key::L);
    b.rebind(kP1, BindAction::Press, 0, Key::PadY);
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
    EXPECT_EQ(back, b);
    EXPECT_EQ(back.get(kP2, BindAction::Shoot, 0), Key::Keypad0);
    EXPECT_EQ(back.get(kP1, BindAction::Skill4, 2), Key::PadA);

    struct Case {
        const char* what;
        std::string text;
    };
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
    EXPECT_EQ(mixed.get(kP1, BindAction::Shoot, 0), Key::L);
    EXPECT_EQ(mixed.get(kP1, BindAction::Attack, 0), Key::J) << "an unknown key name";
    EXPECT_EQ(mixed.get(kP1, BindAction::Pass, 0), Key::Space) << "a reserved key";
    EXPECT_EQ(mixed.get(kP1, BindAction::Rush, 0), Key::Shift) << "a pad button in a key slot";
    EXPECT_EQ(mixed.get(kP1, BindAction::Item, 0), Key::E) << "too few slots";
    EXPECT_EQ(mixed.get(kP1, BindAction::Press, 0), Key::Enter) << "a menu action among the match's";
    EXPECT_EQ(mixed.get(kP1, BindAction::Back, 0), Key::X);
    EXPECT_EQ(mixed.get(kP1, BindAction::Back, 2), Key::PadY);

    // A key claimed twice (a hand-edited file) stays with the first action in table order.
    const KeyBindings twice =
        KeyBindings::FromText(R"({"version":1,"players":[{"attack":["K","",""],"shoot":["K","","Pad B"]}]})");
    EXPECT_EQ(twice.actionFor(kP1, BindGroup::Match, Key::K), BindAction::Attack);
    EXPECT_EQ(twice.get(kP1, BindAction::Shoot, 0), Key::Unknown);
}

TEST(KeyBindings, EveryKeyHasOneNameThatReadsBack) {
    for (int k = 1; k < static_cast<int>(Key::Count); ++k) {
        const Key key = static_cast<Key>(k);
        const std::string name = KeyBindings::KeyName(key);
        SCOPED_TRACE(k);
        ASSERT_FALSE(name.empty());
        EXPECT_EQ(KeyBindings::KeyForName(name), key);
    }
    for (int a = 0; a < KeyBindings::kActions; ++a)
        EXPECT_EQ(KeyBindings::ActionForId(KeyBindings::IdOf(BindAction(a))), BindAction(a));
}
