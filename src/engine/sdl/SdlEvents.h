#pragma once

#include <SDL.h>

#include <functional>
#include <set>

#include "engine/core/Backend.h"

namespace engine {

// Turns SDL's events into the core's: the mouse is the finger, keys and gamepad buttons are key
// events, the left stick is the stick, minimise and restore are background and foreground, and
// the close button asks to quit. Knows nothing of the window beyond two hooks, so it is driven by
// hand-made events in tests.
//
// The finger: the left button's press, drags and release become touch began, moved and ended; the
// mouse is captured while the button is held, so a release outside the window still ends the
// touch. Losing focus, losing the capture (a drag whose button is seen up without its release) or
// going to the background cancels it. Losing focus also lets go of every held key and button and
// centres the stick, so nothing stays held while the window is away.
class SdlEvents {
  public:
    // Capture the mouse (true) or let it go; toggle full screen.
    std::function<void(bool)> captureMouse;
    std::function<void()> toggleFullscreen;

    // `pixelsPerPoint`: frame pixels per window coordinate (above 1 on a HiDPI display).
    void handle(const SDL_Event& e, EventSink& sink, Vector2 pixelsPerPoint);

    bool touching() const { return touching_; }
    bool inBackground() const { return background_; }
    const std::set<Key>& heldKeys() const { return held_; }

    static Key KeyFor(SDL_Keycode k);
    static Key PadKeyFor(SDL_GameControllerButton b);
    // Stick axes in [-1, 1] (y up) after a radial dead zone, from SDL's raw axis values.
    static Vector2 StickFor(int16_t x, int16_t y);

  private:
    void cancelTouch(EventSink& sink);
    void letGoOfEverything(EventSink& sink);
    void key(EventSink& sink, Key k, bool down, bool repeat);

    bool touching_ = false;
    bool background_ = false;
    std::set<Key> held_;
    int16_t axisX_ = 0, axisY_ = 0;
    Vector2 stick_{0, 0};
    bool leftTrigger_ = false, rightTrigger_ = false;
};

} // namespace engine
