#pragma once

#include <functional>
#include <vector>

#include "engine/core/Backend.h"
#include "engine/core/Node.h"

namespace engine {
class Director;
}

// What a screen offers the keyboard and the gamepad. A modal layer without one offers its visible,
// enabled menu items (message boxes and dialogs know their close and cancel buttons); a scene's own
// layer (the home scene) implements it to offer its buttons while no modal layer is up.
class FocusClient {
  public:
    virtual ~FocusClient() = default;
    // The nodes a press may land on, in reading order. A press is a touch at the node's centre, so
    // it goes wherever a finger there would go.
    virtual void collectFocusTargets(std::vector<engine::Node*>& out) = 0;
    // What Esc (the pad's B) presses: the close, cancel or back button; null for nothing.
    virtual engine::Node* focusBackTarget() { return nullptr; }
    // The target focused when the screen comes to the front; null: the first one.
    virtual engine::Node* focusDefaultTarget() { return nullptr; }
    // A button this key presses wherever the focus is (the page buttons for the shoulder keys, the
    // tabs); pressed like Enter presses the focused one. Null: the key moves the focus as usual.
    virtual engine::Node* focusKeyTarget(const engine::KeyEvent&) { return nullptr; }
    // An arrow found nothing further that way: a button it presses instead (the next page's), or null.
    virtual engine::Node* focusEdgeTarget(int /*dx*/, int /*dy*/) { return nullptr; }
    // A key the screen handles itself without a button on screen (the platform's back key where no
    // back button shows, a match's controls), before anything else; true when it took the key.
    virtual bool handleFocusKey(const engine::KeyEvent&) { return false; }
};

// Keyboard and gamepad navigation over the screen in front: a ring around the focused button that
// the arrows, the d-pad and Tab move, Enter (the pad's A) presses and Esc (B) goes back. Every press
// is a touch on the real button through the touch dispatcher (down while the key is held, up when it
// lifts), so modal layers, pop-in animations, hidden and disabled buttons and every guard of the
// screens hold exactly as for the mouse. Auto-repeat never presses twice.
//
// The screen in front is the topmost modal layer (ModalStack), or, with none up, the scene's
// FocusClient. The ring shows from the first key on and follows its button every frame.
class FocusNavigator {
  public:
    explicit FocusNavigator(engine::Director& director);
    ~FocusNavigator();
    FocusNavigator(const FocusNavigator&) = delete;
    FocusNavigator& operator=(const FocusNavigator&) = delete;

    // The director's key handler.
    void onKey(const engine::KeyEvent& e);
    // Keys the navigator does not use (a match's controls), when no screen took them.
    void setFallback(std::function<void(const engine::KeyEvent&)> fallback) { fallback_ = std::move(fallback); }

    engine::Node* focused() const { return focused_.get(); }
    bool isRingShown() const;
    engine::Node* ring() const { return ring_.get(); }
    // Where a press of `node` lands, in design points.
    static Vector2 pressPoint(const engine::Node& node);
    // The targets the screen in front offers now.
    std::vector<engine::Node*> targets() const;

    static constexpr int kRingZ = 1000000;

  private:
    struct Scope {
        engine::Node* node = nullptr;
        FocusClient* client = nullptr;
    };
    Scope front() const;
    void collect(const Scope& s, std::vector<engine::Node*>& out) const;
    engine::Node* backTarget(const Scope& s) const;
    void refresh();
    void ensureFocus(const Scope& s, const std::vector<engine::Node*>& list);
    void move(int dx, int dy, engine::Key key);
    void next();
    void pressDown(engine::Node* n, engine::Key key);
    void pressUp(engine::Key key);
    void placeRing();

    engine::Director& director_;
    std::function<void(const engine::KeyEvent&)> fallback_;
    engine::RefPtr<engine::Node> focused_;
    engine::RefPtr<engine::Node> scope_;
    engine::RefPtr<engine::Node> ring_;
    bool keyboardUsed_ = false;
    engine::Key pressedKey_ = engine::Key::Unknown;
    Vector2 pressedAt_;
    Vector2 lastFocusPoint_;
};
