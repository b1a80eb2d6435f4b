#pragma once

#include <functional>
#include <string>

#include "engine/core/Layer.h"

namespace engine {

// A button. Selected while a finger rests on it, activated when the finger lifts on it.
class MenuItem : public Node {
  public:
    using Callback = std::function<void(Node* sender)>;

    void setCallback(Callback cb) { callback_ = std::move(cb); }
    virtual void activate();
    virtual void selected() { selected_ = true; }
    virtual void unselected() { selected_ = false; }
    bool isSelected() const { return selected_; }
    virtual void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }

  protected:
    MenuItem();

  private:
    Callback callback_;
    bool selected_ = false;
    bool enabled_ = true;
};

// A button drawn by nodes: the normal one, and optionally one while selected and one while disabled.
// The content size is the normal node's.
class MenuItemSprite : public MenuItem {
  public:
    static RefPtr<MenuItemSprite> create(Node* normal, Node* selected, Callback cb);
    static RefPtr<MenuItemSprite> create(Node* normal, Node* selected, Node* disabled, Callback cb);

    Node* getNormalImage() const { return normal_; }
    Node* getSelectedImage() const { return selected_; }
    Node* getDisabledImage() const { return disabled_; }
    void setNormalImage(Node* n);
    void setSelectedImage(Node* n);
    void setDisabledImage(Node* n);

    void selected() override;
    void unselected() override;
    void setEnabled(bool on) override;

  protected:
    MenuItemSprite() = default;
    void updateImages();

  private:
    void replace(Node*& slot, Node* n);
    Node* normal_ = nullptr;
    Node* selected_ = nullptr;
    Node* disabled_ = nullptr;
};

// A button drawn from image files. Null when the normal image cannot be loaded.
class MenuItemImage : public MenuItemSprite {
  public:
    static RefPtr<MenuItemImage> create(const std::string& normal, const std::string& selected, Callback cb);
    static RefPtr<MenuItemImage> create(const std::string& normal, const std::string& selected,
                                        const std::string& disabled, Callback cb);
};

// Holds buttons and takes touches for them at the menu priority (−128), swallowing. It refuses a touch
// while it is disabled or hidden, or an ancestor is hidden, and when no visible, enabled item lies under
// the finger. Its touch handlers may be called directly (modal layers forward touches to their menus).
class Menu : public Layer {
  public:
    static RefPtr<Menu> create();
    static RefPtr<Menu> create(std::initializer_list<MenuItem*> items);

    void addItem(MenuItem* item) { addChild(item); }
    void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }
    MenuItem* getSelectedItem() const { return selectedItem_.get(); }

    void registerWithTouchDispatcher() override;
    bool onTouchBegan(Touch& t) override;
    void onTouchMoved(Touch& t) override;
    void onTouchEnded(Touch& t) override;
    void onTouchCancelled(Touch& t) override;
    void onExit() override;

  protected:
    Menu();
    MenuItem* itemForTouch(const Touch& t) const;

  private:
    bool enabled_ = true;
    bool tracking_ = false;
    RefPtr<MenuItem> selectedItem_;
};

} // namespace engine
