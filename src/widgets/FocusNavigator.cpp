/*
 * Lets keys drive the buttons on screen by moving a highlighted focus between them and pressing
 * the focused one with a synthetic touch at its centre. Each key first finds the front scope, a
 * modal layer before the scene's own client, collects its usable targets and repairs the focus if
 * it no longer fits. Only then does the key move, press or go back; what nobody handles goes to
 * the fallback. A scheduled refresh repeats the repair and redraws the ring, but only once a key
 * has been used.
 */
#include "widgets/FocusNavigator.h"
#include "widgets/KeyBindings.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/Menu.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/core/TouchDispatcher.h"
#include "widgets/Dialogs.h"
#include "widgets/ModalStack.h"

using namespace engine;

namespace {

constexpr const char* kRefreshKey = "focus.refresh";
constexpr float kRingPad = 6;
constexpr float kRingWidth = 4;
const Color4B kRingColor{253, 172, 9, 255};

// The ring: four bars around a rectangle, pulsing gently so it reads as a cursor, not as art.
class FocusRing : public Node {
  public:
    FocusRing() {
        for (auto& bar : bars_) {
            RefPtr<LayerColor> b = LayerColor::create(kRingColor);
            b->ignoreAnchorPointForPosition(true);
            addChild(b);
            bar = b.get();
        }
        // The pulse sets the opacity on the ring alone; cascading passes it to the four bars.
        setCascadeOpacityEnabled(true);
        scheduleUpdate();
    }
    void frame(const Rect2& r) {
        // The bars sit outside the target: a button of 100 x 50 at (10, 10) gets an outer frame of
        // 112 x 62 at (4, 4).
        const float x0 = r.x - kRingPad, y0 = r.y - kRingPad, w = r.width + 2 * kRingPad, h = r.height + 2 * kRingPad;
        const Rect2 rects[4] = {{x0, y0, w, kRingWidth},
                                {x0, y0 + h - kRingWidth, w, kRingWidth},
                                {x0, y0, kRingWidth, h},
                                {x0 + w - kRingWidth, y0, kRingWidth, h}};
        for (int i = 0; i < 4; ++i) {
            bars_[i]->setPosition({rects[i].x, rects[i].y});
            bars_[i]->setContentSize({rects[i].width, rects[i].height});
        }
    }
    void update(float dt) override {
        t_ += dt;
        // Swings between 125 and 255, so it fits the byte, and takes about one second per pulse.
        setOpacity(static_cast<uint8_t>(190 + 65 * std::sin(t_ * 6.0f)));
    }

  private:
    LayerColor* bars_[4] = {};
    float t_ = 0;
};

bool Usable(const Node* n) {
    if (!n || !n->isRunning() || !n->isVisibleInTree())
        return false;
    const auto* item = dynamic_cast<const MenuItem*>(n);
    // A node that is no menu item has no enabled state to ask for, so being on screen is enough.
    return !item || item->isEnabled();
}

// The world rectangle a node covers.
Rect2 WorldBox(const Node& n) {
    const Rect2 c = n.getContentRect();
    // All four corners are transformed because a rotated node's extremes can be any of them; the
    // result is the upright box around them.
    const Vector2 corners[4] = {n.convertToWorldSpace({c.x, c.y}), n.convertToWorldSpace({c.MaxX(), c.y}),
                                n.convertToWorldSpace({c.x, c.MaxY()}), n.convertToWorldSpace({c.MaxX(), c.MaxY()})};
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const Vector2& p : corners) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// The menu items a modal layer offers: visible, enabled items of visible, enabled menus, leaving
// out what belongs to a modal layer nested inside it.
void CollectMenuItems(Node* n, const Node* scope, std::vector<Node*>& out) {
    for (const auto& child : n->getChildren()) {
        Node* c = child.get();
        if (!c->isVisible() || (c != scope && dynamic_cast<NoTouchLayer*>(c)))
            continue;
        if (auto* menu = dynamic_cast<Menu*>(c)) {
            if (!menu->isEnabled())
                continue;
            // Only direct children of a menu count as items, and the walk does not go deeper into
            // a menu.
            for (const auto& item : menu->getChildren())
                if (auto* mi = dynamic_cast<MenuItem*>(item.get()); mi && mi->isVisible() && mi->isEnabled())
                    out.push_back(mi);
            continue;
        }
        CollectMenuItems(c, scope, out);
    }
}

// The scene's own client: the outermost one on screen (a screen nested in it, such as the home
// scene's team corner, is offered through it).
void FindClient(Node* n, Node*& found) {
    if (found)
        return;
    // A parent is tested before its children and the search stops at the first hit, which is what
    // makes the outermost client win.
    if (dynamic_cast<FocusClient*>(n) && Usable(n)) {
        found = n;
        return;
    }
    for (const auto& child : n->getChildren())
        if (child->isVisible())
            FindClient(child.get(), found);
}

bool IsPressKey(const KeyEvent& e) {
    return KeyDoes(BindAction::Press, e);
}
bool IsBackKey(const KeyEvent& e) {
    return KeyDoes(BindAction::Back, e);
}

} // namespace

FocusNavigator::FocusNavigator(Director& director) : director_(director) {
    director_.scheduler().schedule([this](float) { refresh(); }, this, 0.0f, Scheduler::kRepeatForever, 0.0f, false,
                                   kRefreshKey);
}

FocusNavigator::~FocusNavigator() {
    // The scheduled lambda holds this object's address, so it must be gone before the object is.
    director_.scheduler().unscheduleAllForTarget(this);
    if (ring_)
        ring_->removeFromParent();
}

Vector2 FocusNavigator::pressPoint(const Node& node) {
    const Rect2 b = WorldBox(node);
    return {b.x + b.width / 2, b.y + b.height / 2};
}

FocusNavigator::Scope FocusNavigator::front() const {
    Scope s;
    // A modal layer takes the scope even when it is no FocusClient, so keys cannot reach the scene
    // behind it. Its client is then null and its menus are searched instead.
    if (NoTouchLayer* top = ModalStack::top()) {
        s.node = top;
        s.client = dynamic_cast<FocusClient*>(top);
        return s;
    }
    Node* found = nullptr;
    if (Scene* scene = director_.getRunningScene())
        FindClient(scene, found);
    s.node = found;
    s.client = dynamic_cast<FocusClient*>(found);
    return s;
}

void FocusNavigator::collect(const Scope& s, std::vector<Node*>& out) const {
    if (!s.node)
        return;
    std::vector<Node*> raw;
    if (s.client)
        s.client->collectFocusTargets(raw);
    else
        CollectMenuItems(s.node, s.node, raw);
    // Keeps the given order and drops repeats and unusable nodes. The order matters: the first
    // entry is the default focus, and next() walks the list as it stands.
    for (Node* n : raw)
        if (Usable(n) && std::find(out.begin(), out.end(), n) == out.end())
            out.push_back(n);
}

std::vector<Node*> FocusNavigator::targets() const {
    std::vector<Node*> out;
    collect(front(), out);
    return out;
}

Node* FocusNavigator::backTarget(const Scope& s) const {
    // A client's answer is final, even when it is null; the dialog types below are asked only when
    // the scope has no client.
    if (s.client)
        return s.client->focusBackTarget();
    if (auto* box = dynamic_cast<MessageBox*>(s.node))
        return box->getCloseButton();
    if (auto* dlg = dynamic_cast<EzDialog*>(s.node))
        return dlg->getStyle() == 1 ? dlg->getLeftButton() : nullptr; // a waiting panel ignores keys
    return nullptr;
}

bool FocusNavigator::isRingShown() const {
    return ring_ && ring_->isVisible() && ring_->isRunning();
}

// Makes focused_ either a member of the list or null. Callers pass the list collected for the same
// scope, and use focused_ only afterwards.
void FocusNavigator::ensureFocus(const Scope& s, const std::vector<Node*>& list) {
    const bool newScope = s.node != scope_.get();
    scope_ = s.node;
    if (list.empty()) {
        focused_ = nullptr;
        return;
    }
    // A focus that is still offered in the same scope stays, even if the list around it changed.
    if (!newScope && focused_ && std::find(list.begin(), list.end(), focused_.get()) != list.end())
        return;
    Node* pick = nullptr;
    if (newScope || !focused_) {
        Node* preferred = s.client ? s.client->focusDefaultTarget() : nullptr;
        // The client's wish counts only if it is among the usable targets; otherwise the first one
        // is taken.
        pick = preferred && std::find(list.begin(), list.end(), preferred) != list.end() ? preferred : list.front();
    } else {
        // The focused button went (a page turned, a card was redrawn): the nearest one takes over.
        float best = 0;
        for (Node* n : list) {
            // Measured from where the ring was last placed, since the old button may be gone.
            // Squared lengths are enough for comparing.
            const float d = (pressPoint(*n) - lastFocusPoint_).LengthSq();
            if (!pick || d < best)
                pick = n, best = d;
        }
    }
    focused_ = pick;
}

void FocusNavigator::refresh() {
    // Until a key is used there is no ring to keep in place (a mouse player never pays for it).
    if (!keyboardUsed_)
        return;
    // Worked out afresh each time, so a dialog that opens or a button that is disabled moves the
    // ring without a key.
    const Scope s = front();
    std::vector<Node*> list;
    collect(s, list);
    ensureFocus(s, list);
    placeRing();
}

void FocusNavigator::placeRing() {
    Scene* scene = director_.getRunningScene();
    const bool show = keyboardUsed_ && focused_ && scene;
    if (!show) {
        if (ring_)
            ring_->setVisible(false);
        return;
    }
    // The ring lives in the running scene; a new scene gets a new one.
    Node* root = ring_ ? ring_->getParent() : nullptr;
    // Also covers a ring that has lost its parent. The old one is detached first so that two rings
    // never show.
    if (!ring_ || root != scene) {
        if (ring_)
            ring_->removeFromParent();
        ring_ = RefPtr<Node>(new FocusRing());
        scene->addChild(ring_, kRingZ);
    }
    ring_->setVisible(true);
    static_cast<FocusRing*>(ring_.get())->frame(WorldBox(*focused_));
    // Kept for ensureFocus, which looks for the nearest target to this point if the focused one
    // disappears.
    lastFocusPoint_ = pressPoint(*focused_);
}

void FocusNavigator::move(int dx, int dy, Key key) {
    const Scope s = front();
    std::vector<Node*> list;
    collect(s, list);
    ensureFocus(s, list);
    if (!focused_)
        return;
    const Vector2 from = pressPoint(*focused_);
    Node* best = nullptr;
    float bestScore = 0;
    for (Node* n : list) {
        if (n == focused_.get())
            continue;
        const Vector2 v = pressPoint(*n) - from;
        // The offset is split into the part along the arrow and the part across it. Anything
        // behind, or less than about a point ahead, is skipped.
        const float along = v.x * float(dx) + v.y * float(dy);
        if (along <= 1.0f)
            continue;
        const float across = std::fabs(v.x * float(dy) - v.y * float(dx));
        // Only what lies that way: within a cone of about 63 degrees either side.
        if (across > 2.0f * along)
            continue;
        // Sideways distance costs double. Pressing right, a button at (100, 20) scores 140 and one
        // at (60, 50) scores 160, so the farther but straighter one wins.
        const float score = along + 2.0f * across;
        if (!best || score < bestScore)
            best = n, bestScore = score;
    }
    if (best)
        focused_ = best;
    placeRing();
    // With nothing that way, the client may name a target for the edge, which is pressed rather
    // than focused. Null is fine, as pressDown ignores it.
    if (!best && s.client)
        pressDown(s.client->focusEdgeTarget(dx, dy), key);
}

void FocusNavigator::next() {
    const Scope s = front();
    std::vector<Node*> list;
    collect(s, list);
    ensureFocus(s, list);
    if (list.empty())
        return;
    auto it = std::find(list.begin(), list.end(), focused_.get());
    // Wraps round: from the last target the focus goes to the first.
    focused_ = it == list.end() || it + 1 == list.end() ? list.front() : *(it + 1);
    placeRing();
}

void FocusNavigator::pressDown(Node* n, Key key) {
    TouchDispatcher& touches = director_.touchDispatcher();
    // Without this reset a press that was cancelled would leave its key recorded and block each
    // later press.
    if (pressedKey_ != Key::Unknown && !touches.isTouchActive())
        pressedKey_ = Key::Unknown; // the platform cancelled the touch (focus lost)
    // One touch at a time: a key press is dropped while another key, or a pointer, holds a touch.
    if (!n || pressedKey_ != Key::Unknown || touches.isTouchActive())
        return;
    // The release uses this same point, so a button that moves in between does not shift where the
    // touch ends.
    pressedAt_ = pressPoint(*n);
    pressedKey_ = key;
    director_.touchBegan(pressedAt_);
}

void FocusNavigator::pressUp(Key key) {
    if (key != pressedKey_)
        return;
    // Cleared before the touch ends, because ending it can run a button's action, and that code
    // should find no key held.
    pressedKey_ = Key::Unknown;
    if (director_.touchDispatcher().isTouchActive())
        director_.touchEnded(pressedAt_);
}

void FocusNavigator::onKey(const KeyEvent& e) {
    // Comes before the scope is looked up, so the touch is ended even if another screen or dialog
    // came to the front while the key was down.
    if (!e.down && e.key == pressedKey_) {
        pressUp(e.key);
        return;
    }
    // Holding a key never presses, nor goes back, twice.
    if (e.down && e.repeat && (IsPressKey(e) || IsBackKey(e)))
        return;
    const Scope s = front();
    // The client sees presses and releases alike, and can take a key away from the navigation
    // below.
    if (s.client && s.client->handleFocusKey(e))
        return;
    if (Node* target = s.client && e.down ? s.client->focusKeyTarget(e) : nullptr) {
        // A held shortcut is swallowed without pressing again.
        if (!e.repeat) {
            keyboardUsed_ = true;
            pressDown(target, e.key);
        }
        return;
    }
    std::vector<Node*> list;
    collect(s, list);
    // Looked up before the empty check, so a screen that has a back button but no focus targets
    // still answers the back key.
    Node* back = e.down && IsBackKey(e) ? backTarget(s) : nullptr;
    if (list.empty() && !back) {
        if (fallback_)
            fallback_(e);
        return;
    }
    // From here on only presses act; a release that ended no touch is dropped when the scope has
    // targets.
    if (!e.down)
        return;
    // Read before the flag is set. The first arrow or next key only shows the ring on the default
    // target; the second one moves it.
    const bool firstKey = !keyboardUsed_;
    keyboardUsed_ = true;
    ensureFocus(s, list);
    // The arrows move before anything presses: a key bound to both (never by default) moves.
    const struct {
        BindAction action;
        int dx, dy;
    } kMoves[] = {{BindAction::FocusUp, 0, 1},
                  {BindAction::FocusDown, 0, -1},
                  {BindAction::FocusLeft, -1, 0},
                  {BindAction::FocusRight, 1, 0}};
    for (const auto& m : kMoves)
        if (KeyDoes(m.action, e)) {
            firstKey ? placeRing() : move(m.dx, m.dy, e.key);
            return;
        }
    if (KeyDoes(BindAction::FocusNext, e)) {
        firstKey ? placeRing() : next();
        return;
    }
    if (IsPressKey(e)) {
        placeRing();
        // Unlike the arrows, a press acts even as the first key: the ring appears and its target
        // is pressed at once. An empty list leaves no focus, and nothing happens.
        pressDown(focused_.get(), e.key);
        return;
    }
    if (IsBackKey(e)) {
        // Presses the back button by touch like any other target, without moving the focus to it.
        pressDown(back, e.key);
        return;
    }
    if (fallback_)
        fallback_(e);
}
