/*
 * Moves the ball in two separate Box2D worlds, one for its path on the ground and one for its
 * height, and predicts how long a kick takes to cover a distance. The constructor samples or
 * copies a table of speed, distance and time that the prediction methods search later. A kick sets
 * the speeds of the bodies and releases the dribbler; the pitch then steps the ground world, and
 * Update copies the result into the entity's position. Positions are in pitch units while the
 * bodies use metres. The ground body is bound after construction, so code that moves it checks for
 * null first.
 */
#include "world/SoccerBall.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <mutex>

#include "base/Geometry.h"
#include "base/Log.h"
#include "players/PlayerBase.h"
#include "simulation/ParamLoader.h"
#include "simulation/TutorialSteps.h"
#include "world/HeightStep.h"
#include "world/PhysicsStep.h"
#include "world/SoccerPitch.h"
#include "world/SoccerTeam.h"

namespace {

bool IsFinite(Vector2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

constexpr float kStep = kTickSeconds;

float RadiusMetres() {
    return Prm().ball_radius / Prm().physics_scale;
}

b2Vec2 ToMetres(Vector2 p) {
    return b2Vec2(p.x / Prm().physics_scale, p.y / Prm().physics_scale);
}

// The ground circle's fixture and body values, shared by the pitch's ball body and the
// force-table sample so the table predicts exactly what the pitch simulates.
b2Body* CreateGroundCircle(b2World* world, b2Vec2 at, void* userData) {
    b2BodyDef bd;
    bd.type = b2_dynamicBody;
    bd.position = at;
    bd.linearDamping = 0.2f;
    bd.angularDamping = 0.2f;
    bd.allowSleep = true;
    bd.awake = true;
    bd.fixedRotation = false;
    bd.bullet = false;
    bd.gravityScale = 1.0f;
    // The pitch's BeginContact finds the ball by comparing this pointer with its own; the body
    // sampled for the table passes null.
    bd.userData.pointer = reinterpret_cast<uintptr_t>(userData);
    b2Body* body = world->CreateBody(&bd);
    b2CircleShape circle;
    circle.m_radius = RadiusMetres();
    b2FixtureDef fd;
    fd.shape = &circle;
    fd.friction = 0.2f;
    fd.restitution = 0.5f;
    fd.density = 1.5f;
    fd.filter.categoryBits = 8;
    // 9 is 8 + 1: the circle collides with its own category and with Box2D's default category 1,
    // which the pitch's edges keep.
    fd.filter.maskBits = 9;
    fd.filter.groupIndex = 2;
    body->CreateFixture(&fd);
    return body;
}

} // namespace

b2Body* CreateBallGroundBody(b2World* world, Vector2 position, SoccerBall* ball) {
    return CreateGroundCircle(world, ToMetres(position), ball);
}

Vector2 AddNoiseToKick(Vector2, Vector2 target) {
    return target;
}

SoccerBall::SoccerBall(SoccerPitch* pitch, Vector2 position, double size, double, const std::vector<Wall2D>& walls)
    : MovingEntity(BaseGameEntity::GetNextValidID(), position, Vector2(), 0.0), oldPos_(position), walls_(walls),
      pitch_(pitch) {
    SetBRadius(size);
    // Reads the pitch's parameters, so the pitch must have set them before it constructs its ball.
    PrepareForceArray();
    CreateHeightWorld();
}

SoccerBall::~SoccerBall() {
    delete heightWorld_;
}

namespace {

// The table is the same for the same ball, pitch width and tick, and takes thousands of Box2D
// steps to sample: every match of a process after the first copies it.
struct ForceTableEntry {
    float radius, width, step;
    std::vector<SoccerBall::ForceSample> table;
};
// Guards the shared list below, since balls may be built on several threads.
std::mutex g_forceTablesLock;
std::vector<ForceTableEntry> g_forceTables;

// Compares representations rather than values, so a table is reused only for inputs that are
// identical to the last bit.
bool SameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

// Copies a cached table if radius, width and tick all match, otherwise samples one and adds it to
// the cache. The buckets are rebuilt for each ball because only the table itself is cached.
void SoccerBall::PrepareForceArray() {
    const float r = RadiusMetres();
    const float w = static_cast<float>(pitch_->Param().width) / Prm().physics_scale;
    {
        const std::lock_guard<std::mutex> lock(g_forceTablesLock);
        for (const ForceTableEntry& e : g_forceTables)
            if (SameBits(e.radius, r) && SameBits(e.width, w) && SameBits(e.step, kStep)) {
                forceTable_ = e.table;
                break;
            }
    }
    // A sampled table has at least its starting row, so an empty one means that nothing matched.
    // Sampling runs outside the lock to avoid blocking other threads; two of them may then add
    // equal entries, and the first match is the one used.
    if (forceTable_.empty()) {
        SampleForceTable(r, w);
        const std::lock_guard<std::mutex> lock(g_forceTablesLock);
        g_forceTables.push_back({r, w, kStep, forceTable_});
    }
    BucketForceTable();
}

// Rolls one circle from 9.5 m/s until it stops and records a row per tick. Damping slows the ball
// as it goes, so this single run serves weaker kicks too: a kick at 6 m/s is read as the part of
// the run that starts where the speed has fallen to about 6.
void SoccerBall::SampleForceTable(float r, float w) {
    b2World world(b2Vec2(0.0f, 0.0f));
    world.SetAllowSleeping(true);
    b2BodyDef sbd;
    b2Body* box = world.CreateBody(&sbd);
    const float x0 = -(4 * r + 1), x1 = 2 * w + 1, y0 = -(4 * r + 1), y1 = 4 * r + 1;
    AddThinEdge(box, b2Vec2(x0, y0), b2Vec2(x1, y0));
    AddThinEdge(box, b2Vec2(x1, y0), b2Vec2(x1, y1));
    AddThinEdge(box, b2Vec2(x1, y1), b2Vec2(x0, y1));
    AddThinEdge(box, b2Vec2(x0, y1), b2Vec2(x0, y0));

    b2Body* ball = CreateGroundCircle(&world, b2Vec2(0.0f, 0.0f), nullptr);
    ball->SetLinearVelocity(b2Vec2(9.5f, 0.0f));
    forceTable_.clear();
    // Row 0 is the fastest speed in the table; a force above 9.5 is looked up as this row.
    forceTable_.push_back({9.5f, 0.0f, 0.0f});
    float time = 0.0f;
    for (;;) {
        time += kStep;
        StepPhysics(world, kStep);
        float speed = ball->GetLinearVelocity().Length();
        // Rounding a tiny speed down to exactly 0 ends the loop and makes the last row the ball at
        // rest.
        if (speed < FLT_EPSILON)
            speed = 0.0f;
        forceTable_.push_back({speed, ball->GetPosition().x, time});
        if (speed == 0.0f)
            break;
    }
}

// Stores, for 4096 equal slices of the total distance, the first row that reaches each slice's
// start, so a lookup begins beside its answer. With a total of 40.96 m a slice is 0.01 m, and a
// target of 2.504 m starts from bucket 250. Both boundaries and distances rise, so k never has to
// go back.
void SoccerBall::BucketForceTable() {
    const int buckets = 4096;
    // The lower limit keeps the division on the next line away from zero.
    bucketWidth_ = std::max(forceTable_.back().distance / buckets, 1e-6f);
    bucketsPerMetre_ = 1.0f / bucketWidth_;
    distanceBucket_.assign(buckets + 1, 0);
    int k = 0;
    const int last = static_cast<int>(forceTable_.size()) - 1;
    for (int b = 0; b <= buckets; ++b) {
        while (k < last && forceTable_[k].distance < static_cast<float>(b) * bucketWidth_)
            ++k;
        distanceBucket_[static_cast<size_t>(b)] = k;
    }
}

void SoccerBall::CreateHeightWorld() {
    const float ceiling = static_cast<float>(pitch_->Param().width) / Prm().physics_scale;
    heightWorld_ = CreateBallHeightWorld(RadiusMetres(), ceiling, &heightBody_);
    heightStep_ = std::make_unique<HeightStepper>(heightWorld_, heightBody_);
}

// Takes a height in pitch units above the floor and places the body's centre one ball radius
// higher. Update undoes this: with a radius of 20 and 100 units per metre, height 0 becomes 0.2 m
// and is read back as 0.2 * 100 - 20 = 0.
void SoccerBall::SetHeightBody(float height, float verticalSpeed) {
    if (!heightStep_)
        return;
    const float r = RadiusMetres();
    heightStep_->Place(b2Vec2(2 * r, (height + Prm().ball_radius) / Prm().physics_scale), verticalSpeed);
}

b2World* SoccerBall::HeightWorld() {
    return heightStep_ ? &heightStep_->World() : heightWorld_;
}

// Binary search over speeds that fall as the index rises. Between two rows it returns the faster:
// for speeds 9.5, 9.4, 9.3, 9.2 and a request of 9.35, lo moves to 1, hi to 2, and mid equals lo,
// giving row 1. Zero or a negative speed gives the last row.
int SoccerBall::ForceIndex(float speed) const {
    int lo = 0, hi = static_cast<int>(forceTable_.size()) - 1;
    for (;;) {
        if (lo >= hi)
            return 0;
        if (forceTable_[lo].speed <= speed)
            return lo;
        if (forceTable_[hi].speed >= speed)
            return hi;
        const int mid = (lo + hi) / 2;
        if (mid == lo || mid == hi)
            return mid;
        if (forceTable_[mid].speed > speed)
            lo = mid;
        else if (forceTable_[mid].speed < speed)
            hi = mid;
        else
            return mid;
    }
}

// Finds the row reached after rolling the given metres from row start, so the target includes the
// distance already covered there. With distances 0, 1, 2, 3, start 1 and distance 1.5, the target
// is 2.5 and the result row 2. A target past the end gives the last row; starting on the last row
// gives 0.
int SoccerBall::DistanceIndex(float distance, int start) const {
    const float target = distance + forceTable_[start].distance;
    int lo = start, hi = static_cast<int>(forceTable_.size()) - 1;
    for (;;) {
        if (lo >= hi)
            return 0;
        if (forceTable_[lo].distance >= target)
            return lo;
        if (forceTable_[hi].distance <= target)
            return hi;
        const int mid = (lo + hi) / 2;
        if (mid == lo || mid == hi)
            return mid;
        if (forceTable_[mid].distance < target)
            lo = mid;
        else if (forceTable_[mid].distance > target)
            hi = mid;
        else
            return mid;
    }
}

// Remembers the last four forces in a ring and overwrites the oldest on a miss. The method is
// const but writes this cache, so one ball's lookups must not run on two threads at once.
int SoccerBall::FastForceIndex(float speed) const {
    for (int n = 0; n < 4; ++n)
        if (forceKey_[n] == speed)
            return forceValue_[n];
    const int i = ForceIndex(speed);
    forceKey_[forceNext_] = speed;
    forceValue_[forceNext_] = i;
    forceNext_ = (forceNext_ + 1) % 4;
    return i;
}

int SoccerBall::FastDistanceIndex(float distance, int start) const {
    return ClockAt(start).IndexAt(distance);
}

// Hands out pointers into this ball's table and buckets, not copies. An index outside the table
// leaves the start distance and time at zero instead of reading out of bounds.
SoccerBall::KickClock SoccerBall::ClockAt(int forceIndex) const {
    KickClock c;
    c.table_ = forceTable_.data();
    c.bucket_ = distanceBucket_.data();
    c.start_ = forceIndex;
    c.last_ = static_cast<int>(forceTable_.size()) - 1;
    c.buckets_ = static_cast<int>(distanceBucket_.size());
    c.bucketsPerMetre_ = bucketsPerMetre_;
    c.scale_ = Prm().physics_scale;
    if (forceIndex >= 0 && forceIndex <= c.last_) {
        c.startDistance_ = forceTable_[static_cast<size_t>(forceIndex)].distance;
        c.startTime_ = forceTable_[static_cast<size_t>(forceIndex)].time;
    }
    return c;
}

// Positions are in pitch units and the force is the starting speed in metres per second, the same
// number Kick gives to the ground body.
double SoccerBall::TimeToCoverDistance(Vector2 from, Vector2 to, double force) const {
    // An impossible question has no time: negative, as for a kick that cannot reach.
    if (!IsFinite(from) || !IsFinite(to) || !std::isfinite(force))
        return -1.0;
    return TimeToCoverAt(FastForceIndex(static_cast<float>(force)), Vec2DDistance(from, to));
}

// Subtracts the time at the force's row from the time at the row reached: 2.75 s minus 2.0 s is
// 0.75 s. A force of 0 maps to the last row, whose lookup returns row 0, so the result is
// negative. A distance beyond the ball's reach gives the time until it stops.
double SoccerBall::TimeToCoverAt(int forceIndex, float distance) const {
    const float d = distance / Prm().physics_scale;
    const int j = FastDistanceIndex(d, forceIndex);
    return static_cast<double>(forceTable_[j].time) - static_cast<double>(forceTable_[forceIndex].time);
}

// Needs a dribbler, so callers run it before they release him. It goes through PlaceAtPosition,
// which clears speed and height, so a kick has to set its velocities afterwards.
void SoccerBall::PlaceInFrontOfDribbler(float ahead) {
    const Rect2& bounds = pitch_->PlayerBounds();
    const float side = dribbler_->FacesRight() ? ahead : -ahead;
    Vector2 p = dribbler_->Pos() + Vector2(side, -10.0f);
    p.x = Clamp(p.x, bounds.MinX(), bounds.MaxX());
    p.y = Clamp(p.y, bounds.MinY(), bounds.MaxY());
    PlaceAtPosition(p);
}

Vector2 SoccerBall::DribbledSpot() const {
    // A dribbled ball may be carried into the net across the whole goal mouth that scores (the
    // goal's scoring box), so a ball walked in beside a post counts; never past a touch line or a
    // goal line beside the mouth: released there, it would roll outside the walls.
    const PitchParam& pp = pitch_->Param();
    const float r = Prm().ball_radius;
    const float side = dribbler_->FacesRight() ? 60.0f : -60.0f;
    Vector2 p = dribbler_->Pos() + Vector2(side, -10.0f);
    // Clamped before the mouth test, which depends on the final y.
    p.y = Clamp(p.y, r, pp.height - r);
    // The nearer goal is chosen by where the ball would be, not by the way the dribbler faces.
    const Goal* goal = p.x < pp.half_width ? pitch_->LeftGoal() : pitch_->RightGoal();
    const bool inMouth = goal->InScoringBox(p.y);
    p.x = inMouth ? Clamp(p.x, -pp.net_depth + r, pp.width + pp.net_depth - r) : Clamp(p.x, r, pp.width - r);
    return p;
}

// Launches the ball along the ground at force and upwards by an amount that depends on the length
// of direction. The steps are ordered: turn the dribbler, place the ball before him, set the lift,
// release him, then set the ground speed.
void SoccerBall::Kick(PlayerBase* kicker, Vector2 direction, float force) {
    // A direction or force that is not a number would leave the ball's height or position NaN
    // for the rest of the match: an impossible kick is ignored.
    if (!IsFinite(direction) || !std::isfinite(force))
        return;
    // Pass and Shoot set fireKick_ before they call Kick, so the view hears the value for this
    // kick.
    if (delegate_)
        delegate_->showFire(fireKick_);
    GameParam& game = pitch_->Game();
    if (game.tutorial_mode) {
        if (game.tutorial_step == tutorial_step_pass_swipe) {
            game.tutorial_step = tutorial_step_pass_kicked;
            game.tutorial_timer = 3.0f;
        } else if (game.tutorial_step == tutorial_step_shoot_swipe) {
            game.tutorial_step = tutorial_step_shot_kicked;
            game.tutorial_timer = 3.0f;
        }
    }
    lastKicker_ = kicker;
    // Discards the previous shot's remembered roll, so the keeper's chance is decided anew for
    // this kick.
    shotRolled_ = false;
    shotRollResult_ = true;
    if (dribbler_) {
        if (direction.x > 0.0f)
            dribbler_->SetFaceTo(PlayerBase::face_right);
        else if (direction.x < 0.0f)
            dribbler_->SetFaceTo(PlayerBase::face_left);
        PlaceInFrontOfDribbler(30.0f);
    }
    if (heightBody_) {
        // The lift grows with the swipe up to 5.5 m/s: a direction half the pitch height long
        // gives 0.5 * 5.5 = 2.75, and one longer than the pitch height is capped.
        const float launch = std::min(direction.Length() / static_cast<float>(pitch_->Param().height) * 5.5f, 5.5f);
        SetHeightBody(0.0f, launch);
    }
    SetDribblingPlayer(nullptr);
    if (groundBody_) {
        const Vector2 v = direction.Normalized() * force;
        groundBody_->SetLinearVelocity(b2Vec2(v.x, v.y));
        // The pitch steps its world only while this body is awake.
        groundBody_->SetAwake(true);
    }
}

void SoccerBall::Pass(PlayerBase* kicker, Vector2 direction) {
    fireKick_ = false;
    Kick(kicker, direction,
         kicker ? static_cast<float>(kicker->PassForce()) : static_cast<float>(Prm().max_pass_force));
}

void SoccerBall::Shoot(PlayerBase* kicker, Vector2 direction) {
    // Rolled once here and kept in the flag until a pass, a skill kick, a collision or a new
    // dribbler clears it.
    fireKick_ = kicker ? kicker->RollShootFireBall() : false;
    Kick(kicker, direction, kicker ? kicker->ShootForce() : 9.0f);
}

// Sends the ball along the ground at a fixed height: while skillKick_ is set, Update leaves the
// height world alone. RemoveSkillKick hands the height back to physics.
void SoccerBall::SkillKick(PlayerBase* kicker, Vector2 direction, float height, double speed) {
    if (!IsFinite(direction) || !std::isfinite(height) || !std::isfinite(speed))
        return;
    const Vector2 kp = kicker ? kicker->Pos() : Vector2();
    KbLog("SkillKick kicker=(%f,%f) direction=(%f,%f) high=%f force=%f", kp.x, kp.y, direction.x, direction.y, height,
          speed);
    lastKicker_ = kicker;
    shotRolled_ = false;
    shotRollResult_ = true;
    // Saved now because SetDribblingPlayer clears both dribbler_ and skillKicker_. The skill
    // kicker is the player who had the ball, and stays null if it was free, whoever is passed as
    // kicker.
    PlayerBase* before = dribbler_;
    if (dribbler_) {
        if (direction.x > 0.0f)
            dribbler_->SetFaceTo(PlayerBase::face_right);
        else if (direction.x < 0.0f)
            dribbler_->SetFaceTo(PlayerBase::face_left);
        PlaceInFrontOfDribbler(30.0f);
    }
    SetDribblingPlayer(nullptr);
    skillKicker_ = before;
    // Set after the release above, which resets it.
    skillKick_ = true;
    fireKick_ = false;
    // Must follow the placement, which puts the height back to 0.
    SetHeight(height);
    if (groundBody_) {
        const Vector2 v = direction.Normalized() * static_cast<float>(speed);
        groundBody_->SetLinearVelocity(b2Vec2(v.x, v.y));
        groundBody_->SetAwake(true);
    }
}

void SoccerBall::Trap() {
    if (groundBody_)
        groundBody_->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
}

// Moves the ball and stops it in both worlds. The previous positions are overwritten as well, so
// the jump does not count as movement.
void SoccerBall::PlaceAtPosition(Vector2 p) {
    if (!IsFinite(p))
        return;
    SetPosRaw(p);
    SetPrevPos(p);
    oldPos_ = p;
    if (groundBody_) {
        groundBody_->SetTransform(ToMetres(p), groundBody_->GetAngle());
        groundBody_->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
        groundBody_->SetAngularVelocity(0.0f);
    }
    SetHeight(0.0f);
    SetHeightBody(0.0f, 0.0f);
}

// Changes or clears the dribbler; null releases the ball. Either way a skill kick ends, while a
// fire kick and the remembered shot roll are reset only when someone takes the ball.
void SoccerBall::SetDribblingPlayer(PlayerBase* p) {
    if (dribbler_)
        lastDribbler_ = dribbler_;
    if (p != dribbler_)
        dribbleTime_ = 0.0f;
    dribbler_ = p;
    skillKick_ = false;
    skillKicker_ = nullptr;
    if (p) {
        fireKick_ = false;
        RemoveFireKick();
        shotRolled_ = false;
        shotRollResult_ = true;
    }
    // lastDribbler_ survives the time the ball is free, so a red player losing it and a blue one
    // picking it up later still counts as a change of possession.
    if (lastDribbler_ && p && lastDribbler_->Team() != p->Team())
        pitch_->refreshSkillChance();

    GameParam& game = pitch_->Game();
    if (game.tutorial_mode && p) {
        if (game.tutorial_step == tutorial_step_pass_kicked) {
            // The kicker picking up his own pass does not complete the step.
            if (lastKicker_ && lastKicker_ != p)
                game.tutorial_step = tutorial_step_pass_received;
        } else if (game.tutorial_step == tutorial_step_shot_kicked) {
            game.tutorial_timer = 0.0f;
            game.tutorial_step = tutorial_step_shoot_swipe;
        } else if ((game.tutorial_step == tutorial_step_attack_wait ||
                    game.tutorial_step == tutorial_step_attack_swiped) &&
                   p == pitch_->ControlledPlayer()) {
            game.tutorial_step = tutorial_step_attack_took_ball;
        }
    }
}

// A dribbled ball can be inside a net, where DribbledSpot allows it; clamping to the player bounds
// puts it back where players can reach it.
void SoccerBall::SetLostDribbling() {
    SetDribblingPlayer(nullptr);
    const Rect2& bounds = pitch_->PlayerBounds();
    Vector2 p = Pos();
    p.x = Clamp(p.x, bounds.MinX(), bounds.MaxX());
    p.y = Clamp(p.y, bounds.MinY(), bounds.MaxY());
    PlaceAtPosition(p);
}

// Also runs when an ordinary free ball touches something, so each tick with a contact cuts the
// ground speed to 60%, for example from 5 to 3 m/s.
void SoccerBall::RemoveSkillKick() {
    skillKick_ = false;
    skillKicker_ = nullptr;
    if (groundBody_) {
        const b2Vec2 v = groundBody_->GetLinearVelocity();
        groundBody_->SetLinearVelocity(b2Vec2(v.x * 0.6f, v.y * 0.6f));
    }
    // The height world stood still during a skill kick, so its body is moved to the current height
    // before it takes over.
    SetHeightBody(Height(), 0.0f);
}

void SoccerBall::RemoveFireKick() {
    fireKick_ = false;
    if (delegate_)
        delegate_->showFire(false);
}

Vector2 SoccerBall::Velocity() const {
    if (!groundBody_)
        return Vector2();
    const b2Vec2 v = groundBody_->GetLinearVelocity();
    return Vector2(v.x, v.y);
}

// Extends the shot to the goal's x and checks that y there leaves a ball radius to each post. With
// the goal 600 units away in x, a start at y 400 and direction (3, 1), y is 400 + 200 = 600.
bool SoccerBall::CanShootIn(Vector2 from, const Goal* goal, Vector2 direction) const {
    const float r = static_cast<float>(BRadius());
    const float low = static_cast<float>(static_cast<int>(goal->LeftPost().y + r));
    const float high = static_cast<float>(static_cast<int>(goal->RightPost().y - r));
    const Vector2 d = direction.Normalized();
    // A shot almost parallel to the goal line would divide by nearly zero, so it keeps its
    // starting y.
    const float y = std::fabs(d.x) < 0.001f ? from.y : from.y + (goal->Center().x - from.x) / d.x * d.y;
    return low <= y && y <= high;
}

// Returns true when the kicker's own roll fails, hence the negation. The first answer is kept
// until the next kick or dribbler, so asking on several ticks does not give the keeper several
// chances.
bool SoccerBall::RollSuccessShootBall(PlayerBase* keeper) {
    if (shotRolled_)
        return shotRollResult_;
    shotRolled_ = true;
    if (!lastKicker_)
        shotRollResult_ = false;
    else if (!keeper)
        shotRollResult_ = true;
    else
        shotRollResult_ = !lastKicker_->RollSuccessShootBall(keeper);
    return shotRollResult_;
}

// Nothing is remembered here, unlike for shots: each call for an opponent asks the kicker again.
// Team-mates succeed without a roll.
bool SoccerBall::RollSuccessPassBall(PlayerBase* interceptor) {
    if (!lastKicker_)
        return true;
    if (!interceptor)
        return false;
    if (interceptor->Team() == lastKicker_->Team())
        return true;
    return lastKicker_->RollSuccessPassBall();
}

// Clears the pointers directly instead of calling SetDribblingPlayer, which would store the
// removed player as the last dribbler.
void SoccerBall::ForgetPlayer(const PlayerBase* p) {
    if (!p)
        return;
    if (dribbler_ == p)
        dribbler_ = nullptr;
    if (lastDribbler_ == p)
        lastDribbler_ = nullptr;
    if (skillKicker_ == p)
        skillKicker_ = nullptr;
    if (lastKicker_ == p)
        lastKicker_ = nullptr;
}

// Expects the pitch to have stepped the ground world and collected this tick's contacts already.
void SoccerBall::Update(float dt) {
    oldPos_ = Pos();
    SetPrevPos(Pos());
    prevHeight_ = Height();
    dribbleTime_ += dt;

    if (dribbler_) {
        // This also sets the previous position to the new one, so a dribbled ball shows no
        // movement between the two.
        PlaceAtPosition(DribbledSpot());
        if (pitch_->GameOn() && !dribbler_->IsGoalKeeper())
            dribbler_->Team()->AddPossessionTime(dt);
    } else if (groundBody_) {
        const b2Vec2 g = groundBody_->GetPosition();
        SetPosRaw(Vector2(g.x * Prm().physics_scale, g.y * Prm().physics_scale));
        const PitchParam& pp = pitch_->Param();
        // Uses where the ball was at the moment of contact, because by the end of the step it may
        // have bounced back out. A contact within the goal band and beyond a goal line leaves the
        // ball lying there.
        for (const Vector2& c : pitch_->BallContacts()) {
            if (!(c.y > pp.goal_band_bottom && c.y < pp.goal_band_top))
                continue;
            skillKick_ = false;
            if (c.x < 0.0f) {
                KbLog("ball in red goal");
                SetPosRaw(c);
                groundBody_->SetTransform(ToMetres(c), groundBody_->GetAngle());
                groundBody_->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
                break;
            }
            if (c.x > static_cast<float>(pp.width)) {
                KbLog("ball in blue goal");
                SetPosRaw(c);
                groundBody_->SetTransform(ToMetres(c), groundBody_->GetAngle());
                groundBody_->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
                SetHeightBody(Height(), 0.0f);
                GameParam& game = pitch_->Game();
                if (game.tutorial_mode && game.tutorial_step == tutorial_step_shot_kicked)
                    game.tutorial_step = tutorial_step_shot_scored;
                break;
            }
        }
    }

    if (!skillKick_ && heightStep_) {
        // A ball at rest on the floor sleeps; stepping a world whose only body sleeps changes
        // nothing, so the step is saved.
        if (heightStep_->Awake())
            heightStep_->Step(dt);
        // The lower limit hides the slight sinking into the floor that a physics step can leave.
        SetHeight(std::max(heightStep_->Y() * Prm().physics_scale - Prm().ball_radius, 0.0f));
    }
}
