#pragma once

// The contract between the engine core and a platform backend (headless, SDL2, ...). The core builds
// scenes, runs actions, timers, animations and touches and, once per frame, turns the scene into a
// DrawList; a backend supplies the clock, the input events, image and text services, audio, and shows
// or ignores the DrawList. The core's frame loop is the same whichever backend runs under it.

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "base/Vector2.h"
#include "engine/core/Color.h"

namespace engine {

// ---- Textures --------------------------------------------------------------------------------------

// A backend's name for an uploaded image; 0 is "no texture" (solid colour).
using TextureHandle = uint64_t;

struct TextureInfo {
    TextureHandle handle = 0;
    int width = 0; // pixels
    int height = 0;
};

// ---- What a frame draws ----------------------------------------------------------------------------

enum class BlendMode : uint8_t {
    Alpha,   // straight alpha over
    Additive // source times alpha added
};

// How a picture is sampled. Nearest takes one texel a pixel: for a picture whose neighbouring texels
// hardly differ (soft gradients) it shows what linear filtering would, at a fraction of the cost of
// filling those pixels in software.
enum class Filter : uint8_t { Linear, Nearest };

// Positions are design points, y up. Texture coordinates are fractions of the texture, (0, 0) its
// top-left. The colour multiplies the texel (straight alpha).
struct Vertex {
    Vector2 pos;
    float u = 0, v = 0;
    Color4B color;
};

// A run of triangles sharing one texture, blend mode, filter and clip rectangle.
struct DrawBatch {
    TextureHandle texture = 0; // 0: untextured, the vertex colour alone
    BlendMode blend = BlendMode::Alpha;
    Filter filter = Filter::Linear;
    int clip = -1; // index into DrawList::clips, -1: the whole design area
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

struct DrawList {
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices; // triangles, three per
    std::vector<DrawBatch> batches;
    std::vector<Rect2> clips; // design points, already intersected with their enclosing clips

    void clear() {
        vertices.clear();
        indices.clear();
        batches.clear();
        clips.clear();
    }
    // The same drawing, bit for bit (a texture handle always names the same picture).
    bool sameAs(const DrawList& o) const {
        if (batches.size() != o.batches.size())
            return false;
        for (std::size_t i = 0; i < batches.size(); ++i) {
            const DrawBatch &a = batches[i], &b = o.batches[i];
            if (a.texture != b.texture || a.blend != b.blend || a.filter != b.filter || a.clip != b.clip ||
                a.firstIndex != b.firstIndex || a.indexCount != b.indexCount)
                return false;
        }
        return SameBytes(vertices, o.vertices) && SameBytes(indices, o.indices) && SameBytes(clips, o.clips);
    }

  private:
    template <typename T> static bool SameBytes(const std::vector<T>& a, const std::vector<T>& b) {
        return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
    }
};
// Compared as bytes: no padding may hide in them.
static_assert(sizeof(Vertex) == 2 * sizeof(float) + 2 * sizeof(float) + sizeof(Color4B));
static_assert(sizeof(Rect2) == 4 * sizeof(float));

// ---- Text ------------------------------------------------------------------------------------------

enum class HAlign : uint8_t { Left, Center, Right };
enum class VAlign : uint8_t { Top, Center, Bottom };

struct TextStyle {
    std::string font = "Arial"; // a font name; the backend maps names to the fonts it has
    float size = 24;            // points
    Color3B fill = Color3B::White();
    bool stroke = false;
    Color3B strokeColor = Color3B::Black();
    float strokeWidth = 0;
    bool shadow = false;
    Vector2 shadowOffset{0, 0};
    Color4B shadowColor{0, 0, 0, 128};
    // A box to lay the text out in (0 × 0: as large as the text). With a width the text wraps at
    // word boundaries; with a height too the box is exactly that size.
    Vector2 dimensions{0, 0};
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;

    bool operator==(const TextStyle&) const = default;
};

// ---- The show-all letterbox ----------------------------------------------------------------------

// How the design area sits in a frame of pixels: scaled uniformly to fit, centred, the rest bars.
// Pixels have their origin at the top-left, y down; design points at the bottom-left, y up.
struct Letterbox {
    float scale = 1;
    Vector2 offset{0, 0}; // pixels from the frame's top-left to the design area's top-left
    Vector2 design{0, 0};

    static Letterbox ShowAll(const Vector2& framePixels, const Vector2& designSize) {
        Letterbox l;
        l.design = designSize;
        if (designSize.x <= 0 || designSize.y <= 0 || framePixels.x <= 0 || framePixels.y <= 0)
            return l;
        const float sx = framePixels.x / designSize.x, sy = framePixels.y / designSize.y;
        l.scale = sx < sy ? sx : sy;
        l.offset = {(framePixels.x - designSize.x * l.scale) / 2, (framePixels.y - designSize.y * l.scale) / 2};
        return l;
    }
    Vector2 pixelToDesign(const Vector2& px) const {
        return {(px.x - offset.x) / scale, design.y - (px.y - offset.y) / scale};
    }
    Vector2 designToPixel(const Vector2& p) const {
        return {offset.x + p.x * scale, offset.y + (design.y - p.y) * scale};
    }
    // A design rectangle as a pixel rectangle (origin top-left).
    Rect2 designRectToPixels(const Rect2& r) const {
        return {offset.x + r.x * scale, offset.y + (design.y - r.MaxY()) * scale, r.width * scale, r.height * scale};
    }
};

// ---- Input and lifecycle events ---------------------------------------------------------------------

enum class Key : uint16_t {
    Unknown = 0,
    Left,
    Right,
    Up,
    Down,
    Enter,
    Escape,
    Space,
    Tab,
    Backspace,
    Shift, // the left one (or either, where the backend cannot tell)
    RightShift,
    PageUp,
    PageDown,
    F11,
    Num0,
    Num1,
    Num2,
    Num3,
    Num4,
    Num5,
    Num6,
    Num7,
    Num8,
    Num9,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    PadA,
    PadB,
    PadX,
    PadY,
    PadLeftShoulder,
    PadRightShoulder,
    PadLeftTrigger,
    PadRightTrigger,
    PadStart,
    PadBack,
    PadUp,
    PadDown,
    PadLeft,
    PadRight,
    // Added later; the values are never stored (the settings keep names).
    PadLeftStick, // the sticks pressed in
    PadRightStick,
    Ctrl,
    RightCtrl,
    Alt,
    RightAlt,
    Minus,
    Equals,
    LeftBracket,
    RightBracket,
    Backslash,
    Semicolon,
    Apostrophe,
    Comma,
    Period,
    Slash,
    Grave,
    Insert,
    Delete,
    Home,
    End,
    Keypad0,
    Keypad1,
    Keypad2,
    Keypad3,
    Keypad4,
    Keypad5,
    Keypad6,
    Keypad7,
    Keypad8,
    Keypad9,
    KeypadPeriod,
    KeypadPlus,
    KeypadMinus,
    KeypadMultiply,
    KeypadDivide,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F12,
    Count, // not a key: one past the last
};

// A gamepad's button (the sticks pressed in included).
constexpr bool IsPadKey(Key k) {
    return (k >= Key::PadA && k <= Key::PadRight) || k == Key::PadLeftStick || k == Key::PadRightStick;
}

struct KeyEvent {
    Key key = Key::Unknown;
    bool down = true;
    bool repeat = false; // an auto-repeat of a held key
    // -1: the keyboard; n >= 0: the gamepad numbered n. Pads are numbered in the order they were
    // plugged in (0 the first); a pad keeps its number while it is in, and one that leaves frees its
    // number for the next pad plugged in.
    int pad = -1;
};

// What a backend reports while it pumps its events. The director implements it. Touch points are in
// design points, y up: a windowed backend converts with EventSink::pixelToDesign.
class EventSink {
  public:
    virtual ~EventSink() = default;
    virtual void touchBegan(const Vector2& designPoint) = 0;
    virtual void touchMoved(const Vector2& designPoint) = 0;
    virtual void touchEnded(const Vector2& designPoint) = 0;
    virtual void touchCancelled() = 0;
    virtual void keyEvent(const KeyEvent& e) = 0;
    // The left stick of the pad numbered `pad` (as KeyEvent::pad), each axis in [-1, 1], y up.
    virtual void stickMoved(const Vector2& axes, int pad) = 0;
    virtual void enteredBackground() = 0; // minimised, or the platform paused the app
    virtual void enteringForeground() = 0;
    virtual void quitRequested() = 0;
    // The window lost the keyboard focus (held keys and the finger were let go of before).
    virtual void focusLost() {}
    // The gamepad numbered `pad` came in, or left (its held buttons were let go of and its stick
    // centred before).
    virtual void padConnected(int /*pad*/) {}
    virtual void padDisconnected(int /*pad*/) {}
    // Window pixels (origin top-left, y down) to design points, through the letterbox.
    virtual Vector2 pixelToDesign(const Vector2& pixel) const = 0;
};

// ---- Audio -----------------------------------------------------------------------------------------

// One looping music channel and fire-and-forget effects, each at a volume from 0 (silent) to 1. Names are the game's
// own ("sound/shoot.mp3"); a backend finds the file behind a name with AudioFileFor (AudioFiles.h).
class AudioEngine {
  public:
    virtual ~AudioEngine() = default;

    virtual void playMusic(const std::string& name, bool loop) = 0;
    // Stops the tune; with releaseData false the decoded data stays for the next play.
    virtual void stopMusic(bool releaseData) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual bool isMusicPlaying() const = 0;

    // Returns an id for the sounding effect, 0 when nothing plays.
    virtual unsigned playEffect(const std::string& name, bool loop) = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void preloadEffect(const std::string& name) = 0;

    // Heard at once: the tune that plays, and every effect, sounding or still to come.
    virtual void setMusicVolume(float volume) = 0;
    virtual void setEffectsVolume(float volume) = 0;
};

// ---- The backend -----------------------------------------------------------------------------------

class Backend {
  public:
    virtual ~Backend() = default;

    // Clock: monotonic seconds. sleepUntil paces the frame loop (a headless backend moves its own
    // clock instead of waiting).
    virtual double now() const = 0;
    virtual void sleepUntil(double t) = 0;

    // The drawable area in pixels.
    virtual Vector2 frameSize() const = 0;

    // Delivers the input and lifecycle events that arrived since the last call. With wait true and
    // nothing pending, blocks until something arrives (used while the frame loop is stopped).
    virtual void pumpEvents(EventSink& sink, bool wait) = 0;

    // Images. `path` is a full file path (the core resolves asset names). The size must be known
    // whether or not the backend draws. `keep` (0..1] is the largest scale, in window pixels per
    // picture pixel, the picture will be drawn at: a backend may keep it with that share of its
    // texels (a picture only ever shown smaller needs no more); the info still gives the file's size.
    virtual std::optional<TextureInfo> loadTexture(const std::string& path, float keep = 1.0f) = 0;
    virtual void releaseTexture(TextureHandle handle) = 0;

    // Text. measureText is the size renderText's image will have; renderText returns an image of the
    // laid-out text (a backend that draws nothing returns a handle of 0 with the measured size).
    virtual Vector2 measureText(const std::string& utf8, const TextStyle& style) = 0;
    virtual std::optional<TextureInfo> renderText(const std::string& utf8, const TextStyle& style) = 0;

    // One frame's drawing. The letterbox (show-all) maps the design area `designSize` into the frame.
    // The director presents a frame only when it differs from the last one presented, or when
    // needsRedraw() says the screen lost it; a screen at rest costs no drawing.
    virtual void present(const DrawList& list, const Vector2& designSize) = 0;
    // True once after what the screen shows stopped being the last present (a window exposed,
    // resized or shown again): the next frame is presented even when it did not change.
    virtual bool needsRedraw() { return false; }
    // False while nothing drawn could be seen (a window hidden from the screen): frames run but
    // nothing is drawn.
    virtual bool canShow() const { return true; }
    // The end of every frame the director ran, presented or not (frame figures).
    virtual void frameEnded() {}

    // Draws `list` off-screen at the design size and saves it as a JPEG at `path` (a backend may save
    // a name ending in ".png" as a PNG). False when nothing could be written.
    virtual bool saveJpeg(const DrawList& list, const Vector2& designSize, const std::string& path) = 0;

    virtual AudioEngine& audio() = 0;

    // ---- The window: full screen or not, and its size in window coordinates. A backend without a
    // window keeps what it is told, so the game's settings behave the same headless.
    virtual bool isFullscreen() const { return fullscreen_; }
    virtual void setFullscreen(bool on) { fullscreen_ = on; }
    virtual Vector2 windowSize() const { return windowSize_.x > 0 ? windowSize_ : frameSize(); }
    virtual void setWindowSize(const Vector2& size) { windowSize_ = size; }

  private:
    bool fullscreen_ = false;
    Vector2 windowSize_{0, 0};
};

} // namespace engine
