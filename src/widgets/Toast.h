#pragma once

#include <functional>
#include <string>

#include "engine/core/Label.h"
#include "engine/core/Layer.h"
#include "engine/core/NineSliceSprite.h"

// A message strip 40 points above the bottom edge: it fades in (0.4 s), stays 3 s, fades out (0.4 s)
// and removes itself. It takes no touches.
class Toast : public engine::Layer {
  public:
    // Added to `parent` at z 100000 when there is one; with none the toast is built and never shown.
    static engine::RefPtr<Toast> show(const std::string& text, engine::Node* parent, std::function<void()> fadedIn,
                                      std::function<void()> fadedOut);

    bool init(const std::string& text, engine::Node* parent, std::function<void()> fadedIn,
              std::function<void()> fadedOut);

    engine::NineSliceSprite* getBackground() const { return background_; }
    engine::Label* getLabel() const { return label_; }

    static constexpr int kZOrder = 100000;
    static constexpr float kFadeSeconds = 0.4f;
    static constexpr float kStaySeconds = 3.0f;

  private:
    std::function<void()> fadedIn_, fadedOut_;
    engine::NineSliceSprite* background_ = nullptr;
    engine::Label* label_ = nullptr;
};
