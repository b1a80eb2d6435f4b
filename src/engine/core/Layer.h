#pragma once

#include "engine/core/Node.h"
#include "engine/core/TouchDispatcher.h"

namespace engine {

// A window-sized node that may take touches. A touch-enabled layer registers with the dispatcher when
// it enters the running scene, before its children enter (so touch-taking children come out newer and
// are asked first among equal priorities), and unregisters when it leaves.
class Layer : public Node, public TouchDelegate {
  public:
    static RefPtr<Layer> create();
    Layer();
    ~Layer() override;

    void setTouchEnabled(bool on);
    bool isTouchEnabled() const { return touchEnabled_; }
    void setTouchPriority(int priority);
    int getTouchPriority() const { return priority_; }
    void setSwallowsTouches(bool swallows);
    bool isSwallowsTouches() const { return swallows_; }

    // Registration with the dispatcher; subclasses that need another priority override it.
    virtual void registerWithTouchDispatcher();

    bool onTouchBegan(Touch&) override { return false; }

    void onEnter() override;
    void onExit() override;

  private:
    void reRegister();

    bool touchEnabled_ = false;
    bool registered_ = false;
    int priority_ = touch_priority::kSceneLayer;
    bool swallows_ = true;
};

// A layer filled with one colour (its opacity is the colour's alpha).
class LayerColor : public Layer {
  public:
    static RefPtr<LayerColor> create(const Color4B& color);
    static RefPtr<LayerColor> create(const Color4B& color, float width, float height);
    LayerColor();
    bool initWithColor(const Color4B& color);
    bool initWithColor(const Color4B& color, float width, float height);

    void draw(Renderer& r, const Affine& world) override;
};

} // namespace engine
