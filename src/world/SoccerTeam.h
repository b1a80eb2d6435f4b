#pragma once

#include <map>
#include <vector>

#include "base/Vector2.h"
#include "simulation/PlayerParam.h"
#include "simulation/StateMachine.h"

class AttackingSpotCalculator;
class FieldPlayer;
class Goal;
class LaneJudge;
class PlayerBase;
class SoccerBall;
class SoccerPitch;
class SupportAttackerSpotCalculator;

// One side of a match: its footballers, the per-tick bookkeeping the player states read, the
// team-tactics state machine, task dispatch and the pass and shot judgement.
class SoccerTeam {
  public:
    enum team_color { team_blue = 0, team_red = 1 };

    SoccerTeam(Goal* homeGoal, Goal* opponentsGoal, SoccerPitch* pitch, team_color color);
    ~SoccerTeam();
    SoccerTeam(const SoccerTeam&) = delete;
    SoccerTeam& operator=(const SoccerTeam&) = delete;

    void Update(float dt);
    void Render() const;

    // Closest-player bookkeeping.
    void CalculateClosestPlayerToBall();
    void CalculateClosestFieldPlayerToBall();
    void CalculateClosestPlayerToBallController();
    PlayerBase* CalculateClosestPlayerToBall(const std::vector<PlayerBase*>& list) const;

    void ReturnAllFieldPlayersToHome() const;
    void ReturnAllPlayersToHome() const;
    bool AllPlayersAtHome() const;

    // Task dispatch (the team states call these).
    void DispatchFieldPlayerAttackingTask();
    void DispatchFieldPlayerDefendingTask();
    void DetectBestMemberForChasingOpponent(PlayerBase* holder, const std::vector<PlayerBase*>& candidates, float lead);
    float TimeForChasingPlayer(const PlayerBase* target, const PlayerBase* chaser, float lead) const;
    float TimeForChasingBall(PlayerBase*) const { return -1.0f; }
    Vector2 GetFollowAttackerSpot(const PlayerBase* p) const;

    // Minimum-total assignment of defenders to attackers. Rows and columns are indices into the
    // callers' lists, so the result never depends on where the players were allocated.
    using CostTable = std::map<int, std::map<int, float>>;
    struct Assignment {
        std::map<int, int> pairs; // defender index -> attacker index
        float total = 0.0f;
    };
    static Assignment getBestValue(const CostTable& cost);

    // Hate table: reset and cleared, never raised.
    void ResetPlayersHate();
    float PlayersHate(const PlayerBase* p, const PlayerBase* q) const;
    void ClearPlayersHate(const PlayerBase* p, const PlayerBase* q);

    // Pass and shot judgement.
    bool isPassSafeFromOpponent(Vector2 from, Vector2 target, const PlayerBase* receiver, const PlayerBase* opp,
                                double force) const;
    bool isPassSafeFromAllOpponents(Vector2 from, Vector2 target, const PlayerBase* receiver, double force) const;
    bool GetBestPassToReceiver(const PlayerBase* passer, const PlayerBase* receiver, Vector2& passTarget,
                               double force) const;
    bool FindPass(const PlayerBase* passer, PlayerBase*& receiver, Vector2& passTarget, double force,
                  double minPassingDistance) const;
    bool FindPassTo(const PlayerBase* passer, const PlayerBase* receiver, Vector2& passTarget, double force,
                    double minPassingDistance) const;
    // Draws the shot target's height from the match generator (consumed even on failure).
    bool CanShoot(Vector2 from, double force, Vector2& shotTarget) const;
    bool CanShoot(Vector2 from, double force) const {
        Vector2 unused;
        return CanShoot(from, force, unused);
    }
    // The same with the opponents and the force taken once by the caller (judge.Force()).
    bool CanShoot(const LaneJudge& judge, Vector2 from, Vector2& shotTarget) const;
    bool isMovingSafeFromOpponent(Vector2 from, Vector2 to, const PlayerBase* opp) const;
    bool isMovingSafeFromAllOpponents(Vector2 from, Vector2 to) const;
    bool isOpponentWithinRadius(Vector2 pos, double radius) const;
    void RequestPass(FieldPlayer* requester) const;
    PlayerBase* DetermineBestSupportingAttacker() const;

    PlayerBase* GetPlayerFromID(int id) const;
    void SetPlayerHomeRegion(int index, int region) const;

    // Tutorial players.
    FieldPlayer* addTutorialPlayer(Vector2 position, int homeRegion, const PlayerParam& param, bool faceUp);
    void removeTutorialPlayer(PlayerBase* p);
    // Every pointer to `p` held by this side (roles, closest players, chaser, hate rows, the
    // players' targets) is dropped.
    void ForgetPlayer(const PlayerBase* p);

    // Accessors.
    const std::vector<PlayerBase*>& Members() const { return players_; }
    StateMachine<SoccerTeam>* GetFSM() const { return stateMachine_; }
    team_color Color() const { return color_; }
    bool IsRed() const { return color_ == team_red; }
    const char* Name() const { return color_ == team_red ? "red" : "blue"; }
    SoccerPitch* Pitch() const { return pitch_; }
    SoccerBall* Ball() const;
    Goal* HomeGoal() const { return homeGoal_; }
    Goal* OpponentsGoal() const { return opponentsGoal_; }
    SoccerTeam* Opponents() const { return opponents_; }
    void SetOpponents(SoccerTeam* t) { opponents_ = t; }
    PlayerBase* GoalKeeper() const;

    bool InControl() const { return controllingPlayer_ != nullptr; }
    PlayerBase* ControllingPlayer() const { return controllingPlayer_; }
    // Setting the controlling player clears the opponents' one.
    void SetControllingPlayer(PlayerBase* p);
    void ClearControllingPlayer() { controllingPlayer_ = nullptr; }
    PlayerBase* SupportingPlayer() const { return supportingPlayer_; }
    void SetSupportingPlayer(PlayerBase* p) { supportingPlayer_ = p; }
    PlayerBase* Receiver() const { return receivingPlayer_; }
    void SetReceiver(PlayerBase* p) { receivingPlayer_ = p; }
    PlayerBase* PlayerClosestToBall() const { return closestPlayerToBall_; }
    void SetPlayerClosestToBall(PlayerBase* p) { closestPlayerToBall_ = p; }
    PlayerBase* FieldPlayerClosestToBall() const { return closestFieldPlayerToBall_; }
    PlayerBase* PlayerClosestToBallController() const { return closestPlayerToBallController_; }
    void SetPlayerClosestToBallController(PlayerBase* p) { closestPlayerToBallController_ = p; }
    PlayerBase* NextClosestPlayerToBall() const { return nextClosestPlayerToBall_; }
    void SetNextClosestPlayerToBall(PlayerBase* p) { nextClosestPlayerToBall_ = p; }
    double ClosestDistToBallSq() const { return distSqToBallOfClosestPlayer_; }
    double ClosestFieldPlayerDistToBallSq() const { return distSqToBallOfClosestFieldPlayer_; }
    double NextClosestDistToBallSq() const { return distSqToBallOfNextClosestPlayer_; }
    double ClosestDistToBallControllerSq() const { return distSqToBallControllerOfClosestPlayer_; }
    float TaskTimer() const { return taskTimer_; }
    void ResetTaskTimer() { taskTimer_ = 0.0f; }
    float PossessionTime() const { return possessionTime_; }
    void AddPossessionTime(float dt) { possessionTime_ += dt; }
    int KnockDownCount() const { return knockDownCount_; }
    void AddKnockDown() { ++knockDownCount_; }
    PlayerBase* Chaser() const { return chaser_; }
    void SetChaser(PlayerBase* p) { chaser_ = p; }
    AttackingSpotCalculator* AttackingSpots() const { return attackingSpots_; }
    SupportAttackerSpotCalculator* SupportSpots() const { return supportSpots_; }
    // The support calculator's best spot for the current holder (recomputed on every call).
    Vector2 GetSupportSpot() const;
    Vector2 GetAttackingSpot() const;

  private:
    void CreatePlayers();

    StateMachine<SoccerTeam>* stateMachine_ = nullptr;
    team_color color_;
    std::vector<PlayerBase*> players_;
    // Keyed by the members' list positions at reset time through their ids, never by pointer
    // value, so iteration order is the same in every run.
    std::map<int, std::map<int, float>> hate_;
    SoccerPitch* pitch_;
    Goal* opponentsGoal_;
    Goal* homeGoal_;
    SoccerTeam* opponents_ = nullptr;
    PlayerBase* controllingPlayer_ = nullptr;
    PlayerBase* supportingPlayer_ = nullptr;
    PlayerBase* receivingPlayer_ = nullptr;
    PlayerBase* closestPlayerToBall_ = nullptr;
    PlayerBase* closestFieldPlayerToBall_ = nullptr;
    PlayerBase* closestPlayerToBallController_ = nullptr;
    PlayerBase* nextClosestPlayerToBall_ = nullptr;
    double distSqToBallOfClosestPlayer_ = 0.0;
    double distSqToBallOfClosestFieldPlayer_ = 0.0;
    double distSqToBallOfNextClosestPlayer_ = 0.0;
    double distSqToBallControllerOfClosestPlayer_ = 0.0;
    float taskTimer_ = 0.0f;
    float possessionTime_ = 0.0f;
    int knockDownCount_ = 0;
    AttackingSpotCalculator* attackingSpots_ = nullptr;
    SupportAttackerSpotCalculator* supportSpots_ = nullptr;
    PlayerBase* chaser_ = nullptr;
};
