/*
 * Builds a match and advances it one fixed tick at a time. The constructor creates the physics
 * world, goals, ball and teams in the order in which they need each other. Tick then runs timers,
 * ball physics, goal detection, both teams and the match state machine in a fixed sequence.
 * Contacts gathered by the Box2D callback during the step are handed to the ball in the same tick.
 * Skill windows are kept per side and opened by random draws, whose order and number determine the
 * random sequence; cooldowns form one separate set.
 */
#include "world/SoccerPitch.h"

#include "base/Geometry.h"
#include "players/ControlledPlayerStates.h"
#include "players/FieldPlayer.h"
#include "players/PlayerBase.h"
#include "simulation/ParamLoader.h"
#include "world/PhysicsStep.h"
#include "world/PitchStates.h"
#include "world/SoccerBall.h"
#include "world/SoccerTeam.h"

namespace {

// setSkillChance walks this list, so a skill missing from it would keep its old chance.
constexpr SoccerPitch::skill_type kAllSkills[] = {
    SoccerPitch::skill_chance_midfield, SoccerPitch::skill_chance_attack, SoccerPitch::skill_rush,
    SoccerPitch::skill_chance_defence,  SoccerPitch::skill_qiaoba,        SoccerPitch::skill_saber,
    SoccerPitch::skill_mingren,         SoccerPitch::skill_gangtiexia};

// Keeps the default collision category 1, which the ball's mask accepts. Box2D copies the shape,
// so the local one may go out of scope.
void AddEdge(b2Body* body, b2Vec2 a, b2Vec2 b) {
    b2EdgeShape edge;
    edge.SetTwoSided(a, b);
    b2FixtureDef fd;
    fd.shape = &edge;
    fd.density = 0.0f;
    body->CreateFixture(&fd);
}

} // namespace

SoccerPitch::SoccerPitch(const PitchParam& param, GameParam& game, Random48& rng)
    : param_(param), game_(&game), rng_(&rng) {
    width_ = static_cast<int>(param_.width);
    height_ = static_cast<int>(param_.height);
    // Null entries let CreateRegions delete whatever was there before.
    regions_.assign(18, nullptr);
    // The machine exists before the teams so that nothing built below ever sees a pitch without
    // one; PitchStartMatch is current from the start, without Enter.
    stateMachine_ = new StateMachine<SoccerPitch>(this);
    stateMachine_->SetCurrentState(PitchStartMatch::Instance());
    stateMachine_->SetPreviousState(PitchStartMatch::Instance());

    refreshSkillChance();

    playingArea_ = new Region(0.0, 0.0, param_.width, param_.height, -1);
    const Vector2 tl(0.0f, 0.0f), tr(param_.width, 0.0f), br(param_.width, param_.height), bl(0.0f, param_.height);
    walls_ = {Wall2D(bl, tl), Wall2D(tl, tr), Wall2D(tr, br), Wall2D(br, bl)};
    initPhysicsWorld();
    CreateRegions(playingArea_->Width() / 6.0, playingArea_->Height() / 3.0);

    const float left = static_cast<float>(playingArea_->Left());
    const float right = static_cast<float>(playingArea_->Right());
    leftGoal_ = new Goal(Vector2(left, 335.0f), Vector2(left, 635.0f), Vector2(1.0f, 0.0f));
    rightGoal_ = new Goal(Vector2(right, 335.0f), Vector2(right, 635.0f), Vector2(-1.0f, 0.0f));

    // The ball keeps a reference to walls_, so that vector must be filled before and outlive the
    // ball.
    ball_ = new SoccerBall(this, Vector2(static_cast<float>(width_) * 0.5f, static_cast<float>(height_) * 0.5f),
                           Prm().ball_size, Prm().ball_mass, walls_);
    // Needs both the world and the ball, whose address becomes the body's user data.
    bindSoccerBall();

    CreateItems();

    redTeam_ = new SoccerTeam(leftGoal_, rightGoal_, this, SoccerTeam::team_red);
    blueTeam_ = new SoccerTeam(rightGoal_, leftGoal_, this, SoccerTeam::team_blue);
    // Possible only once both teams exist, and done before the players' hate is reset.
    redTeam_->SetOpponents(blueTeam_);
    blueTeam_->SetOpponents(redTeam_);
    redTeam_->ResetPlayersHate();
    blueTeam_->ResetPlayersHate();

    TakeControl(kRed);
    // The second person's side: blue gets a controlled footballer of its own the same way.
    if (game_->versus)
        TakeControl(kBlue);
}

// Gives the side control of its member nearest to the ball; on equal distances the earlier member
// wins. Squared distances are enough for comparing.
void SoccerPitch::TakeControl(side who) {
    SoccerTeam* team = who == kRed ? redTeam_ : blueTeam_;
    PlayerBase* nearest = nullptr;
    float best = 0.0f;
    for (PlayerBase* p : team->Members()) {
        const float d = Vec2DDistanceSq(p->Pos(), ball_->Pos());
        if (!nearest || d < best) {
            nearest = p;
            best = d;
        }
    }
    if (nearest) {
        // A member that is not a FieldPlayer is still controlled but keeps its current state.
        if (auto* fp = dynamic_cast<FieldPlayer*>(nearest))
            fp->GetFSM()->ChangeState(ControlledPlayerWait::Instance());
        SetControlledPlayer(who, nearest);
    }
}

SoccerPitch::~SoccerPitch() {
    delete stateMachine_;
    DestroyItems();
    delete ball_;
    delete redTeam_;
    delete blueTeam_;
    delete leftGoal_;
    delete rightGoal_;
    delete playingArea_;
    for (Region* r : regions_)
        delete r;
    // Deleted after the ball, because the world owns the ball's ground body and frees it here.
    delete world_;
}

// Builds the walls as edges on one static body, in metres. There is no gravity, as the pitch is
// seen from above and height has its own world.
void SoccerPitch::initPhysicsWorld() {
    world_ = new b2World(b2Vec2(0.0f, 0.0f));
    world_->SetAllowSleeping(true);
    world_->SetContactListener(this);
    b2BodyDef bd;
    bd.position.Set(0.0f, 0.0f);
    b2Body* edges = world_->CreateBody(&bd);
    const float s = Prm().physics_scale;
    const float W = param_.width / s, H = param_.height / s;
    // The goal lines leave the band between these two open, so the ball can roll through into a
    // net of depth N.
    const float Gt = param_.goal_band_top / s, Gb = param_.goal_band_bottom / s, N = param_.net_depth / s;
    // Touch lines, a metre longer than the pitch at each end.
    AddEdge(edges, b2Vec2(-1.0f, H), b2Vec2(W + 1.0f, H));
    AddEdge(edges, b2Vec2(-1.0f, 0.0f), b2Vec2(W + 1.0f, 0.0f));
    // Goal lines outside the goal band.
    AddEdge(edges, b2Vec2(0.0f, H + 1.0f), b2Vec2(0.0f, Gt));
    AddEdge(edges, b2Vec2(0.0f, Gb), b2Vec2(0.0f, -1.0f));
    AddEdge(edges, b2Vec2(W, H + 1.0f), b2Vec2(W, Gt));
    AddEdge(edges, b2Vec2(W, Gb), b2Vec2(W, -1.0f));
    // Nets.
    AddEdge(edges, b2Vec2(-N, Gt), b2Vec2(0.0f, Gt));
    AddEdge(edges, b2Vec2(-N, Gb), b2Vec2(0.0f, Gb));
    AddEdge(edges, b2Vec2(-N, Gt), b2Vec2(-N, Gb));
    AddEdge(edges, b2Vec2(W + N, Gt), b2Vec2(W, Gt));
    AddEdge(edges, b2Vec2(W + N, Gb), b2Vec2(W, Gb));
    AddEdge(edges, b2Vec2(W + N, Gt), b2Vec2(W + N, Gb));
}

void SoccerPitch::bindSoccerBall() {
    ball_->BindGroundBody(CreateBallGroundBody(world_, ball_->Pos(), ball_));
}

// Divides the pitch into 6 columns of 3 cells and numbers them backwards: column 0, row 0 is 17
// and column 5, row 2 is 0.
void SoccerPitch::CreateRegions(double cellWidth, double cellHeight) {
    for (int c = 0; c < 6; ++c) {
        for (int r = 0; r < 3; ++r) {
            const int id = 17 - (3 * c + r);
            delete regions_[static_cast<size_t>(id)];
            regions_[static_cast<size_t>(id)] =
                new Region(c * cellWidth, r * cellHeight, (c + 1) * cellWidth, (r + 1) * cellHeight, id);
        }
    }
}

int SoccerPitch::GetSoccerBallRegion() {
    const Vector2 b = ball_->Pos();
    for (int id = 0; id < 18; ++id)
        if (regions_[static_cast<size_t>(id)]->Inside(b))
            return id;
    // A ball outside all regions, for example in a net, counts as being in one of the two central
    // cells: 10 is column 2, row 1 and 7 is column 3, row 1.
    return RandInt(2) == 0 ? 10 : 7;
}

// Called by Box2D in the middle of a step, when bodies must not be changed, so it only notes the
// ball's position in pitch units. Tick and the ball's Update act on it afterwards.
void SoccerPitch::BeginContact(b2Contact* contact) {
    const uintptr_t me = reinterpret_cast<uintptr_t>(ball_);
    if (contact->GetFixtureA()->GetBody()->GetUserData().pointer == me ||
        contact->GetFixtureB()->GetBody()->GetUserData().pointer == me) {
        const b2Vec2 p = ball_->GroundBody()->GetPosition();
        ballContacts_.emplace_back(p.x * Prm().physics_scale, p.y * Prm().physics_scale);
    }
}

// Advances everything by one tick; a pause also halts cooldowns and skill windows. Match ticks
// count only while the game is on, whereas ticks_ counts each unpaused tick.
void SoccerPitch::Tick() {
    if (paused_)
        return;
    const float dt = kTickSeconds;
    ++ticks_;
    updateSkillChance(dt);
    updateCooldownSkills(dt);
    UpdateItems(dt);
    if (gameOn_)
        ++matchTicks_;

    // Cleared even if no step follows, or a sleeping ball would be handled again for an old
    // contact.
    ballContacts_.clear();
    // The ball is the world's only moving body: asleep, a step would change nothing.
    if (ball_->GroundBody()->IsAwake())
        StepPhysics(*world_, dt);
    // Only a free ball reacts. This comes before the ball's Update, so a skill kick that hits
    // something gets its physical height back in the same tick.
    if (!ball_->Dribbler() && !ballContacts_.empty()) {
        if (delegate_)
            delegate_->onBallCollision(ballContacts_.front());
        ball_->RemoveSkillKick();
        ball_->RemoveFireKick();
    }
    ball_->Update(dt);
    // Goals are judged right after the ball moves, not last in the tick: a keeper or defender
    // within reach of a ball that has just stopped behind the line would otherwise take it first,
    // and the pick-up (which places the ball at its feet, or sets the keeper-has-ball flag) would
    // hide the goal.
    if (stateMachine_->IsInState(*PitchMatching::Instance()))
        PitchMatching::DetectGoal(this);

    // The side that updates second sees the other's moves of this tick, which is worth a tenth
    // of the decided matches between equals: between two people the sides take turns.
    if (game_->versus && (ticks_ & 1) == 0) {
        blueTeam_->Update(dt);
        redTeam_->Update(dt);
    } else {
        redTeam_->Update(dt);
        blueTeam_->Update(dt);
    }
    // Runs last, so the match state sees the tick's finished moves.
    stateMachine_->Update();
}

void SoccerPitch::Render() {
    redTeam_->Render();
    blueTeam_->Render();
}

Vector2 SoccerPitch::ClampIntoPlayerBounds(Vector2 p) const {
    const Rect2& b = param_.inner_area;
    return Vector2(Clamp(p.x, b.MinX(), b.MaxX()), Clamp(p.y, b.MinY(), b.MaxY()));
}

// A change of player restores the rush chance, which casting sets to 0 and setSkillChance leaves
// alone. The previous player is recorded even if the same one is set again.
void SoccerPitch::SetControlledPlayer(side who, PlayerBase* p) {
    previousControlled_[who] = controlled_[who];
    if (p != controlled_[who]) {
        controlled_[who] = p;
        skills_[who].chances[skill_rush] = 1.0f;
    }
}

// Removes the pointers held by the ball, teams, other players, items and control slots. It has to
// run before the player is deleted, since it still passes him around.
void SoccerPitch::ForgetPlayer(PlayerBase* p) {
    if (!p)
        return;
    ball_->ForgetPlayer(p);
    for (SoccerTeam* team : {redTeam_, blueTeam_}) {
        if (!team)
            continue;
        team->ForgetPlayer(p);
        for (PlayerBase* q : team->Members())
            if (q != p)
                q->ForgetPlayer(p);
    }
    ForgetPlayerInItems(p);
    for (side who : {kRed, kBlue}) {
        // Written directly, because SetControlledPlayer would record the removed player as the
        // previous one.
        if (controlled_[who] == p)
            controlled_[who] = nullptr;
        if (previousControlled_[who] == p)
            previousControlled_[who] = nullptr;
    }
}

// ---- skill windows ----

bool SoccerPitch::isSkillEnabled(skill_type s, side who) const {
    // A window holds the seconds left in which the skill may be used.
    return skills_[who].windows[s] > 0.0f;
}

// With the chance at 0 the window cannot reopen by a draw until the chance is raised again.
void SoccerPitch::setSkillCasted(skill_type s, side who) {
    skills_[who].chances[s] = 0.0f;
    skills_[who].windows[s] = 0.0f;
}

void SoccerPitch::setSkillChance(float p, side who) {
    for (skill_type s : kAllSkills)
        if (s != skill_rush)
            skills_[who].chances[s] = p;
}

float SoccerPitch::SkillChance(skill_type s, side who) const {
    return skills_[who].chances[s];
}

float SoccerPitch::SkillWindow(skill_type s, side who) const {
    return skills_[who].windows[s];
}

// Red's windows first, then blue's: a one-person match draws exactly what it always drew.
void SoccerPitch::refreshSkillChance() {
    refreshSkillChance(kRed);
    if (game_->versus)
        refreshSkillChance(kBlue);
}

void SoccerPitch::updateSkillChance(float dt) {
    updateSkillChance(kRed, dt);
    if (game_->versus)
        updateSkillChance(kBlue, dt);
}

// Closes the side's windows, though outside the tutorial a rush window stays open, and draws
// whether the chances drop to 0.5. The tutorial disables them without using a random number.
void SoccerPitch::refreshSkillChance(side who) {
    auto& windows = skills_[who].windows;
    for (skill_type s : {skill_qiaoba, skill_saber, skill_mingren, skill_gangtiexia})
        windows[s] = 0.0f;
    if (game_->tutorial_mode) {
        for (skill_type s : {skill_chance_midfield, skill_chance_attack, skill_rush, skill_chance_defence})
            windows[s] = 0.0f;
        setSkillChance(0.0f, who);
        return;
    }
    for (skill_type s : {skill_chance_midfield, skill_chance_attack, skill_chance_defence})
        windows[s] = 0.0f;
    const double r = RandFloat();
    float& level = skills_[who].chanceLevel;
    // A level of 0.5 with a draw of 0.3 sets the chances to 0.5 again. A draw of 0.7 raises the
    // level to 1 but leaves the chances as they are; the next refresh then resets them to 0.5 for
    // a draw below 1.
    if (level > r) {
        level = 0.5f;
        setSkillChance(0.5f, who);
    } else {
        level = 1.0f;
    }
}

// An open window is neither extended nor drawn for. Otherwise a chance of 0.5 opens it on a draw
// of 0.3 but not on 0.7.
void SoccerPitch::TryOpenWindow(side who, skill_type s, float seconds) {
    if (isSkillEnabled(s, who))
        return;
    const double r = RandFloat();
    if (SkillChance(s, who) > r)
        skills_[who].windows[s] = seconds;
}

// Runs each tick, so a closed window gets a new draw every time its condition holds. Running
// windows count down first, even if the side has no controlled player or controls its goalkeeper.
void SoccerPitch::updateSkillChance(side who, float dt) {
    auto& windows = skills_[who].windows;
    for (float& left : windows.All())
        if (left > 0.0f)
            left -= dt;

    PlayerBase* c = controlled_[who];
    if (!c || c->IsGoalKeeper())
        return;
    const bool holds = c->isDribblingPlayer();
    const int third = c->getPitchPos();

    if (holds) {
        windows[skill_qiaoba] = 0.0f;
        // These two skills are for a player without the ball, and at most one of them is opened at
        // a time.
        windows[skill_saber] = 0.0f;
    } else if (!isSkillEnabled(skill_qiaoba, who) && !isSkillEnabled(skill_saber, who)) {
        const float c4 = SkillChance(skill_qiaoba, who), c5 = SkillChance(skill_saber, who);
        // Avoids dividing by zero when neither skill has a chance.
        if (c4 + c5 > 0.0f) {
            const double r1 = RandFloat();
            // Picks in proportion to the chances, then draws again for the chosen one. With both
            // at 0.5, a first draw of 0.4 picks saber, since 0.5 / 1.0 > 0.4, and a second of 0.3
            // opens it for 2 seconds.
            const skill_type candidate = c5 / (c4 + c5) > r1 ? skill_saber : skill_qiaoba;
            const double r2 = RandFloat();
            if (SkillChance(candidate, who) > r2)
                windows[candidate] = 2.0f;
        }
    }

    // Closes the window as soon as its condition fails, without waiting for the time to run out.
    auto openWhen = [&](bool condition, skill_type s) {
        if (condition)
            TryOpenWindow(who, s);
        else
            windows[s] = 0.0f;
    };
    // The order of these calls fixes which skill gets which random number, so swapping them
    // changes how a match with the same seed unfolds.
    openWhen(holds && third == 2, skill_mingren);
    openWhen(holds && third == 0, skill_gangtiexia);
    openWhen(holds && third == 2, skill_chance_midfield);
    openWhen(holds && third == 0, skill_chance_attack);
    TryOpenWindow(who, skill_rush);
    if (holds)
        windows[skill_chance_defence] = 0.0f;
    else
        TryOpenWindow(who, skill_chance_defence);
}

// ---- cooldowns ----

void SoccerPitch::addCooldownSkills(skill_type s, float length, float remaining) {
    // Registers a skill with its full cooldown and the time left at the start. One that was not
    // registered is never reported as ready.
    cooldownLengths_[s] = length;
    cooldownRemaining_[s] = remaining;
}

// Starts the full cooldown again; an unregistered skill is ignored.
void SoccerPitch::setCooldownSkillCasted(skill_type s) {
    auto it = cooldownLengths_.find(s);
    if (it != cooldownLengths_.end())
        cooldownRemaining_[s] = it->second;
}

void SoccerPitch::updateCooldownSkills(float dt) {
    for (auto& [skill, left] : cooldownRemaining_)
        if (left > 0.0f)
            left -= dt;
}

// True means the cooldown is over, not that it is running.
bool SoccerPitch::isSkillCooldown(skill_type s) const {
    auto it = cooldownRemaining_.find(s);
    return it != cooldownRemaining_.end() && it->second <= 0.0f;
}

bool SoccerPitch::isSkillCooldownEnabled(skill_type s) const {
    if (!isSkillCooldown(s))
        return false;
    // Cooldown skills look at red's controlled player only.
    const PlayerBase* c = controlled_[kRed];
    if (!c || c->IsGoalKeeper())
        return false;
    return s != skill_gangtiexia || c->isDribblingPlayer();
}

// Returns -1 for an unregistered skill and 0 for a ready one. The last subtraction can take the
// stored time slightly below zero, which is hidden here.
float SoccerPitch::getCooldownSkillTime(skill_type s) const {
    auto it = cooldownRemaining_.find(s);
    if (it == cooldownRemaining_.end())
        return -1.0f;
    return it->second > 0.0f ? it->second : 0.0f;
}

float SoccerPitch::getCooldownSkillCD(skill_type s) const {
    auto it = cooldownLengths_.find(s);
    if (it == cooldownLengths_.end())
        return -1.0f;
    return it->second > 0.0f ? it->second : 0.0f;
}
