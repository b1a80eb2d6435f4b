/*
 * Measures, wraps and rasterises UTF-8 text with SDL_ttf. Each request picks one face for the
 * whole text, takes a cached font of the wanted pixel size and breaks the lines at design size;
 * drawing then repeats those same lines with a font at the output scale, laying shadow, stroke and
 * fill over a transparent surface. The open fonts and the set of faces that failed to open are
 * shared by all requests and live until the object is destroyed. Without a usable font, measuring
 * falls back to a fixed-width rule and drawing gives null.
 */
#include "engine/sdl/SdlText.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "base/Log.h"
#include "engine/core/LineBreak.h"
#include "engine/core/Utf8.h"

namespace engine {

namespace {

constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kDejaVuBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr const char* kMicroHei = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// Takes the half-open range [from, to), the form in which the line breaker hands over its lines;
// an empty range gives an empty string.
std::string Encode(const std::vector<char32_t>& text, std::size_t from, std::size_t to) {
    std::string out;
    for (std::size_t i = from; i < to; ++i)
        out += EncodeUtf8(text[i]);
    return out;
}

// `src` drawn over `dst` at (x, y), both straight-alpha RGBA32 surfaces, with the source's alpha
// scaled by `alpha` / 255. SDL's own blit would darken the edges of text laid over a transparent
// image (it blends colour as if the destination were opaque).
void Over(SDL_Surface* dst, SDL_Surface* src, int x, int y, uint8_t alpha) {
    // A failed text render arrives here as null and simply leaves `dst` as it was.
    if (!src)
        return;
    // The loop below reads bytes in R, G, B, A order, so a surface in another format is converted
    // first; the copy is freed at the end, while `src` stays the caller's.
    SDL_Surface* s =
        src->format->format == SDL_PIXELFORMAT_RGBA32 ? src : SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_RGBA32, 0);
    if (!s)
        return;
    for (int row = 0; row < s->h; ++row) {
        const int dy = y + row;
        if (dy < 0 || dy >= dst->h)
            continue;
        const auto* sp = static_cast<const uint8_t*>(s->pixels) + row * s->pitch;
        auto* dp = static_cast<uint8_t*>(dst->pixels) + dy * dst->pitch;
        for (int col = 0; col < s->w; ++col) {
            const int dx = x + col;
            if (dx < 0 || dx >= dst->w)
                continue;
            const uint8_t* p = sp + col * 4;
            uint8_t* q = dp + dx * 4;
            const float sa = float(p[3]) * float(alpha) / (255.0f * 255.0f);
            // Besides saving work, this keeps the division by `oa` below valid, since `oa` is at
            // least `sa`.
            if (sa <= 0)
                continue;
            const float da = float(q[3]) / 255.0f;
            // Half-opaque over half-opaque gives 0.5 + 0.5 * 0.5 = 0.75. Over an empty pixel `da`
            // is 0, so the source's colour goes in unchanged and only its alpha carries the
            // coverage.
            const float oa = sa + da * (1 - sa);
            for (int k = 0; k < 3; ++k)
                q[k] = static_cast<uint8_t>(std::lround((float(p[k]) * sa + float(q[k]) * da * (1 - sa)) / oa));
            q[3] = static_cast<uint8_t>(std::lround(oa * 255.0f));
        }
    }
    if (s != src)
        SDL_FreeSurface(s);
}

} // namespace

FontTable FontTable::Debian() {
    FontTable t;
    t.regular = {kDejaVu, 0};
    t.fallback = {kMicroHei, 0};
    for (const char* name : {"Thonburi", "Arial", "ArialMT", "DejaVu Sans"})
        t.byName[name] = {kDejaVu, 0};
    for (const char* name : {"Thonburi-Bold", "Arial-BoldMT", "Arial Bold", "DejaVu Sans Bold"})
        t.byName[name] = {kDejaVuBold, 0};
    return t;
}

// An exact, case-sensitive match. The reference points into the table, so it holds only while the
// table lives and its entry stays.
const FontFace& FontTable::faceFor(const std::string& name) const {
    auto it = byName.find(name);
    return it == byName.end() ? regular : it->second;
}

SdlText::SdlText(FontTable fonts) : fonts_(std::move(fonts)) {
    if (TTF_Init() == 0)
        ttfReady_ = true;
    else
        KbLog("text: SDL_ttf cannot start (%s); text is measured but not drawn", TTF_GetError());
}

SdlText::~SdlText() {
    // Fonts have to be closed before TTF_Quit shuts down the library they belong to.
    for (auto& [key, f] : open_)
        if (f)
            TTF_CloseFont(f);
    open_.clear();
    if (ttfReady_)
        TTF_Quit();
}

// Returns a font owned by the cache, which callers must not close, or null. Failure is remembered
// per face, not per size, so a missing file is logged once and not tried again at other sizes.
TTF_Font* SdlText::font(const FontFace& face, int pixels, int outline) {
    if (!ttfReady_ || unopenable_.count(face))
        return nullptr;
    // Clamped before the key is built, so sizes out of range share one entry with the nearest
    // limit.
    pixels = std::clamp(pixels, 1, 1024);
    const auto key = std::make_tuple(face, pixels, outline);
    if (auto it = open_.find(key); it != open_.end())
        return it->second;
    TTF_Font* f = TTF_OpenFontIndex(face.file.c_str(), pixels, face.index);
    if (!f) {
        KbLog("text: cannot open the font \"%s\" (%s)", face.file.c_str(), TTF_GetError());
        unopenable_.insert(face);
        return nullptr;
    }
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    // The outline is a setting of the open font itself, which is why it is part of the key: filled
    // and stroked text of one size need two separate fonts.
    if (outline > 0)
        TTF_SetFontOutline(f, outline);
    open_[key] = f;
    return f;
}

bool SdlText::hasFonts() {
    return font(fonts_.regular, 24, 0) || font(fonts_.fallback, 24, 0);
}

// The first character the named face lacks decides for the whole text: the fallback if it has that
// character, otherwise the named face. The result refers to `named` or to the table's fallback, so
// `named` must outlive its use.
const FontFace& SdlText::chooseFace(const std::vector<char32_t>& text, const FontFace& named) {
    TTF_Font* primary = font(named, 24, 0);
    if (!primary)
        return fonts_.fallback;
    for (char32_t c : text) {
        // Control characters such as '\n' are not drawn and must not push a text into the
        // fallback.
        if (c < 0x20 || TTF_GlyphIsProvided32(primary, c))
            continue;
        TTF_Font* other = font(fonts_.fallback, 24, 0);
        return other && TTF_GlyphIsProvided32(other, c) ? fonts_.fallback : named;
    }
    return named;
}

FontFace SdlText::faceFor(const std::string& utf8, const std::string& fontName) {
    return chooseFace(DecodeUtf8(utf8), fonts_.faceFor(fontName));
}

float SdlText::width(TTF_Font* f, const std::string& utf8) {
    if (utf8.empty())
        return 0;
    int w = 0, h = 0;
    if (TTF_SizeUTF8(f, utf8.c_str(), &w, &h) != 0)
        return 0;
    return float(w);
}

SdlText::Layout SdlText::layout(const std::string& utf8, const TextStyle& style, TTF_Font* f, const FontFace&) {
    Layout out;
    // A stroke takes whole points, at least one: a width of 1.5 reserves 2 on each side.
    out.pad = style.stroke ? std::max(1.0f, std::ceil(style.strokeWidth)) : 0;
    out.lineSkip = float(TTF_FontLineSkip(f));
    const float shadowX = style.shadow ? std::fabs(style.shadowOffset.x) : 0;
    const float shadowY = style.shadow ? std::fabs(style.shadowOffset.y) : 0;
    // Stroke and shadow come out of the box before lines are broken: a box 100 wide with a pad of
    // 2 and a shadow offset of 3 leaves 93 for glyphs. Zero means no width limit, so a box too
    // narrow is held at 1 instead of turning into an unlimited one.
    const float maxWidth = style.dimensions.x > 0 ? std::max(1.0f, style.dimensions.x - 2 * out.pad - shadowX) : 0;

    const std::vector<char32_t> text = DecodeUtf8(utf8);
    for (const auto& [from, to] :
         BreakLines(text, maxWidth, [&](std::size_t a, std::size_t b) { return width(f, Encode(text, a, b)); }))
        out.lines.push_back(Encode(text, from, to));

    float widest = 0;
    for (const std::string& line : out.lines)
        widest = std::max(widest, width(f, line));
    out.size.x = style.dimensions.x > 0 ? style.dimensions.x : std::ceil(widest + 2 * out.pad + shadowX);
    out.size.y = style.dimensions.y > 0 ? style.dimensions.y
                                        : std::ceil(float(out.lines.size()) * out.lineSkip + 2 * out.pad + shadowY);
    return out;
}

std::vector<std::string> SdlText::lines(const std::string& utf8, const TextStyle& style) {
    const FontFace& face = chooseFace(DecodeUtf8(utf8), fonts_.faceFor(style.font));
    TTF_Font* f = font(face, int(std::lround(style.size)), 0);
    // Without a font the text comes back whole as one entry, not even split at '\n'.
    return f ? layout(utf8, style, f, face).lines : std::vector<std::string>{utf8};
}

Vector2 SdlText::measure(const std::string& utf8, const TextStyle& style) {
    const FontFace& face = chooseFace(DecodeUtf8(utf8), fonts_.faceFor(style.font));
    TTF_Font* f = font(face, int(std::lround(style.size)), 0);
    if (!f) {
        // No font at all: the fixed-width rule, so layouts still have sizes.
        const float w = style.size * 0.5f * float(DecodeUtf8(utf8).size());
        // Five characters at size 20 give 20 * 0.5 * 5 = 50 by 25; a box dimension above zero
        // still wins on its own axis.
        return {style.dimensions.x > 0 ? style.dimensions.x : std::ceil(w),
                style.dimensions.y > 0 ? style.dimensions.y : std::ceil(style.size * 1.25f)};
    }
    return layout(utf8, style, f, face).size;
}

SDL_Surface* SdlText::render(const std::string& utf8, const TextStyle& style, float scale) {
    scale = std::clamp(scale, 0.25f, 8.0f);
    const FontFace& face = chooseFace(DecodeUtf8(utf8), fonts_.faceFor(style.font));
    TTF_Font* base = font(face, int(std::lround(style.size)), 0);
    if (!base)
        return nullptr;
    // Lines are broken with the unscaled font, so the breaks match measure() at every scale;
    // breaking again at the scaled size could move a word, as glyph widths do not scale exactly.
    const Layout l = layout(utf8, style, base, face);

    const int pixels = int(std::lround(style.size * scale));
    const int pad = l.pad > 0 ? std::max(1, int(std::lround(l.pad * scale))) : 0;
    TTF_Font* fill = font(face, pixels, 0);
    // A stroke in the fill's own colour only fattens the glyphs; wider than a pixel it closes their
    // gaps (the dot of an "i" runs into its stem). It keeps its room in the layout either way.
    const int strokePixels = style.strokeColor == style.fill ? std::min(pad, 1) : pad;
    // If the stroked font is null, the text is drawn without a stroke and the shadow takes the
    // fill's shape.
    TTF_Font* stroke = strokePixels > 0 ? font(face, pixels, strokePixels) : nullptr;
    if (!fill)
        return nullptr;

    const int w = std::max(1, int(std::ceil(l.size.x * scale)));
    const int h = std::max(1, int(std::ceil(l.size.y * scale)));
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!out) {
        KbLog("text: no image of %d x %d (%s)", w, h, SDL_GetError());
        return nullptr;
    }
    // Over() blends with what is already there, so the image has to start fully transparent.
    SDL_memset(out->pixels, 0, size_t(out->pitch) * size_t(out->h));

    // Shadow offsets are design points, y up; pixels go down.
    const int sx = style.shadow ? int(std::lround(style.shadowOffset.x * scale)) : 0;
    const int sy = style.shadow ? int(-std::lround(style.shadowOffset.y * scale)) : 0;
    const int skip = TTF_FontLineSkip(fill);
    // Text taller than the image gives a negative start when centred: a block of 60 in a height of
    // 40 starts at -10, and Over() clips the rows outside.
    const int block = int(l.lines.size()) * skip + 2 * pad + std::abs(sy);
    int y = 0;
    if (style.vAlign == VAlign::Center)
        y = (h - block) / 2;
    else if (style.vAlign == VAlign::Bottom)
        y = h - block;

    const SDL_Color fillColor{style.fill.r, style.fill.g, style.fill.b, 255};
    const SDL_Color strokeColor{style.strokeColor.r, style.strokeColor.g, style.strokeColor.b, 255};
    const SDL_Color shadowColor{style.shadowColor.r, style.shadowColor.g, style.shadowColor.b, 255};
    for (const std::string& line : l.lines) {
        // An empty line has nothing to render but still moves `y` down by one line below.
        if (!line.empty()) {
            const int lineWidth = int(width(fill, line)) + 2 * pad + std::abs(sx);
            int x = 0;
            if (style.hAlign == HAlign::Center)
                x = (w - lineWidth) / 2;
            else if (style.hAlign == HAlign::Right)
                x = w - lineWidth;
            // The glyphs' own origin, so that stroke and shadow stay inside the image.
            const int gx = x + pad + std::max(0, -sx), gy = y + pad + std::max(0, -sy);
            // Painted back to front: shadow, stroke, fill. A shadow to the left, say sx = -4, has
            // moved the glyphs 4 right, so the shadow itself lands at x + pad.
            if (style.shadow) {
                SDL_Surface* s = TTF_RenderUTF8_Blended(stroke ? stroke : fill, line.c_str(), shadowColor);
                // A stroked render is larger by the outline on each side, so it is moved back by
                // that much to sit centred behind the fill.
                Over(out, s, gx + sx - (stroke ? strokePixels : 0), gy + sy - (stroke ? strokePixels : 0),
                     style.shadowColor.a);
                SDL_FreeSurface(s);
            }
            if (stroke) {
                SDL_Surface* s = TTF_RenderUTF8_Blended(stroke, line.c_str(), strokeColor);
                Over(out, s, gx - strokePixels, gy - strokePixels, 255);
                SDL_FreeSurface(s);
            }
            SDL_Surface* s = TTF_RenderUTF8_Blended(fill, line.c_str(), fillColor);
            Over(out, s, gx, gy, 255);
            SDL_FreeSurface(s);
        }
        y += skip;
    }
    return out;
}

} // namespace engine
