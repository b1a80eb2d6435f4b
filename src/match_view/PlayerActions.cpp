/*
 * Turns the world's action numbers into what a footballer's figure shows: a movement to play and
 * the effects that go with it. ForFieldPlayer and ForKeeper pick an action object, whose enter
 * turns the sprite, starts the movement and adds effects chosen by body id; update then works from
 * the elapsed time passed in, and exit takes back what must not outlast the action. One object
 * serves every sprite that shows its action, so nothing about a single footballer may be stored in
 * it. Whatever varies is read from the sprite handed to each call.
 */
#include "match_view/PlayerActions.h"

#include <cmath>

#include "engine/core/Actions.h"
#include "engine/core/Animation.h"
#include "engine/core/Director.h"
#include "match_view/PlayerBaseSprite.h"
#include "players/PlayerBase.h"
#include "world/SoccerBall.h"

using namespace engine;

namespace {

// The common effect size; the strike and shot effects multiply it by 1.5.
constexpr float E = PlayerBaseSprite::kActionEffectScale;
// Draw orders handed to addEffect, on either side of zero so that an effect lands in front of or
// behind the figure's parts.
constexpr int kFront = 254, kBehind = -254;

// Compares contents, not pointers, as `body` is a std::string. The null test on `b` must come
// first, because comparing a std::string with a null pointer is undefined.
bool Is(const std::string& body, const char* a, const char* b = nullptr) {
    return body == a || (b && body == b);
}

// A dust puff behind the feet at the first update of every third second.
void Dust(PlayerBaseSprite* s, float dt, float elapsed, bool centred) {
    // With dt 0.02 and elapsed 3.01, n is 3 and 2.99 <= 3 < 3.01 holds, so a puff appears; at 3.03
    // the previous time 3.01 is already past 3 and nothing happens. Landing exactly on 3.0 fails
    // the strict test, and the next update makes the puff instead. Second 0 counts too, so a run
    // starts with one. A step from 2.9 to 4.1 skips the mark at 3, since only the latest whole
    // second is looked at.
    const float n = std::floor(elapsed);
    const int whole = static_cast<int>(n);
    if (whole % 3 != 0 || !(elapsed - dt <= n && n < elapsed))
        return;
    if (Sprite* puff = s->addEffect("e_paobuchentu", {0, 0}, E, 0, false, kBehind))
        if (centred)
            puff->setAnchorPoint({0.5f, 0.5f});
}

// A movement with no effects: the inherited effects and update do nothing. The stands pass true
// for `interrupt`; SkillKick leaves it false.
class Simple : public PlayerActionBase {
  public:
    Simple(const char* name, const char* movement, bool interrupt = false)
        : PlayerActionBase(name, movement), interrupt_(interrupt) {}
    bool canInterrupt() const override { return interrupt_; }

  private:
    bool interrupt_;
};

// Its effects depend on time rather than on entering, so it overrides update and leaves effects
// empty. The one field is fixed at construction, which keeps the object shareable.
class RunAction : public PlayerActionBase {
  public:
    RunAction(const char* name, const char* movement, bool centred)
        : PlayerActionBase(name, movement), centred_(centred) {}
    void update(PlayerBaseSprite* s, float dt, float elapsed) override { Dust(s, dt, elapsed, centred_); }

  private:
    bool centred_;
};

class PassAction : public PlayerActionBase {
  public:
    PassAction() : PlayerActionBase("PlayerActionPass", "man-ch") {}

  protected:
    void effects(PlayerBaseSprite* s, const std::string& body) override {
        // Other bodies play the movement with no effect at all.
        if (Is(body, "01", "02"))
            s->addEffect("e_chuanqiu", {0, 0}, E, 0, false, kFront);
    }
};

class ShootAction : public PlayerActionBase {
  public:
    ShootAction() : PlayerActionBase("PlayerActionShoot", "man-dt") {}

  protected:
    void effects(PlayerBaseSprite* s, const std::string& body) override {
        // This body has an effect of its own and returns before the pair below, which is what all
        // other bodies get.
        if (Is(body, "03")) {
            if (Sprite* e = s->addEffect("e_tiqiu", {0, 0}, E, 0.1f, false, kFront))
                e->setAnchorPoint({0.23318386f, 0.5f});
            return;
        }
        s->addEffect("e_sheqiu", {60, 30}, 1.5f * E, 0.2f, false, kFront);
        s->addEffect("e_yanwu", {60, 30}, 1.5f * E, 0.7f, false, kFront);
    }
};

class Attack01Action : public PlayerActionBase {
  public:
    Attack01Action() : PlayerActionBase("PlayerActionAttack01", "man-s") {}

  protected:
    // The chain ends in a plain else, so a body id not listed here, even an empty one, still gets
    // an effect. A new body needs its own branch only if it should look different.
    void effects(PlayerBaseSprite* s, const std::string& body) override {
        if (Is(body, "03")) {
            s->addEffect("e_daoguang", {0, 0}, E, 0, false, kFront);
            s->addEffect("e_yanchen", {0, 0}, E, 0.5f, false, kBehind);
        } else if (Is(body, "02")) {
            s->addEffect("e_xuli", {-57, 68}, E, 0, false, kFront);
            // addEffect may give back null, so the anchor is changed only on a sprite that was
            // really made.
            if (Sprite* e = s->addEffect("e_huolong", {0, 0}, E, 0.6f, false, kFront))
                e->setAnchorPoint({0.562724f, 0.19098143f});
            s->addEffect("e_canying_00", {0, 46}, E, 0.7f, false, kFront);
            s->addEffect("e_guangquan", {0, 0}, E, 1.1f, false, kFront);
        } else if (Is(body, "04")) {
            s->addEffect("e_canying_02", {0, 0}, E, 0.4f, false, kFront);
            s->addEffect("e_chentu_01", {0, 0}, E, 0.5f, false, kFront);
        } else if (Is(body, "05", "06")) {
            s->addEffect("e_canying_03", {0, 0}, E, 0, false, kFront);
        } else {
            s->addEffect("e_canying_04", {0, 0}, E, 0, false, kFront);
        }
    }
};

class Attack02Action : public PlayerActionBase {
  public:
    Attack02Action() : PlayerActionBase("PlayerActionAttack02", "man-t") {}

  protected:
    // As in Attack01Action, the last branch serves every body not named above it.
    void effects(PlayerBaseSprite* s, const std::string& body) override {
        if (Is(body, "03")) {
            s->addEffect("e_tuigongji", {0, 0}, E, 0.1f, false, kFront);
        } else if (Is(body, "05", "06")) {
            s->addEffect("e_canying_01", {0, 0}, E, 0.3f, false, kFront);
            s->addEffect("e_feituicanying", {0, 0}, E, 0.6f, false, kFront);
        } else {
            s->addEffect("e_dimian", {0, 50}, E, 0.4f, false, kFront);
            if (Sprite* e = s->addEffect("e_feijiaocanying", {0, 0}, E, 0.2f, false, kFront))
                e->setAnchorPoint({0.43269232f, 0.33653846f});
        }
    }
};

class AvoidAttackAction : public PlayerActionBase {
  public:
    AvoidAttackAction() : PlayerActionBase("PlayerActionAvoidAttack", "man-sw1") {}

  protected:
    // The same strike effect that HurtAction adds on request, whatever the body. This action
    // shares its movement with UnderAttack01 but does not count as hurt, and it leaves no stars to
    // clear on exit.
    void effects(PlayerBaseSprite* s, const std::string&) override {
        s->addEffect("e_gongji", {30, 20}, 1.5f * E, 0, false, kFront);
    }
};

// A hurt: stars circle the head until the action ends.
class HurtAction : public PlayerActionBase {
  public:
    // `stars` is where the circling stars sit, given per action because each movement holds the
    // head elsewhere; `strike` adds the blow itself.
    HurtAction(const char* name, const char* movement, Vector2 stars, bool strike = false)
        : PlayerActionBase(name, movement), stars_(stars), strike_(strike) {}
    bool isHurt() const override { return true; }
    // The shared object cannot remember which star sprite it made for which footballer, so the
    // stars are found again by the tag they were given in effects. Adding them without that tag
    // would leave them circling after the hurt.
    void exit(PlayerBaseSprite* s) override {
        if (Armature* a = s->getPlayerArmature())
            a->removeChildByTag(PlayerBaseSprite::kActionEffectTag);
    }

  protected:
    void effects(PlayerBaseSprite* s, const std::string&) override {
        s->addEffect("player_dizzy", stars_, E, 0, true, kFront, PlayerBaseSprite::kActionEffectTag);
        if (strike_)
            s->addEffect("e_gongji", {30, 20}, 1.5f * E, 0, false, kFront);
    }

  private:
    Vector2 stars_;
    bool strike_;
};

// Struck by lightning: the body vanishes in the strike and comes back after 1.3 s.
class SandianAction : public HurtAction {
  public:
    SandianAction(const char* name, const char* movement, Vector2 stars) : HurtAction(name, movement, stars) {}
    // From 1.3 s on, every update shows the body again; repeating it does no harm and saves a flag
    // that a shared object could not hold per footballer.
    void update(PlayerBaseSprite* s, float, float elapsed) override {
        if (elapsed >= kHiddenSeconds)
            if (Armature* a = s->getPlayerArmature())
                a->setVisible(true);
    }
    // The action may end before 1.3 s, when update has not yet shown the body. Without this the
    // footballer would stay invisible in the next action.
    void exit(PlayerBaseSprite* s) override {
        HurtAction::exit(s);
        if (Armature* a = s->getPlayerArmature())
            a->setVisible(true);
    }
    static constexpr float kHiddenSeconds = 1.3f;

  protected:
    void effects(PlayerBaseSprite* s, const std::string& body) override {
        HurtAction::effects(s, body);
        Armature* a = s->getPlayerArmature();
        if (!a)
            return;
        a->setVisible(false);
        RefPtr<Sprite> bolt = Sprite::create();
        bolt->setAnchorPoint({0.5f, 0.07f});
        bolt->setScale(2.5f);
        // The bolt hangs on the sprite rather than on the armature, which has just been hidden and
        // would hide its children too. It therefore copies the armature's position, and goes one
        // step below kFront.
        bolt->setPosition(a->getPosition());
        // RemoveSelf ends the sequence, so the bolt goes when its animation is over and exit need
        // not look for it.
        if (Director* d = Director::current())
            if (AnimationPtr an = d->animationCache().getAnimation("item_sandian_ren"))
                bolt->runAction(Sequence::create(Animate::create(an), RemoveSelf::create()));
        s->addChild(bolt, 253);
    }
};

class InterceptAction : public PlayerActionBase {
  public:
    InterceptAction() : PlayerActionBase("PlayerActionIntercept", "man-sm-s2") {}
    bool canInterrupt() const override { return true; }

  protected:
    void effects(PlayerBaseSprite* s, const std::string& body) override {
        PlayerBase* p = s->getPlayer();
        // Effects appear only if this footballer holds the ball at the moment of entering.
        // ForKeeper gives the same action for a save and a missed save, so this test is what tells
        // them apart on screen. The player may be null once the sprite is detached, hence the
        // first check.
        if (!p || !p->Ball() || p->Ball()->Dribbler() != p)
            return;
        if (Is(body, "05", "06")) {
            s->addEffect("e_pinzhang", {0, 0}, E, 0, false, kFront);
            return;
        }
        s->addEffect("e_intercept_01", {30, 40}, E, 0.1f, false, kFront);
        s->addEffect("e_intercept_02", {30, 20}, E, 0.1f, false, kBehind);
    }
};

} // namespace

// Facing is settled before the movement starts. A sprite without an armature skips the movement
// but still reaches effects, so each override has to cope with a missing armature itself.
void PlayerActionBase::enter(PlayerBaseSprite* s) {
    s->updateFaceTo();
    if (Armature* a = s->getPlayerArmature())
        a->getAnimation().play(movement_);
    effects(s, s->getBodyId());
}

namespace player_actions {

// `expr` must declare a variable called `instance`. Being a function-local static, it is built on
// the first call and keeps the same address afterwards, which is what lets ForFieldPlayer compare
// actions by pointer.
#define KB_ACTION(fn, expr)                                                                                            \
    PlayerActionBase* fn() {                                                                                           \
        static expr;                                                                                                   \
        return &instance;                                                                                              \
    }

// Keepers have no hurt movements of their own here: all their hurts play the movement of
// KeeperStand, and the stars alone mark them. Likewise the frozen field player holds the standing
// movement.
KB_ACTION(Stand, Simple instance("PlayerActionStand", "man-d", true))
KB_ACTION(SkillKick, Simple instance("PlayerActionSkillKick", "man-d"))
KB_ACTION(Run, RunAction instance("PlayerActionRun", "man-p", false))
KB_ACTION(Dodge, RunAction instance("PlayerActionDodge", "man-gr", true))
KB_ACTION(Pass, PassAction instance)
KB_ACTION(Shoot, ShootAction instance)
KB_ACTION(Attack01, Attack01Action instance)
KB_ACTION(Attack02, Attack02Action instance)
KB_ACTION(AvoidAttack, AvoidAttackAction instance)
KB_ACTION(UnderAttack01, HurtAction instance("PlayerActionUnderAttack01", "man-sw1", {-20, 120}, true))
KB_ACTION(UnderAttack02, HurtAction instance("PlayerActionUnderAttack02", "man-sw2", {60, 60}))
KB_ACTION(UnderAttack03, HurtAction instance("PlayerActionUnderAttack03", "man-sw3", {-60, 120}))
KB_ACTION(UnderIceBombAttack, HurtAction instance("PlayerActionUnderIceBombAttack", "man-d", {0, 120}))
KB_ACTION(UnderSandianAttack, SandianAction instance("PlayerActionUnderSandianAttack", "man-sw3", {-60, 120}))
KB_ACTION(Intercept, InterceptAction instance)
KB_ACTION(KeeperStand, Simple instance("PlayerActionKeeperStand", "man-sm-d", true))
KB_ACTION(KeeperUnderAttack01, HurtAction instance("PlayerActionKeeperUnderAttack01", "man-sm-d", {-20, 120}))
KB_ACTION(KeeperUnderIceBombAttack, HurtAction instance("PlayerActionKeeperUnderIceBombAttack", "man-sm-d", {0, 120}))
KB_ACTION(KeeperUnderSandianAttack,
          SandianAction instance("PlayerActionKeeperUnderSandianAttack", "man-sm-d", {-20, 120}))

#undef KB_ACTION

PlayerActionBase* ForFieldPlayer(int a, PlayerActionBase* current) {
    // Save values mean nothing for a field player, so they show as standing.
    switch (a) {
    case PlayerBase::action_none:
    case PlayerBase::action_stand:
    case PlayerBase::action_save:
    case PlayerBase::action_save_missed:
        return Stand();
    case PlayerBase::action_run:
    case PlayerBase::action_run_alt:
        return Run();
    case PlayerBase::action_dodge:
        return Dodge();
    case PlayerBase::action_pass:
        return Pass();
    case PlayerBase::action_shoot:
        return Shoot();
    case PlayerBase::action_attack:
        return Attack01();
    case PlayerBase::action_fly_attack:
        return Attack02();
    case PlayerBase::action_skill_kick:
        return SkillKick();
    case PlayerBase::action_avoid_attack:
        return AvoidAttack();
    case PlayerBase::action_knocked_down:
        return UnderAttack01();
    case PlayerBase::action_hit_a:
        return UnderAttack02();
    case PlayerBase::action_hit_b:
        return UnderAttack03();
    case PlayerBase::action_struck_by_lightning:
        return UnderSandianAttack();
    case PlayerBase::action_frozen:
        return UnderIceBombAttack();
    case PlayerBase::action_blown_away:
        // Blown away keeps the hurt it shows (frozen stays frozen).
        if (current == UnderIceBombAttack() || current == UnderSandianAttack() || current == UnderAttack01() ||
            current == UnderAttack02() || current == UnderAttack03())
            return current;
        // Reached when `current` is null or not a field player's hurt: a runner blown away shows
        // UnderAttack01, while a frozen one has already returned above.
        return UnderAttack01();
    default:
        return nullptr;
    }
}

// Every blow other than lightning and ice comes down to one keeper hurt, so no current action is
// needed to decide.
PlayerActionBase* ForKeeper(int a) {
    switch (a) {
    case PlayerBase::action_save:
    case PlayerBase::action_save_missed:
        return Intercept();
    case PlayerBase::action_fly_attack:
    case PlayerBase::action_knocked_down:
    case PlayerBase::action_hit_a:
    case PlayerBase::action_hit_b:
    case PlayerBase::action_blown_away:
        return KeeperUnderAttack01();
    case PlayerBase::action_struck_by_lightning:
        return KeeperUnderSandianAttack();
    case PlayerBase::action_frozen:
        return KeeperUnderIceBombAttack();
    default:
        // Known actions without a case leave the keeper standing, while numbers outside the range
        // change nothing. This relies on action_blown_away being the highest value; an action
        // added above it would give null until the bound is moved.
        return a >= 0 && a <= PlayerBase::action_blown_away ? KeeperStand() : nullptr;
    }
}

} // namespace player_actions
