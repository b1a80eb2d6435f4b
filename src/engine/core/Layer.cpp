/*
 * Gives scenes and layers their window size and keeps a layer's entry in the touch dispatcher in
 * step with its state. touchEnabled_ is what the caller asked for and registered_ records that
 * registration was done; onEnter, onExit and reRegister bring the second into line with the first.
 * LayerColor adds a filled rectangle on top of that.
 */
#include "engine/core/Layer.h"

#include "engine/core/Director.h"
#include "engine/core/Renderer.h"
#include "engine/core/Scene.h"

namespace engine {

RefPtr<Scene> Scene::create() {
    return RefPtr<Scene>(new Scene());
}

Scene::Scene() {
    ignoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    if (Director* d = Director::current())
        setContentSize(d->getWinSize());
}

RefPtr<Layer> Layer::create() {
    return RefPtr<Layer>(new Layer());
}

Layer::Layer() {
    ignoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    if (Director* d = Director::current())
        setContentSize(d->getWinSize());
}

Layer::~Layer() {
    // Node's destructor does not call onExit, so a layer destroyed while registered has to take
    // its entry out here, or the dispatcher would keep a dead delegate.
    if (registered_)
        if (Director* d = Director::current())
            d->touchDispatcher().removeDelegate(this);
}

void Layer::registerWithTouchDispatcher() {
    if (Director* d = Director::current())
        d->touchDispatcher().addTargetedDelegate(this, priority_, swallows_);
}

void Layer::reRegister() {
    Director* d = Director::current();
    if (!d)
        return;
    // Priority and swallowing are passed only when an entry is added, so a change to either takes
    // the old entry out and adds a new one.
    if (registered_) {
        d->touchDispatcher().removeDelegate(this);
        registered_ = false;
    }
    // A layer that is not running only keeps the flag; onEnter registers it later.
    if (touchEnabled_ && isRunning()) {
        registerWithTouchDispatcher();
        registered_ = true;
    }
}

void Layer::setTouchEnabled(bool on) {
    if (touchEnabled_ == on)
        return;
    touchEnabled_ = on;
    reRegister();
}

void Layer::setTouchPriority(int priority) {
    if (priority_ == priority)
        return;
    priority_ = priority;
    if (registered_)
        reRegister();
}

void Layer::setSwallowsTouches(bool swallows) {
    if (swallows_ == swallows)
        return;
    swallows_ = swallows;
    if (registered_)
        reRegister();
}

void Layer::onEnter() {
    if (touchEnabled_ && !registered_) {
        registerWithTouchDispatcher();
        registered_ = true;
    }
    Node::onEnter();
}

void Layer::onExit() {
    if (registered_) {
        if (Director* d = Director::current())
            d->touchDispatcher().removeDelegate(this);
        registered_ = false;
    }
    Node::onExit();
}

RefPtr<LayerColor> LayerColor::create(const Color4B& color) {
    RefPtr<LayerColor> l(new LayerColor());
    l->initWithColor(color);
    return l;
}

RefPtr<LayerColor> LayerColor::create(const Color4B& color, float w, float h) {
    RefPtr<LayerColor> l(new LayerColor());
    l->initWithColor(color, w, h);
    return l;
}

LayerColor::LayerColor() = default;

bool LayerColor::initWithColor(const Color4B& c) {
    setColor(c.rgb());
    setOpacity(c.a);
    return true;
}

bool LayerColor::initWithColor(const Color4B& c, float w, float h) {
    // Replaces the window size that the Layer constructor set.
    setContentSize({w, h});
    return initWithColor(c);
}

void LayerColor::draw(Renderer& r, const Affine& world) {
    const Vector2 s = getContentSize();
    r.addRect(0, {0, 0, s.x, s.y}, world, 0, 0, 1, 1, displayedColor4());
}

} // namespace engine
