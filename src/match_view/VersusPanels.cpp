/*
 * Builds the two panels that frame a match between two people: the key list before kick-off and
 * the result after it. Each create() hands its callbacks to init(), which lays text and buttons on
 * a centred panel and starts the entry animation last, or returns false so that create() yields
 * null. Button handlers set a pressed_ flag before acting, so a repeated press has no effect. The
 * kick-off callback runs from willAutoExit(), whereas leaving and finishing call theirs straight
 * from the button.
 */
#include "match_view/VersusPanels.h"

#include <cstdio>

#include "data/LanguageUtil.h"
#include "engine/core/Label.h"
#include "match_view/MatchControls.h"
#include "sound/SoundManager.h"

using namespace engine;

namespace {

constexpr Vector2 kIntroPanel{1000, 560};
constexpr Vector2 kResultPanel{640, 420};
// On the panel's dark blue: each side's colour lightened, the rest white.
const Color3B kRed{255, 112, 100};
const Color3B kBlue{130, 200, 255};
const Color3B kInk{255, 255, 255};

std::string Text(const char* id) {
    return LanguageUtil::getInstance()->getLocalizedString(id);
}

// Returns null when the image can't be made. Otherwise the panel is already a child of the layer,
// so callers only keep the pointer and fill it in.
RefPtr<NineSliceSprite> Panel(Node& layer, const Vector2& size) {
    RefPtr<NineSliceSprite> panel = NineSliceSprite::create("ui/team/frame_bg.png", Rect2(40, 40, 40, 40));
    if (!panel)
        return nullptr;
    panel->setPreferredSize(size);
    panel->setAnchorPoint({0.5f, 0.5f});
    panel->setPosition(layer.getContentSize() * 0.5f);
    layer.addChild(panel);
    return panel;
}

// The alignment matters only with a width above 0; at 0 the label is created without a box and
// align is ignored.
void Put(Node& parent, const std::string& text, float size, const Vector2& at, const Color3B& color,
         HAlign align = HAlign::Center, float width = 0) {
    RefPtr<Label> l = width > 0 ? Label::create(text, "Arial", size, {width, 0}, align, VAlign::Center)
                                : Label::create(text, "Arial", size);
    l->setFontFillColor(color);
    l->setPosition(at);
    parent.addChild(l);
}

// An empty caption leaves the button bare, as on the result panel. A caption is centred across the
// button at y -20, which puts it under the image.
RefPtr<MenuItem> Button(const std::string& caption, std::function<void()> fn) {
    RefPtr<MenuItemImage> b = MenuItemImage::create("ui/ok.png", "ui/ok_hl.png", [fn](Node*) { fn(); });
    if (!b)
        return nullptr;
    if (!caption.empty()) {
        RefPtr<Label> l = Label::create(caption, "Arial", 26);
        l->enableStroke({60, 40, 20}, 2);
        l->setPosition({b->getContentSize().x / 2, -20});
        b->addChild(l);
    }
    return RefPtr<MenuItem>(b.get());
}

} // namespace

// ---- Before kick-off ---------------------------------------------------------------------------------

RefPtr<VersusIntroLayer> VersusIntroLayer::create(std::function<void()> kickOff, std::function<void()> leave) {
    RefPtr<VersusIntroLayer> l(new VersusIntroLayer());
    if (!l->init(std::move(kickOff), std::move(leave)))
        return nullptr;
    return l;
}

bool VersusIntroLayer::init(std::function<void()> kickOff, std::function<void()> leave) {
    if (!NoTouchLayer::init({0, 0, 0, 150}))
        return false;
    kickOff_ = std::move(kickOff);
    leave_ = std::move(leave);
    // Only its button closes it.
    setNonAutoExitRect({-1e6f, -1e6f, 2e6f, 2e6f});
    panel_ = Panel(*this, kIntroPanel);
    if (!panel_)
        return false;
    const float w = kIntroPanel.x;
    Put(*panel_, Text("VS_01"), 34, {w / 2, kIntroPanel.y - 60}, kInk);
    Put(*panel_, Text("VS_02"), 22, {180, kIntroPanel.y - 112}, kRed, HAlign::Center, 290);
    Put(*panel_, Text("VS_03"), 22, {w - 180, kIntroPanel.y - 112}, kBlue, HAlign::Center, 290);
    // The first row sits at 560 - 160 = 400 and each row moves 44 down.
    float y = kIntroPanel.y - 160;
    // The keys as bound now: the settings screen remaps both players'.
    for (const MatchControls::VersusRow& b : MatchControls::VersusRows()) {
        // Three columns apart: 40..320, 330..670 and 680..960 of the 1000-point panel.
        Put(*panel_, b.first, 22, {180, y}, kRed, HAlign::Center, 280);
        Put(*panel_, b.action + "   (pad: " + b.pad + ")", 18, {w / 2, y}, kInk, HAlign::Center, 340);
        Put(*panel_, b.second, 22, {w - 180, y}, kBlue, HAlign::Center, 280);
        y -= 44;
    }
    // Placed from where the rows ended, so it follows their number. After five rows y is 400 - 220
    // = 180 and the text lands at 186; more rows push it closer to the kick-off button at 78.
    Put(*panel_, Text("VS_04"), 20, {w / 2, y + 6}, kInk);
    go_ = Button(Text("VS_05"), [this] {
        // The flag is shared with the close button, so whichever is pressed first wins and the
        // other does nothing while the panel animates out. Setting it also blanks screenName().
        if (pressed_)
            return;
        pressed_ = true;
        SoundManager::shared().playEffect(sound_click);
        animateToExit();
    });
    if (!go_)
        return false;
    go_->setPosition({w / 2, 78});
    RefPtr<MenuItemImage> close =
        MenuItemImage::create("ui/team/dlg/close.png", "ui/team/dlg/close_hl.png", [this](Node*) {
            if (pressed_)
                return;
            pressed_ = true;
            SoundManager::shared().playEffect(sound_click);
            // Holds a reference across the removal, because dropping the parent's could otherwise
            // destroy the layer, and this handler with it, before leave_ is read.
            RefPtr<Node> keep(this);
            removeFromParent();
            if (leave_)
                leave_();
        });
    if (!close)
        return false;
    close_ = close.get();
    // The panel's size used as a position is its top right corner, (1000, 560).
    close_->setPosition(kIntroPanel);
    RefPtr<Menu> menu = Menu::create({go_.get(), close_.get()});
    // With the menu at the panel's origin, the button positions above are panel coordinates.
    menu->setPosition({0, 0});
    panel_->addChild(menu);
    animateToEnter(panel_);
    return true;
}

// Kick-off hangs on the layer's exit and not on the button, so the button only has to start the
// exit animation. An empty callback is allowed.
void VersusIntroLayer::willAutoExit() {
    if (kickOff_)
        kickOff_();
}

void VersusIntroLayer::collectFocusTargets(std::vector<Node*>& out) {
    out.push_back(close_.get());
    out.push_back(go_.get());
}

// ---- The result ---------------------------------------------------------------------------------------

RefPtr<VersusResultLayer> VersusResultLayer::create(int redGoals, int blueGoals, int redWins, int blueWins, int draws,
                                                    std::function<void()> done) {
    RefPtr<VersusResultLayer> l(new VersusResultLayer());
    if (!l->init(redGoals, blueGoals, redWins, blueWins, draws, std::move(done)))
        return nullptr;
    return l;
}

// Takes the finished totals and only displays them; no wins are counted or stored here.
bool VersusResultLayer::init(int redGoals, int blueGoals, int redWins, int blueWins, int draws,
                             std::function<void()> done) {
    if (!NoTouchLayer::init({0, 0, 0, 150}))
        return false;
    done_ = std::move(done);
    // The rectangle spans -1,000,000 to 1,000,000 on both axes, so any point on the screen falls
    // inside it.
    setNonAutoExitRect({-1e6f, -1e6f, 2e6f, 2e6f});
    panel_ = Panel(*this, kResultPanel);
    if (!panel_)
        return false;
    const float w = kResultPanel.x, h = kResultPanel.y;
    const bool draw = redGoals == blueGoals;
    // Text and colour follow the same comparison and must stay in step: 3-1 gives VS_06 in red,
    // 1-3 gives VS_07 in blue and 2-2 gives VS_08 in white.
    headline_ = Text(draw ? "VS_08" : (redGoals > blueGoals ? "VS_06" : "VS_07"));
    Put(*panel_, headline_, 48, {w / 2, h - 80}, draw ? kInk : (redGoals > blueGoals ? kRed : kBlue));
    char score[32];
    std::snprintf(score, sizeof score, "%d - %d", redGoals, blueGoals);
    Put(*panel_, score, 56, {w / 2, h - 170}, kInk);
    char record[160];
    // Wins come first and draws last, so 4, 2 and 1 read "4 : 2  (1)" after the label. A very long
    // translation is cut at 159 bytes, losing the numbers at the end first.
    std::snprintf(record, sizeof record, "%s  %d : %d  (%d)", Text("VS_09").c_str(), redWins, blueWins, draws);
    Put(*panel_, record, 24, {w / 2, h - 250}, kInk);
    ok_ = Button("", [this] {
        if (pressed_)
            return;
        pressed_ = true;
        SoundManager::shared().playEffect(sound_click);
        // The layer doesn't remove itself here; what happens to it next is up to the callback,
        // which this button calls at most once.
        if (done_)
            done_();
    });
    if (!ok_)
        return false;
    ok_->setPosition({w / 2, 70});
    RefPtr<Menu> menu = Menu::create({ok_.get()});
    menu->setPosition({0, 0});
    panel_->addChild(menu);
    animateToEnter(panel_);
    return true;
}

void VersusResultLayer::collectFocusTargets(std::vector<Node*>& out) {
    out.push_back(ok_.get());
}
