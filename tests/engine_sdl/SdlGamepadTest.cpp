// Gamepads through SDL itself: a virtual joystick plugged into the running window, mapped only by
// SDL's controller mapping variable (SDL_GAMECONTROLLERCONFIG), pressed and pulled out.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>

#include "SdlTestSupport.h"

using engine::Key;
using engine::SdlBackend;
using engine::SdlOptions;

namespace {

SDL_VirtualJoystickDesc PadDesc() {
    SDL_VirtualJoystickDesc d{};
    d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    d.type = SDL_JOYSTICK_TYPE_UNKNOWN; // no built-in mapping: only the variable makes it a gamepad
    d.naxes = 2;
    d.nbuttons = 6;
    d.vendor_id = 0x1209; // an id for test devices
    d.product_id = 0x4b42;
    d.name = "Kickbrawl test pad";
    return d;
}

// The GUID SDL gives that joystick, learnt from SDL alone before the game starts it.
std::string PadGuid() {
    std::string guid;
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0)
        return guid;
    const SDL_VirtualJoystickDesc d = PadDesc();
    const int index = SDL_JoystickAttachVirtualEx(&d);
    if (index >= 0) {
        char text[64] = {};
        SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(index), text, sizeof text);
        guid = text;
        SDL_JoystickDetachVirtual(index);
    }
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    SDL_Quit();
    return guid;
}

} // namespace

TEST(SdlGamepad, TheMappingVariableMakesAPadThatIsPickedUpPressedAndLetGo) {
    sdl_test::UseOffscreenDrivers();
    const std::string guid = PadGuid();
    ASSERT_FALSE(guid.empty()) << SDL_GetError();
    // Button 3 is A and button 2 is B, unlike any default: what arrives is the variable's doing.
    const std::string mapping = guid + ",Kickbrawl test pad,a:b3,b:b2,x:b1,y:b0,start:b5,leftx:a0,lefty:a1,";
    setenv("SDL_GAMECONTROLLERCONFIG", mapping.c_str(), 1);

    SdlOptions o;
    o.hidden = true;
    o.vsync = false;
    o.audio = false;
    std::string error;
    std::unique_ptr<SdlBackend> backend = SdlBackend::Create(o, &error);
    unsetenv("SDL_GAMECONTROLLERCONFIG");
    ASSERT_TRUE(backend) << error;
    // The hidden window never has the focus, and SDL holds back a pad's input from a window without it.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    sdl_test::RecordingSink sink;

    const SDL_VirtualJoystickDesc d = PadDesc();
    const int index = SDL_JoystickAttachVirtualEx(&d);
    ASSERT_GE(index, 0) << SDL_GetError();
    ASSERT_TRUE(SDL_IsGameController(index)) << "the variable's mapping was not taken";
    backend->pumpEvents(sink, false);
    EXPECT_EQ(sink.names(), "pad+0") << "the first pad in is number 0, player 1's";
    EXPECT_EQ(backend->padCount(), 1u);

    SDL_Joystick* joystick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
    ASSERT_TRUE(joystick);
    sink.events.clear();
    SDL_JoystickSetVirtualButton(joystick, 3, SDL_PRESSED);
    SDL_JoystickUpdate();
    backend->pumpEvents(sink, false);
    ASSERT_EQ(sink.names(), "down");
    EXPECT_EQ(sink.events[0].key.key, Key::PadA);
    EXPECT_EQ(sink.events[0].key.pad, 0);

    // Pulled out with A still held: let go of, then gone.
    sink.events.clear();
    ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0);
    backend->pumpEvents(sink, false);
    EXPECT_EQ(sink.names(), "up pad-0");
    EXPECT_EQ(backend->padCount(), 0u);
}
