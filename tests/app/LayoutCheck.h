#pragma once

// What a player can read on a screen: every drawn text (labels, bitmap-font numbers and rows of
// digit pictures) inside the window and inside its panel (a word set on a picture, inside that
// picture: a title plate or ribbon may stand over its panel's edge), under no later picture that is opaque
// there (the art tool's opaque boxes, `opaque.json`), over no other text, not cut by its box or its
// clip, no English word wider than its box; and nothing of a faded screen still drawn. A text wholly
// outside the scroll view that clips it (another page of a list) is not drawn and not checked.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/headless/HeadlessBackend.h"
#include "engine/sdl/SdlText.h"

namespace engine {
class Scene;
class Node;
} // namespace engine

// Each picture's and sheet frame's fully opaque rectangles, as the art tool writes them.
class OpaqueBoxes {
  public:
    struct Box {
        std::vector<Rect2> boxes; // from the top-left, in the picture's pixels
        Vector2 size;
    };
    explicit OpaqueBoxes(const std::string& file);
    bool loaded() const { return loaded_; }
    const Box* picture(const std::string& name) const;
    const Box* frame(const std::string& texture, const std::string& frame) const;

  private:
    bool loaded_ = false;
    std::map<std::string, Box> pictures_;
    std::map<std::string, std::map<std::string, Box>> frames_; // by the sheet's texture
};

// Text measured as the window sets it (the Debian fonts through SDL_ttf), so a layout checked
// headless holds in the window too, in every language.
class MeasuredBackend : public engine::HeadlessBackend {
  public:
    MeasuredBackend() : engine::HeadlessBackend({1280, 720}), text_(engine::FontTable::Debian()) {}
    Vector2 measureText(const std::string& utf8, const engine::TextStyle& style) override {
        return text_.hasFonts() ? text_.measure(utf8, style) : HeadlessBackend::measureText(utf8, style);
    }

  private:
    engine::SdlText text_;
};

// The findings on the running scene, one line each ("hidden: ...", "overlap: ..."). The texts checked
// are those of the screen in front and those under `keptInFront` (shown over every screen).
std::vector<std::string> CheckLayout(engine::Scene& scene, engine::Backend& backend, const OpaqueBoxes& boxes,
                                     const std::vector<const engine::Node*>& keptInFront = {});
