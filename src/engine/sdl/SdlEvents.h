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
//
// Gamepads are numbered in the order they were plugged in: a pad plugged in (SDL's "added", also
// sent for the pads there at start-up) is opened and takes the lowest free number, from 0 (player
// 1's pad); its buttons and stick reach the sink with that number. A pad keeps its number while it
// is in, so a second player's pad never becomes the first's. A pad pulled out lets go of its
// buttons, centres its stick, is closed and frees its number for the next one. A pad seen without
// an "added" (hand-made events) takes a number when it is first heard.
class SdlEvents {
  public:
    // Capture the mouse (true) or let it go; toggle full screen.
    std::function<void(bool)> captureMouse;
    std::function<void()> toggleFullscreen;
    // Opens the pad at a device index and returns its instance id (-1: it cannot be opened);
    // closes the pad of an instance id.
    std::function<int(int deviceIndex)> openPad;
    std::function<void(int instance)> closePad;

    // `pixelsPerPoint`: frame pixels per window coordinate (above 1 on a HiDPI display).
    void handle(const SDL_Event& e, EventSink& sink, Vector2 pixelsPerPoint);

    bool touching() const { return touching_; }
    bool inBackground() const { return background_; }
    // Held keys and buttons, each with where it is held (-1 the keyboard, else the pad's number).
    const std::set<std::pair<Key, int>>& heldKeys() const { return held_; }
    // The number of each pad that is in, by SDL instance id.
    std::map<int, int> padNumbers() const;

    static Key KeyFor(SDL_Keycode k);
    static Key PadKeyFor(SDL_GameControllerButton b);
    // Stick axes in [-1, 1] (y up) after a radial dead zone, from SDL's raw axis values.
    static Vector2 StickFor(int16_t x, int16_t y);

  private:
    struct Pad {
        int number = 0;
        int16_t axisX = 0, axisY = 0;
        Vector2 stick{0, 0};
        bool leftTrigger = false, rightTrigger = false;
    };
    void cancelTouch(EventSink& sink);
    void letGoOfEverything(EventSink& sink);
    void letGoOfPad(EventSink& sink, Pad& pad);
    void key(EventSink& sink, Key k, bool down, bool repeat, int pad);
    Pad* padOf(EventSink& sink, int instance); // null for a pad that has left
    int freeNumber() const;
    void axis(EventSink& sink, const SDL_ControllerAxisEvent& e);

    bool touching_ = false;
    bool background_ = false;
    std::set<std::pair<Key, int>> held_; // the key and where it is held (-1 the keyboard, else the pad's number)
    std::map<int, Pad> pads_;            // by instance id
    std::set<int> gone_;                 // instance ids of pads that have left
};

} // namespace engine
