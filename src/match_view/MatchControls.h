#pragma once

#include <set>
#include <string>
#include <vector>

#include "engine/core/Backend.h"
#include "engine/core/Node.h"
#include "widgets/KeyBindings.h"
#include "world/SoccerPitch.h"

class FocusNavigator;
class PlayerBase;
class SoccerScene;
namespace engine {
class Director;
class Scene;
} // namespace engine

// The keyboard and the gamepad in a match. Nothing here sends a telegram or casts a skill: moves,
// attacks, passes and shots become the gestures a finger would make, fed to the scene's recogniser
// entries (refused wherever a finger would be), and the buttons (skills, item) are pressed with a
// touch at their centre through the touch dispatcher, so hidden, grey, covered and cooling buttons
// stay what they are. A held key's repeats never press again.
// Whatever panel comes over the match (pause, result, a tip, a dialog) is the focus navigator's,
// as on every other screen.
//
// A child of the match scene: it goes with the match.
class MatchControls : public engine::Node {
  public:
    struct Binding {
        const char* action;
        const char* keys;
        const char* pad;
    };
    // What each key and button does, for --help and the README.
    static const std::vector<Binding>& Bindings();

    // Whose keys: the one person's (player 1's set of the binding table, any gamepad), or in a
    // versus match player 1's (red: player 1's set on the left half of the keyboard, gamepad 0; the
    // mouse is player 1's too) or player 2's (blue: player 2's set, the right half, gamepad 1).
    enum class Player { one, first, second };
    // One person's keys for each thing a match does; a pad key counts from the person's pad only.
    struct Keys {
        std::vector<engine::Key> up, down, left, right, rush, attack, line, shoot, pause, item;
        std::vector<engine::Key> skills[4];
        int pad = -1; // the gamepad (0 the first connected), -1 any
    };
    // What `table` gives player `p`: the keys and pad button of each action (Esc pauses the one
    // person and red).
    static Keys KeysOf(Player p, const KeyBindings& table = KeyBindings::active());
    // A versus match's default keys, one row a thing to do: player 1's keys, player 2's, and the
    // pad's button (the same on each player's pad). For --help and the README; the panel before
    // kick-off shows the keys as bound.
    struct VersusBinding {
        const char* action;
        const char* first;
        const char* second;
        const char* pad;
    };
    static const std::vector<VersusBinding>& VersusBindings();
    // The same rows with the keys `table` binds now (the panel before kick-off).
    struct VersusRow {
        std::string action, first, second, pad;
    };
    static std::vector<VersusRow> VersusRows(const KeyBindings& table = KeyBindings::active());

    // Seconds between two move-to taps while a direction is held, and how far ahead they go.
    static constexpr float kMoveInterval = 0.15f;
    static constexpr float kMoveAhead = 160.0f;
    // How far an attack key looks for an opponent (pitch units).
    static constexpr float kAttackReach = 840.0f;
    // The length of a line made by a key (window points).
    static constexpr float kLineLength = 120.0f;

    static engine::RefPtr<MatchControls> create(SoccerScene* scene, Player player = Player::one);
    // Creates the controls of the match in `scene` and adds them to it (a versus match gets one per
    // player); null when it is no match. Returns the first (red's).
    static MatchControls* attach(engine::Scene* scene);
    // The controls of the match in `scene` (the first: red's), or null when it is no match (or has none).
    static MatchControls* of(engine::Scene* scene);
    // Every player's controls of the match in `scene`.
    static std::vector<MatchControls*> allOf(engine::Scene* scene);
    // The one key path of a window: the keys, the stick and the loss of focus go to the running
    // match's controls while the match is in front, and to `navigator` over any panel and on every
    // other screen. A key's release reaches both, so nothing stays held on either side.
    static void installKeyPath(engine::Director& director, FocusNavigator& navigator);
    static void removeKeyPath(engine::Director& director);

    // True when the match took the key. A press is refused while a modal layer is in front; a
    // release is always taken in (and reported as not taken, for whoever saw the press).
    bool key(const engine::KeyEvent& e);
    // The left stick of the pad numbered `pad` (-1: a stick of unknown origin); another player's
    // pad is not this one's.
    void stick(const Vector2& axes, int pad = -1);
    // The window lost the focus: every held key is let go of (the platform has sent their
    // releases) and a running match pauses.
    void focusLost();
    // The pad numbered `pad` was pulled out: a running match pauses when that pad played in it.
    void padLeft(int pad);
    void update(float dt) override;

    // Where the gestures aim: the stick, else the last direction moved, else the opponents' goal.
    Vector2 aim() const;
    // The direction held now (keys and stick), zero when none.
    Vector2 heldDirection() const;
    Player player() const { return player_; }
    // The side these keys steer: red, or blue for player 2.
    SoccerPitch::side side() const { return player_ == Player::second ? SoccerPitch::kBlue : SoccerPitch::kRed; }

  private:
    MatchControls(SoccerScene* scene, Player player) : scene_(scene), player_(player) {}
    // The keys as the active table has them now (remapped in a match's tests, at least).
    const Keys& keys() const;
    bool mine(const engine::KeyEvent& e) const;
    bool held(const std::vector<engine::Key>& keys) const;
    static bool in(const std::vector<engine::Key>& keys, engine::Key k);
    void move(bool doubleTap);
    void attack();
    void line();
    void shoot();
    // A touch at the centre of a button, through the dispatcher: whatever covers it gets it.
    bool press(engine::Node* button);
    bool pressSkill(int index);
    PlayerBase* controlled() const;
    void pauseIfRunning();

    SoccerScene* scene_;
    Player player_;
    mutable Keys keys_;
    mutable KeyBindings keysFrom_; // the table keys_ were read from
    mutable bool keysRead_ = false;
    std::set<int> padsUsed_;
    std::set<engine::Key> held_;
    Vector2 stick_;
    Vector2 lastMove_;
    float moveTimer_ = 0;
};
