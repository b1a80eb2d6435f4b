/*
 * Holds what keepers and field players share: the timed action, buffs, facing, proximity queries,
 * chance rolls and steering. Update runs the clocks first, so that the states run afterwards see
 * current timers; the states then ask the queries, start actions and pick a steering behaviour
 * through its setter. One behaviour is active at a time, and UpdateSteering carries it out by
 * moving the position directly, one bounded step per call. Distances are mostly compared as
 * squares, so the ranges they are held against are squared too. Random numbers come from the
 * pitch's generator, so adding or dropping a draw changes what later rolls get.
 */
#include "players/PlayerBase.h"

#include <algorithm>
#include <cmath>

#include "base/Geometry.h"
#include "base/SoundId.h"
#include "simulation/ParamLoader.h"
#include "simulation/Region.h"
#include "simulation/Telegram.h"
#include "world/SoccerBall.h"
#include "world/SoccerPitch.h"
#include "world/SoccerTeam.h"

namespace {

constexpr float kBoundingRadius = 10.0f;
constexpr float kHesitationRangeSq = 67600.0f; // 260 units
constexpr double kKickRegrowSeconds = 0.15;
// A dead band on the horizontal offset, so that tiny differences do not make a footballer flip
// from side to side.
constexpr float kFaceThreshold = 0.01f;
constexpr float kSwingFaceRangeSq = 62500.0f; // 250 units

// Works from the team argument because the constructor needs the position for its base class,
// before team_ has been set. The team's pitch and its regions must therefore exist before any
// footballer is created.
Vector2 HomeCentre(const SoccerTeam* team, int region) {
    return team->Pitch()->GetRegionFromIndex(region)->Center();
}

} // namespace

// The base class is built first, which is why lastStillPos_ can already read Pos(). Red starts
// facing right and blue left, each looking away from its own goal.
PlayerBase::PlayerBase(SoccerTeam* team, int homeRegion, Vector2 velocity, player_role role, const PlayerParam& param)
    : MovingEntity(BaseGameEntity::GetNextValidID(), HomeCentre(team, homeRegion), velocity, param.max_speed),
      role_(role), face_(team->Color() == SoccerTeam::team_red ? face_right : face_left), team_(team),
      homeRegion_(homeRegion), defaultRegion_(homeRegion), lastStillPos_(Pos()), param_(param) {
    SetBRadius(kBoundingRadius);
}

// The team registers and deletes its players; the entity base leaves the registry.
PlayerBase::~PlayerBase() = default;

// Timers are reduced only while positive, so they stop at zero or a fraction of a frame below it.
// The tests elsewhere treat both as run out, and expired buffs stay in the map.
void PlayerBase::Update(float dt) {
    for (auto& [buff, left] : buffs_)
        if (left > 0.0f)
            left -= dt;
    if (actionReleaseTime_ > 0.0f)
        actionReleaseTime_ -= dt;

    // Measures from a remembered spot, not from the last frame: running about within 260 units of
    // it still counts as hesitating. Only leaving that circle clears the time and makes the
    // present position the new centre.
    if (Vec2DDistanceSq(lastStillPos_, Pos()) > kHesitationRangeSq) {
        hesitationTime_ = 0.0f;
        lastStillPos_ = Pos();
    } else {
        hesitationTime_ += dt;
    }
}

// A point straight above or below leaves the facing as it is.
void PlayerBase::SetFaceTo(Vector2 p) {
    const float dx = p.x - Pos().x;
    if (dx > 0.0f)
        SetFaceTo(face_right);
    else if (dx < 0.0f)
        SetFaceTo(face_left);
}

SoccerPitch* PlayerBase::Pitch() const {
    return team_->Pitch();
}

SoccerBall* PlayerBase::Ball() const {
    return Pitch()->Ball();
}

// Looked up by index on each call, so a change through SetHomeRegion takes effect at once.
const Region* PlayerBase::HomeRegion() const {
    return Pitch()->GetRegionFromIndex(homeRegion_);
}

bool PlayerBase::IsRed() const {
    return team_->Color() == SoccerTeam::team_red;
}

// Comes from the shared parameters and is the same for all footballers, unlike ShootForce, which
// is personal.
double PlayerBase::PassForce() const {
    return Prm().max_pass_force;
}

// ---- actions ----

float PlayerBase::DefaultActionTime(player_action a, const std::string& bodyId) {
    const ParamLoader& prm = Prm();
    switch (a) {
    case action_save:
        return prm.keeper_save_time;
    case action_save_missed:
        return prm.keeper_save_missed_time;
    case action_dodge:
        return prm.dodge_time;
    case action_pass:
        return prm.pass_time;
    case action_shoot:
        return prm.shoot_time;
    case action_attack:
        // The length of an attack depends on the body, since the bodies do not share one attack
        // length; any body not named here gets half a second.
        if (bodyId == "02")
            return 1.3f;
        if (bodyId == "03" || bodyId == "04")
            return 0.9f;
        return 0.5f;
    case action_fly_attack:
        return prm.fly_attack_time;
    case action_skill_kick:
        return 0.5f;
    case action_knocked_down:
        return prm.knock_down_time;
    case action_hit_a:
        return prm.hit_time;
    case action_hit_b:
    case action_blown_away:
        return prm.hit_time_b;
    case action_struck_by_lightning:
        return prm.lightning_time;
    case action_frozen:
        return prm.freeze_time;
    // Actions without a length of their own get zero, so isActionDone is true as soon as they
    // start.
    default:
        return 0.0f;
    }
}

// Replaces the running action whatever time it had left. Starting the same action twice makes
// previousAction_ equal to currentAction_, so the action before it is lost.
void PlayerBase::StartAction(player_action a, float seconds) {
    previousAction_ = currentAction_;
    currentAction_ = a;
    actionReleaseTime_ = seconds;
}

void PlayerBase::StartAction(player_action a) {
    // The body decides both the attack sound and the attack length, so it is read once for the two
    // uses. Actions missing from the switch, such as a missed save or hit B, start silently.
    const std::string body = BodyResId();
    SoccerPitch* pitch = Pitch();
    switch (a) {
    case action_save:
        pitch->PlayEffect(sound_intercept);
        break;
    case action_dodge:
        pitch->PlayEffect(sound_dodge);
        break;
    case action_pass:
    case action_skill_kick:
        pitch->PlayEffect(sound_kick);
        break;
    case action_shoot:
        pitch->PlayEffect(sound_shoot);
        break;
    case action_attack:
        pitch->PlayEffect(body == "03" || body == "04" ? sound_attack03 : sound_attack01);
        break;
    case action_fly_attack:
        pitch->PlayEffect(sound_attack02);
        break;
    case action_knocked_down:
        pitch->PlayEffect(sound_underattack01_01);
        break;
    case action_hit_a:
        pitch->PlayEffect(sound_underattack01_02);
        break;
    default:
        break;
    }
    StartAction(a, DefaultActionTime(a, body));
}

// ---- buffs ----

void PlayerBase::SetBuffer(player_buff b, float seconds) {
    // The longer time wins and times are never added up: 3 s on top of 4 s left stays 4 s, while 5
    // s on top of 2 s left becomes 5 s. An expired entry is revived the same way, as any positive
    // time exceeds what it holds.
    auto it = buffs_.find(b);
    if (it == buffs_.end())
        buffs_.emplace(b, seconds);
    else if (seconds > it->second)
        it->second = seconds;
}

bool PlayerBase::TakeItemBuff(int kind) {
    switch (kind) {
    case item_effect_fly_shoes:
        SetBuffer(buff_run_fast, kItemBuffSeconds);
        return true;
    case item_effect_shield:
        SetBuffer(buff_shield, kItemBuffSeconds);
        return true;
    case item_effect_lianqiu:
        SetBuffer(buff_lianqiu, kItemBuffSeconds);
        return true;
    default:
        return false;
    }
}

bool PlayerBase::IsItemHurt(int kind) {
    switch (kind) {
    case item_effect_knock_down:
    case item_effect_shuriken:
    case item_effect_lightning:
    case item_effect_ice_bomb:
        return true;
    default:
        return false;
    }
}

bool PlayerBase::StartItemHurt(int kind) {
    switch (kind) {
    case item_effect_knock_down:
    case item_effect_shuriken:
        // Judged by the current action, not by its timer: a footballer already in hit A or B keeps
        // that action and its remaining time, and no random number is drawn. The result is still
        // true, because the kind is a hurt either way.
        if (currentAction_ != action_hit_a && currentAction_ != action_hit_b)
            StartAction((Pitch()->RandInt(2) & 1) ? action_hit_b : action_hit_a);
        return true;
    case item_effect_lightning:
        StartAction(action_struck_by_lightning);
        return true;
    case item_effect_ice_bomb:
        StartAction(action_frozen);
        // Must follow StartAction, which sets the timer read here; that gives the frozen buff the
        // same length as the action, unless a longer one is already running.
        SetBuffer(buff_frozen, getActionReleaseTime());
        return true;
    default:
        return false;
    }
}

bool PlayerBase::HasBuffer(player_buff b) const {
    auto it = buffs_.find(b);
    return it != buffs_.end() && it->second > 0.0f;
}

// A buff that has run out may read slightly below zero, as Update subtracts whole frames.
float PlayerBase::BufferTime(player_buff b) const {
    auto it = buffs_.find(b);
    return it == buffs_.end() ? 0.0f : it->second;
}

// ---- queries ----

bool PlayerBase::isDribblingPlayer() const {
    return Ball()->Dribbler() == this;
}

bool PlayerBase::isAIControlled() const {
    return !Pitch()->IsControlled(this);
}

bool PlayerBase::isClosestTeamMemberToBall() const {
    return team_->PlayerClosestToBall() == this;
}

bool PlayerBase::isClosestTeamMemberToBallController() const {
    return team_->PlayerClosestToBallController() == this;
}

// Relies on distances stored earlier, not measured here, so they must be up to date for both
// teams. An exact tie with the nearest opponent counts as not closest, and without an opposing
// team the comparison within the team decides.
bool PlayerBase::isClosestPlayerOnPitchToBall() const {
    const SoccerTeam* opponents = team_->Opponents();
    return isClosestTeamMemberToBall() && (!opponents || distSqToBall_ < opponents->ClosestDistToBallSq());
}

// Looks at steerTarget_, which only arrive and force set. During a pursuit, interpose or swing it
// still holds the point of an earlier order.
bool PlayerBase::AtTarget() const {
    return Vec2DDistanceSq(Pos(), steerTarget_) < Prm().target_range_sq;
}

bool PlayerBase::BallWithinKeeperRange() const {
    return Vec2DDistanceSq(Pos(), Ball()->Pos()) < Prm().keeper_range_sq;
}

bool PlayerBase::BallWithinReceivingRange() const {
    return Vec2DDistanceSq(Pos(), Ball()->Pos()) < Prm().receiving_range_sq;
}

bool PlayerBase::BallWithinKickingRange() const {
    const SoccerBall* ball = Ball();
    // A footballer steered by a person has his own range, separate from the one for the computer's
    // footballers.
    double range = isAIControlled() ? Prm().kicking_range_sq : Prm().kicking_range_far_sq;
    // While someone dribbles, the time counts as zero. If the opponents are in control, the range
    // below then shrinks to nothing and the ball cannot be kicked away from their dribbler by this
    // test.
    const double t = ball->Dribbler() ? 0.0 : static_cast<double>(ball->DribbleTime());
    // Right after a release by the opponents the range grows back from nothing, so the ball
    // cannot be snatched in the instant it leaves the passer's foot.
    const double left = kKickRegrowSeconds - t;
    if (left > 0.0 && team_->Opponents() && team_->Opponents()->InControl()) {
        // The range is a square, so k is squared to make the reach itself grow evenly. At 0.075 s,
        // k is 0.5: the squared range falls to a quarter and the reach to half. From 0.15 s on the
        // full range applies.
        const double k = 1.0 - left / kKickRegrowSeconds;
        range *= k * k;
    }
    return Vec2DDistanceSq(ball->Pos(), Pos()) < range;
}

bool PlayerBase::PlayerWithinAttackingRange(const PlayerBase* p) const {
    // Keepers are never valid targets, so an attack on a keeper is ruled out here for both callers
    // and the ball controller query.
    if (!p || p->Role() == role_goal_keeper)
        return false;
    return Vec2DDistanceSq(Pos(), p->Pos()) < Prm().attack_range_sq;
}

bool PlayerBase::BallControllerWithinAttackingRange() const {
    const SoccerBall* ball = Ball();
    // A dribbler cannot be attacked through this query until he has had the ball for a full
    // second.
    if (!ball->Dribbler() || ball->DribbleTime() < 1.0f)
        return false;
    return PlayerWithinAttackingRange(ball->Dribbler());
}

bool PlayerBase::isThreatened() const {
    if (!team_->Opponents())
        return false;
    for (const PlayerBase* o : team_->Opponents()->Members())
        if (Vec2DDistanceSq(Pos(), o->Pos()) < Prm().threat_range_sq)
            return true;
    return false;
}

bool PlayerBase::InHomeRegion() const {
    const Region* r = HomeRegion();
    // A keeper is home anywhere in his region, while a field player has to be in its inner half.
    return role_ == role_goal_keeper ? r->Inside(Pos()) : r->InsideInnerHalf(Pos());
}

// Skips himself, keepers and anyone steered by a person. Returns null when nobody is left, and on
// equal distances the earlier member of the list is kept.
PlayerBase* PlayerBase::ClosestAIMemberPlayer() const {
    PlayerBase* best = nullptr;
    float bestSq = 0.0f;
    for (PlayerBase* m : team_->Members()) {
        if (m == this || m->Role() != role_field_player || !m->isAIControlled())
            continue;
        const float d = Vec2DDistanceSq(Pos(), m->Pos());
        if (!best || d < bestSq) {
            best = m;
            bestSq = d;
        }
    }
    return best;
}

// Seen from the footballer's own side: 1 is the third by his own goal, 0 the third he attacks and
// 2 the middle. On a pitch 1200 wide, x = 300 gives 1 for red and 0 for blue; exactly 400 is
// already the middle.
int PlayerBase::getPitchPos() const {
    const float w = static_cast<float>(Pitch()->cxClient());
    const float third = w / 3.0f;
    const float x = Pos().x;
    if (x < third)
        return IsRed() ? 1 : 0;
    if (x > w - third)
        return IsRed() ? 0 : 1;
    return 2;
}

// Returns a direction of length one, not a point on the pitch. It follows the current steering;
// for interpose it points at the first entity, not at the spot between the two.
Vector2 PlayerBase::getMingrenSkillTarget() const {
    Vector2 v;
    switch (steering_) {
    case steer_arrive:
    case steer_force:
        v = steerTarget_ - Pos();
        break;
    case steer_pursuit:
        if (pursuitTarget_)
            v = pursuitTarget_->Pos() - Pos();
        break;
    case steer_interpose:
        if (interposeA_)
            v = interposeA_->Pos() - Pos();
        break;
    case steer_swing:
        if (swingTarget_)
            v = swingTarget_->Pos() - Pos();
        break;
    default:
        break;
    }
    // Reached with steering off, with a forgotten target or when standing right on it. Falling
    // back on the facing means there is always a direction to use.
    if (v.IsZero())
        return FacesRight() ? Vector2(1.0f, 0.0f) : Vector2(-1.0f, 0.0f);
    return v.Normalized();
}

// ---- rolls ----

void PlayerBase::BodyContest(const PlayerBase* attacker, double& victim, double& attackerBody) const {
    victim = param_.body;
    attackerBody = attacker->Param().body;
    // The ten points also guarantee that the two values differ afterwards, which the callers need
    // because they divide by the difference.
    if (victim == attackerBody) {
        // Between two people neither side may have the tie: it goes to the striker, as it does
        // for the computer's side against one person.
        if (Pitch()->IsVersus() || attacker->Team()->Color() == SoccerTeam::team_blue)
            attackerBody += 10.0;
        else
            victim += 10.0;
    }
}

float PlayerBase::UnderAttackDizzyTime(const PlayerBase* attacker) const {
    // Without an attacker there is no contest: the plain knock-down length.
    if (!attacker)
        return Prm().knock_down_time;
    double v = 0.0, a = 0.0;
    BodyContest(attacker, v, a);
    double t = a > v ? 1.0 + 2.0 / ((a - v) * 8.0) : 4.5 - 2.0 / ((v - a) * 8.0);
    t = Clamp(t, 0.5, 4.0);
    // Added after the clamp, so the total can pass 4 s. The victim's time is thus at least half a
    // second longer than what is left of the attacker's own action.
    const player_action act = attacker->CurrentAction();
    if (act == action_attack || act == action_fly_attack)
        t += attacker->getActionReleaseTime();
    return static_cast<float>(t);
}

// True means the victim goes down. Without an attacker the answer is false and no random number is
// used.
bool PlayerBase::RollUnderAttack(const PlayerBase* attacker) {
    if (!attacker)
        return false;
    double v = 0.0, a = 0.0;
    BodyContest(attacker, v, a);
    // A victim ten points stronger gets 0.7 - 1/480, about 0.698, and so falls roughly three times
    // in ten. With a stronger attacker the value is always below 0.1 and is clamped up to it, so
    // the victim falls nine times in ten.
    double p = v > a ? 0.7 - 1.0 / ((v - a) * 48.0) : 0.1 - 2.0 / ((a - v) * 40.0);
    p = Clamp(p, 0.1, 0.7); // the chance of staying on one's feet
    return Pitch()->RandFloat() >= p;
}

bool PlayerBase::RollDodge() {
    return Pitch()->RandFloat() < param_.dodge_chance;
}

bool PlayerBase::RollShootFireBall() {
    return Pitch()->RandFloat() < param_.fire_shot_chance;
}

bool PlayerBase::RollSuccessPassBall() {
    // Uses the ball's present speed, so it has to be rolled while the pass is still moving. At
    // half the maximum pass force the footballer's success chance is halved.
    const double p = Ball()->Velocity().Length() / PassForce() * param_.pass_success_chance;
    return Pitch()->RandFloat() < p;
}

// No opponent means certain success and a team mate certain failure; neither case draws a random
// number.
bool PlayerBase::RollSuccessShootBall(const PlayerBase* opponent) {
    if (!opponent)
        return true;
    if (opponent->Team() == team_)
        return false;
    const double ratio = Ball()->Velocity().Length() / static_cast<double>(ShootForce());
    double s = param_.shoot;
    double o = opponent->Param().shoot;
    if (s == o) {
        // Between two people the tie goes to the shooter, whichever side's keeper faces him.
        if (!Pitch()->IsVersus() && opponent->Team()->Color() == SoccerTeam::team_blue)
            o += 10.0;
        else
            s += 10.0;
    }
    // Ten points ahead gives 0.9 - 16/50 = 0.58 for a ball at full shooting force and 0.29 at half
    // of it. A lead of four or less gives 0.1 at full force, and so does a better opponent,
    // because the clamp lifts both to the minimum.
    const double k = s > o ? 0.9 - 16.0 / ((s - o) * 5.0) : 0.09 - 16.0 / ((o - s) * 5.0);
    const double p = Clamp(k * ratio, 0.1, 0.9);
    return Pitch()->RandFloat() < p;
}

// ---- steering setters ----

void PlayerBase::arrive(Vector2 p) {
    steering_ = steer_arrive;
    steerTarget_ = p;
}

// Shares steerTarget_ with arrive, so a push overwrites the point the footballer was walking to;
// the caller has to order the walk again.
void PlayerBase::force(Vector2 p, float speed) {
    steering_ = steer_force;
    forceSpeed_ = speed;
    steerTarget_ = p;
}

void PlayerBase::pursuit(MovingEntity* e) {
    steering_ = steer_pursuit;
    // Only the pointer is kept and its position is read on each update. An entity about to be
    // deleted must first be dropped through ForgetPlayer.
    pursuitTarget_ = e;
}

void PlayerBase::interpose(MovingEntity* a, Vector2 b, float ratio, float limit, bool limitFromA,
                           MovingEntity* faceEntity) {
    steering_ = steer_interpose;
    interposeA_ = a;
    interposeB_ = nullptr;
    interposePoint_ = b;
    // Keeps the goal between the two ends. The first end is an entity and is followed as it moves;
    // the second is a fixed point, so a moving one needs a new call.
    interposeRatio_ = Clamp(ratio, 0.0f, 1.0f);
    interposeLimit_ = limit;
    interposeLimitFromA_ = limitFromA;
    interposeFaceEntity_ = faceEntity;
}

void PlayerBase::swing(MovingEntity* e, float offset, float spreadX, float spreadY) {
    // Coming from another behaviour, the old target is forgotten so that the weave starts afresh
    // even around the same entity.
    if (steering_ != steer_swing)
        swingTarget_ = nullptr;
    steering_ = steer_swing;
    // The same target again keeps the running weave: timers, anchor, zone and rush pressure.
    if (e == swingTarget_)
        return;
    swingTarget_ = e;
    swingDestination_ = Pos();
    swingRushTime_ = 0.0f;
    // Timers at zero make the next updateSwing choose an anchor distance and a destination
    // straight away.
    swingRetargetTimer_ = 0.0f;
    swingOffsetTimer_ = 0.0f;
    swingInZone_ = false;
    swingSpeed_ = static_cast<float>(MaxSpeed());
    swingSpreadX_ = spreadX;
    swingOffset_ = offset;
    swingSpreadY_ = spreadY;
    swingSpreadRadiusSq_ = spreadX * spreadX + spreadY * spreadY;
}

// ---- steering updates ----

bool PlayerBase::MoveStep(Vector2 g, float maxStep) {
    const Vector2 v = g - Pos();
    // Written as a negated comparison so that a step that is not a number is refused as well as
    // zero or a negative one.
    if (v.IsZero() || !(maxStep > 0.0f))
        return false;
    const float len = v.Length();
    // Landing exactly on the goal: a scaled unit vector may end a rounding error beyond it.
    if (maxStep >= len)
        SetPosRaw(g);
    else
        SetPosRaw(Pos() + v.Normalized() * maxStep);
    // True only when the step could have gone further than the goal. A step of exactly the right
    // length lands on it but returns false, which is why the callers also check whether they
    // already stand on their target.
    return maxStep > len;
}

bool PlayerBase::MoveToward(Vector2 g, float speed, float dt) {
    return MoveStep(g, dt * speed);
}

float PlayerBase::MaxSpeedStep(float dt) const {
    return static_cast<float>(static_cast<double>(dt) * MaxSpeed());
}

void PlayerBase::FaceAlong(Vector2 d) {
    if (d.x > kFaceThreshold)
        SetFaceTo(face_right);
    else if (d.x < -kFaceThreshold)
        SetFaceTo(face_left);
}

void PlayerBase::updateArrive(float dt) {
    if (steerTarget_ == Pos()) {
        steerTarget_ = Pos();
        return;
    }
    // Taken before the move, because a step that lands on the target would leave no direction to
    // face.
    const Vector2 v = steerTarget_ - Pos();
    if (MoveStep(steerTarget_, MaxSpeedStep(dt)))
        steerTarget_ = Pos();
    // Both thresholds are +0.01: any arrive that is not clearly rightward turns left, even a
    // straight move up or down. Between two people blue's rule is red's mirrored: not clearly
    // leftward turns right (for either side, away from the goal it attacks).
    if (!IsRed() && Pitch()->IsVersus()) {
        if (v.x < -kFaceThreshold)
            SetFaceTo(face_left);
        else if (v.x > -kFaceThreshold)
            SetFaceTo(face_right);
        return;
    }
    if (v.x > kFaceThreshold)
        SetFaceTo(face_right);
    else if (v.x < kFaceThreshold)
        SetFaceTo(face_left);
}

void PlayerBase::updateForce(float dt) {
    // A pushed footballer keeps looking where it looked.
    if (steerTarget_ == Pos() || MoveToward(steerTarget_, forceSpeed_, dt))
        steerTarget_ = Pos();
}

void PlayerBase::updatePursuit(float dt) {
    if (!pursuitTarget_)
        return;
    const Vector2 v = pursuitTarget_->Pos() - Pos();
    if (v.IsZero())
        return;
    // Heads for where the target is now, without leading it. The pursuit stays on after contact
    // and resumes as soon as the target moves.
    MoveStep(pursuitTarget_->Pos(), MaxSpeedStep(dt));
    FaceAlong(v);
}

void PlayerBase::updateInterpose(float dt) {
    if (!interposeA_)
        return;
    const Vector2 a = interposeA_->Pos();
    const Vector2 ab = interposePoint_ - a;
    const float len = ab.Length();
    float d = len * interposeRatio_;
    // A limit of zero or less means none. With ends 300 apart and a ratio of 0.5, d starts at 150;
    // a limit of 100 makes it 100 when counted from the first end, and 200 when counted from the
    // second.
    if (interposeLimit_ > 0.0f) {
        if (interposeLimitFromA_)
            d = std::min(d, interposeLimit_);
        else if (len - d > interposeLimit_)
            d = len - interposeLimit_;
    }
    const Vector2 goal = a + ab.Normalized() * d;
    const Vector2 v = goal - Pos();
    if (v.IsZero())
        return;
    MoveStep(goal, MaxSpeedStep(dt));
    // With an entity to watch, the footballer looks at it while moving sideways or backwards;
    // otherwise he looks where he walks.
    FaceAlong(interposeFaceEntity_ ? interposeFaceEntity_->Pos() - Pos() : v);
}

void PlayerBase::updateSwing(float dt) {
    if (!swingTarget_)
        return;
    SoccerPitch* pitch = Pitch();
    const Vector2 t = swingTarget_->Pos();
    const float w = static_cast<float>(pitch->cxClient());
    const Vector2 home = team_->HomeGoal()->Center();
    const float sign = IsRed() ? -1.0f : 1.0f;
    const bool carrier = Ball()->Dribbler() == swingTarget_;
    const float maxSpeed = static_cast<float>(MaxSpeed());

    // 1. The anchor's distance from the target: tighter near the own goal.
    swingOffsetTimer_ -= dt;
    // Chosen anew every five seconds. On a pitch 1200 wide, a carrier 600 from the goal gets 200 *
    // 0.5 + 200 = 300. Another target 900 away gets between 900 and 1275, and one 300 away between
    // 150 and 200.
    if (swingOffsetTimer_ <= 0.0f) {
        const float gap = std::fabs(t.x - home.x);
        const float k = gap / w;
        swingOffsetTimer_ = 5.0f;
        if (carrier) {
            swingOffset_ = 200.0f * k + 200.0f;
        } else if (gap > w * 0.5f) {
            const float r = static_cast<float>(pitch->RandFloat());
            swingOffset_ = (r * 500.0f + 1000.0f) * k + 150.0f;
        } else {
            const float r = static_cast<float>(pitch->RandFloat());
            swingOffset_ = (r * 200.0f) * k + 150.0f;
        }
    }

    // 2. The anchor sits on the own-goal side of the target.
    const Vector2 anchor(t.x + sign * swingOffset_, t.y);

    // 3. A new destination every 0.4 to 0.8 s.
    swingRetargetTimer_ -= dt;
    if (swingRetargetTimer_ <= 0.0f) {
        swingRetargetTimer_ = static_cast<float>(pitch->RandFloat()) * 0.4f + 0.4f;
        swingDestination_ = Pos();
        // Outside the spread radius he runs straight for the anchor; inside it he weaves. Once
        // set, swingInZone_ stays true until a new swing begins, even if the target runs off.
        if (Vec2DDistanceSq(anchor, Pos()) > swingSpreadRadiusSq_) {
            swingDestination_ = anchor;
            swingSpeed_ = maxSpeed;
        } else {
            swingInZone_ = true;
            const float q = static_cast<float>(pitch->RandInt(1000)) / 1000.0f;
            // In three cases out of ten the destination stays his own position, so he pauses until
            // the next choice unless the rush below sends him off.
            if (q < 0.3f) {
                swingSpeed_ = maxSpeed;
            } else {
                // Two separate statements fix the order of the draws; as arguments of one call
                // they could be evaluated in either order.
                const float r1 = static_cast<float>(pitch->RandFloat());
                const float r2 = static_cast<float>(pitch->RandFloat());
                swingDestination_ = Vector2(anchor.x + sign * swingSpreadX_ * (2.0f * r1 - 1.0f),
                                            anchor.y + swingSpreadY_ * (2.0f * r2 - 1.0f));
                swingSpeed_ = 0.6f * maxSpeed;
            }
        }
    }

    // 4. Pressure on a ball carrier builds up until the footballer rushes him.
    if (carrier) {
        // Pressure grows faster the closer he is, and faster again once he has reached the zone.
        // With a delay of 3 s, staying within 150 units in the zone brings the rush after 2.5 s,
        // while outside the zone and beyond 280 units it does not grow at all.
        const float dist = Vec2DDistance(t, Pos());
        float f;
        if (swingInZone_)
            f = dist <= 150.0f ? 1.2f : (dist > 280.0f ? 0.8f : 1.0f);
        else
            f = dist <= 150.0f ? 0.6f : (dist > 280.0f ? 0.0f : 0.3f);
        swingRushTime_ += dt * f;
        // Comes after the choice of destination so that it overrides it. The time is not reset
        // here: he keeps rushing on each update while the target has the ball, and the pressure is
        // merely held when the target loses it.
        if (swingRushTime_ >= AttackTimeDelay()) {
            swingDestination_ = t;
            swingSpeed_ = maxSpeed;
        }
    }

    // 5. Walk.
    if ((swingDestination_ - Pos()).IsZero()) {
        swingDestination_ = Pos();
        return;
    }
    if (MoveToward(swingDestination_, swingSpeed_, dt))
        swingDestination_ = Pos();

    // 6. Far off it looks where it goes, close by it watches the target.
    if (Vec2DDistanceSq(Pos(), t) > kSwingFaceRangeSq)
        FaceAlong(swingDestination_ - Pos());
    else
        FaceAlong(t - Pos());
}

void PlayerBase::UpdateSteering(float dt, bool allowSwing) {
    // Force has no case in the switch, so it is handled here and moves the footballer once per
    // call. No update switches the behaviour off; that is left to whoever set it.
    if (steering_ == steer_force)
        updateForce(dt);
    switch (steering_) {
    case steer_arrive:
        updateArrive(dt);
        break;
    case steer_pursuit:
        updatePursuit(dt);
        break;
    case steer_interpose:
        updateInterpose(dt);
        break;
    case steer_swing:
        // When swinging is not allowed, its timers and pressure stand still too.
        if (allowSwing)
            updateSwing(dt);
        break;
    default:
        break;
    }
}

// The steering kind is left alone: a pursuit, interpose or swing without its target simply does
// nothing until a new order comes. Losing only the watched entity lets an interpose go on, facing
// the way it moves.
void PlayerBase::ForgetPlayer(const PlayerBase* p) {
    if (!p)
        return;
    if (pursuitTarget_ == p)
        pursuitTarget_ = nullptr;
    if (interposeA_ == p)
        interposeA_ = nullptr;
    if (interposeB_ == p)
        interposeB_ = nullptr;
    if (interposeFaceEntity_ == p)
        interposeFaceEntity_ = nullptr;
    if (swingTarget_ == p)
        swingTarget_ = nullptr;
}
