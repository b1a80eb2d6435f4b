/*
 * Feeds hand-built SDL events to the translator that turns them into the engine's touches, keys,
 * stick moves and pad numbers, and checks what comes out in order. Each event goes through
 * SdlEvents::handle with a sink and a pixel scale; the sink records the calls as words, which
 * names() joins into one string to compare. The translator keeps state between events (the finger
 * down, held keys, pad numbers, whether it is minimised), so the order within a feed matters and
 * later feeds of a test start from what earlier ones left. Clearing sink.events forgets only the
 * record, not that state.
 */
#include "engine/sdl/SdlEvents.h"
#include "SdlTestSupport.h"

using namespace engine;
using sdl_test::RecordingSink;

namespace {

// Coordinates are window points with y down, as SDL gives them; the zeroed event leaves the other
// fields at 0.
SDL_Event Button(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// The state is the mask of buttons held during the move. It defaults to the left button down;
// passing 0 stands for a move after a release that was never delivered.
SDL_Event Motion(int x, int y, Uint32 state = SDL_BUTTON_LMASK) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.state = state;
    return e;
}

SDL_Event Window(SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = id;
    return e;
}

// SDL marks auto-repeat in a field of its own on a key-down event, so a repeat is a second down
// with no up between.
SDL_Event KeyEv(SDL_Keycode k, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = k;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

// The instance id in cbutton.which stays 0, so the event seems to come from joystick 0 unless a
// test overwrites it.
SDL_Event PadButton(SDL_GameControllerButton b, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.button = Uint8(b);
    return e;
}

// The value is SDL's raw 16-bit reading, -32768 to 32767, where positive on a stick's vertical
// axis means down. The instance id stays 0 here too.
SDL_Event Axis(SDL_GameControllerAxis a, int16_t v) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = Uint8(a);
    e.caxis.value = v;
    return e;
}

class SdlEventsTest : public ::testing::Test {
  protected:
    // The window's side effects are replaced by recorders, so no real window is needed. Tests that
    // plug pads in set openPad themselves.
    SdlEventsTest() {
        events.captureMouse = [this](bool on) { captures.push_back(on); };
        events.toggleFullscreen = [this] { ++toggles; };
    }
    // ppp is the number of frame pixels to a window point on each axis; {1, 1} is a display
    // without HiDPI scaling.
    void feed(std::initializer_list<SDL_Event> list, Vector2 ppp = {1, 1}) {
        for (const SDL_Event& e : list)
            events.handle(e, sink, ppp);
    }

    SdlEvents events;
    RecordingSink sink;
    std::vector<bool> captures;
    int toggles = 0;
};

} // namespace

TEST_F(SdlEventsTest, TheLeftButtonIsTheFingerWithTheMouseCapturedDuringTheDrag) {
    feed({Button(SDL_MOUSEBUTTONDOWN, 100, 700), Motion(150, 650), Motion(200, 600),
          Button(SDL_MOUSEBUTTONUP, 210, 590)});
    // The sink's frame and design are both 1280x720, so the scale is 1 and only y turns over: 720
    // - 700 = 20 for the press, 720 - 590 = 130 for the release.
    EXPECT_EQ(sink.names(), "began moved moved ended");
    // Window pixels (y down) become design points (y up).
    EXPECT_EQ(sink.events[0].at, Vector2(100, 20));
    EXPECT_EQ(sink.events[2].at, Vector2(200, 120));
    EXPECT_EQ(sink.events[3].at, Vector2(210, 130));
    // Exactly one capture and one let-go for the whole drag; the moves ask for nothing.
    EXPECT_EQ(captures, (std::vector<bool>{true, false}));
    EXPECT_FALSE(events.touching());

    // Other buttons, and moves with no finger down, are not touches.
    sink.events.clear();
    // The last event is a left release with no press before it, which must not report an end.
    feed({Motion(5, 5, 0), Button(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT),
          Button(SDL_MOUSEBUTTONUP, 10, 10, SDL_BUTTON_RIGHT), Button(SDL_MOUSEBUTTONUP, 10, 10)});
    EXPECT_EQ(sink.names(), "");
}

TEST_F(SdlEventsTest, ClicksLandThroughTheLetterboxAndHiDpiScale) {
    struct Case {
        Vector2 frame, ppp;
        int x, y; // window coordinates
        Vector2 design;
    };
    // A point is scaled to pixels, then the bars are taken off and y is flipped. In the third row
    // y 720 becomes pixel 1440, the bottom edge, so design y is 0. In the tall window the bars are
    // (1000 - 720) / 2 = 140, so y 140 is the picture's top edge, design y 720.
    const Case cases[] = {
        {{1280, 720}, {1, 1}, 640, 360, {640, 360}},
        {{2560, 1440}, {2, 2}, 640, 360, {640, 360}}, // HiDPI: window points are two pixels each
        {{2560, 1440}, {2, 2}, 0, 720, {0, 0}},
        {{1280, 1000}, {1, 1}, 0, 140, {0, 720}}, // tall window: bars of 140 above and below
        {{1600, 720}, {1, 1}, 160, 720, {0, 0}},  // wide window: bars of 160 left and right
    };
    for (const Case& c : cases) {
        // A fresh sink carries this case's letterbox, and a fresh SdlEvents is needed because the
        // press is never released: a shared one would still have the finger down at the next case.
        RecordingSink s(c.frame, {1280, 720});
        SdlEvents ev;
        ev.handle(Button(SDL_MOUSEBUTTONDOWN, c.x, c.y), s, c.ppp);
        ASSERT_EQ(s.names(), "began");
        EXPECT_NEAR(s.events[0].at.x, c.design.x, 1e-3) << c.frame.x << "x" << c.frame.y;
        EXPECT_NEAR(s.events[0].at.y, c.design.y, 1e-3) << c.frame.x << "x" << c.frame.y;
    }
}

TEST_F(SdlEventsTest, LosingFocusOrTheCaptureCancelsTheTouch) {
    // The button is seen up in a move without its release: the capture was lost.
    feed({Button(SDL_MOUSEBUTTONDOWN, 10, 10), Motion(20, 20), Motion(30, 30, 0), Button(SDL_MOUSEBUTTONUP, 30, 30)});
    // The late release adds nothing, since the cancel already ended the touch.
    EXPECT_EQ(sink.names(), "began moved cancelled");
    EXPECT_EQ(captures, (std::vector<bool>{true, false}));

    sink.events.clear();
    // The move after the focus loss still says the left button is held, yet reports nothing: only
    // a new press starts a touch.
    feed({Button(SDL_MOUSEBUTTONDOWN, 10, 10), Window(SDL_WINDOWEVENT_FOCUS_LOST), Motion(40, 40),
          Button(SDL_MOUSEBUTTONUP, 40, 40)});
    EXPECT_EQ(sink.names(), "began cancelled");

    // Focus lost with nothing down reports nothing.
    sink.events.clear();
    feed({Window(SDL_WINDOWEVENT_FOCUS_LOST)});
    EXPECT_EQ(sink.names(), "");
}

TEST_F(SdlEventsTest, LosingFocusLetsGoOfHeldKeysButtonsAndTheStick) {
    feed({KeyEv(SDLK_w, true), PadButton(SDL_CONTROLLER_BUTTON_A, true), Axis(SDL_CONTROLLER_AXIS_LEFTX, 32767),
          Axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 30000)});
    // W, the pad's A and the left trigger, which at 30000 counts as a pressed key. The tilted
    // stick is not a held key.
    EXPECT_EQ(events.heldKeys().size(), 3u);
    sink.events.clear();
    feed({Window(SDL_WINDOWEVENT_FOCUS_LOST)});
    // One release for each held key, then the stick back to its centre. The checks below rely on
    // the stick coming last.
    EXPECT_EQ(sink.names(), "up up up stick");
    // A key is held together with its pad number, -1 for the keyboard, so releases can say where
    // they came from.
    EXPECT_EQ(sink.events[0].key.pad, -1) << "the keyboard's W";
    EXPECT_EQ(sink.events[1].key.pad, 0) << "the pad's A";
    EXPECT_TRUE(events.heldKeys().empty());
    EXPECT_EQ(sink.events.back().at, Vector2(0, 0));
    // The releases that arrive afterwards were already reported.
    sink.events.clear();
    // Both keys have already left the held set, so a release that finds no held key is dropped
    // instead of being reported twice.
    feed({KeyEv(SDLK_w, false), PadButton(SDL_CONTROLLER_BUTTON_A, false)});
    EXPECT_EQ(sink.names(), "");
}

TEST_F(SdlEventsTest, MinimiseIsTheBackgroundAndRestoreTheForegroundOnceEach) {
    // The second minimise and the second restore must be silent, and so must the press between
    // them.
    feed({Button(SDL_MOUSEBUTTONDOWN, 10, 10), Window(SDL_WINDOWEVENT_MINIMIZED), Window(SDL_WINDOWEVENT_MINIMIZED),
          Button(SDL_MOUSEBUTTONDOWN, 10, 10), Window(SDL_WINDOWEVENT_RESTORED), Window(SDL_WINDOWEVENT_RESTORED)});
    // A touch in progress is cancelled first; no touch starts while minimised.
    EXPECT_EQ(sink.names(), "began cancelled background foreground");
    // A restore of a window that was never minimised (a maximise, say) is no foreground.
    sink.events.clear();
    feed({Window(SDL_WINDOWEVENT_MAXIMIZED), Window(SDL_WINDOWEVENT_RESTORED)});
    EXPECT_EQ(sink.names(), "");
}

TEST_F(SdlEventsTest, TheCloseButtonAsksToQuitAndEndsAnyTouch) {
    // Brace initialisation fills the union's first member, the event type, so this is a bare quit
    // event.
    feed({Button(SDL_MOUSEBUTTONDOWN, 10, 10), SDL_Event{SDL_QUIT}});
    EXPECT_EQ(sink.names(), "began cancelled quit");
}

TEST_F(SdlEventsTest, KeysMapToTheCoreKeysWithRepeatsMarked) {
    // Several SDL keys may share one core key, as both Enter keys do, while the two Shifts stay
    // apart. A key with no core counterpart maps to Unknown.
    const std::pair<SDL_Keycode, Key> table[] = {
        {SDLK_LEFT, Key::Left},
        {SDLK_RIGHT, Key::Right},
        {SDLK_UP, Key::Up},
        {SDLK_DOWN, Key::Down},
        {SDLK_RETURN, Key::Enter},
        {SDLK_KP_ENTER, Key::Enter},
        {SDLK_ESCAPE, Key::Escape},
        {SDLK_SPACE, Key::Space},
        {SDLK_TAB, Key::Tab},
        {SDLK_LSHIFT, Key::Shift},
        {SDLK_RSHIFT, Key::RightShift},
        {SDLK_RCTRL, Key::RightCtrl},
        {SDLK_KP_0, Key::Keypad0},
        {SDLK_SEMICOLON, Key::Semicolon},
        {SDLK_F1, Key::F1},
        {SDLK_F10, Key::F10},
        {SDLK_F12, Key::F12},
        {SDLK_PAGEUP, Key::PageUp},
        {SDLK_PAGEDOWN, Key::PageDown},
        {SDLK_F11, Key::F11},
        {SDLK_0, Key::Num0},
        {SDLK_9, Key::Num9},
        {SDLK_a, Key::A},
        {SDLK_z, Key::Z},
        {SDLK_j, Key::J},
        {SDLK_PRINTSCREEN, Key::Unknown},
    };
    for (const auto& [sdl, key] : table)
        EXPECT_EQ(SdlEvents::KeyFor(sdl), key) << SDL_GetKeyName(sdl);

    feed({KeyEv(SDLK_SPACE, true), KeyEv(SDLK_SPACE, true, true), KeyEv(SDLK_SPACE, false),
          KeyEv(SDLK_PRINTSCREEN, true)});
    // Print Screen went in last and left no trace: an Unknown key is not passed on. The assertion
    // stops the test before the indexing below could run past the end.
    ASSERT_EQ(sink.names(), "down down up");
    EXPECT_FALSE(sink.events[0].key.repeat);
    EXPECT_TRUE(sink.events[1].key.repeat);
    EXPECT_EQ(sink.events[2].key.key, Key::Space);
}

TEST_F(SdlEventsTest, F11TogglesFullScreenOncePerPressAndStillReachesTheGame) {
    feed({KeyEv(SDLK_F11, true), KeyEv(SDLK_F11, true, true), KeyEv(SDLK_F11, false), KeyEv(SDLK_F11, true)});
    // Two real presses make two toggles. The repeat between them reaches the game as a down but
    // does not toggle again.
    EXPECT_EQ(toggles, 2);
    EXPECT_EQ(sink.names(), "down down up down");
}

TEST_F(SdlEventsTest, GamepadButtonsTriggersAndTheStick) {
    const std::pair<SDL_GameControllerButton, Key> table[] = {
        {SDL_CONTROLLER_BUTTON_A, Key::PadA},
        {SDL_CONTROLLER_BUTTON_B, Key::PadB},
        {SDL_CONTROLLER_BUTTON_X, Key::PadX},
        {SDL_CONTROLLER_BUTTON_Y, Key::PadY},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, Key::PadLeftShoulder},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, Key::PadRightShoulder},
        {SDL_CONTROLLER_BUTTON_START, Key::PadStart},
        {SDL_CONTROLLER_BUTTON_BACK, Key::PadBack},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, Key::PadUp},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, Key::PadDown},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, Key::PadLeft},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Key::PadRight},
        {SDL_CONTROLLER_BUTTON_LEFTSTICK, Key::PadLeftStick},
        {SDL_CONTROLLER_BUTTON_RIGHTSTICK, Key::PadRightStick},
        {SDL_CONTROLLER_BUTTON_GUIDE, Key::Unknown},
    };
    for (const auto& [b, key] : table)
        EXPECT_EQ(SdlEvents::PadKeyFor(b), key) << int(b);

    // Triggers press past a high mark and release below a low one, so a trigger resting between
    // the two neither chatters nor repeats.
    feed({Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 12000), Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 20000),
          Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 12000), Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 25000),
          Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 4000)});
    // A pad heard without SDL's "added" takes the first number, 0, when it is first heard.
    ASSERT_EQ(sink.names(), "pad+0 down up");
    // Of the five readings, 12000 does not press, 20000 does, 12000 keeps it held, 25000 adds no
    // second press and 4000 lets go.
    EXPECT_EQ(sink.events[1].key.key, Key::PadRightTrigger);
    EXPECT_EQ(sink.events[1].key.pad, 0);

    // The stick: a dead zone, y up, full tilt 1, reported only when it changes.
    sink.events.clear();
    // Four readings make two reports: the small sideways tilt is swallowed, full up is reported,
    // its duplicate is not, and the return to 0 is.
    feed({Axis(SDL_CONTROLLER_AXIS_LEFTX, 3000), Axis(SDL_CONTROLLER_AXIS_LEFTY, -32768),
          Axis(SDL_CONTROLLER_AXIS_LEFTY, -32768), Axis(SDL_CONTROLLER_AXIS_LEFTY, 0)});
    ASSERT_EQ(sink.names(), "stick stick");
    EXPECT_GT(sink.events[0].at.y, 0.99f);
    EXPECT_LT(sink.events[0].at.y, 1.0001f);
    EXPECT_EQ(sink.events[1].at, Vector2(0, 0)); // 3000 across alone is inside the dead zone
    // Half tilt is 16384 / 32768 = 0.5. The dead zone of 0.2 is taken off and the remaining 0.8
    // stretched to 1, giving 0.3 / 0.8 = 0.375, so the value rises from 0 at the zone's edge
    // without a jump.
    const Vector2 half = SdlEvents::StickFor(16384, 0);
    EXPECT_NEAR(half.x, (0.5f - 0.2f) / 0.8f, 1e-3);
    // Equal tilts down and up must give opposite y. The comparison uses 32767 and -32767 because
    // -32768 has no positive twin in 16 bits.
    EXPECT_EQ(SdlEvents::StickFor(-32768, 32767).y, -SdlEvents::StickFor(-32768, -32767).y);
}

TEST_F(SdlEventsTest, PadsPluggedInTakeNumbersInTurnAndPadsPulledOutLetGoAndFreeTheirNumber) {
    std::vector<int> opened, closed;
    // Takes SDL's device index and returns the instance id later events carry, or a negative
    // number on failure. Adding 100 keeps ids and indexes apart, so mixing them up would show.
    events.openPad = [&](int index) {
        opened.push_back(index);
        return index == 9 ? -1 : 100 + index; // device 9 cannot be opened
    };
    events.closePad = [&](int instance) { closed.push_back(instance); };
    // SDL puts a device index in this field when a pad is added but an instance id when one is
    // removed, hence the two helpers.
    auto added = [](int index) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERDEVICEADDED;
        e.cdevice.which = index;
        return e;
    };
    auto removed = [](int instance) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERDEVICEREMOVED;
        e.cdevice.which = instance;
        return e;
    };
    auto from = [](SDL_Event e, int instance) {
        e.cbutton.which = instance; // the same place in every controller event
        return e;
    };
    feed({added(0), added(1), added(9), added(0)});
    EXPECT_EQ(sink.names(), "pad+0 pad+1")
        << "one number a pad, in turn; a pad that cannot open none, and no second number";
    // Keyed by instance id, with the player-facing number as the value. Adding device 0 again
    // yields id 100, which already has its number.
    EXPECT_EQ(events.padNumbers(), (std::map<int, int>{{100, 0}, {101, 1}}));

    sink.events.clear();
    feed({from(PadButton(SDL_CONTROLLER_BUTTON_B, true), 101), from(PadButton(SDL_CONTROLLER_BUTTON_A, true), 100),
          from(Axis(SDL_CONTROLLER_AXIS_LEFTX, 32767), 100)});
    ASSERT_EQ(sink.names(), "down down stick");
    EXPECT_EQ(sink.events[0].key.pad, 1);
    EXPECT_EQ(sink.events[1].key.pad, 0);
    EXPECT_EQ(sink.events[2].key.pad, 0);

    // The first pad leaves with A held and its stick tilted: both let go of, then it is gone.
    sink.events.clear();
    feed({removed(100)});
    // The order matters to a listener: the releases still name pad 0, so they must come before the
    // notice that it is gone.
    ASSERT_EQ(sink.names(), "up stick pad-0");
    EXPECT_EQ(sink.events[0].key.key, Key::PadA);
    EXPECT_EQ(sink.events[1].at, Vector2(0, 0));
    EXPECT_EQ(closed, std::vector<int>{100});
    EXPECT_EQ(events.heldKeys(), (std::set<std::pair<Key, int>>{{Key::PadB, 1}}))
        << "the other pad's button is still held, and the other pad keeps its number";
    // Its late release is nobody's; a new pad takes the free first number.
    sink.events.clear();
    // The stray release must not bring pad 100 back as a newly heard pad, or it would take number
    // 0 before device 3 could.
    feed({from(PadButton(SDL_CONTROLLER_BUTTON_A, false), 100), added(3)});
    EXPECT_EQ(sink.names(), "pad+0");
    EXPECT_EQ(events.padNumbers(), (std::map<int, int>{{101, 1}, {103, 0}}));
}

// Two people, two pads: every button, trigger and stick says whose pad it came from, each pad's
// stick and held buttons are its own, and the keyboard's keys say none. The shifts are two keys.
TEST_F(SdlEventsTest, EachPadSaysItsNumberAndKeepsItsOwnStickAndButtons) {
    // Pad 7 plugged in first, then pad 42.
    events.openPad = [](int index) { return index == 0 ? 7 : 42; };
    // The zeroed event names device 0, which opens as instance 7; the same event is reused below
    // with index 1, which opens as 42.
    SDL_Event added{};
    added.type = SDL_CONTROLLERDEVICEADDED;
    feed({added});
    added.cdevice.which = 1;
    feed({added});
    ASSERT_EQ(sink.names(), "pad+0 pad+1");
    sink.events.clear();
    auto from = [](SDL_Event e, SDL_JoystickID id) {
        if (e.type == SDL_CONTROLLERAXISMOTION)
            e.caxis.which = id;
        else
            e.cbutton.which = id;
        return e;
    };
    feed({from(PadButton(SDL_CONTROLLER_BUTTON_A, true), 42), from(PadButton(SDL_CONTROLLER_BUTTON_A, true), 7),
          from(Axis(SDL_CONTROLLER_AXIS_LEFTX, 32767), 42), from(Axis(SDL_CONTROLLER_AXIS_LEFTY, 32767), 7),
          from(PadButton(SDL_CONTROLLER_BUTTON_A, false), 42)});
    ASSERT_EQ(sink.names(), "down down stick stick up");
    // Numbers follow the order of plugging in, not of pressing or of instance ids: 42 pressed
    // first but is still pad 1.
    EXPECT_EQ(sink.events[0].key.pad, 1);
    EXPECT_EQ(sink.events[1].key.pad, 0);
    EXPECT_EQ(sink.events[2].key.pad, 1);
    EXPECT_GT(sink.events[2].at.x, 0.99f);
    EXPECT_EQ(sink.events[2].at.y, 0.0f) << "the other pad's tilt is not this one's";
    EXPECT_EQ(sink.events[3].key.pad, 0);
    // Pad 42 is at full right when pad 7 tilts down, so a shared stick state would show up here as
    // a sideways tilt.
    EXPECT_EQ(sink.events[3].at.x, 0.0f);
    EXPECT_EQ(sink.events[4].key.pad, 1) << "pad 1 let go; pad 0's A is still held";
    // Held keys are told apart by key and pad, so releasing A on one pad leaves the other pad's A
    // in the set.
    EXPECT_EQ(events.heldKeys().size(), 1u);
    EXPECT_EQ(SdlEvents::KeyFor(SDLK_LSHIFT), Key::Shift);
    EXPECT_EQ(SdlEvents::KeyFor(SDLK_RSHIFT), Key::RightShift);
}
