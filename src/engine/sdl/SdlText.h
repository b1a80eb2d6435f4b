#pragma once

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "base/Vector2.h"
#include "engine/core/Backend.h"

struct _TTF_Font;
struct SDL_Surface;

namespace engine {

// Which font file stands in for a name the art asks for. The game's art names fonts of a phone
// ("Thonburi", "Arial"); the desktop ships free ones. Text whose characters the named font lacks
// (Chinese, for --lang cn and hk) is set in the fallback face when that one has them.
struct FontFace {
    std::string file;
    int index = 0; // face inside a collection (.ttc)
    bool operator<(const FontFace& o) const { return std::tie(file, index) < std::tie(o.file, o.index); }
};

struct FontTable {
    std::map<std::string, FontFace> byName; // exact font names
    FontFace regular;                       // any other name
    FontFace fallback;                      // characters the chosen face lacks

    // DejaVu Sans (fonts-dejavu-core) for every name, its bold face for bold names, WenQuanYi Micro
    // Hei (fonts-wqy-microhei) for Chinese.
    static FontTable Debian();
    const FontFace& faceFor(const std::string& name) const;
};

// Lays out and rasterises text with SDL2_ttf. Sizes are design points; an image may be rasterised
// at a higher scale (the window's pixels per point) and is still laid out as it is measured, so
// text stays sharp on a large or HiDPI window.
//
// Layout: lines break by the engine's one rule (engine/core/LineBreak.h, the headless backend's
// too): at '\n' and, inside a box with a width, at spaces and between Chinese characters, never
// before a closing Chinese mark ("，" "。" ...) nor after an opening one; a word is never split, one
// longer than the line runs past the box, and a space may hang past the edge. A stroke widens the text by its width
// on each side, a shadow by its offset. Without a box the size is that of the text; with a width
// the width is the box's; with a height too the height is.
class SdlText {
  public:
    explicit SdlText(FontTable fonts);
    ~SdlText();
    SdlText(const SdlText&) = delete;
    SdlText& operator=(const SdlText&) = delete;

    // False when no font could be opened at all (the text is then measured by the fixed-width
    // rule of the headless backend and drawn as nothing).
    bool hasFonts();

    Vector2 measure(const std::string& utf8, const TextStyle& style);
    // An RGBA surface (straight alpha) of measure() × scale pixels, or null (logged) when the text
    // cannot be rasterised. The caller frees it.
    SDL_Surface* render(const std::string& utf8, const TextStyle& style, float scale);

    // The lines a text is laid out in, for tests.
    std::vector<std::string> lines(const std::string& utf8, const TextStyle& style);
    // The face text would be set in, for tests.
    FontFace faceFor(const std::string& utf8, const std::string& fontName);

  private:
    struct Layout {
        std::vector<std::string> lines;
        float lineSkip = 0;
        float pad = 0; // stroke width on each side
        Vector2 size;
    };

    _TTF_Font* font(const FontFace& face, int pixels, int outline);
    const FontFace& chooseFace(const std::vector<char32_t>& text, const FontFace& named);
    Layout layout(const std::string& utf8, const TextStyle& style, _TTF_Font* f, const FontFace& face);
    float width(_TTF_Font* f, const std::string& utf8);

    FontTable fonts_;
    bool ttfReady_ = false;
    std::map<std::tuple<FontFace, int, int>, _TTF_Font*> open_;
    std::set<FontFace> unopenable_;
};

} // namespace engine
