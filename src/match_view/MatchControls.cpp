/*
 * Turns keyboard and pad input into the touches, taps and lines a finger would make, so the match
 * is played through the same scene calls either way. installKeyPath() hands the Director's events
 * to the controls attached to the running match; key() and stick() record what is held and act on
 * fresh presses, and update() repeats movement while a direction stays held. Actions read their
 * direction from aim() or heldDirection() and act on the footballer controlled() returns at that
 * moment. In a versus match there are two of these nodes, each with its own held keys, stick and
 * pad.
 */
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

} // namespace

MatchControls::Keys MatchControls::KeysOf(Player p, const KeyBindings& table) {
    // One person: player 1's set, every key and any pad. Versus: each player's own pad, player 1's
    // keys on the left half of the keyboard and player 2's on the right (see KeyBindings).
    const int set = p == Player::second ? 1 : 0;
    // Gathers the keys of one action: all filled keyboard slots for one person, the versus half
    // for two, and the pad button last. Unfilled slots are left out, so a list may be empty.
    auto of = [&](BindAction a) {
        std::vector<Key> keys;
        if (p == Player::one) {
            for (int s = 0; s < KeyBindings::kKeySlots; ++s)
                if (const Key k = table.get(set, a, s); k != Key::Unknown)
                    keys.push_back(k);
        } else {
            keys = table.versusKeys(set, a);
        }
        if (const Key button = table.get(set, a, KeyBindings::kPadSlot); button != Key::Unknown)
            keys.push_back(button);
        return keys;
    };
    Keys k;
    k.up = of(BindAction::MoveUp);
    k.down = of(BindAction::MoveDown);
    k.left = of(BindAction::MoveLeft);
    k.right = of(BindAction::MoveRight);
    k.rush = of(BindAction::Rush);
    k.attack = of(BindAction::Attack);
    k.line = of(BindAction::Pass);
    k.shoot = of(BindAction::Shoot);
    k.pause = of(BindAction::Pause);
    k.item = of(BindAction::Item);
    // Counts up from Skill1, so the four skill actions must stay consecutive in BindAction.
    for (int i = 0; i < 4; ++i)
        k.skills[i] = of(static_cast<BindAction>(static_cast<int>(BindAction::Skill1) + i));
    // Esc always pauses (it is nobody's to remap); on a split keyboard it is the left hand's.
    if (p != Player::second)
        k.pause.insert(k.pause.begin(), Key::Escape);
    // Minus one accepts every pad; otherwise the first player answers to pad 0 and the second to
    // pad 1.
    k.pad = p == Player::one ? -1 : set;
    return k;
}

const MatchControls::Keys& MatchControls::keys() const {
    const KeyBindings& table = KeyBindings::active();
    // The lists are rebuilt only when the active table differs from the copy they were made from,
    // so a remapped key works from the next call on. A rebuild overwrites keys_, and with it what
    // earlier returned references show.
    if (!keysRead_ || !(keysFrom_ == table)) {
        keys_ = KeysOf(player_, table);
        keysFrom_ = table;
        keysRead_ = true;
    }
    return keys_;
}

// VersusRows() takes the action texts from here by position, so the order of these rows must match
// the indices used there.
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

namespace {

// The keyboard keys of `keys` by name, " or " between; "-" for none.
std::string KeyNames(const std::vector<Key>& keys) {
    std::string out;
    for (Key k : keys)
        if (!IsPadKey(k))
            out += (out.empty() ? "" : " or ") + std::string(KeyBindings::KeyName(k));
    return out.empty() ? "-" : out;
}

// The pad buttons of `keys` without their "Pad " ("A", "LB").
std::string PadNames(const std::vector<Key>& keys) {
    std::string out;
    for (Key k : keys)
        if (IsPadKey(k)) {
            std::string name = KeyBindings::KeyName(k);
            // Matches only at the start of the name, so "Pad LB" becomes "LB" and a name without
            // the prefix stays whole.
            if (name.rfind("Pad ", 0) == 0)
                name.erase(0, 4);
            out += (out.empty() ? "" : " or ") + name;
        }
    return out.empty() ? "-" : out;
}

// The four directions as one would say them: "the arrows", "W A S D" (up, left, down, right).
std::string MoveNames(const MatchControls::Keys& k) {
    auto first = [](const std::vector<Key>& keys) {
        for (Key key : keys)
            if (!IsPadKey(key))
                return key;
        return Key::Unknown;
    };
    // Only the first keyboard key of each direction is named; a direction with none shows as "-".
    const Key up = first(k.up), left = first(k.left), down = first(k.down), right = first(k.right);
    if (up == Key::Up && left == Key::Left && down == Key::Down && right == Key::Right)
        return "the arrows";
    std::string out;
    for (Key key : {up, left, down, right})
        out += (out.empty() ? "" : " ") + std::string(key == Key::Unknown ? "-" : KeyBindings::KeyName(key));
    return out;
}

} // namespace

std::vector<MatchControls::VersusRow> MatchControls::VersusRows(const KeyBindings& table) {
    const Keys red = KeysOf(Player::first, table), blue = KeysOf(Player::second, table);
    const std::vector<VersusBinding>& rows = VersusBindings();
    std::vector<VersusRow> out;
    out.push_back({rows[0].action, MoveNames(red), MoveNames(blue), "left stick"});
    // The member pointer picks the same action from both players' sets. The pad column shows one
    // name when both use the same button, and otherwise both, as in "LB / RB".
    auto row = [&](size_t i, const std::vector<Key> Keys::*keys, const char* after) {
        const std::string redPad = PadNames(red.*keys), bluePad = PadNames(blue.*keys);
        out.push_back({rows[i].action, KeyNames(red.*keys) + after, KeyNames(blue.*keys) + after,
                       redPad == bluePad ? redPad : redPad + " / " + bluePad});
    };
    row(1, &Keys::rush, " + a direction");
    row(2, &Keys::attack, "");
    row(3, &Keys::line, "");
    row(4, &Keys::shoot, "");
    row(5, &Keys::pause, "");
    return out;
}

// Fixed text for the one-person game, built once; unlike VersusRows() it takes nothing from a key
// table.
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

// The controls become children of the match layer, which keeps them alive; the returned pointer
// does not. In a versus match it is the first player's, and allOf() finds both. Each call adds new
// nodes, so call it once per match.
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
    // The handlers keep references to the Director and the navigator, so removeKeyPath() must run
    // before either goes away.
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
    d.setPadHandler([&d](int pad, bool connected) {
        if (!connected)
            for (MatchControls* match : allOf(d.getRunningScene()))
                match->padLeft(pad);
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
    d.setPadHandler(nullptr);
    d.setFocusLostHandler(nullptr);
}

// Asked anew for every action, because control can pass to another footballer; callers must be
// ready for null.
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
    return e.pad < 0 || keys().pad < 0 || e.pad == keys().pad;
}

// Opposite keys cancel out, and the result is either zero or of length 1: up and right give (1,
// 1), returned as about (0.71, 0.71). A diagonal therefore moves no further than a straight step.
Vector2 MatchControls::heldDirection() const {
    const Keys& my = keys();
    Vector2 d;
    if (held(my.up))
        d.y += 1;
    if (held(my.down))
        d.y -= 1;
    if (held(my.left))
        d.x -= 1;
    if (held(my.right))
        d.x += 1;
    if (stick_.Length() >= kStickDeadZone)
        d += stick_;
    return d.IsZero() ? d : d.Normalized();
}

// The first source that has a direction wins: the stick, even over held keys, then the held
// direction, the last move made, the way to the opponents' goal, and finally plain right. The
// result can thus be used with nothing held.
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
    const Keys& my = keys();
    const Key k = e.key;
    const bool known = in(my.up, k) || in(my.down, k) || in(my.left, k) || in(my.right, k) || in(my.rush, k) ||
                       in(my.attack, k) || in(my.line, k) || in(my.shoot, k) || in(my.pause, k) || in(my.item, k) ||
                       in(my.skills[0], k) || in(my.skills[1], k) || in(my.skills[2], k) || in(my.skills[3], k);
    // Releases are handled before the panel check, so a key let go while a panel is open does not
    // stay held. Returning false passes the release on to the navigator as well.
    if (!e.down) {
        held_.erase(k);
        return false;
    }
    if (!known)
        return false;
    // A panel over the match has the keys; what is held stays held for when it goes.
    if (ModalStack::top())
        return false;
    // Must be worked out before the insert below, which would make every press look old. Repeats
    // are inserted too: a direction pressed under a panel and still held when it closes joins
    // held_ through its repeats, and update() then moves with it.
    const bool first = !e.repeat && !held_.count(k);
    held_.insert(k);
    // A held key's repeats never press anything again.
    if (!first)
        return true;
    // Only pads that have really played are noted, so unplugging an idle one does not pause the
    // match.
    if (e.pad >= 0)
        padsUsed_.insert(e.pad);
    // The first matching action wins, so a key bound to both pause and shoot only pauses. Rush by
    // itself does nothing unless a direction is held, as move() returns on a zero direction.
    if (in(my.pause, k)) {
        scene_->menuPauseCallback();
    } else if (in(my.shoot, k)) {
        shoot();
    } else if (in(my.line, k)) {
        line();
    } else if (in(my.attack, k)) {
        attack();
    } else if (in(my.rush, k)) {
        move(true);
    } else if (in(my.item, k)) {
        press(scene_->getPropsMenuItem());
    } else if (in(my.up, k) || in(my.down, k) || in(my.left, k) || in(my.right, k)) {
        // A fresh direction moves at once; holding it moves on every interval.
        move(held(my.rush));
        // Starts a full interval, or update() would move again on the very next frame.
        moveTimer_ = kMoveInterval;
    } else {
        for (int i = 0; i < 4; ++i)
            if (in(my.skills[i], k))
                pressSkill(i);
    }
    return true;
}

void MatchControls::stick(const Vector2& axes, int pad) {
    if (pad >= 0 && keys().pad >= 0 && pad != keys().pad)
        return;
    if (pad >= 0 && axes.Length() >= kStickDeadZone)
        padsUsed_.insert(pad);
    // Read before stick_ is overwritten, to catch the moment the stick leaves the dead zone. Going
    // from 0.1 to 0.5 moves at once; from 0.5 to 0.9 it is already out, and update() does the
    // repeating.
    const bool was = stick_.Length() >= kStickDeadZone;
    stick_ = axes;
    if (!was && stick_.Length() >= kStickDeadZone) {
        move(false);
        moveTimer_ = kMoveInterval;
    }
}

void MatchControls::focusLost() {
    // Cleared before pausing, so that no direction is still held when the match resumes.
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
    // Loss of focus reaches both players' controls, so this can be asked twice in a row. The
    // conditions limit the pause to a started match with no result, pause or overlay showing.
    if (!scene_->isPaused() && !scene_->isResultShown() && scene_->isMatchStarted() && !scene_->topOverlay())
        scene_->menuPauseCallback();
}

void MatchControls::update(float dt) {
    if (heldDirection().IsZero()) {
        // With the timer at zero, a direction that turns up without a fresh press moves on the
        // next update.
        moveTimer_ = 0;
        return;
    }
    moveTimer_ -= dt;
    if (moveTimer_ <= 0) {
        move(false);
        // Adding the interval instead of resetting carries the overshoot over and keeps the pace
        // even: with 0.15 s between moves, 0.02 left and a frame of 0.05 give -0.03, then 0.12.
        moveTimer_ += kMoveInterval;
        // After a frame longer than the interval the timer is still not positive. It starts
        // afresh, so a long frame makes one move and leaves no burst of overdue ones.
        if (moveTimer_ <= 0)
            moveTimer_ = kMoveInterval;
    }
}

void MatchControls::move(bool doubleTap) {
    const Vector2 d = heldDirection();
    PlayerBase* c = controlled();
    if (d.IsZero() || !c)
        return;
    // Remembered only when a move is really made; aim() falls back on it once the direction is
    // released.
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
        // Ahead, this is the distance from the aim line by Pythagoras: aiming along (1, 0), an
        // opponent at (30, 40) has dist 50, ahead 30 and off 40. Rounding could make the
        // difference slightly negative, hence the max before the root. Behind, kAttackReach is
        // added, which ranks him after everyone ahead, since those score at most the reach. He is
        // picked only when nobody ahead qualifies.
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
    // A dribbler's line starts at the ball, anyone else's at his own position, converted from
    // pitch to view to window coordinates.
    const Vector2 from =
        view->viewToWindow(view->Mapping().ToView(c->isDribblingPlayer() ? c->Ball()->Pos() : c->Pos()));
    scene_->syntheticLine(from, from + aim() * kLineLength, side());
}

void MatchControls::shoot() {
    PlayerBase* c = controlled();
    SoccerPitchSprite* view = scene_->pitchView();
    if (!c || !view)
        return;
    // The aim has length 1 at most, so the target moves no more than 0.8 of the way from the
    // centre to a post. With 40 between them, an aim with y 0.5 shifts it by 16, and a level aim
    // goes for the centre.
    const Goal* goal = c->Team()->OpponentsGoal();
    const Vector2 ball = c->Ball()->Pos();
    // At the goal, bent toward one post by how the aim leans.
    const Vector2 target = goal->Center() + Vector2(0, aim().y * 0.8f * (goal->LeftPost().y - goal->Center().y));
    const Vector2 dir = (target - ball).Normalized();
    const Vector2 from = view->viewToWindow(view->Mapping().ToView(ball));
    scene_->syntheticLine(from, from + dir * kLineLength, side());
}

// Sends a whole touch, down and up, at the button's centre, so the button reacts as it would to a
// finger. True means the touch was sent, not that the button did something; a hidden button or a
// touch already in progress gives false.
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
    // Skill keys count the visible buttons from left to right, whatever order the scene lists them
    // in. With buttons at x 300, 100 and 200 and the one at 100 hidden, index 0 presses the one at
    // 200 and index 2 nothing.
    std::sort(row.begin(), row.end(), [](SkillButtonSprite* a, SkillButtonSprite* b) {
        return a->getActiveItem()->getPositionX() < b->getActiveItem()->getPositionX();
    });
    if (index < 0 || index >= static_cast<int>(row.size()))
        return false;
    return press(row[static_cast<size_t>(index)]->getShownItem());
}
