#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Backend.h"

// Everything a key or a gamepad button can be bound to. The match's actions belong to a player
// (player 1 plays alone and red in a versus match; player 2 plays blue in a versus match); the
// menus' actions are one set for whoever holds the keyboard or a pad.
enum class BindAction : uint8_t {
    // ---- in a match
    MoveUp,
    MoveDown,
    MoveLeft,
    MoveRight,
    Rush,
    Attack,
    Pass,
    Shoot,
    Skill1,
    Skill2,
    Skill3,
    Skill4,
    Item,
    Pause,
    // ---- on every screen
    FocusUp,
    FocusDown,
    FocusLeft,
    FocusRight,
    FocusNext,
    Press,
    Back,
    PagePrevious,
    PageNext,
    Count
};

enum class BindGroup : uint8_t { Match, Menu };

// Who presses which key for what. Each action has two keyboard slots and one gamepad slot; a key
// does one thing in its group and set (a match key may still be a menu key: Space passes in a match
// and presses the focused button on a panel). The two players' sets may share keys: player 2's set
// plays only in a versus match, where the keyboard is split and player 2's keys win (see
// versusKeys); player 1's is also the one person's, who has the whole keyboard. Two keys are kept out of the table: Esc
// always goes back and pauses (so no remapping can lock a player out of the menus) and F11 always switches full screen;
// both also cancel a remapping in progress.
//
// Binding a key that another action of the group (in the same player's set) holds swaps the two:
// the other action takes the key the rebound slot had (or loses the key when that slot was empty),
// and the outcome says so.
class KeyBindings {
  public:
    static constexpr int kPlayers = 2;
    static constexpr int kKeySlots = 2; // slots 0 and 1: keyboard keys
    static constexpr int kPadSlot = 2;  // slot 2: a gamepad button
    static constexpr int kSlots = 3;
    static constexpr int kActions = static_cast<int>(BindAction::Count);

    // The defaults: player 1's keys and pad (the whole keyboard), player 2's (the right half of the
    // keyboard, the same pad buttons), the menus' keys and pad.
    KeyBindings();

    static BindGroup GroupOf(BindAction a);
    // The action's name in the settings file ("shoot", "move_up"): stable, never translated.
    static const char* IdOf(BindAction a);
    static std::optional<BindAction> ActionForId(const std::string& id);
    // A key's name in the settings file and on screen ("K", "Space", "Pad A"); "" for Unknown.
    static const char* KeyName(engine::Key k);
    static std::optional<engine::Key> KeyForName(const std::string& name);
    // Esc and F11: never bound, always what they are.
    static bool IsReserved(engine::Key k);

    // Menu actions have one set: their `player` is ignored (always 0).
    engine::Key get(int player, BindAction a, int slot) const;
    // The action of `group` the key does for `player` (a pad button from any pad), if any.
    std::optional<BindAction> actionFor(int player, BindGroup group, engine::Key k) const;
    bool isBound(int player, BindAction a, engine::Key k) const;

    struct Outcome {
        enum Kind {
            bound,     // the slot holds the key
            unchanged, // it held it already
            swapped,   // another action held it and took the slot's old key in exchange
            taken,     // another action held it and has lost it (the slot was empty)
            refused    // a reserved key, a pad button for a key slot, a key for the pad slot
        } kind = refused;
        int otherPlayer = 0;                      // swapped, taken: whose action gave the key up
        BindAction other = BindAction::Count;     // swapped, taken
        engine::Key given = engine::Key::Unknown; // swapped: what the other action has now
        // A match key of player 1's that player 2 holds too: in a versus match it stays player 2's.
        bool versusShared = false;
    };
    Outcome rebind(int player, BindAction a, int slot, engine::Key k);
    // Sets a slot without any check (tests, and whoever fills a set of defaults).
    void set(int player, BindAction a, int slot, engine::Key k);
    // The keyboard keys `player` has for `a` in a versus match, both players at one keyboard.
    // Player 2's are its set's. Player 1's are its set's less every key player 2 holds; an action
    // left with none takes its left-hand key (W A S D, Left Shift, F, Space, G) unless that key is
    // player 2's or another of player 1's. So the defaults split the keyboard in halves, and a key
    // player 1 remaps counts alone and in versus alike. (Esc, which always pauses, is not here.)
    std::vector<engine::Key> versusKeys(int player, BindAction a) const;
    // Every slot back to the defaults.
    void reset();
    bool operator==(const KeyBindings&) const = default;

    // The settings file's text: {"version":1,"players":[{"shoot":["K","","Pad B"],...},{...}],
    // "menu":{...}}. Reading starts from the defaults; an action missing from the text keeps its
    // default, a name the game does not know is skipped, and a key claimed twice in a group is
    // kept by the first action in table order (logged). An empty text gives the defaults.
    std::string toText() const;
    static KeyBindings FromText(const std::string& text);

    // The process's table: what the keys do now. Defaults until start-up installs the player's.
    static KeyBindings& active();

  private:
    using Slots = std::array<engine::Key, kSlots>;
    Slots& slots(int player, BindAction a);
    const Slots& slots(int player, BindAction a) const;
    void dropDuplicates();

    std::array<std::array<Slots, kActions>, kPlayers> table_{};
};

// Whether the event's key does `a` for `player` in the active table; Esc also goes back and pauses.
bool KeyDoes(BindAction a, const engine::KeyEvent& e, int player = 0);
