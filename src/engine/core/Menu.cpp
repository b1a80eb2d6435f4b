/*
 * Turns touches into button presses. A touch that begins on an item is tracked until it ends or is
 * cancelled, selection follows the finger from item to item, and the item under it at the end has
 * its callback run. tracking_ says that a touch is owned, while selectedItem_ may be null during
 * that time because the finger is off the buttons. Item sprites answer selected, unselected and
 * setEnabled by changing which of their child nodes is visible.
 */
#include "engine/core/Menu.h"

#include "engine/core/Director.h"
#include "engine/core/Sprite.h"
#include "engine/core/Touch.h"

namespace engine {

MenuItem::MenuItem() {
    setAnchorPoint({0.5f, 0.5f});
}

void MenuItem::activate() {
    if (!enabled_ || !callback_)
        return;
    RefPtr<Node> keep(this); // the callback may remove the item and its menu
    // Runs a copy, because the callback may call setCallback on this item and so destroy the
    // function that is still executing.
    Callback cb = callback_;
    cb(this);
}

RefPtr<MenuItemSprite> MenuItemSprite::create(Node* normal, Node* selected, Callback cb) {
    return create(normal, selected, nullptr, std::move(cb));
}

RefPtr<MenuItemSprite> MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, Callback cb) {
    if (!normal)
        return nullptr;
    RefPtr<MenuItemSprite> item(new MenuItemSprite());
    item->setNormalImage(normal);
    item->setSelectedImage(selected);
    item->setDisabledImage(disabled);
    item->setCallback(std::move(cb));
    return item;
}

// Puts n in a slot as a child and removes the node that was there. The slot refers to one of three
// plain member pointers that own nothing; the child list keeps the nodes alive.
void MenuItemSprite::replace(Node*& slot, Node* n) {
    if (slot == n)
        return;
    if (slot)
        removeChild(slot, true);
    slot = n;
    if (n) {
        n->setAnchorPoint({0, 0});
        n->setPosition({0, 0});
        addChild(n);
    }
}

void MenuItemSprite::setNormalImage(Node* n) {
    replace(normal_, n);
    if (n)
        setContentSize(n->getContentSize());
    updateImages();
}

void MenuItemSprite::setSelectedImage(Node* n) {
    replace(selected_, n);
    updateImages();
}

void MenuItemSprite::setDisabledImage(Node* n) {
    replace(disabled_, n);
    updateImages();
}

void MenuItemSprite::updateImages() {
    // A state counts only if it has a node of its own, and disabled beats selected. A selected
    // item without a selected node keeps showing the normal one; an item both selected and
    // disabled shows just the disabled node when there is one.
    const bool sel = isSelected() && selected_;
    const bool dis = !isEnabled() && disabled_;
    if (normal_)
        normal_->setVisible(!sel && !dis);
    if (selected_)
        selected_->setVisible(sel && !dis);
    if (disabled_)
        disabled_->setVisible(dis);
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateImages();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImages();
}

void MenuItemSprite::setEnabled(bool on) {
    MenuItem::setEnabled(on);
    updateImages();
}

RefPtr<MenuItemImage> MenuItemImage::create(const std::string& normal, const std::string& selected, Callback cb) {
    return create(normal, selected, std::string(), std::move(cb));
}

RefPtr<MenuItemImage> MenuItemImage::create(const std::string& normal, const std::string& selected,
                                            const std::string& disabled, Callback cb) {
    RefPtr<Sprite> n = Sprite::create(normal);
    if (!n)
        return nullptr;
    RefPtr<Sprite> s = selected.empty() ? nullptr : Sprite::create(selected);
    RefPtr<Sprite> d = disabled.empty() ? nullptr : Sprite::create(disabled);
    RefPtr<MenuItemImage> item(new MenuItemImage());
    item->setNormalImage(n);
    item->setSelectedImage(s);
    item->setDisabledImage(d);
    item->setCallback(std::move(cb));
    return item;
}

// ---- Menu ----------------------------------------------------------------------------------------

RefPtr<Menu> Menu::create() {
    return RefPtr<Menu>(new Menu());
}

RefPtr<Menu> Menu::create(std::initializer_list<MenuItem*> items) {
    RefPtr<Menu> m(new Menu());
    for (MenuItem* i : items)
        if (i)
            m->addItem(i);
    return m;
}

Menu::Menu() {
    // The menu is not running yet, so these two calls only store values; onEnter does the
    // registering.
    setTouchPriority(touch_priority::kMenu);
    setTouchEnabled(true);
}

void Menu::registerWithTouchDispatcher() {
    // Passes true for swallowing, whatever setSwallowsTouches was given.
    if (Director* d = Director::current())
        d->touchDispatcher().addTargetedDelegate(this, getTouchPriority(), true);
}

MenuItem* Menu::itemForTouch(const Touch& t) const {
    const auto& kids = getChildren();
    // Topmost first: the last drawn wins where items overlap.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(it->get());
        if (item && item->isVisible() && item->isEnabled() && item->hitTest(t.location))
            return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch& t) {
    // tracking_ turns away a second finger while the first is held.
    if (tracking_ || !enabled_ || !isVisibleInTree())
        return false;
    selectedItem_ = itemForTouch(t);
    if (!selectedItem_)
        return false;
    selectedItem_->selected();
    tracking_ = true;
    return true;
}

void Menu::onTouchMoved(Touch& t) {
    if (!tracking_)
        return;
    MenuItem* now = itemForTouch(t);
    if (now == selectedItem_.get())
        return;
    if (selectedItem_)
        selectedItem_->unselected();
    // May become null when the finger leaves the buttons; tracking_ stays set, so sliding back
    // onto an item selects it again.
    selectedItem_ = now;
    if (selectedItem_)
        selectedItem_->selected();
}

void Menu::onTouchEnded(Touch& t) {
    if (!tracking_)
        return;
    tracking_ = false;
    RefPtr<Node> keep(this);
    // The menu's state is reset before the callback runs, so a callback that closes the menu or
    // begins a new touch on it finds no press in progress.
    RefPtr<MenuItem> item = std::move(selectedItem_);
    selectedItem_ = nullptr;
    if (!item)
        return;
    item->unselected();
    // Only an item still on this menu and still under the finger fires.
    if (item->getParent() == this && itemForTouch(t) == item.get())
        item->activate();
}

void Menu::onTouchCancelled(Touch&) {
    if (!tracking_)
        return;
    tracking_ = false;
    if (selectedItem_)
        selectedItem_->unselected();
    selectedItem_ = nullptr;
}

void Menu::onExit() {
    // A touch may still be held when the menu leaves. Its state is dropped, since a stale
    // tracking_ would make onTouchBegan refuse touches after the menu enters again.
    if (tracking_ && selectedItem_)
        selectedItem_->unselected();
    tracking_ = false;
    selectedItem_ = nullptr;
    Layer::onExit();
}

} // namespace engine
