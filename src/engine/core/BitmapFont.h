#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/AssetFiles.h"
#include "engine/core/Node.h"
#include "engine/core/Texture.h"

namespace engine {

// A bitmap font (docs/formats.md, "kb-font"): glyph rectangles on one page texture.
struct BitmapGlyph {
    Rect2 rect;     // pixels on the page, origin top-left
    Vector2 offset; // from the pen to the glyph's top-left, y down
    float advance = 0;
};

struct BitmapFont {
    std::string name;
    TexturePtr page;
    float lineHeight = 0;
    float base = 0;
    std::unordered_map<char32_t, BitmapGlyph> glyphs;
    mutable std::unordered_set<char32_t> reportedMissing; // each missing character is logged once
};

using BitmapFontPtr = std::shared_ptr<const BitmapFont>;

class BitmapFontCache {
  public:
    BitmapFontCache(TextureCache& textures, const AssetFiles& files) : textures_(textures), files_(files) {}
    // The font of a .fnt name, loaded on first use; null (one log line) when it cannot be.
    BitmapFontPtr font(const std::string& name);
    void removeAll() { fonts_.clear(); }

  private:
    TextureCache& textures_;
    const AssetFiles& files_;
    std::unordered_map<std::string, BitmapFontPtr> fonts_;
};

// A line (or lines, split at '\n') of text in a bitmap font. A character the font lacks is skipped.
// The content size is the widest line's advance by lineHeight per line; the anchor is the centre.
class BitmapLabel : public Node {
  public:
    static RefPtr<BitmapLabel> create(const std::string& text, const std::string& fntFile);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    const BitmapFontPtr& getFont() const { return font_; }

    void draw(Renderer& r, const Affine& world) override;

  private:
    struct Placed {
        const BitmapGlyph* glyph;
        Vector2 topLeft; // in the label's space, y up
    };
    void layout();

    BitmapFontPtr font_;
    std::string text_;
    std::vector<Placed> placed_;
};

} // namespace engine
