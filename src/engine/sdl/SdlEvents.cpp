/*
 * Turns SDL events into calls on an EventSink: the left mouse button becomes a touch, keyboard
 * keys, pad buttons and triggers become keys, and pad and window changes become notices. handle()
 * takes one event at a time, and every key press or release it causes passes through key(). held_,
 * touching_, background_ and the entries of pads_ remember what the sink was last told, which is
 * how unmatched releases and repeated state changes are recognised and dropped. When focus, the
 * window or a pad goes away, the held input is let go first and the notice follows, so the sink is
 * not left with a key down.
 */
#include "engine/sdl/SdlEvents.h"

#include <cmath>

namespace engine {

namespace {

// Raw trigger values: pressed above the first, released below the second, so a trigger resting
// near one value does not chatter.
constexpr int kTriggerDown = 16000;
constexpr int kTriggerUp = 8000;
// Measured on the length of the stick's vector, where 1 is full tilt along one axis, not on x and
// y separately.
constexpr float kStickDeadZone = 0.2f;

} // namespace

// Works on SDL keycodes, which follow the keyboard layout, not on physical key positions. A key
// with no counterpart gives Key::Unknown, which key() drops.
Key SdlEvents::KeyFor(SDL_Keycode k) {
    // Letter keycodes are consecutive in SDL, so the offset carries over: SDLK_c is 2 past SDLK_a
    // and gives Key::A + 2. This needs Key to keep its letters in the same unbroken order; the
    // digits below rely on the same for Num0 onwards.
    if (k >= SDLK_a && k <= SDLK_z)
        return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9)
        return static_cast<Key>(static_cast<int>(Key::Num0) + (k - SDLK_0));
    switch (k) {
    case SDLK_LEFT:
        return Key::Left;
    case SDLK_RIGHT:
        return Key::Right;
    case SDLK_UP:
        return Key::Up;
    case SDLK_DOWN:
        return Key::Down;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return Key::Enter;
    case SDLK_ESCAPE:
        return Key::Escape;
    case SDLK_SPACE:
        return Key::Space;
    case SDLK_TAB:
        return Key::Tab;
    case SDLK_BACKSPACE:
        return Key::Backspace;
    case SDLK_LSHIFT:
        return Key::Shift;
    case SDLK_RSHIFT:
        return Key::RightShift;
    case SDLK_LCTRL:
        return Key::Ctrl;
    case SDLK_RCTRL:
        return Key::RightCtrl;
    case SDLK_LALT:
        return Key::Alt;
    case SDLK_RALT:
        return Key::RightAlt;
    case SDLK_PAGEUP:
        return Key::PageUp;
    case SDLK_PAGEDOWN:
        return Key::PageDown;
    case SDLK_F11:
        return Key::F11;
    case SDLK_MINUS:
        return Key::Minus;
    case SDLK_EQUALS:
        return Key::Equals;
    case SDLK_LEFTBRACKET:
        return Key::LeftBracket;
    case SDLK_RIGHTBRACKET:
        return Key::RightBracket;
    case SDLK_BACKSLASH:
        return Key::Backslash;
    case SDLK_SEMICOLON:
        return Key::Semicolon;
    case SDLK_QUOTE:
        return Key::Apostrophe;
    case SDLK_COMMA:
        return Key::Comma;
    case SDLK_PERIOD:
        return Key::Period;
    case SDLK_SLASH:
        return Key::Slash;
    case SDLK_BACKQUOTE:
        return Key::Grave;
    case SDLK_INSERT:
        return Key::Insert;
    case SDLK_DELETE:
        return Key::Delete;
    case SDLK_HOME:
        return Key::Home;
    case SDLK_END:
        return Key::End;
    // The keypad digits are listed one by one because SDL numbers them 1 to 9 and then 0, so an
    // offset from SDLK_KP_0 would give wrong keys.
    case SDLK_KP_0:
        return Key::Keypad0;
    case SDLK_KP_1:
        return Key::Keypad1;
    case SDLK_KP_2:
        return Key::Keypad2;
    case SDLK_KP_3:
        return Key::Keypad3;
    case SDLK_KP_4:
        return Key::Keypad4;
    case SDLK_KP_5:
        return Key::Keypad5;
    case SDLK_KP_6:
        return Key::Keypad6;
    case SDLK_KP_7:
        return Key::Keypad7;
    case SDLK_KP_8:
        return Key::Keypad8;
    case SDLK_KP_9:
        return Key::Keypad9;
    case SDLK_KP_PERIOD:
        return Key::KeypadPeriod;
    case SDLK_KP_PLUS:
        return Key::KeypadPlus;
    case SDLK_KP_MINUS:
        return Key::KeypadMinus;
    case SDLK_KP_MULTIPLY:
        return Key::KeypadMultiply;
    case SDLK_KP_DIVIDE:
        return Key::KeypadDivide;
    case SDLK_F12:
        return Key::F12;
    default:
        // F11 and F12 have returned above, so Key needs an unbroken run only from F1 to F10:
        // SDLK_F4 gives Key::F1 + 3.
        if (k >= SDLK_F1 && k <= SDLK_F10)
            return static_cast<Key>(static_cast<int>(Key::F1) + (k - SDLK_F1));
        return Key::Unknown;
    }
}

// The two triggers are missing here because SDL reports them as axes; axis() turns them into keys.
// Buttons not listed become Key::Unknown and are dropped by key().
Key SdlEvents::PadKeyFor(SDL_GameControllerButton b) {
    switch (b) {
    case SDL_CONTROLLER_BUTTON_A:
        return Key::PadA;
    case SDL_CONTROLLER_BUTTON_B:
        return Key::PadB;
    case SDL_CONTROLLER_BUTTON_X:
        return Key::PadX;
    case SDL_CONTROLLER_BUTTON_Y:
        return Key::PadY;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        return Key::PadLeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        return Key::PadRightShoulder;
    case SDL_CONTROLLER_BUTTON_START:
        return Key::PadStart;
    case SDL_CONTROLLER_BUTTON_BACK:
        return Key::PadBack;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return Key::PadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return Key::PadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return Key::PadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return Key::PadRight;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK:
        return Key::PadLeftStick;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
        return Key::PadRightStick;
    default:
        return Key::Unknown;
    }
}

// Maps raw axes to a vector of length 0 to 1. A raw x of 16384 with y at 0 is about 0.5 long; less
// the dead zone that is 0.3 of the remaining 0.8, so the result is about 0.375. With both axes
// full the length is about 1.41, and the cap on k brings it back to 1, or about 0.71 on each axis.
Vector2 SdlEvents::StickFor(int16_t rawX, int16_t rawY) {
    // SDL's y grows downwards; ours up.
    const float x = std::fmax(-1.0f, float(rawX) / 32767.0f);
    // The raw range is lopsided: -32768 / 32767 falls just below -1, so it is clamped before the
    // sign is turned, and full up gives exactly 1.
    const float y = -std::fmax(-1.0f, float(rawY) / 32767.0f);
    const float len = std::sqrt(x * x + y * y);
    // Returning here also keeps the division by len below away from zero.
    if (len <= kStickDeadZone)
        return {0, 0};
    // Rescaled so the edge of the dead zone is 0 and full tilt stays 1.
    const float k = std::fmin(1.0f, (len - kStickDeadZone) / (1 - kStickDeadZone)) / len;
    return {x * k, y * k};
}

// Builds a fresh map from SDL instance id to player-facing number; changing it does not touch
// pads_.
std::map<int, int> SdlEvents::padNumbers() const {
    std::map<int, int> out;
    for (const auto& [id, pad] : pads_)
        out[id] = pad.number;
    return out;
}

// A key is held per source, so the same Key on two pads makes two entries in held_, and the
// keyboard uses pad -1. An auto-repeated press inserts nothing new but is still passed on with its
// repeat flag. held_ is updated before the sink is called.
void SdlEvents::key(EventSink& sink, Key k, bool down, bool repeat, int pad) {
    if (k == Key::Unknown)
        return;
    if (down)
        held_.insert({k, pad});
    else if (!held_.erase({k, pad}))
        return; // a release of something this window never saw pressed
    sink.keyEvent({k, down, repeat, pad});
}

// The lowest number not in use: with pads 0, 1 and 2 connected and 1 removed, the next pad becomes
// 1 while the others keep theirs. The loop ends because pads_ is finite.
int SdlEvents::freeNumber() const {
    for (int number = 0;; ++number) {
        bool taken = false;
        for (const auto& [id, pad] : pads_)
            taken = taken || pad.number == number;
        if (!taken)
            return number;
    }
}

// Finds the pad of an instance id, or registers and announces it on first sight, so a button or
// axis event may introduce a pad just as a device event does. Callers must handle null, which
// stands for a pad already removed.
SdlEvents::Pad* SdlEvents::padOf(EventSink& sink, int instance) {
    // SDL never gives an instance id twice: what a pad that left still sends is nobody's.
    if (gone_.count(instance))
        return nullptr;
    auto it = pads_.find(instance);
    if (it != pads_.end())
        return &it->second;
    // Picked before pads_[instance] creates the entry, so the new pad's own initial number is not
    // counted as taken.
    const int number = freeNumber();
    Pad& pad = pads_[instance];
    pad.number = number;
    sink.padConnected(number);
    return &pad;
}

// Does nothing without a touch in progress. The flag is cleared before the callbacks, so one touch
// ends once, either here or through the button's release.
void SdlEvents::cancelTouch(EventSink& sink) {
    if (!touching_)
        return;
    touching_ = false;
    if (captureMouse)
        captureMouse(false);
    sink.touchCancelled();
}

// Releases what one pad holds and centres its stick, while keeping the pad registered. The caller
// decides whether it is then erased.
void SdlEvents::letGoOfPad(EventSink& sink, Pad& pad) {
    // A copy, because key() erases from held_ during the loop.
    const auto held = held_;
    for (const auto& [k, where] : held)
        if (where == pad.number)
            key(sink, k, false, false, where);
    // With the flags cleared, a trigger still squeezed counts as a new press at its next value
    // above kTriggerDown.
    pad.leftTrigger = pad.rightTrigger = false;
    pad.axisX = pad.axisY = 0;
    if (pad.stick.x != 0 || pad.stick.y != 0) {
        pad.stick = {0, 0};
        sink.stickMoved(pad.stick, pad.number);
    }
}

void SdlEvents::letGoOfEverything(EventSink& sink) {
    cancelTouch(sink);
    const auto held = held_;
    // Negative means the keyboard; pad keys are left to letGoOfPad(), which also resets triggers
    // and sticks.
    for (const auto& [k, where] : held)
        if (where < 0)
            key(sink, k, false, false, where);
    for (auto& [id, pad] : pads_)
        letGoOfPad(sink, pad);
}

void SdlEvents::axis(EventSink& sink, const SDL_ControllerAxisEvent& e) {
    Pad* found = padOf(sink, e.which);
    if (!found)
        return;
    Pad& pad = *found;
    const int16_t v = e.value;
    switch (e.axis) {
    case SDL_CONTROLLER_AXIS_LEFTX:
    // An event carries one axis, but the dead zone needs both, so the raw values are kept and the
    // vector is worked out again from the pair.
    case SDL_CONTROLLER_AXIS_LEFTY: {
        (e.axis == SDL_CONTROLLER_AXIS_LEFTX ? pad.axisX : pad.axisY) = v;
        const Vector2 s = StickFor(pad.axisX, pad.axisY);
        // Jitter inside the dead zone gives {0, 0} each time, so a resting stick sends nothing.
        if (s.x != pad.stick.x || s.y != pad.stick.y) {
            pad.stick = s;
            sink.stickMoved(s, pad.number);
        }
        return;
    }
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: {
        const bool left = e.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT;
        bool& pressed = left ? pad.leftTrigger : pad.rightTrigger;
        const Key k = left ? Key::PadLeftTrigger : Key::PadRightTrigger;
        // The flag decides which threshold applies: 17000 presses, a drop to 12000 changes
        // nothing, and 7999 releases. Values between the two thresholds keep the current state.
        if (!pressed && v > kTriggerDown) {
            pressed = true;
            key(sink, k, true, false, pad.number);
        } else if (pressed && v < kTriggerUp) {
            pressed = false;
            key(sink, k, false, false, pad.number);
        }
        return;
    }
    default:
        return;
    }
}

// ppp is pixels per window point, since SDL gives mouse positions in points and the sink converts
// from pixels. With ppp at 2, a click at (100, 50) is handed to pixelToDesign as (200, 100).
void SdlEvents::handle(const SDL_Event& e, EventSink& sink, Vector2 ppp) {
    auto at = [&](int x, int y) { return sink.pixelToDesign({float(x) * ppp.x, float(y) * ppp.y}); };
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
        // A second left press during a touch is ignored, so there is one touch at a time.
        if (e.button.button != SDL_BUTTON_LEFT || touching_ || background_)
            return;
        touching_ = true;
        if (captureMouse)
            captureMouse(true);
        sink.touchBegan(at(e.button.x, e.button.y));
        return;
    case SDL_MOUSEMOTION:
        if (!touching_)
            return;
        if (!(e.motion.state & SDL_BUTTON_LMASK)) {
            // The button went up where this window could not see it: the capture was lost.
            cancelTouch(sink);
            return;
        }
        sink.touchMoved(at(e.motion.x, e.motion.y));
        return;
    case SDL_MOUSEBUTTONUP:
        if (e.button.button != SDL_BUTTON_LEFT || !touching_)
            return;
        touching_ = false;
        if (captureMouse)
            captureMouse(false);
        sink.touchEnded(at(e.button.x, e.button.y));
        return;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const bool down = e.type == SDL_KEYDOWN;
        const Key k = KeyFor(e.key.keysym.sym);
        // Auto-repeat is excluded, or holding F11 would keep switching. The key is still passed on
        // to the sink afterwards.
        if (k == Key::F11 && down && !e.key.repeat && toggleFullscreen)
            toggleFullscreen();
        key(sink, k, down, down && e.key.repeat != 0, -1);
        return;
    }
    case SDL_CONTROLLERDEVICEADDED: {
        // For an added device, which is a device index; in the other controller events it is an
        // instance id. openPad makes the translation, and a negative result means there is no pad
        // to register.
        const int instance = openPad ? openPad(e.cdevice.which) : -1;
        if (instance >= 0)
            padOf(sink, instance);
        return;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
        auto it = pads_.find(e.cdevice.which);
        // Called even for a pad that was never registered here, so whatever was opened for it can
        // be closed.
        if (closePad)
            closePad(e.cdevice.which);
        if (it == pads_.end())
            return;
        // The pad must still be in pads_ for its releases to carry its number. That number is
        // copied before the erase destroys the entry, and the id joins gone_ before the sink is
        // told, so late events cannot register the pad again.
        letGoOfPad(sink, it->second);
        const int number = it->second.number;
        pads_.erase(it);
        gone_.insert(e.cdevice.which);
        sink.padDisconnected(number);
        return;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        if (const Pad* pad = padOf(sink, e.cbutton.which))
            key(sink, PadKeyFor(static_cast<SDL_GameControllerButton>(e.cbutton.button)),
                e.type == SDL_CONTROLLERBUTTONDOWN, false, pad->number);
        return;
    }
    case SDL_CONTROLLERAXISMOTION:
        axis(sink, e.caxis);
        return;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // Key releases that happen while another window has the focus do not arrive here, so
            // everything is let go now. background_ stays as it is: losing focus alone does not
            // count as going to the background.
            letGoOfEverything(sink);
            sink.focusLost();
            return;
        case SDL_WINDOWEVENT_MINIMIZED:
            // The window and app events share background_, so when both report the same change the
            // sink hears of it once.
            if (background_)
                return;
            letGoOfEverything(sink);
            background_ = true;
            sink.enteredBackground();
            return;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        // A return may be reported by more than one of these; the first clears background_ and the
        // rest do nothing.
        case SDL_WINDOWEVENT_SHOWN:
            if (!background_)
                return;
            background_ = false;
            sink.enteringForeground();
            return;
        default:
            return;
        }
    case SDL_APP_DIDENTERBACKGROUND:
        if (!background_) {
            letGoOfEverything(sink);
            background_ = true;
            sink.enteredBackground();
        }
        return;
    case SDL_APP_WILLENTERFOREGROUND:
        if (background_) {
            background_ = false;
            sink.enteringForeground();
        }
        return;
    case SDL_QUIT:
        // Ends a touch in progress before the quit request; held keys get no release here.
        cancelTouch(sink);
        sink.quitRequested();
        return;
    default:
        return;
    }
}

} // namespace engine
