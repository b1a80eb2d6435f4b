/*
 * Loads bitmap fonts from asset documents and lays text out with them. The cache shares each font
 * that loads; a label takes its font from the current director's cache and turns its text into
 * placed glyphs when it is created or its string changes. Drawing then only emits one textured
 * rectangle per placed glyph. Those placed glyphs point into the font's glyph map, so a label must
 * hold its font for as long as it keeps them.
 */
#include "engine/core/BitmapFont.h"

#include "base/Log.h"
#include "engine/core/AssetDocument.h"
#include "engine/core/Director.h"
#include "engine/core/Renderer.h"
#include "engine/core/Utf8.h"

namespace engine {

BitmapFontPtr BitmapFontCache::font(const std::string& name) {
    if (auto it = fonts_.find(name); it != fonts_.end())
        return it->second;
    // A failed load is not stored, so a later call with the same name tries again.
    auto doc = LoadAssetDocument(files_, name, "kb-font");
    if (!doc)
        return nullptr;
    auto f = std::make_shared<BitmapFont>();
    f->name = name;
    f->page = textures_.addImage((*doc)["page"].asString());
    if (!f->page) {
        KbLog("font: \"%s\" has no page texture", name.c_str());
        return nullptr;
    }
    f->lineHeight = (*doc)["lineHeight"].asFloat();
    f->base = (*doc)["base"].asFloat();
    const Json::Value& glyphs = (*doc)["glyphs"];
    for (const std::string& key : glyphs.getMemberNames()) {
        const auto cps = DecodeUtf8(key);
        auto rect = ReadRect(glyphs[key]["rect"]);
        // A bad entry costs only that glyph; the rest of the font still loads.
        if (cps.size() != 1 || !rect) {
            KbLog("font: \"%s\" glyph \"%s\" is not one character with a rectangle", name.c_str(), key.c_str());
            continue;
        }
        BitmapGlyph g;
        g.rect = *rect;
        g.offset = ReadPair(glyphs[key]["offset"], {0, 0});
        g.advance = glyphs[key]["advance"].isNumeric() ? glyphs[key]["advance"].asFloat() : rect->width;
        f->glyphs[cps[0]] = g;
    }
    fonts_[name] = f;
    return f;
}

RefPtr<BitmapLabel> BitmapLabel::create(const std::string& text, const std::string& fntFile) {
    Director* d = Director::current();
    BitmapFontPtr font = d ? d->bitmapFontCache().font(fntFile) : nullptr;
    if (!font)
        return nullptr;
    RefPtr<BitmapLabel> l(new BitmapLabel());
    l->setAnchorPoint({0.5f, 0.5f});
    l->font_ = std::move(font);
    l->text_ = text;
    l->layout();
    return l;
}

void BitmapLabel::setString(const std::string& text) {
    if (text == text_)
        return;
    text_ = text;
    layout();
}

// Two passes: the first runs a pen along each line from x 0, the second adds the line tops, which
// depend on the final line count. Empty text still counts as one line.
void BitmapLabel::layout() {
    placed_.clear();
    const BitmapFont& f = *font_;
    std::vector<std::vector<Placed>> lines(1);
    std::vector<float> widths(1, 0.0f);
    for (char32_t cp : DecodeUtf8(text_)) {
        if (cp == U'\n') {
            lines.emplace_back();
            widths.push_back(0);
            continue;
        }
        auto it = f.glyphs.find(cp);
        if (it == f.glyphs.end()) {
            if (f.reportedMissing.insert(cp).second)
                KbLog("font: \"%s\" has no glyph for U+%04X", f.name.c_str(), unsigned(cp));
            continue;
        }
        const BitmapGlyph& g = it->second;
        lines.back().push_back({&g, {widths.back() + g.offset.x, -g.offset.y}});
        widths.back() += g.advance;
    }
    float width = 0;
    for (float w : widths)
        width = w > width ? w : width;
    const float height = f.lineHeight * float(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Lines stack downwards in y-up space: two lines of height 20 have their tops at 40 and
        // 20, so a first-line glyph with offset y 3 has its top at 37.
        const float top = height - f.lineHeight * float(i);
        for (Placed p : lines[i]) {
            p.topLeft.y += top;
            placed_.push_back(p);
        }
    }
    setContentSize({width, height});
}

void BitmapLabel::draw(Renderer& r, const Affine& world) {
    const Texture2D& page = *font_->page;
    const float tw = float(page.pixelsWide()), th = float(page.pixelsHigh());
    const Color4B color = displayedColor4();
    for (const Placed& p : placed_) {
        const Rect2& g = p.glyph->rect;
        // The rectangle starts at its bottom edge, hence the height taken off; page pixels become
        // fractions, so x 64 on a 256-wide page is 0.25.
        r.addRect(page.handle(), {p.topLeft.x, p.topLeft.y - g.height, g.width, g.height}, world, g.MinX() / tw,
                  g.MinY() / th, g.MaxX() / tw, g.MaxY() / th, color);
    }
}

} // namespace engine
