#include "engine/sdl/SdlBackend.h"

#include <SDL.h>
#include <SDL_image.h>

#include <chrono>
#include <cmath>
#include <cstddef>
#include <thread>
#include <time.h>

#include "base/Log.h"
#include "engine/core/Affine.h"
#include "engine/core/AudioFiles.h"
#include "engine/sdl/PictureShrink.h"
#include "engine/sdl/SdlAudio.h"
#include "engine/sdl/SdlEvents.h"
#include "engine/sdl/ServerStamp.h"

namespace engine {

// The DrawList's vertices are handed to SDL as they are: colours and texture coordinates are read
// in place with a stride, only the positions are converted to pixels.
static_assert(sizeof(Color4B) == sizeof(SDL_Color) && offsetof(Color4B, a) == offsetof(SDL_Color, a));
// SDL reads a texture coordinate as two adjacent floats starting at `u`, so `v` has to follow it
// without a gap.
static_assert(offsetof(Vertex, v) == offsetof(Vertex, u) + sizeof(float));

namespace {

using SteadyClock = std::chrono::steady_clock;

// Converts seconds and nanoseconds to one number: 2 s and 500,000,000 ns give 2.5. Only
// differences between two readings of the same clock are used.
double CpuSeconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// No pixel of the surface is see-through.
bool IsOpaque(SDL_Surface* s) {
    // With no alpha mask, no palette and no colour key, nothing in the surface can be transparent,
    // so the pixel scan is skipped.
    if (s->format->Amask == 0 && s->format->palette == nullptr && SDL_HasColorKey(s) == SDL_FALSE)
        return true; // a JPEG, say
    // RGBA32 names the byte order in memory, so alpha is byte 3 of each pixel on any machine,
    // whatever the source format was.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    // False is the cautious answer: the picture is then blended, which costs time but still draws
    // it correctly.
    if (!rgba)
        return false;
    bool opaque = true;
    for (int y = 0; y < rgba->h && opaque; ++y) {
        const auto* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x)
            if (row[x * 4 + 3] != 255) {
                opaque = false;
                break;
            }
    }
    SDL_FreeSurface(rgba);
    return opaque;
}

// Rounds the edges rather than the size, so two rectangles that share an edge still meet after
// rounding. From 10.4 to 20.6 gives 10 to 21, width 11, although the size 10.2 alone would round
// to 10.
SDL_Rect PixelRect(const Rect2& r) {
    const long x0 = std::lround(r.MinX()), y0 = std::lround(r.MinY());
    const long x1 = std::lround(r.MaxX()), y1 = std::lround(r.MaxY());
    return {int(x0), int(y0), int(x1 - x0), int(y1 - y0)};
}

} // namespace

std::unique_ptr<SdlBackend> SdlBackend::Create(const SdlOptions& options, std::string* error) {
    // On failure this pointer destroys the half-built backend, and the destructor releases
    // whatever `init` had created by then.
    std::unique_ptr<SdlBackend> b(new SdlBackend());
    if (!b->init(options, error))
        return nullptr;
    return b;
}

bool SdlBackend::init(const SdlOptions& o, std::string* error) {
    auto fail = [&](const std::string& what) {
        const std::string why = what + ": " + SDL_GetError();
        if (error)
            *error = why;
        return false;
    };
    // Linear filtering for scaled pictures; a click that focuses the window is also a touch; the
    // capture during a drag is ours (SdlEvents), not SDL's automatic one.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return fail("no video");
    sdlStarted_ = true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        KbLog("window: no gamepads (%s)", SDL_GetError());

    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= o.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    if (o.fullscreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    const int w = std::max(1, int(std::lround(o.windowSize.x))), h = std::max(1, int(std::lround(o.windowSize.y)));
    window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window_)
        return fail("no window");
    SDL_SetWindowMinimumSize(window_, 160, 90);

    Uint32 rflags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
    if (o.vsync)
        rflags |= SDL_RENDERER_PRESENTVSYNC;
    renderer_ = SDL_CreateRenderer(window_, -1, rflags);
    if (!renderer_) {
        KbLog("window: no accelerated renderer (%s); drawing in software", SDL_GetError());
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    }
    if (!renderer_)
        return fail("no renderer");
    SDL_RendererInfo info{};
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;

    if ((IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG) & (IMG_INIT_PNG | IMG_INIT_JPG)) != (IMG_INIT_PNG | IMG_INIT_JPG))
        KbLog("window: image formats missing (%s)", IMG_GetError());

    text_ = std::make_unique<SdlText>(o.fonts);
    if (!text_->hasFonts())
        KbLog("window: no font could be opened; text is laid out but not drawn");
    audio_ = std::make_unique<SdlAudio>(nullptr, o.audio);
    events_ = std::make_unique<SdlEvents>();
    events_->captureMouse = [](bool on) { SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE); };
    events_->toggleFullscreen = [this] {
        toggleFullscreen();
        if (onFullscreenToggled_)
            onFullscreenToggled_(isFullscreen());
    };
    events_->openPad = [this](int index) {
        SDL_GameController* pad = SDL_GameControllerOpen(index);
        if (!pad) {
            KbLog("window: cannot open gamepad %d (%s)", index, SDL_GetError());
            return -1;
        }
        const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
        for (SDL_GameController* open : pads_)
            if (open == pad) {
                SDL_GameControllerClose(pad); // SDL hands out the same pad again, counted: opened once
                return id;
            }
        pads_.push_back(pad);
        const char* name = SDL_GameControllerName(pad);
        KbLog("window: gamepad \"%s\" in", name ? name : "?");
        return id;
    };
    events_->closePad = [this](int instance) {
        for (auto it = pads_.begin(); it != pads_.end(); ++it)
            if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == instance) {
                SDL_GameControllerClose(*it);
                pads_.erase(it);
                KbLog("window: gamepad out");
                return;
            }
    };
    return true;
}

// Textures go before the renderer, because destroying a renderer also frees its textures. Pads,
// audio and fonts are released while SDL is still running, and the window outlives the renderer
// that draws into it.
SdlBackend::~SdlBackend() {
    for (auto& [h, img] : textures_)
        SDL_DestroyTexture(img.texture);
    textures_.clear();
    for (SDL_GameController* pad : pads_)
        SDL_GameControllerClose(pad);
    audio_.reset();
    text_.reset();
    if (renderer_)
        SDL_DestroyRenderer(renderer_);
    if (window_)
        SDL_DestroyWindow(window_);
    if (sdlStarted_) {
        IMG_Quit();
        SDL_Quit();
    }
}

// ---- Clock -----------------------------------------------------------------------------------------

double SdlBackend::now() const {
    // Seconds on the steady clock, which never jumps when the system time is changed. The zero
    // point is arbitrary, so a value has meaning only next to others from here, such as the target
    // given to `sleepUntil`.
    return std::chrono::duration<double>(SteadyClock::now().time_since_epoch()).count();
}

void SdlBackend::sleepUntil(double t) {
    // Reads `t` on the same scale as `now`, so `now() + 0.01` waits about 10 ms. A time already
    // past returns at once.
    const auto until =
        SteadyClock::time_point(std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(t)));
    std::this_thread::sleep_until(until);
}

// ---- Window ------------------------------------------------------------------------------------------

Vector2 SdlBackend::frameSize() const {
    int w = 0, h = 0;
    // If the output size is unknown, the window size in points stands in, which amounts to one
    // pixel per point.
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0)
        SDL_GetWindowSize(window_, &w, &h);
    return {float(w), float(h)};
}

Vector2 SdlBackend::windowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {float(w), float(h)};
}

void SdlBackend::setWindowSize(const Vector2& size) {
    SDL_SetWindowSize(window_, std::max(1, int(std::lround(size.x))), std::max(1, int(std::lround(size.y))));
    // A new size stays centred where the old one was (the display's middle, for a window just opened).
    if (!isFullscreen())
        SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    redraw_ = true;
}

// A 1280 x 720 window with a 2560 x 1440 output gives 2 in both directions. A side of zero gives
// 1, which avoids a division by zero.
Vector2 SdlBackend::pixelsPerPoint() const {
    const Vector2 px = frameSize(), pt = windowSize();
    return {pt.x > 0 ? px.x / pt.x : 1, pt.y > 0 ? px.y / pt.y : 1};
}

void SdlBackend::setFullscreen(bool on) {
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        KbLog("window: cannot %s full screen (%s)", on ? "enter" : "leave", SDL_GetError());
    redraw_ = true;
}

bool SdlBackend::isFullscreen() const {
    // The desktop full-screen flag contains this bit too, so the test recognises the mode that
    // `setFullscreen` enters.
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

const char* SdlBackend::rendererName() const {
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(renderer_, &info) == 0 ? info.name : "?";
}

// ---- Events ------------------------------------------------------------------------------------------

void SdlBackend::pumpEvents(EventSink& sink, bool wait) {
    auto one = [&](const SDL_Event& e) {
        // Pads plugged in and pulled out are the events' (their numbers), through openPad and closePad.
        if (e.type == SDL_WINDOWEVENT) {
            switch (e.window.event) {
            case SDL_WINDOWEVENT_HIDDEN:
                visible_ = false;
                break;
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_RESIZED:
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED:
            case SDL_WINDOWEVENT_DISPLAY_CHANGED:
                // What the window shows is no longer (or not yet) the last present.
                visible_ = true;
                redraw_ = true;
                break;
            default:
                break;
            }
        }
        if (e.type == SDL_SYSWMEVENT) {
            if (const auto p = ServerPressOf(e))
                (p->key ? serverKeyMs_ : serverReleaseMs_) = p->ms;
            return;
        }
        if (pressHook_)
            stampPress(e);
        events_->handle(e, sink, pixelsPerPoint());
    };
    SDL_Event e;
    // While the frame loop is stopped: wait, but not for ever, so the loop can still be ended.
    if (wait && SDL_WaitEventTimeout(&e, 250))
        one(e);
    while (SDL_PollEvent(&e))
        one(e);
    // A window-system message and the event made of it are read in the same pump: a stamp left
    // over belongs to nothing.
    serverReleaseMs_.reset();
    serverKeyMs_.reset();
}

void SdlBackend::setPressHook(std::function<void(const PressStamp&)> hook) {
    pressHook_ = std::move(hook);
    // The window system's messages carry its stamps; nobody else reads them.
    SDL_EventState(SDL_SYSWMEVENT, pressHook_ ? SDL_ENABLE : SDL_DISABLE);
}

void SdlBackend::stampPress(const SDL_Event& e) {
    const bool release =
        e.type == SDL_MOUSEBUTTONUP && e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID;
    const bool key = e.type == SDL_KEYDOWN && !e.key.repeat;
    if (!release && !key)
        return;
    std::optional<uint32_t>& server = key ? serverKeyMs_ : serverReleaseMs_;
    PressStamp s;
    s.key = key;
    s.at = s.readAt = now();
    if (server)
        if (const auto at = ServerStampToSteady(*server, s.at)) {
            s.at = *at;
            s.byServer = true;
        }
    server.reset();
    pressHook_(s);
}

// ---- Images ------------------------------------------------------------------------------------------

TextureHandle SdlBackend::adopt(SDL_Texture* texture, bool opaque) {
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    const TextureHandle h = ++nextHandle_;
    Image& img = textures_[h];
    img.texture = texture;
    img.opaque = opaque;
    SDL_QueryTexture(texture, nullptr, nullptr, &img.width, &img.height);
    return h;
}

void SdlBackend::useFilter(Image& image, bool nearest) {
    if (image.nearest == nearest)
        return;
    // SDL keeps the draws already queued with the sampling they were made with
    // (SdlWindowTest.ASmoothFrameIsSampledNearestAndItsNeighbourStillFiltered).
    SDL_SetTextureScaleMode(image.texture, nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    image.nearest = nearest;
}

void SdlBackend::resolveSoundsThrough(const AssetFiles& files) {
    // The lambda keeps a reference to `files`, which therefore has to outlive every later sound
    // lookup.
    audio_->setResolver([&files](const std::string& name) { return files.fullPathFor(AudioFileFor(name)); });
}

std::optional<TextureInfo> SdlBackend::loadTexture(const std::string& path, float keep) {
    SDL_Surface* s = IMG_Load(path.c_str());
    if (!s) {
        KbLog("window: cannot read the image \"%s\" (%s)", path.c_str(), IMG_GetError());
        return std::nullopt;
    }
    const int w = s->w, h = s->h;
    // A picture never drawn at its full size is kept at the largest size it is drawn at: fewer
    // texels to hold, and drawn at that size its texels are copied one to a pixel.
    const int kw = keep > 0 && keep < 1 ? std::max(1, int(std::ceil(double(w) * keep - 1e-3))) : w;
    const int kh = keep > 0 && keep < 1 ? std::max(1, int(std::ceil(double(h) * keep - 1e-3))) : h;
    if (kw < w || kh < h) {
        SDL_Surface* whole = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_Surface* kept = whole ? SDL_CreateRGBSurfaceWithFormat(0, kw, kh, 32, SDL_PIXELFORMAT_RGBA32) : nullptr;
        if (kept) {
            ShrinkRgba(static_cast<const uint8_t*>(whole->pixels), w, h, whole->pitch,
                       static_cast<uint8_t*>(kept->pixels), kw, kh, kept->pitch);
            // Back in the file's own pixel format: a picture without alpha stays one (SDL's software
            // renderer copies those faster).
            if (SDL_Surface* same = SDL_ConvertSurface(kept, s->format, 0)) {
                SDL_FreeSurface(kept);
                kept = same;
            }
            SDL_FreeSurface(s);
            s = kept;
        }
        SDL_FreeSurface(whole);
    }
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
    const bool opaque = t && IsOpaque(s);
    SDL_FreeSurface(s);
    if (!t) {
        KbLog("window: cannot upload the image \"%s\" (%s)", path.c_str(), SDL_GetError());
        return std::nullopt;
    }
    return TextureInfo{adopt(t, opaque), w, h};
}

// An unknown or already released handle is ignored, so releasing twice does no harm. Batches that
// still name the handle are skipped by `draw`.
void SdlBackend::releaseTexture(TextureHandle handle) {
    auto it = textures_.find(handle);
    if (it == textures_.end())
        return;
    SDL_DestroyTexture(it->second.texture);
    textures_.erase(it);
}

// ---- Text --------------------------------------------------------------------------------------------

Vector2 SdlBackend::measureText(const std::string& utf8, const TextStyle& style) {
    return text_->measure(utf8, style);
}

std::optional<TextureInfo> SdlBackend::renderText(const std::string& utf8, const TextStyle& style) {
    // Rasterised at the window's pixels per design point, so large and HiDPI windows get sharp text.
    const float scale = std::clamp(Letterbox::ShowAll(frameSize(), design_).scale, 1.0f, 4.0f);
    // The scale follows the design size of the last `present` and is held between 1 and 4: 0.5 is
    // raised to 1, and 6 is lowered to 4. Text already rendered keeps its old scale after a
    // resize.
    SDL_Surface* s = text_->render(utf8, style, scale);
    // With no surface, the caller still gets the measured size for layout, under handle 0, which
    // stands for no texture.
    if (!s) {
        const Vector2 size = text_->measure(utf8, style);
        return TextureInfo{0, int(size.x), int(size.y)};
    }
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
    const int w = s->w, h = s->h;
    SDL_FreeSurface(s);
    if (!t) {
        KbLog("window: cannot upload text (%s)", SDL_GetError());
        return std::nullopt;
    }
    // Text is entered as not opaque, so it is always blended and what lies between the glyphs
    // stays visible.
    return TextureInfo{adopt(t, false), w, h};
}

// ---- Drawing -----------------------------------------------------------------------------------------

namespace {

// SDL's software triangle filler (2.26) interpolates in 32-bit integers: a texture coordinate in
// pixels times the triangle's doubled area in half-pixel units overflows for a large triangle that
// samples far into a large picture, and the filler then reads outside the picture. Such triangles
// are cut in four, again and again, until the product is well inside the range (a factor of eight
// to spare); a pitch-sized picture stretched over the window becomes a few hundred triangles.
constexpr double kSoftwareFillerLimit = double(1 << 28);

// The cross product of two edges, made positive so that winding does not matter. Corners (0,0),
// (4,0) and (0,3) give 12, twice the area of 6.
double DoubledArea(float ax, float ay, float bx, float by, float cx, float cy) {
    return std::fabs(double(bx - ax) * double(cy - ay) - double(by - ay) * double(cx - ax));
}

// Every triangle of the batch lays its texels on the pixels one to one, upright (mirrored or not):
// nearest sampling then copies each texel as linear filtering would, less the blend of two
// neighbours a fraction of a pixel off. Close enough that across 2048 pixels the picture would
// slip by less than one.
bool TexelsOneToOne(const DrawList& list, const DrawBatch& b, const std::vector<float>& xy, int tw, int th) {
    constexpr double kSlack = 1.0 / 2048;
    const uint32_t* idx = list.indices.data() + b.firstIndex;
    for (uint32_t t = 0; t + 2 < b.indexCount; t += 3) {
        const uint32_t i0 = idx[t], i1 = idx[t + 1], i2 = idx[t + 2];
        const Vertex &v0 = list.vertices[i0], &v1 = list.vertices[i1], &v2 = list.vertices[i2];
        const double ex1 = xy[2 * i1] - xy[2 * i0], ey1 = xy[2 * i1 + 1] - xy[2 * i0 + 1];
        const double ex2 = xy[2 * i2] - xy[2 * i0], ey2 = xy[2 * i2 + 1] - xy[2 * i0 + 1];
        const double det = ex1 * ey2 - ex2 * ey1;
        if (std::fabs(det) < 1e-6)
            continue; // no area, nothing drawn
        const double u1 = double(v1.u - v0.u) * tw, vv1 = double(v1.v - v0.v) * th;
        const double u2 = double(v2.u - v0.u) * tw, vv2 = double(v2.v - v0.v) * th;
        // Texels per pixel along x and y.
        const double dudx = (u1 * ey2 - u2 * ey1) / det, dudy = (u2 * ex1 - u1 * ex2) / det;
        const double dvdx = (vv1 * ey2 - vv2 * ey1) / det, dvdy = (vv2 * ex1 - vv1 * ex2) / det;
        if (std::fabs(std::fabs(dudx) - 1) > kSlack || std::fabs(std::fabs(dvdy) - 1) > kSlack ||
            std::fabs(dudy) > kSlack || std::fabs(dvdx) > kSlack)
            return false;
    }
    return true;
}

} // namespace

void SdlBackend::draw(const DrawList& list, const Letterbox& box, const Vector2&) {
    const std::size_t n = list.vertices.size();
    if (n == 0 || list.batches.empty())
        return;
    xy_.resize(n * 2);
    for (std::size_t i = 0; i < n; ++i) {
        const Vector2 p = box.designToPixel(list.vertices[i].pos);
        xy_[2 * i] = p.x;
        xy_[2 * i + 1] = p.y;
    }
    const Rect2 area = box.designRectToPixels({0, 0, box.design.x, box.design.y});
    const auto* colors = reinterpret_cast<const SDL_Color*>(&list.vertices[0].color);
    const float* uv = &list.vertices[0].u;
    for (const DrawBatch& b : list.batches) {
        if (b.indexCount == 0)
            continue;
        Rect2 r = area;
        if (b.clip >= 0 && std::size_t(b.clip) < list.clips.size())
            r = IntersectRects(area, box.designRectToPixels(list.clips[std::size_t(b.clip)]));
        const SDL_Rect clip = PixelRect(r);
        if (clip.w <= 0 || clip.h <= 0)
            continue;
        SDL_Texture* tex = nullptr;
        bool opaque = false;
        if (b.texture != 0) {
            auto it = textures_.find(b.texture);
            if (it == textures_.end())
                continue; // released meanwhile: nothing to draw
            Image& img = it->second;
            tex = img.texture;
            opaque = img.opaque && b.blend == BlendMode::Alpha;
            useFilter(img, b.filter == Filter::Nearest || TexelsOneToOne(list, b, xy_, img.width, img.height));
        }
        // An opaque picture at full opacity covers what is beneath: copied, not blended (a large
        // saving where pixels are filled by the CPU).
        for (uint32_t i = 0; opaque && i < b.indexCount; ++i)
            opaque = list.vertices[list.indices[b.firstIndex + i]].color.a == 255;
        const SDL_BlendMode mode = opaque                           ? SDL_BLENDMODE_NONE
                                   : b.blend == BlendMode::Additive ? SDL_BLENDMODE_ADD
                                                                    : SDL_BLENDMODE_BLEND;
        if (tex)
            SDL_SetTextureBlendMode(tex, mode);
        else
            SDL_SetRenderDrawBlendMode(renderer_, mode);
        SDL_RenderSetClipRect(renderer_, &clip);
        if (software_ && cutForSoftware(list, b, tex, clip)) {
            SDL_RenderGeometryRaw(renderer_, tex, cutXy_.data(), 2 * sizeof(float),
                                  reinterpret_cast<const SDL_Color*>(cutColors_.data()), sizeof(Color4B), cutUv_.data(),
                                  2 * sizeof(float), int(cutColors_.size()), nullptr, 0, 0);
            continue;
        }
        SDL_RenderGeometryRaw(renderer_, tex, xy_.data(), 2 * sizeof(float), colors, sizeof(Vertex), uv, sizeof(Vertex),
                              int(n), list.indices.data() + b.firstIndex, int(b.indexCount), sizeof(uint32_t));
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
}

bool SdlBackend::cutForSoftware(const DrawList& list, const DrawBatch& b, SDL_Texture* tex, const SDL_Rect& clip) {
    int tw = 256, th = 256; // untextured: the colours (0..255) are what is interpolated
    if (tex && SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th) != 0)
        return false;
    const uint32_t* idx = list.indices.data() + b.firstIndex;
    auto corner = [&](uint32_t i) {
        const Vertex& v = list.vertices[i];
        return Corner{xy_[2 * i], xy_[2 * i + 1], v.u, v.v, v.color};
    };
    auto tooLarge = [&](const Corner& a, const Corner& c1, const Corner& c2) {
        const double reach = std::max({std::fabs(a.u), std::fabs(c1.u), std::fabs(c2.u)}) * tw +
                             std::max({std::fabs(a.v), std::fabs(c1.v), std::fabs(c2.v)}) * th + 256.0;
        return DoubledArea(a.x, a.y, c1.x, c1.y, c2.x, c2.y) * 4.0 * reach >= kSoftwareFillerLimit;
    };
    bool any = false;
    for (uint32_t t = 0; t + 2 < b.indexCount && !any; t += 3)
        any = tooLarge(corner(idx[t]), corner(idx[t + 1]), corner(idx[t + 2]));
    if (!any)
        return false;

    cut_.clear();
    auto mid = [](const Corner& p, const Corner& q) {
        auto avg = [](uint8_t x, uint8_t y) { return uint8_t((int(x) + int(y) + 1) / 2); };
        return Corner{(p.x + q.x) / 2, (p.y + q.y) / 2, (p.u + q.u) / 2, (p.v + q.v) / 2,
                      Color4B{avg(p.color.r, q.color.r), avg(p.color.g, q.color.g), avg(p.color.b, q.color.b),
                              avg(p.color.a, q.color.a)}};
    };
    // Pieces wholly outside the clip are dropped (most of a picture larger than the window).
    auto outside = [&](const Corner& a, const Corner& c1, const Corner& c2) {
        return std::max({a.x, c1.x, c2.x}) < float(clip.x) || std::min({a.x, c1.x, c2.x}) > float(clip.x + clip.w) ||
               std::max({a.y, c1.y, c2.y}) < float(clip.y) || std::min({a.y, c1.y, c2.y}) > float(clip.y + clip.h);
    };
    auto cut = [&](auto& self, const Corner& a, const Corner& c1, const Corner& c2, int depth) -> void {
        if (outside(a, c1, c2))
            return;
        if (depth == 0 || !tooLarge(a, c1, c2)) {
            cut_.insert(cut_.end(), {a, c1, c2});
            return;
        }
        const Corner ab = mid(a, c1), bc = mid(c1, c2), ca = mid(c2, a);
        self(self, a, ab, ca, depth - 1);
        self(self, ab, c1, bc, depth - 1);
        self(self, ca, bc, c2, depth - 1);
        self(self, ab, bc, ca, depth - 1);
    };
    for (uint32_t t = 0; t + 2 < b.indexCount; t += 3)
        cut(cut, corner(idx[t]), corner(idx[t + 1]), corner(idx[t + 2]), 8);

    // SDL's software renderer takes two consecutive triangles that make a rectangle for one
    // picture copy, and two neighbouring pieces of a cut do make one, but not with the corners in
    // the order it expects: it draws them wrongly or not at all. The pieces are handed over with
    // the two halves of the list interleaved, so no two consecutive ones touch; they never
    // overlap, so their order changes nothing else.
    const std::size_t triangles = cut_.size() / 3, half = (triangles + 1) / 2;
    cutXy_.resize(cut_.size() * 2);
    cutUv_.resize(cut_.size() * 2);
    cutColors_.resize(cut_.size());
    for (std::size_t k = 0; k < triangles; ++k) {
        const std::size_t from = k % 2 == 0 ? k / 2 : half + k / 2;
        for (std::size_t c = 0; c < 3; ++c) {
            const Corner& p = cut_[3 * from + c];
            const std::size_t i = 3 * k + c;
            cutXy_[2 * i] = p.x;
            cutXy_[2 * i + 1] = p.y;
            cutUv_[2 * i] = p.u;
            cutUv_[2 * i + 1] = p.v;
            cutColors_[i] = p.color;
        }
    }
    return true;
}

void SdlBackend::present(const DrawList& list, const Vector2& designSize) {
    design_ = designSize;
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    const Vector2 px = frameSize();
    draw(list, Letterbox::ShowAll(px, designSize), px);
    SDL_RenderPresent(renderer_);

    ++presented_;
    const double at = now();
    if (!firstPresent_)
        firstPresent_ = at;
    if (recording_ && lastPresentAt_ >= 0)
        presentIntervalMs_.push_back((at - lastPresentAt_) * 1000.0);
    lastPresentAt_ = at;
    if (presentHook_)
        presentHook_(at);
}

bool SdlBackend::needsRedraw() {
    const bool r = redraw_;
    redraw_ = false;
    return r;
}

void SdlBackend::frameEnded() {
    if (recording_) {
        const double cpu = CpuSeconds(CLOCK_THREAD_CPUTIME_ID), all = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        if (lastCpu_ >= 0) {
            frameCpuMs_.push_back((cpu - lastCpu_) * 1000.0);
            frameProcessCpuMs_.push_back((all - lastProcessCpu_) * 1000.0);
        }
        lastCpu_ = cpu;
        lastProcessCpu_ = all;
    }
}

std::optional<RgbaImage> SdlBackend::renderToImage(const DrawList& list, const Vector2& designSize,
                                                   const Vector2& pixels) {
    const int w = int(std::lround(pixels.x)), h = int(std::lround(pixels.y));
    // An empty size, or a renderer that cannot draw into textures, ends here before anything is
    // created.
    if (w <= 0 || h <= 0 || !SDL_RenderTargetSupported(renderer_))
        return std::nullopt;
    SDL_Texture* target = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!target) {
        KbLog("window: no off-screen image of %d x %d (%s)", w, h, SDL_GetError());
        return std::nullopt;
    }
    // Stays empty until the pixels have been read, so a failure on the way still passes through
    // the cleanup below.
    std::optional<RgbaImage> out;
    if (SDL_SetRenderTarget(renderer_, target) == 0) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        // The letterbox is worked out for the image size, so the result does not depend on the
        // window. `design_` is left alone, and so is the scale of later text.
        draw(list, Letterbox::ShowAll({float(w), float(h)}, designSize), {float(w), float(h)});
        RgbaImage img;
        img.width = w;
        img.height = h;
        // Four bytes per pixel, multiplied as `size_t` so that large images do not overflow an
        // `int`. Rows are packed, which matches the pitch of `w * 4` used for reading.
        img.pixels.resize(std::size_t(w) * std::size_t(h) * 4);
        if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, img.pixels.data(), w * 4) == 0)
            out = std::move(img);
        else
            KbLog("window: cannot read the off-screen image (%s)", SDL_GetError());
    }
    // Drawing returns to the window before the target is destroyed, also when selecting or reading
    // the target failed.
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_DestroyTexture(target);
    return out;
}

bool SdlBackend::savePng(const RgbaImage& img, const std::string& path) {
    // SDL only reads through the pointer here.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(img.pixels.data()), img.width, img.height,
                                                        32, img.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s)
        return false;
    const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

bool SdlBackend::saveJpeg(const DrawList& list, const Vector2& designSize, const std::string& path) {
    auto img = renderToImage(list, designSize, designSize);
    if (!img)
        return false;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(img->pixels.data(), img->width, img->height, 32, img->width * 4,
                                                        SDL_PIXELFORMAT_RGBA32);
    if (!s)
        return false;
    // A name ending in ".png" is saved losslessly (screens compared pixel for pixel).
    const bool png = path.size() > 4 && path.compare(path.size() - 4, 4, ".png") == 0;
    const bool ok = (png ? IMG_SavePNG(s, path.c_str()) : IMG_SaveJPG(s, path.c_str(), 90)) == 0;
    SDL_FreeSurface(s);
    if (!ok)
        KbLog("window: cannot write the snapshot \"%s\" (%s)", path.c_str(), IMG_GetError());
    return ok;
}

// The object exists after `init` even without an audio device, so callers can use it without a
// check. The reference is valid as long as the backend lives.
AudioEngine& SdlBackend::audio() {
    return *audio_;
}

} // namespace engine
