#include "engine/headless/HeadlessBackend.h"

#include <cmath>
#include <vector>

#include "base/Log.h"
#include "engine/core/ImageHeader.h"
#include "engine/core/Utf8.h"

namespace engine {

void HeadlessBackend::sleepUntil(double t) {
    if (t > clock_)
        clock_ = t;
}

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
        }
    }
}

std::optional<TextureInfo> HeadlessBackend::loadTexture(const std::string& path, float) {
    auto size = ReadImageSizeOfFile(path);
    if (!size)
        return std::nullopt;
    const TextureHandle h = ++nextHandle_;
    live_.insert(h);
    return TextureInfo{h, size->width, size->height};
}

void HeadlessBackend::releaseTexture(TextureHandle handle) {
    live_.erase(handle);
}

namespace {

// Lines of the text after wrapping at `maxChars` per line (0: no wrapping), as character counts.
std::vector<std::size_t> LineLengths(const std::vector<char32_t>& text, std::size_t maxChars) {
    std::vector<std::size_t> lines;
    std::vector<char32_t> para;
    auto flush = [&] {
        if (maxChars == 0 || para.size() <= maxChars) {
            lines.push_back(para.size());
            para.clear();
            return;
        }
        std::size_t start = 0;
        while (start < para.size()) {
            std::size_t len = std::min(maxChars, para.size() - start);
            if (start + len < para.size()) {
                // Break at the last space that fits, if there is one.
                std::size_t cut = len;
                while (cut > 0 && para[start + cut] != U' ')
                    --cut;
                if (cut > 0)
                    len = cut;
            }
            lines.push_back(len);
            start += len;
            while (start < para.size() && para[start] == U' ')
                ++start;
        }
        para.clear();
    };
    for (char32_t c : text) {
        if (c == U'\n')
            flush();
        else
            para.push_back(c);
    }
    flush();
    return lines;
}

} // namespace

Vector2 HeadlessBackend::measureText(const std::string& utf8, const TextStyle& style) {
    const float glyph = style.size * 0.5f, line = style.size * 1.25f;
    const auto text = DecodeUtf8(utf8);
    const Vector2 box = style.dimensions;
    std::size_t maxChars = 0;
    if (box.x > 0)
        maxChars = std::max<std::size_t>(1, static_cast<std::size_t>(std::floor(box.x / glyph)));
    const auto lines = LineLengths(text, maxChars);
    std::size_t widest = 0;
    for (std::size_t n : lines)
        widest = std::max(widest, n);
    const float w = box.x > 0 ? box.x : std::ceil(float(widest) * glyph);
    const float h = box.y > 0 ? box.y : std::ceil(float(lines.size()) * line);
    return {w, h};
}

std::optional<TextureInfo> HeadlessBackend::renderText(const std::string& utf8, const TextStyle& style) {
    const Vector2 s = measureText(utf8, style);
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
