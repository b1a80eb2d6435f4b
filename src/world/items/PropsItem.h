#pragma once

#include <limits>
#include <vector>

#include "base/Vector2.h"
#include "simulation/PitchParam.h"

class PlayerBase;
class SoccerPitch;
class SoccerTeam;

// A pick-up item: appears at a random point of its area, waits for a while and gives its effect
// to the first footballer of either side who comes within reach; then it vanishes and comes back
// later somewhere else. The pitch owns the items and updates them once per tick; the views poll
// them.
class PropsItem {
  public:
    // Squared reach of a pick-up: 70 units.
    static constexpr float kPickUpRangeSq = 4900.0f;

    PropsItem(int kind, SoccerPitch* pitch, Rect2 area, float respawnDelay, float lifetime);
    virtual ~PropsItem() = default;
    PropsItem(const PropsItem&) = delete;
    PropsItem& operator=(const PropsItem&) = delete;

    virtual void Spawn();
    virtual void update(float dt);
    virtual bool isLiving() const { return living_; }
    virtual void onActived(PlayerBase*) {}

    int Kind() const { return kind_; }
    SoccerPitch* Pitch() const { return pitch_; }
    const Rect2& Area() const { return area_; }
    float RespawnDelay() const { return respawnDelay_; }
    float Lifetime() const { return lifetime_; }
    Vector2 Position() const { return position_; }
    float LifeLeft() const { return lifeLeft_; }
    float RespawnCountdown() const { return respawnCountdown_; }

  protected:
    // Red players in list order, then blue: the first within reach takes the item, which then
    // gives its effect. Nobody takes anything while the match is not running: footballers ignore
    // item effects then, and the item would be lost. Returns the taker or null.
    PlayerBase* PickUp();

    int kind_;
    SoccerPitch* pitch_;
    Rect2 area_;
    float respawnDelay_;
    float lifetime_;
    bool living_ = false;
    Vector2 position_;
    float lifeLeft_;
    float respawnCountdown_;
};

class PitchItemFlyShoes : public PropsItem {
  public:
    PitchItemFlyShoes(SoccerPitch* pitch, const PitchItemFlyShoesParam& param);
    void onActived(PlayerBase* p) override;
    float Duration() const { return duration_; }

  private:
    float duration_; // kept; the receivers fix the buff length
};

class PitchItemIceBomb : public PropsItem {
  public:
    PitchItemIceBomb(SoccerPitch* pitch, const PitchItemIceBombParam& param);
    void onActived(PlayerBase* p) override;
    float Duration() const { return duration_; }
    float BlastSize() const { return blastSize_; }

    // Shows the blast through the pitch delegate, then freezes every player of every side other
    // than `team` inside the square of side 2 x size centred on `centre`.
    static void castIceBomb(SoccerPitch* pitch, const SoccerTeam* team, Vector2 centre, float size);
    // The same, sparing `caster`'s side; a null caster changes nothing.
    static void castIceBomb(SoccerPitch* pitch, const PlayerBase* caster, Vector2 centre, float size);

  private:
    float duration_;
    float blastSize_;
};

class PitchItemShield : public PropsItem {
  public:
    PitchItemShield(SoccerPitch* pitch, const PitchItemShieldParam& param);
    void onActived(PlayerBase* p) override;
    float Duration() const { return duration_; }

  private:
    float duration_;
};

// The combo ball.
class PitchItemLianqiu : public PropsItem {
  public:
    PitchItemLianqiu(SoccerPitch* pitch, const PitchItemLianqiuParam& param);
    void onActived(PlayerBase* p) override;
    float Duration() const { return duration_; }

  private:
    float duration_;
};

struct PitchItemTutorialParam {
    Vector2 position;
    int kind = 0;
};

// A tutorial item: always at its fixed spot, taken once, no lifetime and no respawn. A waiting
// item does not appear until the tutorial releases it.
class PitchItemTutorial : public PropsItem {
  public:
    PitchItemTutorial(SoccerPitch* pitch, const PitchItemTutorialParam& param, bool waiting);

    void Spawn() override;
    void update(float dt) override;
    void onActived(PlayerBase* p) override;

    Vector2 FixedPosition() const { return fixedPosition_; }
    bool IsWaiting() const { return waiting_; }
    void SetWaiting(bool w) { waiting_ = w; }

  private:
    Vector2 fixedPosition_;
    int tutorialKind_;
    bool waiting_;
};

// Helpers shared by the items and the hazards; every draw comes from the match generator.

// The world only ever steps its items by the tick length; a step that is not a time at all (NaN,
// infinite, negative) changes nothing.
inline bool UsableStep(float dt) {
    return dt >= 0.0f && dt <= std::numeric_limits<float>::max();
}

// x := area x + width * r1, then y := area y + height * r2.
Vector2 RandomPointIn(SoccerPitch* pitch, const Rect2& area);
// A hazard's first wait: uniform in [10, 30) s.
float FirstHazardCountdown(SoccerPitch* pitch);
// A hazard's later waits: uniform in [delay - 10, delay + 10) s.
float HazardCountdown(SoccerPitch* pitch, float respawnDelay);
// The footballers standing in `box`, red first, then blue, each in list order. Collected before
// any hit is sent, since a hit may move a footballer out of (or into) the box.
std::vector<PlayerBase*> PlayersInside(const SoccerPitch* pitch, const Rect2& box);
// Sends a hazard's hit to `p` and counts it in the match stats when the footballer takes it.
void SendHazardHit(SoccerPitch* pitch, PlayerBase* p, int msg, void* extra);

// The life cycle the lightning, the shuriken and the lava share: active until the life runs out,
// then away for a drawn countdown. Calls `expire` when the life ends and `spawn` when the
// countdown does; true when the hazard is active after the step and acts this tick.
template <class Spawn, class Expire>
bool AdvanceHazardLife(SoccerPitch* pitch, float dt, bool& active, float& lifeLeft, float& countdown,
                       float respawnDelay, Spawn spawn, Expire expire) {
    if (active) {
        lifeLeft -= dt;
        if (lifeLeft < 0.0f) {
            active = false;
            countdown = HazardCountdown(pitch, respawnDelay);
            expire();
            return false;
        }
        return true;
    }
    countdown -= dt;
    if (countdown > 0.0f)
        return false;
    spawn();
    return true;
}
