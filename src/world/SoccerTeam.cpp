/*
 * Runs one side of a match: it owns the side's players, works out who is nearest the ball, hands
 * out attacking and defending jobs and keeps the hate table. An update refreshes the
 * nearest-player results first, then runs the team state machine, then the players, so team
 * decisions rest on fresh distances. The two dispatch methods share a task timer and an
 * eligibility test; defending also keeps one chaser from call to call and pairs the other
 * defenders with opponents by total distance. Players are held as raw pointers in many slots, so
 * one must be forgotten everywhere before it is deleted.
 */
#include "world/SoccerTeam.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "base/Geometry.h"
#include "players/FieldPlayer.h"
#include "players/FieldPlayerStates.h"
#include "players/GoalKeeper.h"
#include "players/GoalKeeperStates.h"
#include "players/PlayerBase.h"
#include "simulation/EntityManager.h"
#include "simulation/Goal.h"
#include "simulation/MessageDispatcher.h"
#include "simulation/ParamLoader.h"
#include "simulation/Region.h"
#include "simulation/Telegram.h"
#include "simulation/TutorialSteps.h"
#include "world/SoccerBall.h"
#include "world/SoccerPitch.h"
#include "world/SupportSpotCalculator.h"
#include "world/TeamStates.h"

namespace {

// Valid home regions are 0 to 17; SetPlayerHomeRegion and addTutorialPlayer both check against
// this.
constexpr int kRegionCount = 18;
// Sizes both region tables below. Raising it without adding entries would compile, and the missing
// entries would be region 0.
constexpr int kMaxFieldPlayers = 3;
constexpr int kRedKeeperRegion = 16;
constexpr int kBlueKeeperRegion = 1;
constexpr int kRedFieldRegions[kMaxFieldPlayers] = {10, 12, 14};
constexpr int kBlueFieldRegions[kMaxFieldPlayers] = {7, 3, 5};
constexpr int kTutorialRegion = 10;
constexpr float kTutorialStartX = 200.0f;
// The sender id of the go-home telegrams.
constexpr int kHomeCallSender = 1;
// A chaser is replaced only by a candidate at least this much quicker.
constexpr float kChaserSwapMargin = 0.5f;
constexpr float kFollowBehindBall = 350.0f;
constexpr float kFollowGoalClearance = 250.0f;

// Gives null for a keeper and also for a null pointer, so callers may pass an unset chaser_ and
// test just the result.
FieldPlayer* AsFieldPlayer(PlayerBase* p) {
    return dynamic_cast<FieldPlayer*>(p);
}

// Reads the receiver's id, so `to` must not be null.
void Send(int sender, const PlayerBase* to, int msg) {
    MessageDispatcher::Instance()->DispatchMsg(0, sender, to->ID(), msg);
}

// Leaves out keepers, players under user control and players still in the middle of an action, so
// a dispatch does not interrupt them with a new job.
bool IsEligibleForTask(const PlayerBase* p) {
    return p->Role() == PlayerBase::role_field_player && p->isAIControlled() && p->isActionDone();
}

} // namespace

// The goals and the pitch are borrowed. The state machine must exist before its states are set,
// and CreatePlayers reads color_ and pitch_, which the initialiser list has already filled.
SoccerTeam::SoccerTeam(Goal* homeGoal, Goal* opponentsGoal, SoccerPitch* pitch, team_color color)
    : color_(color), pitch_(pitch), opponentsGoal_(opponentsGoal), homeGoal_(homeGoal) {
    // Current from the start without Enter: the pitch moves both sides on when play begins.
    stateMachine_ = new StateMachine<SoccerTeam>(this);
    stateMachine_->SetCurrentState(TeamPrepareForKickOff::Instance());
    stateMachine_->SetPreviousState(TeamPrepareForKickOff::Instance());
    CreatePlayers();
    attackingSpots_ = new AttackingSpotCalculator(Prm().spot_columns, Prm().spot_rows, this);
    supportSpots_ = new SupportAttackerSpotCalculator(Prm().spot_columns, Prm().spot_rows, this);
}

// The side owns its state machine, players and spot calculators. The opponents, goals and pitch
// are not deleted here.
SoccerTeam::~SoccerTeam() {
    delete stateMachine_;
    for (PlayerBase* p : players_)
        delete p;
    players_.clear();
    delete attackingSpots_;
    delete supportSpots_;
}

// The keeper, when there is one, is added first, so it has list index 0 and the field players
// follow in the order of their region table. SetPlayerHomeRegion takes these same indices.
void SoccerTeam::CreatePlayers() {
    const GameParam& game = pitch_->Game();
    const bool red = color_ == team_red;
    if (!game.InTutorial(tutorial_first)) {
        const PlayerParam& param = red ? game.red : game.blue;
        const Vector2 facing = red ? Vector2(0.0f, -1.0f) : Vector2(0.0f, 1.0f);
        if (red ? game.red_keeper : game.blue_keeper)
            players_.push_back(new ::GoalKeeper(this, red ? kRedKeeperRegion : kBlueKeeperRegion,
                                                AIKeeperTendGoal::Instance(), facing, param));
        // There are home regions for three field players only.
        const int count = std::clamp(red ? game.red_field_players : game.blue_field_players, 0, kMaxFieldPlayers);
        for (int i = 0; i < count; ++i)
            players_.push_back(new FieldPlayer(this, red ? kRedFieldRegions[i] : kBlueFieldRegions[i],
                                               AIPlayerWait::Instance(), facing, PlayerBase::role_field_player, param));
    } else if (red) {
        auto* p = new FieldPlayer(this, kTutorialRegion, AIPlayerWait::Instance(), Vector2(0.0f, -1.0f),
                                  PlayerBase::role_field_player, game.red);
        // Overrides x alone; y stays where the constructor put the player.
        p->SetPos(Vector2(kTutorialStartX, p->Pos().y));
        players_.push_back(p);
    }
    for (PlayerBase* p : players_)
        EntityManager::Instance()->RegisterEntity(p);
}

SoccerBall* SoccerTeam::Ball() const {
    return pitch_->Ball();
}

void SoccerTeam::Update(float dt) {
    // Grows until a dispatch runs to its end and zeroes it. A dispatch that returns early leaves
    // it running.
    taskTimer_ += dt;
    CalculateClosestPlayerToBall();
    CalculateClosestFieldPlayerToBall();
    CalculateClosestPlayerToBallController();
    // The states run after the three searches, so they see this update's nearest players, and
    // before the players, so new orders are in place when the players act.
    stateMachine_->Update();
    // Indexing rather than iterators keeps the loop valid if a player is appended during an
    // update: push_back may move the storage, and the size is read again on each pass.
    for (size_t i = 0; i < players_.size(); ++i)
        players_[i]->Update(dt);
}

void SoccerTeam::Render() const {
    for (PlayerBase* p : players_)
        p->Render();
}

// ---- closest players ----

void SoccerTeam::CalculateClosestPlayerToBall() {
    const Vector2 ball = Ball()->Pos();
    closestPlayerToBall_ = nullptr;
    nextClosestPlayerToBall_ = nullptr;
    // With no players both distances stay at FLT_MAX and both pointers null, so users of the
    // results must allow for null.
    double best = FLT_MAX, next = FLT_MAX;
    for (PlayerBase* p : players_) {
        const double d = DistSqD(p->Pos(), ball);
        // For squared distances 9, 4, 6 in list order the closest is 4 and the next is 6. For 9, 4
        // the next-closest pointer stays null, because 9 was replaced and not moved down.
        p->SetDistSqToBall(d);
        // A new best does not push the old one down to next-closest.
        if (d < best) {
            best = d;
            closestPlayerToBall_ = p;
        } else if (d < next) {
            next = d;
            nextClosestPlayerToBall_ = p;
        }
    }
    distSqToBallOfClosestPlayer_ = best;
    distSqToBallOfNextClosestPlayer_ = next;
}

// Same search without the keeper, so the result can differ from closestPlayerToBall_ when the
// keeper is nearest.
void SoccerTeam::CalculateClosestFieldPlayerToBall() {
    const Vector2 ball = Ball()->Pos();
    closestFieldPlayerToBall_ = nullptr;
    double best = FLT_MAX;
    for (PlayerBase* p : players_) {
        if (p->Role() == PlayerBase::role_goal_keeper)
            continue;
        const double d = DistSqD(p->Pos(), ball);
        p->SetDistSqToBall(d);
        if (d < best) {
            best = d;
            closestFieldPlayerToBall_ = p;
        }
    }
    distSqToBallOfClosestFieldPlayer_ = best;
}

void SoccerTeam::CalculateClosestPlayerToBallController() {
    closestPlayerToBallController_ = nullptr;
    const PlayerBase* holder = Ball()->Dribbler();
    if (!holder) {
        // The distance reads 0 when nobody dribbles, so the null pointer, not the distance, tells
        // that there is no result.
        distSqToBallControllerOfClosestPlayer_ = 0.0;
        return;
    }
    double best = FLT_MAX;
    for (PlayerBase* p : players_) {
        const double d = DistSqD(p->Pos(), holder->Pos());
        // Overwrites the ball distance stored by the searches above: while someone dribbles, the
        // player's stored value is measured to the dribbler. If the dribbler is on this side, it
        // finds itself at distance 0.
        p->SetDistSqToBall(d);
        if (d < best) {
            best = d;
            closestPlayerToBallController_ = p;
        }
    }
    distSqToBallControllerOfClosestPlayer_ = best;
}

// Measures to the dribbler if there is one, otherwise to the ball. An empty list gives null, and a
// tie keeps the earlier entry.
PlayerBase* SoccerTeam::CalculateClosestPlayerToBall(const std::vector<PlayerBase*>& list) const {
    const SoccerBall* ball = Ball();
    const Vector2 target = ball->Dribbler() ? ball->Dribbler()->Pos() : ball->Pos();
    PlayerBase* closest = nullptr;
    double best = 0.0;
    for (PlayerBase* p : list) {
        const double d = DistSqD(p->Pos(), target);
        p->SetDistSqToBall(d);
        // The null test lets the first entry in whatever its distance; without it the starting
        // best of 0 would reject everyone.
        if (!closest || d < best) {
            best = d;
            closest = p;
        }
    }
    return closest;
}

// ---- going home ----

void SoccerTeam::ReturnAllFieldPlayersToHome() const {
    for (size_t i = 0; i < players_.size(); ++i)
        if (players_[i]->Role() != PlayerBase::role_goal_keeper)
            Send(kHomeCallSender, players_[i], msg_go_home);
}

void SoccerTeam::ReturnAllPlayersToHome() const {
    for (size_t i = 0; i < players_.size(); ++i) {
        PlayerBase* p = players_[i];
        if (p->Role() != PlayerBase::role_goal_keeper) {
            // The keeper is sent home by a direct state change instead of a telegram. The leading
            // :: is needed because the member function GoalKeeper() hides the class name in here.
            Send(kHomeCallSender, p, msg_go_home);
        } else if (auto* keeper = dynamic_cast<::GoalKeeper*>(p)) {
            keeper->GetFSM()->ChangeState(AIKeeperReturnHome::Instance());
        }
    }
}

// The keeper counts too, and a side without players counts as being at home.
bool SoccerTeam::AllPlayersAtHome() const {
    return std::all_of(players_.begin(), players_.end(), [](const PlayerBase* p) { return p->InHomeRegion(); });
}

// ---- task dispatch ----

void SoccerTeam::DispatchFieldPlayerAttackingTask() {
    if (pitch_->GoalKeeperHasBall())
        return;
    const PlayerBase* c = controllingPlayer_ && controllingPlayer_->Role() == PlayerBase::role_field_player
                              ? controllingPlayer_
                              : nullptr;
    std::vector<PlayerBase*> candidates;
    for (PlayerBase* p : players_)
        if (p != c && IsEligibleForTask(p))
            candidates.push_back(p);

    PlayerBase* supporter = nullptr;
    if (!candidates.empty()) {
        const Vector2 spot = GetSupportSpot();
        double best = 0.0;
        for (PlayerBase* p : candidates) {
            const double d = DistSqD(p->Pos(), spot);
            if (!supporter || d < best) {
                best = d;
                supporter = p;
            }
        }
    }
    PlayerBase* follower = nullptr;
    // The last remaining candidate wins. With three candidates A, B, C and A supporting, C follows
    // and B gets no order.
    for (PlayerBase* p : candidates)
        if (p != supporter)
            follower = p;

    if (supporter) {
        // Changed just when a supporter was found; otherwise the earlier supporting player stays
        // recorded.
        supportingPlayer_ = supporter;
        Send(supporter->ID(), supporter, msg_support_attacker);
    }
    if (follower)
        Send(follower->ID(), follower, msg_follow_attacker);
    taskTimer_ = 0.0f;
}

// Works in two stages: settle one chaser for the ball, then give the remaining defenders opponents
// to mark so that the summed distance is small. The chaser must be settled first because the cost
// table leaves it out.
void SoccerTeam::DispatchFieldPlayerDefendingTask() {
    if (!pitch_->GameOn() || pitch_->GoalKeeperHasBall())
        return;
    std::vector<PlayerBase*> defenders;
    for (PlayerBase* p : players_)
        if (IsEligibleForTask(p))
            defenders.push_back(p);
    std::vector<PlayerBase*> attackers;
    if (opponents_)
        for (PlayerBase* q : opponents_->Members())
            if (q->Role() == PlayerBase::role_field_player)
                attackers.push_back(q);

    // The dribbler is the chaser's business, so it is left out of the marking below.
    PlayerBase* holder = Ball()->Dribbler();
    if (holder)
        DetectBestMemberForChasingOpponent(holder, defenders, 0.0f);

    // A chaser under user control keeps the role but gets no state change. An AI chaser already
    // chasing is not made to enter the state again.
    if (chaser_ && chaser_->isAIControlled()) {
        if (FieldPlayer* fp = AsFieldPlayer(chaser_)) {
            fp->SetFocusTarget(nullptr);
            if (!fp->GetFSM()->IsInState(*AIPlayerChasingBall::Instance()))
                fp->GetFSM()->ChangeState(AIPlayerChasingBall::Instance());
        }
    }
    // Reached without a chaser when nobody dribbles and none was kept, or when no candidate can
    // catch the dribbler. The nearest defender then goes; with no defenders chaser_ stays null and
    // the cast below yields null.
    if (!chaser_) {
        chaser_ = CalculateClosestPlayerToBall(defenders);
        if (FieldPlayer* fp = AsFieldPlayer(chaser_)) {
            fp->SetFocusTarget(nullptr);
            fp->GetFSM()->ChangeState(AIPlayerChasingBall::Instance());
        }
    }

    // Rows and columns are list positions, so the search order is the same in every run.
    CostTable cost;
    for (size_t i = 0; i < defenders.size(); ++i) {
        if (defenders[i] == chaser_)
            continue;
        for (size_t j = 0; j < attackers.size(); ++j) {
            if (attackers[j] == holder)
                continue;
            // Skipped players leave gaps in the numbering instead of shifting it, so the pairs can
            // index defenders and attackers directly afterwards.
            cost[static_cast<int>(i)][static_cast<int>(j)] = Vec2DDistance(defenders[i]->Pos(), attackers[j]->Pos());
        }
    }
    const Assignment assignment = getBestValue(cost);
    for (const auto& [d, a] : assignment.pairs) {
        FieldPlayer* fp = AsFieldPlayer(defenders[static_cast<size_t>(d)]);
        if (!fp)
            continue;
        PlayerBase* mark = attackers[static_cast<size_t>(a)];
        // A marker already on this opponent keeps its weave: entering the state again would stop the
        // swing and redraw the weave every dispatch instead of on its own timer.
        if (fp->FocusTarget() == mark && fp->GetFSM()->IsInState(*AIPlayerFocusOpponent::Instance()))
            continue;
        fp->SetFocusTarget(mark);
        fp->GetFSM()->ChangeState(AIPlayerFocusOpponent::Instance());
    }
    taskTimer_ = 0.0f;
}

// Tries each entry as a pair, removes its row and column and solves the rest by recursion. For
// rows {3, 5} and {4, 9}, taking 3 forces 9 for a total of 12, while 5 with 4 gives 9 and wins.
// The work climbs steeply with table size, so this suits the few field players of a side. An empty
// table returns no pairs and a total of FLT_MAX.
SoccerTeam::Assignment SoccerTeam::getBestValue(const CostTable& cost) {
    Assignment result;
    result.total = FLT_MAX;
    for (const auto& [d, row] : cost) {
        for (const auto& [a, c] : row) {
            CostTable sub;
            for (const auto& [d2, row2] : cost) {
                if (d2 == d)
                    continue;
                for (const auto& [a2, c2] : row2)
                    if (a2 != a)
                        sub[d2][a2] = c2;
            }
            const Assignment rest = getBestValue(sub);
            // Tests the pairs, not the total: an empty rest carries FLT_MAX, which must not be
            // added to c.
            if (!rest.pairs.empty()) {
                const float t = c + rest.total;
                if (t < result.total) {
                    result.pairs = rest.pairs;
                    result.pairs[d] = a;
                    result.total = t;
                }
            } else if (c < result.total) {
                // Nothing left to pair: the entry joins what is already recorded, so with fewer
                // attackers than defenders two defenders can end up on one attacker.
                result.pairs[d] = a;
                result.total = c;
            }
        }
    }
    return result;
}

// Estimates the time to catch a target running flat out along x, towards +x for red and -x
// otherwise; -1 means it cannot be caught. Take a red target 50 ahead in x and 300 away in y,
// speeds 50 against 100 and no lead. Covering y takes 3, in which the target gains 150, so the gap
// is 200. It closes at 50, taking 4, and the result is sqrt(9 + 16) = 5 plus the chaser's release
// time.
float SoccerTeam::TimeForChasingPlayer(const PlayerBase* target, const PlayerBase* chaser, float lead) const {
    if (!target || !chaser)
        return -1.0f;
    const double vt = std::max(0.0, target->MaxSpeed());
    const double vc = chaser->MaxSpeed();
    // Written as a negation so that a NaN speed is rejected along with zero and negative ones,
    // before the divisions below.
    if (!(vc > 0.0))
        return -1.0f;
    const double s = target->Team() && target->Team()->IsRed() ? 1.0 : -1.0;
    const double ty = std::fabs(static_cast<double>(chaser->Pos().y) - target->Pos().y) / vc;
    const double xt = target->Pos().x + s * (vt * ty + lead);
    // Measured along the target's running direction: positive means the target is ahead and
    // running away, negative means it is coming towards the chaser.
    double gap = s * (xt - chaser->Pos().x);
    const double release = chaser->getActionReleaseTime();
    double closing = 0.0;
    if (gap > 0.0) {
        // A target at least as fast as its chaser keeps its lead for ever.
        if (vt >= vc)
            return -1.0f;
        closing = vc - vt;
    } else if (gap < 0.0) {
        // The two run towards each other, so their speeds add.
        closing = vc + vt;
        gap = -gap;
    } else {
        return static_cast<float>(ty + release);
    }
    const double tx = gap / closing;
    return static_cast<float>(std::sqrt(ty * ty + tx * tx) + release);
}

// Updates chaser_ for the given holder. It may leave it null, when the old chaser cannot catch the
// holder and no candidate can either; the caller then falls back to the nearest defender.
void SoccerTeam::DetectBestMemberForChasingOpponent(PlayerBase* holder, const std::vector<PlayerBase*>& candidates,
                                                    float lead) {
    if (!holder)
        return;
    float current = 0.0f;
    if (chaser_) {
        current = TimeForChasingPlayer(holder, chaser_, lead);
        if (current < 0.0f)
            chaser_ = nullptr;
    }
    PlayerBase* best = nullptr;
    float bestTime = 0.0f;
    for (PlayerBase* q : candidates) {
        if (q == chaser_ || q->IsGoalKeeper())
            continue;
        const float t = TimeForChasingPlayer(holder, q, lead);
        if (t < 0.0f)
            continue;
        if (chaser_) {
            // The margin stops two players with similar times from swapping the role back and
            // forth. With a current time of 3.0, a candidate at 2.6 is refused and one at 2.4 is
            // accepted, since 2.4 + 0.5 <= 3.0.
            if (!(t + kChaserSwapMargin <= current))
                continue;
            // Once the old chaser is beaten, later candidates compete on bestTime alone, without
            // the margin. The old chaser may now be looked at too, but its slower time cannot win.
            chaser_ = nullptr;
        }
        if (!best || t < bestTime) {
            best = q;
            bestTime = t;
        }
    }
    if (best)
        chaser_ = best;
}

// Places the follower 350 behind the ball, but no nearer than 250 to its own goal. For red with
// its goal at x = 0, a ball at 1000 gives 650, and a ball at 500 gives 250 instead of 150.
Vector2 SoccerTeam::GetFollowAttackerSpot(const PlayerBase* p) const {
    const Vector2 ball = Ball()->Pos();
    const float home = homeGoal_->Center().x;
    const float x = color_ == team_red ? std::max(ball.x - kFollowBehindBall, home + kFollowGoalClearance)
                                       : std::min(ball.x + kFollowBehindBall, home - kFollowGoalClearance);

    const double H = pitch_->PlayingArea()->Height();
    // Splits the height into thirds; a y exactly on a boundary belongs to the lower-numbered band.
    auto band = [H](double y) { return y <= H / 3.0 ? 0 : (y <= 2.0 * H / 3.0 ? 1 : 2); };
    bool occupied[3] = {false, false, false};
    double sum = 0.0;
    int n = 0;
    for (const PlayerBase* q : players_) {
        if (q == p || q->Role() != PlayerBase::role_field_player)
            continue;
        occupied[band(q->Pos().y)] = true;
        sum += q->Pos().y;
        ++n;
    }
    // Mirror the team-mates' mean height about the centre line.
    double y = n > 0 ? H - sum / n : H / 2.0;
    // At height 870, mates at y 100 and 200 average 150, so the mirrored 720 lies in the free band
    // 2 and is kept. A single mate at 435 mirrors onto itself, so the first free band is used and
    // y becomes 145. With no free band the mirrored value stays.
    if (occupied[band(y)]) {
        const double centres[3] = {H / 6.0, H / 2.0, 5.0 * H / 6.0};
        for (int b = 0; b < 3; ++b) {
            if (!occupied[b]) {
                y = centres[b];
                break;
            }
        }
    }
    return Vector2(x, static_cast<float>(y));
}

// ---- hate table ----

void SoccerTeam::ResetPlayersHate() {
    hate_.clear();
    for (const PlayerBase* p : players_) {
        std::map<int, float>& row = hate_[p->ID()];
        if (opponents_)
            for (const PlayerBase* q : opponents_->Members())
                row[q->ID()] = 0.0f;
    }
}

// Missing rows and cells read as 0, so callers need not know whether a pair was ever entered.
float SoccerTeam::PlayersHate(const PlayerBase* p, const PlayerBase* q) const {
    if (!p || !q)
        return 0.0f;
    const auto row = hate_.find(p->ID());
    if (row == hate_.end())
        return 0.0f;
    const auto cell = row->second.find(q->ID());
    return cell == row->second.end() ? 0.0f : cell->second;
}

// A null q clears the whole row of p. Emptying it reads the same as zeroing it, because
// PlayersHate returns 0 for absent cells.
void SoccerTeam::ClearPlayersHate(const PlayerBase* p, const PlayerBase* q) {
    if (!p)
        return;
    const auto row = hate_.find(p->ID());
    if (row == hate_.end())
        return;
    if (!q) {
        row->second.clear();
        return;
    }
    const auto cell = row->second.find(q->ID());
    if (cell != row->second.end())
        cell->second = 0.0f;
}

// ---- players ----

PlayerBase* SoccerTeam::GetPlayerFromID(int id) const {
    for (PlayerBase* p : players_)
        if (p->ID() == id)
            return p;
    return nullptr;
}

// The index is a position in the player list, not an entity id. Values out of range are ignored
// without notice.
void SoccerTeam::SetPlayerHomeRegion(int index, int region) const {
    if (index < 0 || static_cast<size_t>(index) >= players_.size() || region < 0 || region >= kRegionCount)
        return;
    players_[static_cast<size_t>(index)]->SetHomeRegion(region);
}

PlayerBase* SoccerTeam::GoalKeeper() const {
    for (PlayerBase* p : players_)
        if (p->Role() == PlayerBase::role_goal_keeper)
            return p;
    return nullptr;
}

// Clears the opponents' controller as well, even when p is null, so both sides do not claim the
// ball at once.
void SoccerTeam::SetControllingPlayer(PlayerBase* p) {
    controllingPlayer_ = p;
    if (opponents_)
        opponents_->ClearControllingPlayer();
}

Vector2 SoccerTeam::GetSupportSpot() const {
    return supportSpots_ ? supportSpots_->GetBestSpot() : Vector2();
}

Vector2 SoccerTeam::GetAttackingSpot() const {
    return attackingSpots_ ? attackingSpots_->GetBestSpot() : Vector2();
}

// Returns null for a bad region before anything is created. Otherwise the side owns the new
// player, and the returned pointer lasts until removeTutorialPlayer or the side's destruction.
FieldPlayer* SoccerTeam::addTutorialPlayer(Vector2 position, int homeRegion, const PlayerParam& param, bool faceUp) {
    if (homeRegion < 0 || homeRegion >= kRegionCount)
        return nullptr;
    auto* p =
        new FieldPlayer(this, homeRegion, AIPlayerWait::Instance(), faceUp ? Vector2(0.0f, 1.0f) : Vector2(0.0f, -1.0f),
                        PlayerBase::role_field_player, param);
    players_.push_back(p);
    p->SetPos(position);
    EntityManager::Instance()->RegisterEntity(p);
    // The view is optional. It is told after the position is set, so it can read the final place.
    if (SoccerPitchDelegate* view = pitch_->Delegate())
        view->addPlayerSprite(p);
    p->StartAction(PlayerBase::action_stand);
    return p;
}

// The order matters: the view and the pointer holders let go while the player still exists, then
// it leaves the list and the entity registry, and the delete comes last. The caller's own pointer
// is dangling afterwards.
void SoccerTeam::removeTutorialPlayer(PlayerBase* p) {
    if (!p)
        return;
    // Compares pointers without reading through them, so a player of the other side, or one
    // already removed, is left alone.
    if (std::find(players_.begin(), players_.end(), p) == players_.end())
        return;
    if (SoccerPitchDelegate* view = pitch_->Delegate())
        view->removePlayerSprite(p);
    // The ball, both sides, the other footballers, the hazards and the pitch may all still point
    // at it.
    pitch_->ForgetPlayer(p);
    players_.erase(std::find(players_.begin(), players_.end(), p));
    EntityManager::Instance()->RemoveEntity(p);
    delete p;
}

// Must run while p is still alive, since its id is read here. It works for a player of either
// side: an own player loses its hate row, an opponent its cell in each row.
void SoccerTeam::ForgetPlayer(const PlayerBase* p) {
    if (!p)
        return;
    for (PlayerBase** slot :
         {&controllingPlayer_, &supportingPlayer_, &receivingPlayer_, &closestPlayerToBall_, &closestFieldPlayerToBall_,
          &closestPlayerToBallController_, &nextClosestPlayerToBall_, &chaser_})
        if (*slot == p)
            *slot = nullptr;
    hate_.erase(p->ID());
    for (auto& [id, row] : hate_)
        row.erase(p->ID());
    if (attackingSpots_)
        attackingSpots_->ForgetPlayer(p);
    if (supportSpots_)
        supportSpots_->ForgetPlayer(p);
    // Own players may hold p as well, for example as a marking target, so each one except p is
    // told to drop it.
    for (PlayerBase* q : players_)
        if (q != p)
            q->ForgetPlayer(p);
}
