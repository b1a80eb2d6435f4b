#pragma once

#include <map>
#include <string>

#include "base/Vector2.h"
#include "simulation/BaseGameEntity.h"
#include "simulation/PlayerParam.h"

class Region;
class SoccerBall;
class SoccerPitch;
class SoccerTeam;

// The model shared by every footballer: place in the team, role, facing, home region, attributes,
// the current timed action, buffs, proximity queries, probability rolls and steering.
class PlayerBase : public MovingEntity {
  public:
    enum player_role { role_goal_keeper = 0, role_field_player = 1 };
    enum face_to { face_left = 0, face_right = 1 };
    enum player_buff { buff_run_fast = 1, buff_shield = 2, buff_lianqiu = 3, buff_frozen = 4 };
    enum player_action {
        action_none = 0,
        action_stand = 1,
        action_save = 2,
        action_save_missed = 3,
        action_run = 4,
        action_dodge = 5,
        action_pass = 6,
        action_run_alt = 7,
        action_shoot = 8,
        action_attack = 9,
        action_fly_attack = 10,
        action_skill_kick = 11,
        action_avoid_attack = 12,
        action_knocked_down = 13,
        action_hit_a = 14,
        action_hit_b = 15,
        action_struck_by_lightning = 16,
        action_frozen = 17,
        action_blown_away = 18,
    };
    enum steering_kind {
        steer_off = 0,
        steer_arrive = 1,
        steer_force = 2,
        steer_pursuit = 3,
        steer_interpose = 4,
        steer_swing = 6,
    };

    PlayerBase(SoccerTeam* team, int homeRegion, Vector2 velocity, player_role role, const PlayerParam& param);
    ~PlayerBase() override;

    // Buffs, action timer and hesitation; the derived classes call it before their states run.
    void Update(float dt) override;

    virtual void SetFaceTo(face_to f) { face_ = f; }
    virtual void SetFaceTo(Vector2 p);
    face_to Face() const { return face_; }
    bool FacesRight() const { return face_ == face_right; }

    // Accessors.
    SoccerTeam* Team() const { return team_; }
    SoccerPitch* Pitch() const;
    SoccerBall* Ball() const;
    const Region* HomeRegion() const;
    int HomeRegionId() const { return homeRegion_; }
    void SetHomeRegion(int r) { homeRegion_ = r; }
    int DefaultRegion() const { return defaultRegion_; }
    void ResetHomeRegion() { homeRegion_ = defaultRegion_; }
    player_role Role() const { return role_; }
    bool IsGoalKeeper() const { return role_ == role_goal_keeper; }
    bool IsFieldPlayer() const { return role_ == role_field_player; }
    bool IsRed() const;
    double DistSqToBall() const { return distSqToBall_; }
    void SetDistSqToBall(double d) { distSqToBall_ = d; }
    float HesitationTime() const { return hesitationTime_; }
    const PlayerParam& Param() const { return param_; }
    // New attributes for the rest of the match (the tutorial's boost of a whole side).
    void SetParam(const PlayerParam& p) { param_ = p; }

    // Attributes.
    float SpeedNoBall() const { return param_.max_speed; }
    float SpeedWithBall() const { return param_.walk_speed; }
    float SpeedRunning() const { return param_.run_speed_1; }
    float SpeedRunToSupport() const { return param_.run_speed_2; }
    float SpeedFlyAttack() const { return param_.run_speed_3; }
    float AttackTimeDelay() const { return param_.tech_scale; }
    float ShootForce() const { return param_.shoot_scale; }
    float PassBallCheckTime() const { return param_.pass_check_time; }
    double PassForce() const;
    std::string HeadResId() const { return param_.head_id; }
    std::string BodyResId() const { return param_.body_id; }

    // Actions.
    void StartAction(player_action a, float seconds);
    // Plays the action's sound and takes its default length.
    void StartAction(player_action a);
    bool isActionDone() const { return actionReleaseTime_ <= 0.0f; }
    float getActionReleaseTime() const { return actionReleaseTime_ > 0.0f ? actionReleaseTime_ : 0.0f; }
    player_action CurrentAction() const { return currentAction_; }
    player_action PreviousAction() const { return previousAction_; }
    // Knocked down, hit, struck, frozen or blown away (actions 13 to 18).
    bool IsInHitReaction() const {
        return currentAction_ >= action_knocked_down && currentAction_ <= action_blown_away;
    }
    static float DefaultActionTime(player_action a, const std::string& bodyId);

    // Buffs never shorten and are never removed; active while time is left.
    void SetBuffer(player_buff b, float seconds);
    bool HasBuffer(player_buff b) const;
    float BufferTime(player_buff b) const;
    void SetRunFastOn() { SetBuffer(buff_run_fast, 3.0f); }

    // What a pick-up or hazard of an item_effect kind does to any footballer, keeper or not. The
    // buffs (fly shoes, shield, combo ball) last kItemBuffSeconds; true when `kind` is a buff.
    static constexpr float kItemBuffSeconds = 5.0f;
    bool TakeItemBuff(int kind);
    // The hurts (log or shuriken hit, lightning, ice bomb) start their action: hit A or B (drawn
    // once, and not again while already hit), struck, frozen with its buff. True when `kind` is
    // a hurt. Dropping the ball and changing state is the caller's.
    static bool IsItemHurt(int kind);
    bool StartItemHurt(int kind);
    const std::map<player_buff, float>& Buffers() const { return buffs_; }

    // Queries.
    bool isDribblingPlayer() const;
    bool isDribbler() const { return isDribblingPlayer(); }
    bool isAIControlled() const;
    bool isClosestTeamMemberToBall() const;
    bool isClosestTeamMemberToBallController() const;
    bool isClosestPlayerOnPitchToBall() const;
    bool AtTarget() const;
    bool BallWithinKeeperRange() const;
    bool BallWithinReceivingRange() const;
    bool BallWithinKickingRange() const;
    bool PlayerWithinAttackingRange(const PlayerBase* p) const;
    bool BallControllerWithinAttackingRange() const;
    bool isThreatened() const;
    bool InHomeRegion() const;
    PlayerBase* ClosestAIMemberPlayer() const;
    int getPitchPos() const;
    Vector2 getMingrenSkillTarget() const;
    void TrackBall() {}

    // Rolls: each draws exactly once from the match generator.
    bool RollDodge();
    bool RollShootFireBall();
    bool RollSuccessPassBall();
    bool RollSuccessShootBall(const PlayerBase* opponent);
    bool RollUnderAttack(const PlayerBase* attacker);
    float UnderAttackDizzyTime(const PlayerBase* attacker) const;

    // Steering setters.
    void steeringOff() { steering_ = steer_off; }
    void steeringArriveOn() { steering_ = steer_arrive; }
    void steeringForceOn() { steering_ = steer_force; }
    void arrive(Vector2 p);
    void force(Vector2 p, float speed);
    void pursuit(MovingEntity* e);
    void interpose(MovingEntity* a, Vector2 b, float ratio, float limit, bool limitFromA, MovingEntity* faceEntity);
    void swing(MovingEntity* e, float offset, float spreadX, float spreadY);

    // Steering updates; each moves at most dt * speed and never overshoots its goal.
    void updateArrive(float dt);
    void updateForce(float dt);
    void updatePursuit(float dt);
    void updateInterpose(float dt);
    void updateSwing(float dt);
    // force first, then the behaviour now active; keepers pass allowSwing = false.
    void UpdateSteering(float dt, bool allowSwing);

    steering_kind Steering() const { return steering_; }
    Vector2 SteerTarget() const { return steerTarget_; }
    float ForceSpeed() const { return forceSpeed_; }
    MovingEntity* PursuitTarget() const { return pursuitTarget_; }
    MovingEntity* InterposeA() const { return interposeA_; }
    MovingEntity* SwingTarget() const { return swingTarget_; }
    void ClearSwingTarget() { swingTarget_ = nullptr; }
    Vector2 SwingDestination() const { return swingDestination_; }
    float SwingOffset() const { return swingOffset_; }
    float SwingRushTime() const { return swingRushTime_; }
    bool SwingInZone() const { return swingInZone_; }

    // Drops every pointer to `p` this footballer holds (a tutorial player is being removed).
    virtual void ForgetPlayer(const PlayerBase* p);

  protected:
    // Common step toward g at `speed`; true when the goal was reached this update.
    bool MoveToward(Vector2 g, float speed, float dt);
    void FaceAlong(Vector2 d);

  private:
    // Moves at most `maxStep` toward g and lands exactly on g when it is within reach.
    bool MoveStep(Vector2 g, float maxStep);
    // dt x maximum speed, worked out in double as the maximum speed is stored.
    float MaxSpeedStep(float dt) const;
    // Bodies of this footballer (victim) and the attacker after the tie-break.
    void BodyContest(const PlayerBase* attacker, double& victim, double& attackerBody) const;

    std::map<player_buff, float> buffs_;

    steering_kind steering_ = steer_off;
    Vector2 steerTarget_;
    float forceSpeed_ = 0.0f;
    MovingEntity* pursuitTarget_ = nullptr;
    MovingEntity* interposeA_ = nullptr;
    MovingEntity* interposeB_ = nullptr;
    Vector2 interposePoint_;
    float interposeRatio_ = 0.0f;
    float interposeLimit_ = 0.0f;
    bool interposeLimitFromA_ = false;
    MovingEntity* interposeFaceEntity_ = nullptr;
    float swingRetargetTimer_ = 0.0f;
    MovingEntity* swingTarget_ = nullptr;
    Vector2 swingDestination_;
    float swingOffset_ = 0.0f;
    float swingOffsetTimer_ = 0.0f;
    float swingSpreadX_ = 0.0f;
    float swingSpreadY_ = 0.0f;
    float swingSpreadRadiusSq_ = 0.0f;
    float swingSpeed_ = 0.0f;
    float swingRushTime_ = 0.0f;
    bool swingInZone_ = false;

    player_action previousAction_ = action_none;
    player_action currentAction_ = action_stand;
    float actionReleaseTime_ = 0.0f;
    player_role role_;
    face_to face_;
    SoccerTeam* team_;
    int homeRegion_;
    int defaultRegion_;
    double distSqToBall_ = 3.4028234663852886e38;
    Vector2 lastStillPos_;
    float hesitationTime_ = 0.0f;
    PlayerParam param_;
};
