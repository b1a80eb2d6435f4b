/*
 * Builds the two picture panels of the door, one with two link buttons and one with the app
 * version. Both start from BuildPanel, which sizes the node to the dialog picture and hands that
 * picture back, so everything later is placed in the picture's coordinates. A missing decoration
 * is left out, but a missing dialog picture, button or last line of the about text makes create
 * return null.
 */
#include "menus/DoorPanels.h"

#include "data/store/BuildSettings.h"
#include "engine/core/Label.h"
#include "engine/core/Sprite.h"
#include "menus/MenuUi.h"
#include "platform/DeviceUtil.h"

using namespace engine;

namespace {

// The dialog picture with its title ribbon on top (its words text `titleId`) and the text plate
// below it; the panel is its size.
Sprite* BuildPanel(Node& owner, const char* title, const char* titleId) {
    // Without the dialog picture the owner is left unchanged, and the null result makes the
    // caller's init fail.
    RefPtr<Sprite> bg = Sprite::create("ui/dialog_bg.png");
    if (!bg)
        return nullptr;
    const Vector2 s = bg->getContentSize();
    owner.setContentSize(s);
    owner.setAnchorPoint({0.5f, 0.5f});
    owner.setCascadeOpacityEnabled(true);
    bg->setPosition({s.x / 2, s.y / 2});
    owner.addChild(bg);
    if (RefPtr<Sprite> t = Sprite::create(title)) {
        // Centred on the top edge, so half of the ribbon stands above the panel.
        t->setPosition({s.x / 2, s.y});
        menu_ui::RibbonTitle(*t, titleId);
        bg->addChild(t);
    }
    if (RefPtr<Sprite> plate = Sprite::create("ui/dialog_text_bg.png")) {
        plate->setPosition({s.x / 2, s.y / 2 - 10});
        bg->addChild(plate);
    }
    // The owner holds the picture as a child, so the plain pointer stays valid after bg goes out
    // of scope.
    return bg.get();
}

constexpr float kPicturesAt = 158; // their centre above the panel's bottom
constexpr float kPictureScale = 0.8f;

void Put(Node* parent, const char* file, Vector2 at, Vector2 anchor = {0.5f, 0.5f}, float scale = 1) {
    if (RefPtr<Sprite> s = Sprite::create(file)) {
        s->setAnchorPoint(anchor);
        s->setPosition(at);
        s->setScale(scale);
        parent->addChild(s);
    }
}

} // namespace

RefPtr<MoreNode> MoreNode::create() {
    RefPtr<MoreNode> n(new MoreNode());
    return n->init() ? n : nullptr;
}

bool MoreNode::init() {
    Sprite* bg = BuildPanel(*this, "ui/more/more_title.png", "LS_364");
    if (!bg)
        return false;
    const Vector2 s = bg->getContentSize();
    Put(bg, "ui/more/more_game_icon.png", {110, s.y - 130});
    Put(bg, "ui/more/more_text_01.png", {s.x / 2 + 60, s.y - 110});
    Put(bg, "ui/more/more_text_02.png", {s.x / 2 + 60, s.y - 170});
    // The pictures between the second game's tagline and the buttons: at full size they covered it.
    Put(bg, "ui/more/more_pic_01.jpg", {s.x * 0.3f, kPicturesAt}, {0.5f, 0.5f}, kPictureScale);
    Put(bg, "ui/more/more_pic_02.jpg", {s.x * 0.7f, kPicturesAt}, {0.5f, 0.5f}, kPictureScale);
    RefPtr<MenuItemSprite> more = menu_ui::Button("ui/more/more_btn01_01.png", "ui/more/more_btn01_02.png",
                                                  [this](Node*) { btnMoreGameCallback(); });
    RefPtr<MenuItemSprite> download = menu_ui::Button("ui/more/more_btn02_01.png", "ui/more/more_btn02_02.png",
                                                      [this](Node*) { btnDownloadCallback(); });
    // Both buttons are required, as the lines below use them without another null test.
    if (!more || !download)
        return false;
    more->setPosition({s.x * 0.3f, 55});
    download->setPosition({s.x * 0.7f, 55});
    bg->addChild(menu_ui::MenuOf({more.get(), download.get()}));
    // Plain pointers for the getters; the menu, a child of the picture, keeps the buttons alive.
    more_ = more.get();
    download_ = download.get();
    return true;
}

void MoreNode::btnMoreGameCallback() {
    menu_ui::Click();
    DeviceUtil::viewMoreGame();
}

void MoreNode::btnDownloadCallback() {
    menu_ui::Click();
    DeviceUtil::openUrl(std::string(BuildSettings::partnerDownloadUrl()));
}

RefPtr<AboutNode> AboutNode::create() {
    RefPtr<AboutNode> n(new AboutNode());
    return n->init() ? n : nullptr;
}

bool AboutNode::init() {
    Sprite* bg = BuildPanel(*this, "ui/about/about_title.png", "LS_359");
    if (!bg)
        return false;
    const Vector2 s = bg->getContentSize();
    Put(bg, "ui/about/about_icon.png", {120, s.y / 2});
    // The left anchor makes x = 230 the common left edge of the lines, whatever their widths. They
    // stand 60 apart.
    Put(bg, "ui/about/about_text_05.png", {230, s.y - 120}, {0, 0.5f});
    Put(bg, "ui/about/about_text_02.png", {230, s.y - 180}, {0, 0.5f});
    Put(bg, "ui/about/about_text_03.png", {230, s.y - 240}, {0, 0.5f});
    // Created here instead of through Put, because the version label needs this line's position
    // and width.
    RefPtr<Sprite> last = Sprite::create("ui/about/about_text_04.png");
    if (!last)
        return false;
    last->setAnchorPoint({0, 0.5f});
    last->setPosition({230, s.y - 300});
    bg->addChild(last);
    version_ = DeviceUtil::runningAppVersion();
    RefPtr<Label> v = Label::create(version_, "Arial", 26);
    const Color3B gold{253, 172, 9};
    v->setFontFillColor(gold);
    v->enableStroke(gold, 1.5f);
    v->enableShadow({2, -2}, {0, 0, 0, 128});
    v->setAnchorPoint({0, 0.5f});
    // Starts 20 past the right edge of the last line: for a picture 200 wide that is 230 + 200 +
    // 20 = 450. The sum holds because the line is anchored at its left edge.
    v->setPosition({last->getPositionX() + last->getContentSize().x + 20, last->getPositionY()});
    bg->addChild(v);
    return true;
}
