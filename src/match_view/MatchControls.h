#pragma once

#include <set>
#include <string>
#include <vector>

#include "engine/core/Backend.h"
#include "engine/core/Node.h"
#include "widgets/KeyBindings.h"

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

    // Seconds between two move-to taps while a direction is held, and how far ahead they go.
    static constexpr float kMoveInterval = 0.15f;
    static constexpr float kMoveAhead = 160.0f;
    // How far an attack key looks for an opponent (pitch units).
    static constexpr float kAttackReach = 840.0f;
    // The length of a line made by a key (window points).
    static constexpr float kLineLength = 120.0f;

    static engine::RefPtr<MatchControls> create(SoccerScene* scene);
    // Creates the controls of the match in `scene` and adds them to it; null when it is no match.
    static MatchControls* attach(engine::Scene* scene);
    // The controls of the match in `scene`, or null when it is no match (or has none).
    static MatchControls* of(engine::Scene* scene);
    // The one key path of a window: the keys, the stick and the loss of focus go to the running
    // match's controls while the match is in front, and to `navigator` over any panel and on every
    // other screen. A key's release reaches both, so nothing stays held on either side.
    static void installKeyPath(engine::Director& director, FocusNavigator& navigator);
    static void removeKeyPath(engine::Director& director);

    // True when the match took the key. A press is refused while a modal layer is in front; a
    // release is always taken in (and reported as not taken, for whoever saw the press).
    bool key(const engine::KeyEvent& e);
    // The left stick of the pad in slot `pad` (0: a stick of unknown origin).
    void stick(const Vector2& axes, int pad = 0);
    // The window lost the focus: every held key is let go of (the platform has sent their
    // releases) and a running match pauses.
    void focusLost();
    // The pad in slot `pad` was pulled out: a running match pauses when that pad played in it.
    void padLeft(int pad);
    void update(float dt) override;

    // Where the gestures aim: the stick, else the last direction moved, else the opponents' goal.
    Vector2 aim() const;
    // The direction held now (keys and stick), zero when none.
    Vector2 heldDirection() const;

  private:
    explicit MatchControls(SoccerScene* scene) : scene_(scene) {}
    void move(bool doubleTap);
    void attack();
    void line();
    void shoot();
    // A touch at the centre of a button, through the dispatcher: whatever covers it gets it.
    bool press(engine::Node* button);
    bool pressSkill(int index);
    PlayerBase* controlled() const;
    bool holding(BindAction a) const;
    void pauseIfRunning();

    SoccerScene* scene_;
    int player_ = 0; // whose bindings: player 1's
    std::set<int> padsUsed_;
    std::set<engine::Key> held_;
    Vector2 stick_;
    Vector2 lastMove_;
    float moveTimer_ = 0;
};
