#pragma once

#include <memory>
#include <string>

#include "engine/core/Backend.h"
#include "engine/core/Node.h"
#include "engine/core/Texture.h"

namespace engine {

// Text in a TrueType font, laid out and rasterised by the backend. The content size is the measured
// text (or the dimensions box when one is set); the image is made when the label is first drawn
// after a change. Anchor at the centre.
class Label : public Node {
  public:
    static RefPtr<Label> create(const std::string& text, const std::string& font, float size);
    static RefPtr<Label> create(const std::string& text, const std::string& font, float size, const Vector2& dimensions,
                                HAlign h, VAlign v);
    Label();

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    const TextStyle& getStyle() const { return style_; }
    void setFontName(const std::string& font);
    void setFontSize(float size);
    void setDimensions(const Vector2& box);
    void setHorizontalAlignment(HAlign h);
    void setVerticalAlignment(VAlign v);
    void setFontFillColor(const Color3B& c);
    void enableStroke(const Color3B& c, float width);
    void disableStroke();
    void enableShadow(const Vector2& offset, const Color4B& c);
    void disableShadow();

    void draw(Renderer& r, const Affine& world) override;

  private:
    void relayout();

    std::string text_;
    TextStyle style_;
    TexturePtr image_;
    bool imageDirty_ = true;
};

} // namespace engine
