#pragma once

#include <functional>
#include <string>

#include "engine/core/Label.h"
#include "engine/core/NineSliceSprite.h"
#include "engine/core/Sprite.h"
#include "widgets/NoTouchLayer.h"

// The panel EzDialog and MessageBox share: a 500 × 300 frame centred in the layer with the avatar at
// its bottom-right and the text centred in what the avatar leaves.
struct DialogPanel {
    engine::NineSliceSprite* panel = nullptr;
    engine::Sprite* avatar = nullptr;
    engine::Label* label = nullptr;
};

// A text panel with cancel and OK buttons (style 1), or without buttons as a waiting panel (style 0).
// Touches anywhere else never close it: only its buttons or dismiss().
class EzDialog : public NoTouchLayer {
  public:
    std::string screenName() const override { return "dialog"; }
    using Callback = std::function<void()>;

    // Added to the running scene at z 20000; null when it could not be built.
    static EzDialog* show(const std::string& text, Callback left, Callback right, bool noDim);
    static EzDialog* showWaiting(const std::string& text, bool noDim);

    virtual bool initWithStyle(int style, const std::string& text, Callback left, Callback right, bool noDim);
    void dismiss() { animateToExit(); }
    void updateText(const std::string& text);
    void leftPressed();
    void rightPressed();
    void willAutoExit() override {}

    int getStyle() const { return style_; }
    const DialogPanel& getPanel() const { return parts_; }
    engine::Menu* getMenu() const { return menu_; }
    engine::MenuItem* getLeftButton() const { return left_; }
    engine::MenuItem* getRightButton() const { return right_; }

    static constexpr int kZOrder = 20000;

  private:
    static EzDialog* showStyle(int style, const std::string& text, Callback left, Callback right, bool noDim);

    int style_ = 0;
    Callback onLeft_, onRight_;
    DialogPanel parts_;
    engine::Menu* menu_ = nullptr;
    engine::MenuItem* left_ = nullptr;
    engine::MenuItem* right_ = nullptr;
};

// A text panel with a close button; a touch that ends outside the panel closes it too. Owners may set
// onExitCallback, called when the box leaves the scene for any reason.
class MessageBox : public NoTouchLayer {
  public:
    std::string screenName() const override { return "message"; }
    // The caller adds it to a parent. Null when it could not be built.
    static engine::RefPtr<MessageBox> create(const std::string& text, bool dim);

    bool init(const std::string& text, bool dim);
    void closePressed();
    void willAutoExit() override {}
    void onExit() override;

    std::function<void()> onExitCallback;

    const DialogPanel& getPanel() const { return parts_; }
    engine::MenuItem* getCloseButton() const { return close_; }

  private:
    using NoTouchLayer::init;
    DialogPanel parts_;
    engine::MenuItem* close_ = nullptr;
};
