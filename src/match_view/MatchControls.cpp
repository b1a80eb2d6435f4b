#include "match_view/MatchControls.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/Geometry.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/TouchDispatcher.h"
#include "match_view/PlayerBaseSprite.h"
#include "match_view/PropsMenuItemNode.h"
#include "match_view/SkillButtonSprite.h"
#include "match_view/SoccerPitchSprite.h"
#include "match_view/SoccerScene.h"
#include "players/PlayerBase.h"
#include "simulation/Goal.h"
#include "widgets/FocusNavigator.h"
#include "widgets/ModalStack.h"
#include "world/SoccerBall.h"
#include "world/SoccerTeam.h"

using namespace engine;

namespace {

constexpr float kStickDeadZone = 0.25f;

} // namespace

const MatchControls::Keys& MatchControls::KeysOf(Player p) {
    static const Keys kOne = [] {
        Keys k;
        k.up = {Key::W, Key::Up};
        k.down = {Key::S, Key::Down};
        k.left = {Key::A, Key::Left};
        k.right = {Key::D, Key::Right};
        k.rush = {Key::Shift, Key::RightShift, Key::PadLeftShoulder};
        k.attack = {Key::J, Key::PadX};
        k.line = {Key::Space, Key::PadA};
        k.shoot = {Key::K, Key::PadB};
        k.pause = {Key::Escape, Key::P, Key::PadStart};
        k.item = {Key::E, Key::PadUp};
        k.skills[0] = {Key::Num1, Key::PadRightShoulder};
        k.skills[1] = {Key::Num2, Key::PadRightTrigger};
        k.skills[2] = {Key::Num3, Key::PadLeftTrigger};
        k.skills[3] = {Key::Num4, Key::PadY};
        return k;
    }();
    // Two people at one keyboard: the left hand's keys around W A S D, the right hand's around the
    // arrows; each pad steers its own player. A versus match has no skill or item buttons.
    static const Keys kFirst = [] {
        Keys k;
        k.up = {Key::W};
        k.down = {Key::S};
        k.left = {Key::A};
        k.right = {Key::D};
        k.rush = {Key::Shift, Key::PadLeftShoulder};
        k.attack = {Key::F, Key::PadX};
        k.line = {Key::Space, Key::PadA};
        k.shoot = {Key::G, Key::PadB};
        k.pause = {Key::Escape, Key::PadStart};
        k.pad = 0;
        return k;
    }();
    static const Keys kSecond = [] {
        Keys k;
        k.up = {Key::Up};
        k.down = {Key::Down};
        k.left = {Key::Left};
        k.right = {Key::Right};
        k.rush = {Key::RightShift, Key::PadLeftShoulder};
        k.attack = {Key::J, Key::PadX};
        k.line = {Key::L, Key::Enter, Key::PadA};
        k.shoot = {Key::K, Key::PadB};
        k.pause = {Key::P, Key::Backspace, Key::PadStart};
        k.pad = 1;
        return k;
    }();
    switch (p) {
    case Player::first:
        return kFirst;
    case Player::second:
        return kSecond;
    case Player::one:
        break;
    }
    return kOne;
}

const std::vector<MatchControls::VersusBinding>& MatchControls::VersusBindings() {
    static const std::vector<VersusBinding> kBindings = {
        {"move (a tap ahead, every 0.15 s)", "W A S D", "the arrows", "left stick"},
        {"rush (double tap)", "Left Shift + a direction", "Right Shift + a direction", "LB"},
        {"attack the opponent you aim at (twice: rush attack)", "F", "J", "X"},
        {"pass, kick, hit or dash along your aim (a line)", "Space", "L or Enter", "A"},
        {"shoot (a line at the goal, bent by your aim)", "G", "K", "B"},
        {"pause", "Esc", "P or Backspace", "Start"},
    };
    return kBindings;
}

const std::vector<MatchControls::Binding>& MatchControls::Bindings() {
    static const std::vector<Binding> kBindings = {
        {"move (a tap ahead, every 0.15 s)", "W A S D or the arrows", "left stick"},
        {"rush (double tap)", "Shift with a direction", "LB"},
        {"attack the opponent you aim at (twice: rush attack)", "J", "X"},
        {"pass, kick, hit or dash along your aim (a line)", "Space", "A"},
        {"shoot (a line at the goal, bent by your aim)", "K", "B"},
        {"skills, left to right", "1 2 3 4", "RB RT LT Y"},
        {"match item", "E", "D-pad up"},
        {"pause", "Esc or P", "Start"},
        {"on a panel: the button in the ring (resume, continue)", "Enter or Space", "A"},
        {"on a panel: move the ring", "the arrows or Tab", "D-pad"},
        {"on a panel: back (resume)", "Esc", "B"},
    };
    return kBindings;
}

RefPtr<MatchControls> MatchControls::create(SoccerScene* scene, Player player) {
    RefPtr<MatchControls> c(new MatchControls(scene, player));
    c->scheduleUpdate();
    return c;
}

namespace {

SoccerScene* MatchIn(Scene* scene) {
    if (scene)
        for (const auto& layer : scene->getChildren())
            if (auto* match = dynamic_cast<SoccerScene*>(layer.get()))
                return match;
    return nullptr;
}

} // namespace

MatchControls* MatchControls::attach(Scene* scene) {
    SoccerScene* match = MatchIn(scene);
    if (!match)
        return nullptr;
    if (!match->game().versus) {
        RefPtr<MatchControls> c = create(match);
        match->addChild(c);
        return c.get();
    }
    RefPtr<MatchControls> first = create(match, Player::first), second = create(match, Player::second);
    match->addChild(first);
    match->addChild(second);
    return first.get();
}

std::vector<MatchControls*> MatchControls::allOf(Scene* scene) {
    std::vector<MatchControls*> out;
    if (SoccerScene* match = MatchIn(scene))
        for (const auto& c : match->getChildren())
            if (auto* controls = dynamic_cast<MatchControls*>(c.get()))
                out.push_back(controls);
    return out;
}

MatchControls* MatchControls::of(Scene* scene) {
    // The scene holds the match layer, the match layer its controls.
    if (SoccerScene* match = MatchIn(scene))
        for (const auto& c : match->getChildren())
            if (auto* controls = dynamic_cast<MatchControls*>(c.get()))
                return controls;
    return nullptr;
}

void MatchControls::installKeyPath(Director& d, FocusNavigator& navigator) {
    d.setKeyHandler([&d, &navigator](const KeyEvent& e) {
        // Each player's controls see every key (a release must reach whoever saw the press).
        bool taken = false;
        for (MatchControls* match : allOf(d.getRunningScene()))
            taken = match->key(e) || taken;
        if (!taken)
            navigator.onKey(e);
    });
    d.setStickHandler([&d](const Vector2& axes, int pad) {
        for (MatchControls* match : allOf(d.getRunningScene()))
            match->stick(axes, pad);
    });
    // The platform has cancelled the touch and let go of every key before it says so.
    d.setFocusLostHandler([&d] {
        for (MatchControls* match : allOf(d.getRunningScene()))
            match->focusLost();
    });
}

void MatchControls::removeKeyPath(Director& d) {
    d.setKeyHandler(nullptr);
    d.setStickHandler(nullptr);
    d.setFocusLostHandler(nullptr);
}

PlayerBase* MatchControls::controlled() const {
    return scene_->pitch().ControlledPlayer(side());
}

bool MatchControls::in(const std::vector<Key>& keys, Key k) {
    return std::find(keys.begin(), keys.end(), k) != keys.end();
}

bool MatchControls::held(const std::vector<Key>& keys) const {
    for (Key k : keys)
        if (held_.count(k))
            return true;
    return false;
}

// A keyboard key is anyone's (the sets share none); a pad's button is its player's.
bool MatchControls::mine(const KeyEvent& e) const {
    return e.pad < 0 || keys_.pad < 0 || e.pad == keys_.pad;
}

Vector2 MatchControls::heldDirection() const {
    Vector2 d;
    if (held(keys_.up))
        d.y += 1;
    if (held(keys_.down))
        d.y -= 1;
    if (held(keys_.left))
        d.x -= 1;
    if (held(keys_.right))
        d.x += 1;
    if (stick_.Length() >= kStickDeadZone)
        d += stick_;
    return d.IsZero() ? d : d.Normalized();
}

Vector2 MatchControls::aim() const {
    if (stick_.Length() >= kStickDeadZone)
        return stick_.Normalized();
    if (!heldDirection().IsZero())
        return heldDirection();
    if (!lastMove_.IsZero())
        return lastMove_;
    if (PlayerBase* c = controlled())
        return (c->Team()->OpponentsGoal()->Center() - c->Pos()).Normalized();
    return {1, 0};
}

bool MatchControls::key(const KeyEvent& e) {
    if (!mine(e))
        return false;
    const Key k = e.key;
    const bool known = in(keys_.up, k) || in(keys_.down, k) || in(keys_.left, k) || in(keys_.right, k) ||
                       in(keys_.rush, k) || in(keys_.attack, k) || in(keys_.line, k) || in(keys_.shoot, k) ||
                       in(keys_.pause, k) || in(keys_.item, k) || in(keys_.skills[0], k) || in(keys_.skills[1], k) ||
                       in(keys_.skills[2], k) || in(keys_.skills[3], k);
    if (!e.down) {
        held_.erase(k);
        return false;
    }
    if (!known)
        return false;
    // A panel over the match has the keys; what is held stays held for when it goes.
    if (ModalStack::top())
        return false;
    const bool first = !e.repeat && !held_.count(k);
    held_.insert(k);
    // A held key's repeats never press anything again.
    if (!first)
        return true;
    if (in(keys_.pause, k)) {
        scene_->menuPauseCallback();
    } else if (in(keys_.shoot, k)) {
        shoot();
    } else if (in(keys_.line, k)) {
        line();
    } else if (in(keys_.attack, k)) {
        attack();
    } else if (in(keys_.rush, k)) {
        move(true);
    } else if (in(keys_.item, k)) {
        press(scene_->getPropsMenuItem());
    } else if (in(keys_.up, k) || in(keys_.down, k) || in(keys_.left, k) || in(keys_.right, k)) {
        // A fresh direction moves at once; holding it moves on every interval.
        move(held(keys_.rush));
        moveTimer_ = kMoveInterval;
    } else {
        for (int i = 0; i < 4; ++i)
            if (in(keys_.skills[i], k))
                pressSkill(i);
    }
    return true;
}

void MatchControls::stick(const Vector2& axes, int pad) {
    if (pad >= 0 && keys_.pad >= 0 && pad != keys_.pad)
        return;
    const bool was = stick_.Length() >= kStickDeadZone;
    stick_ = axes;
    if (!was && stick_.Length() >= kStickDeadZone) {
        move(false);
        moveTimer_ = kMoveInterval;
    }
}

void MatchControls::focusLost() {
    held_.clear();
    stick_ = {};
    if (!scene_->isPaused() && !scene_->isResultShown() && scene_->isMatchStarted() && !scene_->topOverlay())
        scene_->menuPauseCallback();
}

void MatchControls::update(float dt) {
    if (heldDirection().IsZero()) {
        moveTimer_ = 0;
        return;
    }
    moveTimer_ -= dt;
    if (moveTimer_ <= 0) {
        move(false);
        moveTimer_ += kMoveInterval;
        if (moveTimer_ <= 0)
            moveTimer_ = kMoveInterval;
    }
}

void MatchControls::move(bool doubleTap) {
    const Vector2 d = heldDirection();
    PlayerBase* c = controlled();
    if (d.IsZero() || !c)
        return;
    lastMove_ = d;
    scene_->syntheticMoveTo(c->Pos() + d * kMoveAhead, doubleTap, side());
}

void MatchControls::attack() {
    PlayerBase* c = controlled();
    SoccerPitchSprite* view = scene_->pitchView();
    if (!c || !view)
        return;
    // The opponent closest to the line of the aim, ahead of the footballer and within reach.
    const Vector2 a = aim();
    PlayerBase* best = nullptr;
    float bestOff = std::numeric_limits<float>::max();
    for (PlayerBase* o : c->Team()->Opponents()->Members()) {
        if (o->IsGoalKeeper())
            continue;
        const Vector2 v = o->Pos() - c->Pos();
        const float dist = v.Length();
        if (dist > kAttackReach)
            continue;
        const float ahead = v.Dot(a);
        const float off = ahead >= 0 ? std::sqrt(std::max(0.0f, dist * dist - ahead * ahead)) : dist + kAttackReach;
        if (off < bestOff) {
            bestOff = off;
            best = o;
        }
    }
    if (!best)
        return;
    PlayerBaseSprite* sprite = view->getSpriteFor(best);
    if (!sprite || !sprite->getPlayerArmature())
        return;
    // Just above his feet, inside the box a finger would touch.
    const Vector2 feet = view->viewToWindow(sprite->getPlayerArmature()->getPosition());
    scene_->syntheticTap(feet + Vector2(0, 10), side());
}

void MatchControls::line() {
    PlayerBase* c = controlled();
    SoccerPitchSprite* view = scene_->pitchView();
    if (!c || !view)
        return;
    const Vector2 from =
        view->viewToWindow(view->Mapping().ToView(c->isDribblingPlayer() ? c->Ball()->Pos() : c->Pos()));
    scene_->syntheticLine(from, from + aim() * kLineLength, side());
}

void MatchControls::shoot() {
    PlayerBase* c = controlled();
    SoccerPitchSprite* view = scene_->pitchView();
    if (!c || !view)
        return;
    const Goal* goal = c->Team()->OpponentsGoal();
    const Vector2 ball = c->Ball()->Pos();
    // At the goal, bent toward one post by how the aim leans.
    const Vector2 target = goal->Center() + Vector2(0, aim().y * 0.8f * (goal->LeftPost().y - goal->Center().y));
    const Vector2 dir = (target - ball).Normalized();
    const Vector2 from = view->viewToWindow(view->Mapping().ToView(ball));
    scene_->syntheticLine(from, from + dir * kLineLength, side());
}

bool MatchControls::press(Node* button) {
    Director* d = Director::current();
    if (!button || !d || !button->isVisibleInTree())
        return false;
    TouchDispatcher& touches = d->touchDispatcher();
    // A finger is on the screen already: the mouse has the touch.
    if (touches.isTouchActive())
        return false;
    const Vector2 at = button->convertToWorldSpace(button->getContentSize() * 0.5f);
    touches.touchBegan(at);
    touches.touchEnded(at);
    return true;
}

bool MatchControls::pressSkill(int index) {
    std::vector<SkillButtonSprite*> row;
    for (const auto& b : scene_->getSkillButtons())
        if (b->isVisibleInTree())
            row.push_back(b.get());
    std::sort(row.begin(), row.end(), [](SkillButtonSprite* a, SkillButtonSprite* b) {
        return a->getActiveItem()->getPositionX() < b->getActiveItem()->getPositionX();
    });
    if (index < 0 || index >= static_cast<int>(row.size()))
        return false;
    return press(row[static_cast<size_t>(index)]->getShownItem());
}
