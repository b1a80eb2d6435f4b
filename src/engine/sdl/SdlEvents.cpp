#include "engine/sdl/SdlEvents.h"

#include <cmath>

namespace engine {

namespace {

// Raw trigger values: pressed above the first, released below the second, so a trigger resting
// near one value does not chatter.
constexpr int kTriggerDown = 16000;
constexpr int kTriggerUp = 8000;
constexpr float kStickDeadZone = 0.2f;

} // namespace

Key SdlEvents::KeyFor(SDL_Keycode k) {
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
    case SDLK_PAGEUP:
        return Key::PageUp;
    case SDLK_PAGEDOWN:
        return Key::PageDown;
    case SDLK_F11:
        return Key::F11;
    default:
        return Key::Unknown;
    }
}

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
    default:
        return Key::Unknown;
    }
}

Vector2 SdlEvents::StickFor(int16_t rawX, int16_t rawY) {
    // SDL's y grows downwards; ours up.
    const float x = std::fmax(-1.0f, float(rawX) / 32767.0f);
    const float y = -std::fmax(-1.0f, float(rawY) / 32767.0f);
    const float len = std::sqrt(x * x + y * y);
    if (len <= kStickDeadZone)
        return {0, 0};
    // Rescaled so the edge of the dead zone is 0 and full tilt stays 1.
    const float k = std::fmin(1.0f, (len - kStickDeadZone) / (1 - kStickDeadZone)) / len;
    return {x * k, y * k};
}

void SdlEvents::key(EventSink& sink, Key k, bool down, bool repeat, int pad) {
    if (k == Key::Unknown)
        return;
    if (down)
        held_.insert({k, pad});
    else if (!held_.erase({k, pad}))
        return; // a release of something this window never saw pressed
    sink.keyEvent({k, down, repeat, pad});
}

void SdlEvents::cancelTouch(EventSink& sink) {
    if (!touching_)
        return;
    touching_ = false;
    if (captureMouse)
        captureMouse(false);
    sink.touchCancelled();
}

void SdlEvents::letGoOfEverything(EventSink& sink) {
    cancelTouch(sink);
    const std::set<std::pair<Key, int>> held = held_;
    for (const auto& [k, pad] : held)
        key(sink, k, false, false, pad);
    for (auto& [number, pad] : pads_) {
        pad.leftTrigger = pad.rightTrigger = false;
        pad.axisX = pad.axisY = 0;
        if (pad.stick.x != 0 || pad.stick.y != 0) {
            pad.stick = {0, 0};
            sink.stickMoved(pad.stick, number);
        }
    }
}

void SdlEvents::handle(const SDL_Event& e, EventSink& sink, Vector2 ppp) {
    auto at = [&](int x, int y) { return sink.pixelToDesign({float(x) * ppp.x, float(y) * ppp.y}); };
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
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
        if (k == Key::F11 && down && !e.key.repeat && toggleFullscreen)
            toggleFullscreen();
        key(sink, k, down, down && e.key.repeat != 0);
        return;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        key(sink, PadKeyFor(static_cast<SDL_GameControllerButton>(e.cbutton.button)),
            e.type == SDL_CONTROLLERBUTTONDOWN, false, padOf(e.cbutton.which));
        return;
    case SDL_CONTROLLERAXISMOTION: {
        const int16_t v = e.caxis.value;
        const int number = padOf(e.caxis.which);
        Pad& pad = pads_[number];
        switch (e.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
        case SDL_CONTROLLER_AXIS_LEFTY: {
            (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX ? pad.axisX : pad.axisY) = v;
            const Vector2 s = StickFor(pad.axisX, pad.axisY);
            if (s.x != pad.stick.x || s.y != pad.stick.y) {
                pad.stick = s;
                sink.stickMoved(s, number);
            }
            return;
        }
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: {
            const bool left = e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT;
            bool& pressed = left ? pad.leftTrigger : pad.rightTrigger;
            const Key k = left ? Key::PadLeftTrigger : Key::PadRightTrigger;
            if (!pressed && v > kTriggerDown) {
                pressed = true;
                key(sink, k, true, false, number);
            } else if (pressed && v < kTriggerUp) {
                pressed = false;
                key(sink, k, false, false, number);
            }
            return;
        }
        default:
            return;
        }
    }
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
            letGoOfEverything(sink);
            sink.focusLost();
            return;
        case SDL_WINDOWEVENT_MINIMIZED:
            if (background_)
                return;
            letGoOfEverything(sink);
            background_ = true;
            sink.enteredBackground();
            return;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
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
        cancelTouch(sink);
        sink.quitRequested();
        return;
    default:
        return;
    }
}

} // namespace engine
