/*
 * Lays glyphs out in one row on a page picture, then writes the picture and a JSON document that
 * locates each glyph. A first pass measures the cells, because the canvas needs its final size
 * before a second pass can draw into it.
 */
#include "assetgen/BitmapFont.h"

#include "assetgen/Output.h"

#include <cmath>

namespace assetgen {

void writeBitmapFont(Output& out, const std::string& fnt, const std::string& page,
                     const std::vector<std::string>& glyphs, const TextStyle& style) {
    // Room around the ink for the outline, and below it for the shadow.
    const double pad = std::ceil(style.outline / 2 + 1);
    const double below = std::ceil(style.shadow);
    // Measuring without outline keeps the ink box bare; pad adds that room itself and would
    // otherwise count it twice.
    TextStyle bare = style;
    bare.outline = 0;
    bare.shadow = 0;
    const TextBox zero = measureText("0", bare);
    const double base = std::ceil(zero.ascent + pad + 1);
    const int lineHeight = static_cast<int>(std::ceil(base + pad + below + zero.height * 0.25));

    struct Cell {
        std::string ch;
        TextBox ink;
        int x = 0, w = 0, h = 0;
    };
    std::vector<Cell> cells;
    int x = 1, height = 0;
    for (const auto& ch : glyphs) {
        Cell c;
        c.ch = ch;
        c.ink = measureText(ch, bare);
        c.w = static_cast<int>(std::ceil(c.ink.width + 2 * pad));
        c.h = static_cast<int>(std::ceil(c.ink.height + 2 * pad + below));
        c.x = x;
        // Two empty columns separate neighbours: a 20 wide cell at x 1 covers columns 1 to 20 and
        // the next starts at 23.
        x += c.w + 2;
        height = std::max(height, c.h);
        cells.push_back(c);
    }

    Canvas canvas(x + 1, height + 2);
    Json::Value doc = document("kb-font");
    doc["page"] = page;
    doc["lineHeight"] = lineHeight;
    doc["base"] = static_cast<int>(base);
    Json::Value& g = doc["glyphs"] = Json::Value(Json::objectValue);
    for (const auto& c : cells) {
        // drawText centres the ink on this point, leaving pad free to its left and above. The
        // shadow's extra room stays at the bottom of the cell.
        drawText(canvas.cr(), c.ch, c.x + pad + c.ink.width / 2, 1 + pad + c.ink.height / 2, style);
        Json::Value glyph(Json::objectValue);
        Json::Value rect(Json::arrayValue);
        for (int v : {c.x, 1, c.w, c.h})
            rect.append(v);
        glyph["rect"] = rect;
        Json::Value offset(Json::arrayValue);
        offset.append(static_cast<int>(std::round(c.ink.left - pad)));
        // Distance from the line's top to the cell's top: base 30, ascent 20 and pad 3 give 7.
        offset.append(static_cast<int>(std::round(base - c.ink.ascent - pad)));
        glyph["offset"] = offset;
        glyph["advance"] = static_cast<int>(std::round(c.ink.advance + style.outline * 0.5));
        g[c.ch] = glyph;
    }
    out.png(page, canvas);
    out.json(fnt, doc);
}

} // namespace assetgen
