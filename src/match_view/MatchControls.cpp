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
#include "widgets/KeyBindings.h"
#include "widgets/ModalStack.h"
#include "world/SoccerBall.h"
#include "world/SoccerTeam.h"

using namespace engine;

namespace {

constexpr float kStickDeadZone = 0.25f;

bool IsMoveAction(BindAction a) {
    return a == BindAction::MoveUp || a == BindAction::MoveDown || a == BindAction::MoveLeft ||
           a == BindAction::MoveRight;
}

} // namespace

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

RefPtr<MatchControls> MatchControls::create(SoccerScene* scene) {
    RefPtr<MatchControls> c(new MatchControls(scene));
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
    RefPtr<MatchControls> c = create(match);
    match->addChild(c);
    return c.get();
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
        MatchControls* match = of(d.getRunningScene());
        if (match && match->key(e))
            return;
        navigator.onKey(e);
    });
    d.setStickHandler([&d](const Vector2& axes, int pad) {
        if (MatchControls* match = of(d.getRunningScene()))
            match->stick(axes, pad);
    });
    d.setPadHandler([&d](int pad, bool connected) {
        if (MatchControls* match = of(d.getRunningScene()); match && !connected)
            match->padLeft(pad);
    });
    // The platform has cancelled the touch and let go of every key before it says so.
    d.setFocusLostHandler([&d] {
        if (MatchControls* match = of(d.getRunningScene()))
            match->focusLost();
    });
}

void MatchControls::removeKeyPath(Director& d) {
    d.setKeyHandler(nullptr);
    d.setStickHandler(nullptr);
    d.setPadHandler(nullptr);
    d.setFocusLostHandler(nullptr);
}

PlayerBase* MatchControls::controlled() const {
    return scene_->pitch().ControlledPlayer();
}

bool MatchControls::holding(BindAction a) const {
    for (Key k : held_)
        if (KeyBindings::active().isBound(player_, a, k))
            return true;
    return false;
}

Vector2 MatchControls::heldDirection() const {
    Vector2 d;
    if (holding(BindAction::MoveUp))
        d.y += 1;
    if (holding(BindAction::MoveDown))
        d.y -= 1;
    if (holding(BindAction::MoveLeft))
        d.x -= 1;
    if (holding(BindAction::MoveRight))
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
    if (!e.down) {
        held_.erase(e.key);
        return false;
    }
    // A panel over the match has the keys; what is held stays held for when it goes.
    if (ModalStack::top())
        return false;
    const bool first = !e.repeat && !held_.count(e.key);
    held_.insert(e.key);
    // A held key's repeats never press anything again.
    if (!first)
        return true;
    if (e.pad)
        padsUsed_.insert(e.pad);
    // Esc pauses whatever the table says; the rest is the player's table.
    const std::optional<BindAction> a = e.key == Key::Escape
                                            ? std::optional<BindAction>(BindAction::Pause)
                                            : KeyBindings::active().actionFor(player_, BindGroup::Match, e.key);
    if (!a)
        return false;
    switch (*a) {
    case BindAction::Pause:
        scene_->menuPauseCallback();
        return true;
    case BindAction::Shoot:
        shoot();
        return true;
    case BindAction::Pass:
        line();
        return true;
    case BindAction::Attack:
        attack();
        return true;
    case BindAction::Rush:
        move(true);
        return true;
    case BindAction::Skill1:
    case BindAction::Skill2:
    case BindAction::Skill3:
    case BindAction::Skill4:
        pressSkill(static_cast<int>(*a) - static_cast<int>(BindAction::Skill1));
        return true;
    case BindAction::Item:
        press(scene_->getPropsMenuItem());
        return true;
    default:
        if (IsMoveAction(*a)) {
            // A fresh direction moves at once; holding it moves on every interval.
            move(holding(BindAction::Rush));
            moveTimer_ = kMoveInterval;
            return true;
        }
        return false;
    }
}

void MatchControls::stick(const Vector2& axes, int pad) {
    if (pad && axes.Length() >= kStickDeadZone)
        padsUsed_.insert(pad);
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
    pauseIfRunning();
}

void MatchControls::padLeft(int pad) {
    // The platform has let go of the pad's buttons and centred its stick before.
    if (padsUsed_.erase(pad))
        pauseIfRunning();
}

void MatchControls::pauseIfRunning() {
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
    scene_->syntheticMoveTo(c->Pos() + d * kMoveAhead, doubleTap);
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
    scene_->syntheticTap(feet + Vector2(0, 10));
}

void MatchControls::line() {
    PlayerBase* c = controlled();
    SoccerPitchSprite* view = scene_->pitchView();
    if (!c || !view)
        return;
    const Vector2 from =
        view->viewToWindow(view->Mapping().ToView(c->isDribblingPlayer() ? c->Ball()->Pos() : c->Pos()));
    scene_->syntheticLine(from, from + aim() * kLineLength);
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
    scene_->syntheticLine(from, from + dir * kLineLength);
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
