#pragma once

#include <SDL.h>

#include <functional>
#include <map>
#include <set>
#include <utility>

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
    // A gamepad's number (0 the first connected) from SDL's instance id; without it every pad is 0.
    std::function<int(SDL_JoystickID)> padNumber;

    // `pixelsPerPoint`: frame pixels per window coordinate (above 1 on a HiDPI display).
    void handle(const SDL_Event& e, EventSink& sink, Vector2 pixelsPerPoint);

    bool touching() const { return touching_; }
    bool inBackground() const { return background_; }
    // Held keys and buttons, each with its pad (-1 for the keyboard).
    const std::set<std::pair<Key, int>>& heldKeys() const { return held_; }

    static Key KeyFor(SDL_Keycode k);
    static Key PadKeyFor(SDL_GameControllerButton b);
    // Stick axes in [-1, 1] (y up) after a radial dead zone, from SDL's raw axis values.
    static Vector2 StickFor(int16_t x, int16_t y);

  private:
    void cancelTouch(EventSink& sink);
    void letGoOfEverything(EventSink& sink);
    void key(EventSink& sink, Key k, bool down, bool repeat, int pad = -1);
    int padOf(SDL_JoystickID id) const { return padNumber ? padNumber(id) : 0; }

    // One gamepad's axes and triggers.
    struct Pad {
        int16_t axisX = 0, axisY = 0;
        Vector2 stick{0, 0};
        bool leftTrigger = false, rightTrigger = false;
    };

    bool touching_ = false;
    bool background_ = false;
    std::set<std::pair<Key, int>> held_;
    std::map<int, Pad> pads_;
};

} // namespace engine
