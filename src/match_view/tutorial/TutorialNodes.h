#pragma once

#include "engine/core/Label.h"
#include "engine/core/NineSliceSprite.h"
#include "engine/core/Node.h"
#include "engine/core/Sprite.h"

// What a tutorial match adds over the pitch: the dimming mask, the pointer at a button and the text
// board at the top (its two backgrounds, the text with its rim). Built into the match scene at
// z 89, 100 and 110; the script shows and hides them through the scene.
class TutorialNodes {
  public:
    void build(engine::Node& scene);

    // The board slides in from the right; with autoHide it slides out again after 4 s.
    void showText(const char* text, bool highlighted, bool autoHide);
    void hideText();
    void showMask(int z);
    // The pointer at a window point with the mask at `maskZ` just under it, or both away.
    void point(bool on, const Vector2& at, int maskZ);

    bool built() const { return textBoard_ != nullptr; }
    engine::Node* textBoard() const { return textBoard_.get(); }
    engine::NineSliceSprite* textBgNormal() const { return textBgNormal_.get(); }
    engine::NineSliceSprite* textBgHighlight() const { return textBgHighlight_.get(); }
    engine::Label* textLabel() const { return textLabel_.get(); }
    engine::Label* textOutline() const { return textOutline_.get(); }
    engine::Sprite* pointer() const { return pointer_.get(); }
    engine::Sprite* mask() const { return mask_.get(); }

  private:
    engine::Node* scene_ = nullptr;
    engine::RefPtr<engine::Node> textBoard_;
    engine::RefPtr<engine::NineSliceSprite> textBgNormal_, textBgHighlight_;
    engine::RefPtr<engine::Label> textLabel_, textOutline_;
    engine::RefPtr<engine::Sprite> pointer_, mask_;
};
