#pragma once

#include <deque>
#include <set>
#include <string>

#include "engine/core/Backend.h"
#include "engine/headless/RecordingAudio.h"

namespace engine {

// A backend that draws nothing, for tests, benchmarks and headless runs. Frames are driven by the
// director as in a window; the clock is virtual (sleeping moves it), touches are injected and reach
// the game at the next frame's input step, image sizes come from the files' headers, and text is
// measured by a fixed-width rule:
//   each character is 0.5 × size wide, each line 1.25 × size high; with a box width the text wraps
//   where the window's text does (engine/core/LineBreak.h: at spaces and between Chinese characters,
//   a word never split); the box's height, when given, is the height.
// Headless runs step frames with Director::runFrames; Director::run() is the window loop (with the frame
// loop stopped it waits for events, which here only a test injects).
class HeadlessBackend : public Backend {
  public:
    explicit HeadlessBackend(const Vector2& framePixels = {1280, 720}) : frame_(framePixels) {}

    double now() const override { return clock_; }
    void sleepUntil(double t) override;
    Vector2 frameSize() const override { return frame_; }
    void setFrameSize(const Vector2& px) {
        frame_ = px;
        redraw_ = true;
    }

    void pumpEvents(EventSink& sink, bool wait) override;

    std::optional<TextureInfo> loadTexture(const std::string& path, float keep = 1.0f) override;
    void releaseTexture(TextureHandle handle) override;
    std::size_t liveTextureCount() const { return live_.size(); }
    bool isTextureLive(TextureHandle h) const { return live_.count(h) != 0; }

    Vector2 measureText(const std::string& utf8, const TextStyle& style) override;
    std::optional<TextureInfo> renderText(const std::string& utf8, const TextStyle& style) override;

    void present(const DrawList& list, const Vector2& designSize) override;
    bool needsRedraw() override {
        const bool r = redraw_;
        redraw_ = false;
        return r;
    }
    bool saveJpeg(const DrawList& list, const Vector2& designSize, const std::string& path) override;

    AudioEngine& audio() override { return audio_; }
    RecordingAudio& recordingAudio() { return audio_; }

    // ---- Input injected by tests (design points); delivered at the next pumpEvents.
    void touchBegan(const Vector2& p) { events_.push_back({Event::Began, p, {}}); }
    void touchMoved(const Vector2& p) { events_.push_back({Event::Moved, p, {}}); }
    void touchEnded(const Vector2& p) { events_.push_back({Event::Ended, p, {}}); }
    void touchCancelled() { events_.push_back({Event::Cancelled, {}, {}}); }
    void key(const KeyEvent& e) { events_.push_back({Event::Key, {}, e}); }
    void background() { events_.push_back({Event::Background, {}, {}}); }
    void foreground() { events_.push_back({Event::Foreground, {}, {}}); }
    void quit() { events_.push_back({Event::Quit, {}, {}}); }
    void focusLost() { events_.push_back({Event::FocusLost, {}, {}}); }
    void stick(const Vector2& axes, int pad = 0) { events_.push_back({Event::Stick, axes, {}, pad}); }
    void padConnected(int pad) { events_.push_back({Event::PadIn, {}, {}, pad}); }
    void padDisconnected(int pad) { events_.push_back({Event::PadOut, {}, {}, pad}); }

    // How many frames were presented: the director skips a frame that draws exactly what the last
    // one did, so a screen at rest adds none.
    uint64_t framesPresented() const { return presented_; }
    std::size_t lastBatchCount() const { return lastBatches_; }
    std::size_t lastQuadCount() const { return lastIndices_ / 6; }

  private:
    struct Event {
        enum Kind {
            Began,
            Moved,
            Ended,
            Cancelled,
            Key,
            Background,
            Foreground,
            Quit,
            FocusLost,
            Stick,
            PadIn,
            PadOut
        } kind;
        Vector2 at;
        KeyEvent key;
        int pad = 0;
    };

    Vector2 frame_;
    double clock_ = 0;
    std::deque<Event> events_;
    std::set<TextureHandle> live_;
    TextureHandle nextHandle_ = 0;
    RecordingAudio audio_;
    uint64_t presented_ = 0;
    bool redraw_ = false;
    std::size_t lastBatches_ = 0, lastIndices_ = 0;
};

} // namespace engine
