#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/AssetFiles.h"
#include "engine/core/Backend.h"
#include "engine/sdl/SdlText.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;
struct _SDL_GameController;
union SDL_Event;

namespace engine {

class SdlAudio;
class SdlEvents;

struct SdlOptions {
    std::string title = "Kickbrawl";
    Vector2 windowSize{1280, 720}; // window coordinates (points on a HiDPI display)
    bool fullscreen = false;       // full-screen desktop; F11 toggles
    bool vsync = true;             // present waits for the display when the driver can
    bool hidden = false;           // never shown (tests draw into it all the same)
    bool audio = true;             // false: no audio device is opened, the game runs silent
    FontTable fonts = FontTable::Debian();
};

// Straight-alpha RGBA pixels, rows top to bottom.
struct RgbaImage {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;

    const uint8_t* at(int x, int y) const {
        return &pixels[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4];
    }
};

// The desktop backend: one resizable SDL2 window. The design area is letterboxed into the window
// (show-all, black bars); every batch of the frame's DrawList is drawn with SDL_RenderGeometry,
// clipped to its clip rectangle inside the letterbox. Mouse positions are converted through the
// renderer's pixels, so a HiDPI window maps clicks where they land.
//
// Frames are paced by the director with now()/sleepUntil() (a steady clock and an absolute sleep);
// with vsync the present also waits for the display, which the pacing absorbs.
//
// SDL is process-wide: one SdlBackend at a time.
class SdlBackend : public Backend {
  public:
    // Null (with the reason in `error`) when no window can be opened, e.g. without a display.
    static std::unique_ptr<SdlBackend> Create(const SdlOptions& options, std::string* error = nullptr);
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    double now() const override;
    void sleepUntil(double t) override;
    Vector2 frameSize() const override;
    void pumpEvents(EventSink& sink, bool wait) override;

    std::optional<TextureInfo> loadTexture(const std::string& path, float keep = 1.0f) override;
    void releaseTexture(TextureHandle handle) override;
    Vector2 measureText(const std::string& utf8, const TextStyle& style) override;
    std::optional<TextureInfo> renderText(const std::string& utf8, const TextStyle& style) override;

    void present(const DrawList& list, const Vector2& designSize) override;
    bool needsRedraw() override;
    bool canShow() const override { return visible_; }
    void frameEnded() override;
    bool saveJpeg(const DrawList& list, const Vector2& designSize, const std::string& path) override;

    AudioEngine& audio() override;
    SdlAudio& sdlAudio() { return *audio_; }
    // Sounds are named as the game names them; this opens them through the director's asset files
    // (search paths and the on-disk name of a sound). `files` must outlive the backend's use.
    void resolveSoundsThrough(const AssetFiles& files);
    SdlText& text() { return *text_; }

    // ---- Window
    void setFullscreen(bool on) override;
    bool isFullscreen() const override;
    void toggleFullscreen() { setFullscreen(!isFullscreen()); }
    // Told after F11 switched full screen (on or off), so the choice can be remembered.
    void setFullscreenToggled(std::function<void(bool)> f) { onFullscreenToggled_ = std::move(f); }
    std::size_t padCount() const { return pads_.size(); }
    // The window's size in window coordinates; frameSize() is in pixels.
    Vector2 windowSize() const override;
    void setWindowSize(const Vector2& size) override;
    const char* rendererName() const;
    // The design size frames will have; text drawn before the first frame is rasterised for it.
    void setDesignSize(const Vector2& size) { design_ = size; }

    // ---- Off-screen drawing
    // `list` drawn into an image of `pixels` (the design area letterboxed into it as in a window).
    std::optional<RgbaImage> renderToImage(const DrawList& list, const Vector2& designSize, const Vector2& pixels);
    // An image as a PNG file (the same pixels give the same bytes); false when it cannot be written.
    static bool savePng(const RgbaImage& image, const std::string& path);
    std::size_t liveTextureCount() const { return textures_.size(); }

    // ---- Frame figures, between consecutive frames (the pacing sleep costs no CPU): the CPU time
    // of the game's thread (the frame's cost to the CPU; with a GPU driver that rasterises in
    // threads of its own, as Mesa's llvmpipe does under Xvfb, their work is the GPU's), the CPU
    // time of the whole process, and the steady-clock time of the first present.
    void recordFrameTimes(bool on) { recording_ = on; }
    const std::vector<double>& frameCpuMs() const { return frameCpuMs_; }
    const std::vector<double>& frameProcessCpuMs() const { return frameProcessCpuMs_; }
    // The steady-clock time between consecutive presents: how evenly frames reach the screen.
    const std::vector<double>& presentIntervalMs() const { return presentIntervalMs_; }
    std::optional<double> firstPresentAt() const { return firstPresent_; }
    uint64_t framesPresented() const { return presented_; }

    // ---- Press stamps (how fast a press reaches the screen)
    // A press: the left button let go of (the finger's release) or a key gone down, with the
    // steady-clock time it reached this machine: the window system's stamp when that is on the
    // steady clock (an X server here; whole milliseconds, read as their middle), else the time the
    // event was read at the start of a frame.
    struct PressStamp {
        bool key = false;
        double at = 0;     // when it reached the machine
        double readAt = 0; // when it was read
        bool byServer = false;
    };
    // Sees each press as it is read, before the game does; null stops it.
    void setPressHook(std::function<void(const PressStamp&)> hook);
    // Called after every present with its steady-clock time.
    void setPresentHook(std::function<void(double)> hook) { presentHook_ = std::move(hook); }

  private:
    SdlBackend() = default;
    bool init(const SdlOptions& options, std::string* error);
    void draw(const DrawList& list, const Letterbox& box, const Vector2& targetPixels);
    TextureHandle adopt(SDL_Texture* texture, bool opaque);
    // In software, the batch's triangles cut into cut* when any is too large for SDL's filler.
    bool cutForSoftware(const DrawList& list, const DrawBatch& batch, SDL_Texture* texture, const SDL_Rect& clip);
    Vector2 pixelsPerPoint() const;
    void stampPress(const SDL_Event& e);

    bool sdlStarted_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlText> text_;
    std::unique_ptr<SdlAudio> audio_;
    std::unique_ptr<SdlEvents> events_;
    struct Image {
        SDL_Texture* texture = nullptr;
        bool opaque = false;       // every pixel's alpha is 255: drawn at full opacity it needs no blending
        bool nearest = false;      // the texture's sampling as last set
        int width = 0, height = 0; // texels kept (fewer than the picture's pixels when shrunk)
    };
    // Sets the texture's sampling for the next draw.
    void useFilter(Image& image, bool nearest);
    std::unordered_map<TextureHandle, Image> textures_;
    TextureHandle nextHandle_ = 0;
    std::vector<float> xy_; // the frame's vertex positions in pixels
    bool software_ = false; // SDL's own software renderer draws the frames
    struct Corner {
        float x, y, u, v;
        Color4B color;
    };
    std::vector<Corner> cut_; // a batch's triangles once cut to sizes the software filler can take
    std::vector<float> cutXy_, cutUv_;
    std::vector<Color4B> cutColors_;
    std::vector<_SDL_GameController*> pads_;
    std::function<void(bool)> onFullscreenToggled_;
    Vector2 design_{1280, 720}; // the last design size drawn, for the scale text is rasterised at

    bool visible_ = true; // false from the window's hiding to its showing again
    bool redraw_ = true;  // the window lost (or never had) the last present
    bool recording_ = false;
    std::vector<double> frameCpuMs_, frameProcessCpuMs_, presentIntervalMs_;
    double lastPresentAt_ = -1.0;
    double lastCpu_ = -1, lastProcessCpu_ = -1;
    std::optional<double> firstPresent_;
    uint64_t presented_ = 0;

    std::function<void(const PressStamp&)> pressHook_;
    std::function<void(double)> presentHook_;
    // The window system's stamps of the release and the key press read last in this pump.
    std::optional<uint32_t> serverReleaseMs_, serverKeyMs_;
};

} // namespace engine
