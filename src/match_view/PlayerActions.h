#pragma once

#include <string>

#include "base/Vector2.h"

class PlayerBaseSprite;

// What a footballer's sprite shows for one of the world's actions: the movement the figure plays
// and the effects that go with it. Each is one shared, stateless instance; the sprite's action
// manager holds the current one and its elapsed time.
class PlayerActionBase {
  public:
    virtual ~PlayerActionBase() = default;
    virtual void enter(PlayerBaseSprite* sprite);
    virtual void update(PlayerBaseSprite*, float, float) {}
    virtual void exit(PlayerBaseSprite*) {}
    virtual bool canInterrupt() const { return false; }

    const char* name() const { return name_; }
    const char* movement() const { return movement_; }
    // One of the hurt actions (stars circle the head until it ends).
    virtual bool isHurt() const { return false; }

  protected:
    PlayerActionBase(const char* name, const char* movement) : name_(name), movement_(movement) {}
    // The effects that come with entering, by the footballer's body.
    virtual void effects(PlayerBaseSprite*, const std::string&) {}

  private:
    const char* name_;
    const char* movement_;
};

// The actions, by the names the game gives them.
namespace player_actions {
PlayerActionBase* Stand();
PlayerActionBase* SkillKick();
PlayerActionBase* Run();
PlayerActionBase* Dodge();
PlayerActionBase* Pass();
PlayerActionBase* Shoot();
PlayerActionBase* Attack01();
PlayerActionBase* Attack02();
PlayerActionBase* AvoidAttack();
PlayerActionBase* UnderAttack01();
PlayerActionBase* UnderAttack02();
PlayerActionBase* UnderAttack03();
PlayerActionBase* UnderIceBombAttack();
PlayerActionBase* UnderSandianAttack();
PlayerActionBase* Intercept();
PlayerActionBase* KeeperStand();
PlayerActionBase* KeeperUnderAttack01();
PlayerActionBase* KeeperUnderIceBombAttack();
PlayerActionBase* KeeperUnderSandianAttack();

// The sprite action a footballer's world action shows as; null for a value that changes nothing.
// `current` is what the sprite shows now (a blown-away footballer keeps a hurt it already shows).
PlayerActionBase* ForFieldPlayer(int playerAction, PlayerActionBase* current);
PlayerActionBase* ForKeeper(int playerAction);
} // namespace player_actions
