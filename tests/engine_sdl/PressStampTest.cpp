// When a press reached the machine: the window system's millisecond stamp read onto the steady
// clock, and the press hook of a real (off-screen) window pairing each press with the stamp SDL's
// window-system message carried just before it.
#include <optional>
#include <vector>

#include "SdlTestSupport.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/sdl/SdlEngine.h"
#include "engine/sdl/ServerStamp.h"

// Last: Xlib's macros must not reach the headers above.
#include <SDL_syswm.h>

using namespace engine;

TEST(ServerStamp, MillisecondsOfTheMonotonicClockReadOntoTheSteadyClock) {
    struct Case {
        const char* what;
        uint32_t ms;
        double readAt;
        std::optional<double> at;
    };
    const double wrap = 4294967.296; // 2^32 ms in seconds
    const Case cases[] = {
        {"an event 5 ms before its reading: the middle of its millisecond", 1000005, 1000.0105, 1000.0055},
        {"read within its own millisecond", 1000010, 1000.0105, 1000.0105},
        {"the counter wrapped between the event and the reading", 4294967290u, wrap + 0.004, wrap - 0.0055},
        {"a second old still counts", 999010, 1000.0105, 999.0105},
        {"older than a second: another clock's", 999009, 1000.0105, std::nullopt},
        {"after the reading: another clock's", 1000011, 1000.0105, std::nullopt},
        {"a server counting since its own start", 12345, 1000.0105, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto at = ServerStampToSteady(c.ms, c.readAt);
        ASSERT_EQ(at.has_value(), c.at.has_value()) << c.what;
        if (at) {
            EXPECT_NEAR(*at, *c.at, 1e-7) << c.what;
        }
    }
}

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

class PressStampTest : public ::testing::Test {
  protected:
    void SetUp() override {
        sdl_test::UseOffscreenDrivers();
        SdlOptions o;
        o.hidden = true;
        o.vsync = false;
        o.audio = false;
        o.windowSize = {320, 180};
        std::string error;
        engine_ = SdlEngine::Create(o, {320, 180}, dir.dir(), {}, &error);
        ASSERT_TRUE(engine_) << error;
        engine_->director().runWithScene(Scene::create());
        backend().setPressHook([this](const SdlBackend::PressStamp& s) { seen.push_back(s); });
    }
    void TearDown() override {
        if (engine_)
            backend().setPressHook(nullptr);
        engine_.reset();
    }
    SdlBackend& backend() { return engine_->backend(); }

    // The X server's message of a press, as SDL sends it just before the event it makes of it.
    void serverMessage(int type, unsigned button, uint32_t ms) {
        SDL_SysWMmsg msg;
        SDL_zero(msg);
        SDL_VERSION(&msg.version);
        msg.subsystem = SDL_SYSWM_X11;
        msg.msg.x11.event.type = type;
        if (type == KeyPress)
            msg.msg.x11.event.xkey.time = ms;
        else {
            msg.msg.x11.event.xbutton.button = button;
            msg.msg.x11.event.xbutton.time = ms;
        }
        SDL_Event e;
        SDL_zero(e);
        e.type = SDL_SYSWMEVENT;
        e.syswm.msg = &msg;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    void button(Uint32 type, Uint8 which) {
        SDL_Event e;
        SDL_zero(e);
        e.type = type;
        e.button.button = which;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    void key(bool repeat) {
        SDL_Event e;
        SDL_zero(e);
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = SDLK_d;
        e.key.repeat = repeat;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    // The steady clock's millisecond now, as an X server on this machine would stamp it.
    uint32_t serverNow(double ago) const { return uint32_t(uint64_t((engine_->backend().now() - ago) * 1000.0)); }

    TempDir dir;
    std::unique_ptr<SdlEngine> engine_;
    std::vector<SdlBackend::PressStamp> seen;
};

} // namespace

TEST_F(PressStampTest, EachPressTakesTheStampOfTheMessageBeforeItAndNoOther) {
    // A release with its message, 20 ms before the frame read it: the server's moment.
    const double before = backend().now();
    serverMessage(ButtonRelease, Button1, serverNow(0.020));
    button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT);
    engine_->director().step();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_FALSE(seen[0].key);
    EXPECT_TRUE(seen[0].byServer);
    EXPECT_NEAR(seen[0].at, before - 0.020, 0.003);
    EXPECT_GE(seen[0].readAt, before);

    // A key with its message; its repeat, the left button's press, the right button's release and
    // a release whose message stamped the right button are not presses of their own, or not
    // stamped by the server.
    seen.clear();
    serverMessage(KeyPress, 0, serverNow(0.010));
    key(false);
    key(true);
    button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
    button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT);
    serverMessage(ButtonRelease, Button3, serverNow(0.005));
    button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT);
    engine_->director().step();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen[0].key);
    EXPECT_TRUE(seen[0].byServer);
    EXPECT_NEAR(seen[0].readAt - seen[0].at, 0.010, 0.003);
    EXPECT_FALSE(seen[1].key);
    EXPECT_FALSE(seen[1].byServer);
    EXPECT_EQ(seen[1].at, seen[1].readAt);

    // A message whose event never came in its pump stamps nothing read later.
    seen.clear();
    serverMessage(ButtonRelease, Button1, serverNow(0.0));
    engine_->director().step();
    button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT);
    engine_->director().step();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_FALSE(seen[0].byServer);

    // A stamp on some other clock is not taken for this one's.
    seen.clear();
    serverMessage(KeyPress, 0, serverNow(30.0));
    key(false);
    engine_->director().step();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_FALSE(seen[0].byServer);

    // The window-system messages are asked of SDL only while somebody reads the stamps.
    EXPECT_EQ(SDL_EventState(SDL_SYSWMEVENT, SDL_QUERY), SDL_ENABLE);
    backend().setPressHook(nullptr);
    EXPECT_EQ(SDL_EventState(SDL_SYSWMEVENT, SDL_QUERY), SDL_DISABLE);
}

#endif
