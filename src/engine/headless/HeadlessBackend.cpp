/*
 * Stands in for a window without drawing: time moves only when asked to sleep, and queued input is
 * handed to the sink in the order it was injected. Textures are just numbers in a live set, with
 * sizes read from the image files, so leaks can be counted. Text gets a computed size, and
 * presenting a frame only records its counts.
 */
#include "engine/headless/HeadlessBackend.h"

#include <algorithm>
#include <cmath>

#include "base/Log.h"
#include "engine/core/ImageHeader.h"
#include "engine/core/LineBreak.h"
#include "engine/core/Utf8.h"

namespace engine {

// A time already past changes nothing, so the clock never runs backwards.
void HeadlessBackend::sleepUntil(double t) {
    if (t > clock_)
        clock_ = t;
}

// The wait flag is ignored: with nothing queued this returns at once.
void HeadlessBackend::pumpEvents(EventSink& sink, bool) {
    // Only what was queued before this frame; what a handler injects waits for the next one.
    std::deque<Event> now;
    now.swap(events_);
    for (const Event& e : now) {
        switch (e.kind) {
        case Event::Began:
            sink.touchBegan(e.at);
            break;
        case Event::Moved:
            sink.touchMoved(e.at);
            break;
        case Event::Ended:
            sink.touchEnded(e.at);
            break;
        case Event::Cancelled:
            sink.touchCancelled();
            break;
        case Event::Key:
            sink.keyEvent(e.key);
            break;
        case Event::Background:
            sink.enteredBackground();
            break;
        case Event::Foreground:
            sink.enteringForeground();
            break;
        case Event::Quit:
            sink.quitRequested();
            break;
        case Event::FocusLost:
            sink.focusLost();
            break;
        case Event::Stick:
            sink.stickMoved(e.at, e.pad);
            break;
        case Event::PadIn:
            sink.padConnected(e.pad);
            break;
        case Event::PadOut:
            sink.padDisconnected(e.pad);
            break;
        }
    }
}

std::optional<TextureInfo> HeadlessBackend::loadTexture(const std::string& path, float) {
    auto size = ReadImageSizeOfFile(path);
    if (!size)
        return std::nullopt;
    // Counting starts at 1, because Texture2D takes handle 0 to mean there is nothing to release.
    const TextureHandle h = ++nextHandle_;
    live_.insert(h);
    return TextureInfo{h, size->width, size->height};
}

void HeadlessBackend::releaseTexture(TextureHandle handle) {
    live_.erase(handle);
}

Vector2 HeadlessBackend::measureText(const std::string& utf8, const TextStyle& style) {
    // Every character half the size wide, lines 1.25 sizes apart, broken as the window breaks them.
    const float glyph = style.size * 0.5f, line = style.size * 1.25f;
    // Widths count code points, not bytes, so a three-byte character is as wide as a letter.
    const auto text = DecodeUtf8(utf8);
    const Vector2 box = style.dimensions;
    const auto lines = BreakLines(text, std::max(box.x, 0.0f),
                                  [&](std::size_t from, std::size_t to) { return float(to - from) * glyph; });
    std::size_t widest = 0;
    for (const auto& [from, to] : lines)
        widest = std::max(widest, to - from);
    // A given box width is the answer even when the text is narrower. Without one, three
    // characters on one line at size 15 take 22.5, rounded up to 23, and the line's 18.75 becomes
    // 19.
    const float w = box.x > 0 ? box.x : std::ceil(float(widest) * glyph);
    const float h = box.y > 0 ? box.y : std::ceil(float(lines.size()) * line);
    return {w, h};
}

std::optional<TextureInfo> HeadlessBackend::renderText(const std::string& utf8, const TextStyle& style) {
    const Vector2 s = measureText(utf8, style);
    // Handle 0 is never put in the live set, so text does not change the live texture count.
    return TextureInfo{0, int(s.x), int(s.y)};
}

void HeadlessBackend::present(const DrawList& list, const Vector2&) {
    ++presented_;
    lastBatches_ = list.batches.size();
    lastIndices_ = list.indices.size();
}

bool HeadlessBackend::saveJpeg(const DrawList&, const Vector2&, const std::string& path) {
    KbLog("headless: nothing is drawn, so no image for \"%s\"", path.c_str());
    return false;
}

} // namespace engine
