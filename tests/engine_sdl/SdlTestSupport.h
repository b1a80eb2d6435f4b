#pragma once

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "base/Log.h"
#include "engine/core/Backend.h"
#include "engine/sdl/SdlBackend.h"
#include "harness/TempDir.h"

namespace sdl_test {

// SDL's off-screen window, its software renderer and its silent audio device: real drawing and
// mixing with no display and no GPU driver (a GPU driver's own allocations would also read as
// leaks to the sanitizer).
inline void UseOffscreenDrivers() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

inline std::vector<std::string>& LogLines() {
    static std::vector<std::string> lines;
    return lines;
}

inline int LoggedCount(const std::string& part) {
    int n = 0;
    for (const auto& l : LogLines())
        n += l.find(part) != std::string::npos ? 1 : 0;
    return n;
}

class LogCapture {
  public:
    LogCapture() {
        LogLines().clear();
        SetLogSink([](const char* line) { LogLines().emplace_back(line); });
    }
    ~LogCapture() { SetLogSink(nullptr); }
};

// A picture written as a real PNG (or JPEG for a .jpg name): `cells` is a grid of colours, row by
// row from the top, each cell `cell` pixels square.
inline bool WriteGridImage(const std::string& path, const std::vector<std::vector<SDL_Color>>& cells, int cell) {
    const int rows = int(cells.size()), cols = int(cells[0].size());
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, cols * cell, rows * cell, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s)
        return false;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const SDL_Color k = cells[std::size_t(r)][std::size_t(c)];
            SDL_Rect rect{c * cell, r * cell, cell, cell};
            SDL_FillRect(s, &rect, SDL_MapRGBA(s->format, k.r, k.g, k.b, k.a));
        }
    const bool jpg = path.size() > 4 && path.compare(path.size() - 4, 4, ".jpg") == 0;
    const int rc = jpg ? IMG_SaveJPG(s, path.c_str(), 95) : IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    return rc == 0;
}

// A real WAV file: `seconds` of a 440 Hz tone, 16-bit mono PCM at 22,050 Hz.
inline std::string ToneWav(double seconds) {
    const uint32_t rate = 22050, samples = uint32_t(seconds * rate), bytes = samples * 2;
    std::string w;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            w += char((v >> (8 * i)) & 0xFF);
    };
    auto u16 = [&](uint16_t v) {
        w += char(v & 0xFF);
        w += char(v >> 8);
    };
    w += "RIFF";
    u32(36 + bytes);
    w += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    w += "data";
    u32(bytes);
    for (uint32_t i = 0; i < samples; ++i)
        u16(uint16_t(int16_t(8000 * std::sin(2 * 3.14159265 * 440 * i / rate))));
    return w;
}

// A pixel's colour, compared loosely (filtering and JPEG blur edges).
struct Rgb {
    int r, g, b;
};
inline bool Near(const uint8_t* px, Rgb want, int slack = 12) {
    return std::abs(px[0] - want.r) <= slack && std::abs(px[1] - want.g) <= slack && std::abs(px[2] - want.b) <= slack;
}
inline std::string Describe(const uint8_t* px) {
    return "(" + std::to_string(px[0]) + "," + std::to_string(px[1]) + "," + std::to_string(px[2]) + "," +
           std::to_string(px[3]) + ")";
}

// What a backend reported, in order, through the core's event interface, with the real show-all
// letterbox of a frame for the pixel conversion.
class RecordingSink : public engine::EventSink {
  public:
    RecordingSink(Vector2 frame = {1280, 720}, Vector2 design = {1280, 720})
        : box(engine::Letterbox::ShowAll(frame, design)) {}

    struct Event {
        std::string what;
        Vector2 at{0, 0};
        engine::KeyEvent key{};
    };

    void touchBegan(const Vector2& p) override { events.push_back({"began", p}); }
    void touchMoved(const Vector2& p) override { events.push_back({"moved", p}); }
    void touchEnded(const Vector2& p) override { events.push_back({"ended", p}); }
    void touchCancelled() override { events.push_back({"cancelled"}); }
    void keyEvent(const engine::KeyEvent& e) override { events.push_back({e.down ? "down" : "up", {0, 0}, e}); }
    void stickMoved(const Vector2& a, int pad) override {
        engine::KeyEvent from{};
        from.pad = pad;
        events.push_back({"stick", a, from});
    }
    void padConnected(int pad) override { events.push_back({"pad+" + std::to_string(pad)}); }
    void padDisconnected(int pad) override { events.push_back({"pad-" + std::to_string(pad)}); }
    void enteredBackground() override { events.push_back({"background"}); }
    void enteringForeground() override { events.push_back({"foreground"}); }
    void quitRequested() override { events.push_back({"quit"}); }
    Vector2 pixelToDesign(const Vector2& px) const override { return box.pixelToDesign(px); }

    std::string names() const {
        std::string s;
        for (const auto& e : events)
            s += (s.empty() ? "" : " ") + e.what;
        return s;
    }

    engine::Letterbox box;
    std::vector<Event> events;
};

} // namespace sdl_test
