#include "engine/sdl/ServerStamp.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cmath>

// Xlib's headers stay in this file: their macros (None, Bool, KeyPress...) would clash elsewhere.

namespace engine {

std::optional<ServerPress> ServerPressOf(const SDL_Event& e) {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (e.type != SDL_SYSWMEVENT || !e.syswm.msg || e.syswm.msg->subsystem != SDL_SYSWM_X11)
        return std::nullopt;
    const XEvent& x = e.syswm.msg->msg.x11.event;
    if (x.type == ButtonRelease && x.xbutton.button == Button1)
        return ServerPress{false, uint32_t(x.xbutton.time)};
    if (x.type == KeyPress)
        return ServerPress{true, uint32_t(x.xkey.time)};
#else
    (void)e;
#endif
    return std::nullopt;
}

std::optional<double> ServerStampToSteady(uint32_t ms, double readAt, double maxAge) {
    if (!(readAt >= 0))
        return std::nullopt;
    const double nowMs = std::floor(readAt * 1000.0);
    // Unsigned arithmetic wraps with the server's counter; a stamp after the reading wraps to an
    // age of weeks.
    const uint32_t age = uint32_t(uint64_t(nowMs)) - ms;
    if (double(age) > maxAge * 1000.0)
        return std::nullopt;
    // The stamp is the millisecond the event came in; its middle is the best guess of the moment.
    return (nowMs - double(age) + 0.5) / 1000.0;
}

} // namespace engine
