#pragma once

#include <box2d/box2d.h>

#include <array>
#include <map>
#include <vector>

#include "base/Random48.h"
#include "base/SoundId.h"
#include "base/Tick.h"
#include "simulation/GameParam.h"
#include "simulation/Goal.h"
#include "simulation/PitchParam.h"
#include "simulation/Region.h"
#include "simulation/StateMachine.h"
#include "simulation/Wall2D.h"
#include "world/SoccerTeam.h"

class PlayerBase;
class PropsItem;
class PitchItemGunmu;
class PitchItemSandian;
class PitchItemShuriken;
class PitchItemYanjiang;
class SoccerBall;

// The pitch view: the world reports to it only through this interface.
class SoccerPitchDelegate {
  public:
    virtual ~SoccerPitchDelegate() = default;
    virtual void addPlayerSprite(PlayerBase* p) = 0;
    virtual void removePlayerSprite(PlayerBase* p) = 0;
    virtual void castIceBomb(Vector2 centre, float size) = 0;
    virtual void onBallCollision(Vector2 point) = 0;
};

// Per-match counters the views and the headless driver report; indexed by team_color.
struct MatchStats {
    int itemsTaken[2] = {0, 0};
    int hazardHits[2] = {0, 0};
    // Strikes (tackles, dashes, the combo aura) that knocked their victim down, by the striker's side.
    int strikesLanded[2] = {0, 0};
    // Tick of each footballer's last hazard telegram (by entity id), so one exposure counts once.
    std::map<int, uint64_t> lastHazardTick;
};

// The match world: ball, both sides, goals, regions, items and hazards, the ball's physics world
// and the match-flow state machine.
class SoccerPitch : public b2ContactListener {
  public:
    enum skill_type {
        skill_chance_midfield = 0,
        skill_chance_attack = 1,
        skill_rush = 2,
        skill_chance_defence = 3,
        skill_qiaoba = 4,
        skill_saber = 5,
        skill_mingren = 6,
        skill_gangtiexia = 7,
    };

    // The world advances in ticks of this length only; whoever runs frames owns pacing.
    static constexpr float kTickSeconds = ::kTickSeconds;
    static constexpr int kTicksPerSecond = 60;
    static_assert(kTicksPerSecond * kTickSeconds > 0.9999f && kTicksPerSecond * kTickSeconds < 1.0001f);

    // `game` is the match description the world reads (tutorial bookkeeping, player counts);
    // `rng` the match's generator: every random draw of the match comes from it.
    SoccerPitch(const PitchParam& param, GameParam& game, Random48& rng);
    ~SoccerPitch() override;
    SoccerPitch(const SoccerPitch&) = delete;
    SoccerPitch& operator=(const SoccerPitch&) = delete;

    // One tick of exactly kTickSeconds, in the match's fixed order: the world's whole update. It
    // takes no frame time: one frame given is one tick run.
    void Tick();
    void Render();

    // b2ContactListener
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact*) override {}
    void PreSolve(b2Contact*, const b2Manifold*) override {}
    void PostSolve(b2Contact*, const b2ContactImpulse*) override {}

    void CreateRegions(double cellWidth, double cellHeight);
    int GetSoccerBallRegion();

    using side = SoccerTeam::team_color;
    static constexpr side kRed = SoccerTeam::team_red;
    static constexpr side kBlue = SoccerTeam::team_blue;

    // The footballer a person steers, per side. Red's is the one-player game's (the calls without
    // a side); blue has one only in a versus match (GameParam::versus), else none.
    void SetControlledPlayer(PlayerBase* p) { SetControlledPlayer(kRed, p); }
    void SetControlledPlayer(side s, PlayerBase* p);
    PlayerBase* ControlledPlayer() const { return controlled_[kRed]; }
    PlayerBase* ControlledPlayer(side s) const { return controlled_[s]; }
    PlayerBase* PreviousControlledPlayer() const { return previousControlled_[kRed]; }
    bool IsControlled(const PlayerBase* p) const { return p && (p == controlled_[kRed] || p == controlled_[kBlue]); }
    bool IsVersus() const { return game_->versus; }
    // Whose person steers `p`: blue for blue's controlled footballer, else red (the one-player
    // slot, whichever side a test puts there).
    side ControllerOf(const PlayerBase* p) const {
        return p && p == controlled_[kBlue] && p != controlled_[kRed] ? kBlue : kRed;
    }

    // Skill windows, per side: each side's controlled footballer has its own (blue's open only in
    // a versus match).
    bool isSkillEnabled(skill_type s, side who = kRed) const;
    void setSkillEnabled(skill_type s, float seconds, side who = kRed) { skills_[who].windows[s] = seconds; }
    void setSkillCasted(skill_type s, side who = kRed);
    void setSkillChance(float p, side who = kRed);
    float SkillChance(skill_type s, side who = kRed) const;
    float SkillWindow(skill_type s, side who = kRed) const;
    float ChanceLevel(side who = kRed) const { return skills_[who].chanceLevel; }
    void refreshSkillChance();
    void updateSkillChance(float dt);

    // Cooldowns of the bought skills.
    void addCooldownSkills(skill_type s, float length, float remaining);
    void setCooldownSkillCasted(skill_type s);
    void updateCooldownSkills(float dt);
    bool isSkillCooldown(skill_type s) const;
    bool isSkillCooldownEnabled(skill_type s) const;
    float getCooldownSkillTime(skill_type s) const;
    float getCooldownSkillCD(skill_type s) const;

    void addTutorialPropsItems();

    // Makes every holder of a pointer to `p` forget it: the ball, both sides, the other players,
    // the hazards and the pitch itself. Called before a player is destroyed.
    void ForgetPlayer(PlayerBase* p);
    // The items' and hazards' part of ForgetPlayer (SoccerPitchItems.cpp).
    void ForgetPlayerInItems(const PlayerBase* p);

    // Accessors.
    SoccerBall* Ball() const { return ball_; }
    SoccerTeam* RedTeam() const { return redTeam_; }
    SoccerTeam* BlueTeam() const { return blueTeam_; }
    Goal* LeftGoal() const { return leftGoal_; }
    Goal* RightGoal() const { return rightGoal_; }
    const Region* PlayingArea() const { return playingArea_; }
    const Region* GetRegionFromIndex(int i) const { return regions_.at(static_cast<size_t>(i)); }
    const Rect2& PlayerBounds() const { return param_.inner_area; }
    // The nearest point a field player can stand on: inside PlayerBounds.
    Vector2 ClampIntoPlayerBounds(Vector2 p) const;
    const PitchParam& Param() const { return param_; }
    const std::vector<Wall2D>& Walls() const { return walls_; }
    const std::vector<Vector2>& BallContacts() const { return ballContacts_; }
    b2World* PhysicsWorld() const { return world_; }
    // The playing area's size in whole pitch units (PitchParam's width and height): cxClient
    // along x, goal line to goal line (3420 by default); cyClient along y, touch line to touch
    // line (870).
    int cxClient() const { return width_; }
    int cyClient() const { return height_; }

    bool GoalKeeperHasBall() const { return keeperHasBall_; }
    void SetGoalKeeperHasBall(bool b) { keeperHasBall_ = b; }
    bool GameOn() const { return gameOn_; }
    void SetGameOn() { gameOn_ = true; }
    void SetGameOff() { gameOn_ = false; }
    // Whether a side's person may act (a keeper holding the ball takes it from the other side).
    // Without a side: red's; setting it without a side sets both.
    bool IsControlEnabled() const { return controlEnabled_[kRed]; }
    bool IsControlEnabled(side s) const { return controlEnabled_[s]; }
    // The flag of the person who steers `p` (see ControllerOf).
    bool IsControlEnabledFor(const PlayerBase* p) const { return controlEnabled_[ControllerOf(p)]; }
    void SetControlEnabled(bool b) { controlEnabled_[kRed] = controlEnabled_[kBlue] = b; }
    void SetControlEnabled(side s, bool b) { controlEnabled_[s] = b; }
    // User gestures act only while the match runs with control enabled.
    bool InputEnabled() const { return gameOn_ && controlEnabled_[kRed]; }
    bool InputEnabled(side s) const { return gameOn_ && controlEnabled_[s]; }
    bool IsPaused() const { return paused_; }
    void SetPaused(bool b) { paused_ = b; }
    SoccerTeam* ScoringTeam() const { return scoringTeam_; }
    void SetScoringTeam(SoccerTeam* t) { scoringTeam_ = t; }
    // The match clock runs while the game is on. It counts whole ticks: a float sum of tick
    // lengths stops advancing at 2^19 s and drifts long before.
    uint64_t MatchTicks() const { return matchTicks_; }
    float MatchTime() const {
        return static_cast<float>(static_cast<double>(matchTicks_) / static_cast<double>(kTicksPerSecond));
    }
    uint64_t TickCount() const { return ticks_; }

    StateMachine<SoccerPitch>* GetFSM() const { return stateMachine_; }

    GameParam& Game() const { return *game_; }
    Random48& Rng() const { return *rng_; }
    double RandFloat() const { return rng_->RandFloat(); }
    int RandInt(int n) const { return rng_->RandInt(n); }

    SoccerPitchDelegate* Delegate() const { return delegate_; }
    void SetDelegate(SoccerPitchDelegate* d) { delegate_ = d; }
    void SetSoundSink(SoundSink* s) { sound_ = s; }
    void PlayEffect(sound_id id) const {
        if (sound_)
            sound_->playEffect(id);
    }

    MatchStats& Stats() { return stats_; }
    const MatchStats& Stats() const { return stats_; }

    // Items and hazards, for views and tests.
    const std::vector<PropsItem*>& PropsItems() const { return propsItems_; }
    PitchItemGunmu* Gunmu() const { return gunmu_; }
    PitchItemSandian* Sandian() const { return sandian_; }
    PitchItemYanjiang* Yanjiang() const { return yanjiang_; }
    PitchItemShuriken* Shuriken() const { return shuriken_; }

  private:
    void initPhysicsWorld();
    // Makes the side's footballer nearest the ball the one its person steers.
    void TakeControl(side who);
    void bindSoccerBall();
    // Item and hazard lifetime (SoccerPitchItems.cpp).
    void CreateItems();
    void UpdateItems(float dt);
    void DestroyItems();
    void TryOpenWindow(side who, skill_type s, float seconds = 2.0f);
    void refreshSkillChance(side who);
    void updateSkillChance(side who, float dt);

    // A figure for each skill; one never set reads 0. Looked up every tick, so an array.
    class SkillValues {
      public:
        float& operator[](skill_type s) { return InRange(s) ? values_[static_cast<size_t>(s)] : spare_; }
        float operator[](skill_type s) const { return InRange(s) ? values_[static_cast<size_t>(s)] : 0.0f; }
        std::array<float, 8>& All() { return values_; }

      private:
        static bool InRange(skill_type s) { return static_cast<unsigned>(s) < 8u; }
        std::array<float, 8> values_{};
        float spare_ = 0.0f;
    };
    // One side's skill windows (seconds left) and the chances they open with.
    struct SkillWindows {
        SkillValues windows;
        SkillValues chances;
        float chanceLevel = 1.0f;
    };

    std::map<skill_type, float> cooldownLengths_;
    std::map<skill_type, float> cooldownRemaining_;
    SkillWindows skills_[2]; // by team_color
    b2World* world_ = nullptr;
    std::vector<Vector2> ballContacts_;
    SoccerPitchDelegate* delegate_ = nullptr;
    SoundSink* sound_ = nullptr;
    PitchItemGunmu* gunmu_ = nullptr;
    PitchItemSandian* sandian_ = nullptr;
    PitchItemYanjiang* yanjiang_ = nullptr;
    PitchItemShuriken* shuriken_ = nullptr;
    std::vector<PropsItem*> propsItems_;
    PitchParam param_;
    GameParam* game_;
    Random48* rng_;
    PlayerBase* controlled_[2] = {nullptr, nullptr}; // by team_color
    PlayerBase* previousControlled_[2] = {nullptr, nullptr};
    SoccerBall* ball_ = nullptr;
    SoccerTeam* redTeam_ = nullptr;
    SoccerTeam* blueTeam_ = nullptr;
    Goal* leftGoal_ = nullptr;
    Goal* rightGoal_ = nullptr;
    std::vector<Wall2D> walls_;
    Region* playingArea_ = nullptr;
    std::vector<Region*> regions_;
    bool keeperHasBall_ = false;
    bool gameOn_ = false;
    SoccerTeam* scoringTeam_ = nullptr;
    uint64_t matchTicks_ = 0;
    bool paused_ = false;
    int width_ = 0;
    int height_ = 0;
    bool controlEnabled_[2] = {true, true};
    StateMachine<SoccerPitch>* stateMachine_ = nullptr;
    MatchStats stats_;
    uint64_t ticks_ = 0;
};
