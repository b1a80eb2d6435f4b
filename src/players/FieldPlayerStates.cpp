#include "players/FieldPlayerStates.h"

#include "base/Geometry.h"
#include "players/ControlledPlayerStates.h"
#include "players/FieldPlayer.h"
#include "simulation/Goal.h"
#include "simulation/MessageDispatcher.h"
#include "simulation/ParamLoader.h"
#include "simulation/Region.h"
#include "simulation/Telegram.h"
#include "simulation/TutorialSteps.h"
#include "world/SoccerBall.h"
#include "world/SoccerPitch.h"
#include "world/SoccerTeam.h"

namespace {

// How a handler lets go of the ball when it drops the footballer's side roles.
enum class BallRelease {
    lose_dribbling,  // SetLostDribbling: the ball stays where it is, inside the player bounds
    clear_dribbler,  // SetDribblingPlayer(null)
    keep_ball_state, // the ball was just kicked: only the side roles go
};

constexpr float kBlownAwaySpeed = 500.0f;
constexpr float kKnockBackSpeed = 500.0f;
constexpr float kAttackKnockBack = 30.0f;
constexpr float kSuperAttackKnockBack = 100.0f;
constexpr double kAuraRangeSq = 22500.0;
constexpr double kLavaRangeSq = 22500.0;
constexpr float kLavaPushDistance = 170.0f;
// The saber blast reaches a little less far than the pushing range of the tuning table.
constexpr double kSaberScale = 0.8;
constexpr float kRushBuffSeconds = 3.0f;
constexpr float kAvoidSeconds = 0.1f;
constexpr float kSkillKickHeight = 100.0f;
constexpr float kSkillKickBallAhead = 60.0f;
constexpr float kSkillKickBallRaise = 3.0f;
constexpr double kFollowAtSpotSq = 324.0;
constexpr float kSwingOffset = 200.0f;
constexpr float kSwingSpreadX = 50.0f;
constexpr float kSwingSpreadY = 80.0f;
constexpr float kShootAnywayRange = 500.0f;

void Send(FieldPlayer* from, const PlayerBase* to, int msg, void* extra) {
    MessageDispatcher::Instance()->DispatchMsg(0, from->ID(), to->ID(), msg, extra);
}

void* AsExtra(PlayerBase* p) {
    return static_cast<void*>(p);
}

PlayerBase* PlayerFrom(const Telegram& t) {
    return static_cast<PlayerBase*>(t.extra_info);
}

bool Shielded(const FieldPlayer* p) {
    return p->HasBuffer(PlayerBase::buff_shield);
}

State<FieldPlayer>* WaitForActionState(const FieldPlayer* p) {
    if (p->isAIControlled())
        return AIPlayerWaitActionDone::Instance();
    return ControlledPlayerWaitActionDone::Instance();
}

// Drops the ball and the footballer's roles in its side, always in this order.
void DropBallAndRoles(FieldPlayer* p, BallRelease release) {
    SoccerBall* ball = p->Ball();
    SoccerTeam* team = p->Team();
    if (ball->Dribbler() == p) {
        if (release == BallRelease::lose_dribbling)
            ball->SetLostDribbling();
        else if (release == BallRelease::clear_dribbler)
            ball->SetDribblingPlayer(nullptr);
    }
    if (team->ControllingPlayer() == p) {
        team->ClearControllingPlayer();
        if (team->Opponents())
            team->Opponents()->ClearControllingPlayer();
    }
    if (team->Receiver() == p)
        team->SetReceiver(nullptr);
    if (team->SupportingPlayer() == p)
        team->SetSupportingPlayer(nullptr);
}

// Every handler below that sets a steering target changes state first: the old state's Exit turns
// steering off, and after the change nothing would turn it on again.

void KnockDown(FieldPlayer* p, PlayerBase* attacker, float knockBack, State<FieldPlayer>* next, BallRelease release) {
    // Struck again while still lying (the combo aura rolls every frame), it does not go down twice.
    const bool alreadyDown = p->CurrentAction() == PlayerBase::action_knocked_down && !p->isActionDone();
    DropBallAndRoles(p, release);
    if (!alreadyDown)
        p->Team()->AddKnockDown();
    if (attacker->Team())
        ++p->Pitch()->Stats().strikesLanded[attacker->Team()->Color()];
    p->GetFSM()->ChangeState(next);
    const Vector2 away = (p->Pos() - attacker->Pos()).Normalized();
    p->force(p->Pos() + away * knockBack, kKnockBackSpeed);
    p->StartAction(PlayerBase::action_knocked_down, p->UnderAttackDizzyTime(attacker));
    p->SetFaceTo(attacker->Pos());
}

void PushAway(FieldPlayer* p, Vector2 centre, double rangeSq, float distance, State<FieldPlayer>* next) {
    DropBallAndRoles(p, BallRelease::lose_dribbling);
    p->GetFSM()->ChangeState(next);
    p->steeringOff();
    p->StartAction(PlayerBase::action_blown_away);
    if (p->Role() != PlayerBase::role_goal_keeper && Vec2DDistanceSq(p->Pos(), centre) < rangeSq)
        p->arrive(centre + (p->Pos() - centre).Normalized() * distance);
}

void Avoid(FieldPlayer* p, const PlayerBase* attacker) {
    p->steeringOff();
    p->StartAction(PlayerBase::action_avoid_attack, kAvoidSeconds);
    p->SetFaceTo(attacker->Pos());
    // Also for the controlled footballer: it then stands in AIPlayerWait until the next command.
    p->GetFSM()->ChangeState(AIPlayerWaitActionDone::Instance());
}

// The item table, shared by both families.
bool HandleItemEffect(FieldPlayer* p, int kind, State<FieldPlayer>* next) {
    if (p->TakeItemBuff(kind))
        return true;
    switch (kind) {
    case item_effect_knock_down:
    case item_effect_shuriken:
    case item_effect_lightning:
    case item_effect_ice_bomb:
        break;
    default:
        return false;
    }
    if (Shielded(p))
        return true;
    DropBallAndRoles(p, BallRelease::lose_dribbling);
    p->steeringOff();
    p->StartItemHurt(kind);
    p->GetFSM()->ChangeState(next);
    return true;
}

bool HandleSaber(FieldPlayer* p, const Telegram& t, State<FieldPlayer>* next) {
    if (Shielded(p))
        return true;
    const PlayerBase* caster = PlayerFrom(t);
    if (!caster)
        return false;
    const double rangeSq = Prm().saber_range_sq * kSaberScale * kSaberScale;
    const float distance = static_cast<float>(Prm().saber_range * kSaberScale);
    PushAway(p, caster->Pos(), rangeSq, distance, next);
    return true;
}

bool HandleLava(FieldPlayer* p, const Telegram& t, State<FieldPlayer>* next) {
    if (Shielded(p))
        return true;
    if (!t.extra_info)
        return false;
    PushAway(p, *static_cast<const Vector2*>(t.extra_info), kLavaRangeSq, kLavaPushDistance, next);
    return true;
}

void Dodge(FieldPlayer* p) {
    p->Pitch()->setSkillCasted(SoccerPitch::skill_chance_midfield, p->Pitch()->ControllerOf(p));
    p->StartAction(PlayerBase::action_dodge);
    p->GetFSM()->ChangeState(ControlledPlayerDodge::Instance());
}

void AttackPlayerOrder(FieldPlayer* p, PlayerBase* opponent) {
    StateMachine<FieldPlayer>* fsm = p->GetFSM();
    // Entering the attack again would run its Exit, which drops the target: a second order (a
    // double tap starts with a single tap) only names the target.
    if (!fsm->IsInState(*ControlledPlayerAttackPlayer::Instance()) && !fsm->IsInState(*AIPlayerChasingBall::Instance()))
        fsm->ChangeState(ControlledPlayerAttackPlayer::Instance());
    p->SetAttackTarget(opponent);
}

void SkillKick(FieldPlayer* p, Vector2 d) {
    SoccerPitch* pitch = p->Pitch();
    SoccerBall* ball = p->Ball();
    const float ahead = p->FacesRight() ? kSkillKickBallAhead : -kSkillKickBallAhead;
    const Vector2 spot(p->Pos().x + ahead, p->Pos().y - kSkillKickBallRaise);
    p->Team()->SetControllingPlayer(p);
    ball->SetDribblingPlayer(p);
    ball->PlaceAtPosition(spot);
    const Vector2 kick = d * static_cast<float>(pitch->cyClient());
    ball->SkillKick(p, kick, kSkillKickHeight, 2.0 * Prm().skill_kick_force);
    DropBallAndRoles(p, BallRelease::keep_ball_state);
    p->SetFaceTo(kick.x > 0.0f ? PlayerBase::face_right : PlayerBase::face_left);
    p->StartAction(PlayerBase::action_skill_kick);
    p->GetFSM()->ChangeState(ControlledPlayerWaitActionDone::Instance());
}

bool InTutorialFallSteps(const SoccerPitch* pitch) {
    return pitch->Game().InTutorialStep(tutorial_step_attack_wait) ||
           pitch->Game().InTutorialStep(tutorial_step_attack_swiped);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// GlobalPlayerState

void GlobalPlayerState::Execute(FieldPlayer* p) {
    SoccerPitch* pitch = p->Pitch();
    SoccerBall* ball = p->Ball();
    SoccerTeam* team = p->Team();
    StateMachine<FieldPlayer>* fsm = p->GetFSM();

    float speed;
    if (!pitch->GameOn() || p->CurrentAction() == PlayerBase::action_blown_away)
        speed = kBlownAwaySpeed;
    else if (p->HasBuffer(PlayerBase::buff_run_fast) || fsm->IsInState(*ControlledPlayerDodge::Instance()))
        speed = p->SpeedRunning();
    else if (fsm->IsInState(*ControlledPlayerSupperAttack::Instance()))
        speed = p->SpeedFlyAttack();
    else if (ball->Dribbler() == p)
        speed = p->SpeedWithBall();
    else if (team->SupportingPlayer() == p)
        speed = p->SpeedRunToSupport();
    else
        speed = p->SpeedNoBall();
    p->SetMaxSpeed(static_cast<double>(speed));

    if (!pitch->GameOn())
        return;

    if (p->HasBuffer(PlayerBase::buff_lianqiu) && team->Opponents()) {
        for (PlayerBase* q : team->Opponents()->Members()) {
            if (q->Role() != PlayerBase::role_field_player)
                continue;
            if (Vec2DDistanceSq(q->Pos(), p->Pos()) <= kAuraRangeSq)
                Send(p, q, msg_attacked, AsExtra(p));
        }
    }

    const PlayerBase::player_action action = p->CurrentAction();
    if (action != PlayerBase::action_stand && action != PlayerBase::action_run)
        return;
    if (ball->Dribbler() || !p->BallWithinKickingRange())
        return;

    if ((!ball->IsSkillKick() && !ball->IsFireKick()) || ball->SkillKicker() == p) {
        if (!p->isActionDone())
            return;
        p->SetFaceTo(ball->Pos());
        if (p->isAIControlled()) {
            // The lesson on taking the ball leaves the loose ball to the user.
            if (InTutorialFallSteps(pitch))
                return;
            fsm->ChangeState(AIPlayerDribblingBall::Instance());
        } else {
            p->steeringOff();
            team->SetControllingPlayer(p);
            ball->SetDribblingPlayer(p);
            fsm->ChangeState(ControlledPlayerWait::Instance());
        }
        return;
    }

    // Somebody else's skill kick or fire ball bowls the footballer over.
    if (pitch->GameOn()) {
        DropBallAndRoles(p, BallRelease::lose_dribbling);
        p->steeringOff();
        p->StartAction(PlayerBase::action_knocked_down);
        fsm->ChangeState(WaitForActionState(p));
        ball->RemoveFireKick();
    }
}

bool GlobalPlayerState::OnMessage(FieldPlayer* p, const Telegram& t) {
    if (p->isAIControlled())
        return OnMessageToAI(p, t);
    return OnMessageToController(p, t);
}

bool GlobalPlayerState::OnMessageToAI(FieldPlayer* p, const Telegram& t) {
    SoccerPitch* pitch = p->Pitch();
    SoccerBall* ball = p->Ball();
    SoccerTeam* team = p->Team();
    StateMachine<FieldPlayer>* fsm = p->GetFSM();
    const bool running = pitch->GameOn();
    const bool ready = p->isActionDone();

    switch (t.msg) {
    case msg_receive_ball:
        if (!running || !ready || !t.extra_info)
            return false;
        fsm->ChangeState(AIPlayerReceiveBall::Instance());
        p->arrive(*static_cast<const Vector2*>(t.extra_info));
        return true;

    case msg_pass_to_me: {
        if (!running || !ready)
            return false;
        if (team->Receiver())
            return true;
        PlayerBase* requester = PlayerFrom(t);
        if (ball->Dribbler() != p || !requester)
            return true;
        // The receiver reads the target during the synchronous delivery below.
        Vector2 target = requester->Pos();
        ball->Pass(p, target - ball->Pos());
        Send(p, requester, msg_receive_ball, &target);
        // Standing idle at once, the passer would take the ball straight back from within its reach;
        // like every other pass it plays the pass action out first and then waits.
        p->StartAction(PlayerBase::action_pass);
        fsm->ChangeState(AIPlayerWaitActionDone::Instance());
        return true;
    }

    case msg_support_attacker:
        if (!running || !ready)
            return false;
        if (fsm->IsInState(*AIPlayerSupportAttacker::Instance()))
            return true;
        fsm->ChangeState(AIPlayerSupportAttacker::Instance());
        // Without a holder there is no support spot: keep the old target rather than run to (0, 0).
        if (team->InControl())
            p->arrive(team->GetSupportSpot());
        return true;

    case msg_follow_attacker:
        if (!running || !ready)
            return false;
        if (!fsm->IsInState(*AIPlayerFollowAttacker::Instance()))
            fsm->ChangeState(AIPlayerFollowAttacker::Instance());
        return true;

    case msg_go_home:
        if (!p->isActionDone())
            p->StartAction(PlayerBase::action_run);
        p->ResetHomeRegion();
        fsm->ChangeState(AIPlayerReturnToHomeRegion::Instance());
        return true;

    case msg_wait:
        if (running && !ready)
            return false;
        fsm->ChangeState(AIPlayerWait::Instance());
        return true;

    case msg_chase_ball:
        if (!running || !ready)
            return false;
        if (!fsm->IsInState(*AIPlayerChasingBall::Instance()))
            fsm->ChangeState(AIPlayerChasingBall::Instance());
        return true;

    case msg_move_to:
        if (!running || !ready || !t.extra_info)
            return false;
        fsm->ChangeState(AIPlayerMoveTo::Instance());
        p->arrive(*static_cast<const Vector2*>(t.extra_info));
        return true;

    case msg_attacked: {
        if (!running)
            return false;
        if (Shielded(p))
            return true;
        PlayerBase* attacker = PlayerFrom(t);
        if (!attacker)
            return false;
        if (InTutorialFallSteps(pitch) || p->RollUnderAttack(attacker))
            KnockDown(p, attacker, kAttackKnockBack, AIPlayerWaitActionDone::Instance(), BallRelease::lose_dribbling);
        else
            Avoid(p, attacker);
        return true;
    }

    case msg_super_attacked: {
        if (!running)
            return false;
        if (Shielded(p))
            return true;
        PlayerBase* attacker = PlayerFrom(t);
        if (!attacker)
            return false;
        KnockDown(p, attacker, kSuperAttackKnockBack, AIPlayerWaitActionDone::Instance(), BallRelease::lose_dribbling);
        return true;
    }

    case msg_item_effect:
        if (!running)
            return false;
        return HandleItemEffect(p, ExtraInfoToInt(t.extra_info), AIPlayerWaitActionDone::Instance());

    case msg_saber_slash:
        if (!running)
            return false;
        return HandleSaber(p, t, AIPlayerWaitActionDone::Instance());

    case msg_lava_burst:
        if (!running)
            return false;
        return HandleLava(p, t, AIPlayerWaitActionDone::Instance());

    default:
        return false;
    }
}

bool GlobalPlayerState::OnMessageToController(FieldPlayer* p, const Telegram& t) {
    if (p->isAIControlled())
        return false;

    SoccerPitch* pitch = p->Pitch();
    SoccerBall* ball = p->Ball();
    StateMachine<FieldPlayer>* fsm = p->GetFSM();
    const bool input = pitch->GameOn() && pitch->IsControlEnabledFor(p);
    const bool running = pitch->GameOn();
    const bool ready = p->isActionDone();
    const bool dribbling = ball->Dribbler() == p;

    switch (t.msg) {
    case msg_receive_ball:
        if (!input || !ready || !t.extra_info)
            return false;
        fsm->ChangeState(ControlledPlayerReceiveBall::Instance());
        p->arrive(*static_cast<const Vector2*>(t.extra_info));
        return true;

    case msg_go_home:
        // While the user has control the controlled footballer stays where the user put it.
        if (input)
            return false;
        p->ResetHomeRegion();
        fsm->ChangeState(ControlledPlayerReturnToHomeRegion::Instance());
        return true;

    case msg_attacked: {
        if (Shielded(p))
            return true;
        PlayerBase* attacker = PlayerFrom(t);
        if (!attacker)
            return false;
        if (fsm->IsInState(*ControlledPlayerMoving::Instance()) && p->RollDodge())
            Dodge(p);
        else if (p->RollUnderAttack(attacker))
            KnockDown(p, attacker, kAttackKnockBack, ControlledPlayerWaitActionDone::Instance(),
                      BallRelease::clear_dribbler);
        else
            Avoid(p, attacker);
        return true;
    }

    case msg_super_attacked: {
        if (Shielded(p))
            return true;
        PlayerBase* attacker = PlayerFrom(t);
        if (!attacker)
            return false;
        if (fsm->IsInState(*ControlledPlayerMoving::Instance()) && p->RollDodge())
            Dodge(p);
        else
            KnockDown(p, attacker, kSuperAttackKnockBack, ControlledPlayerWaitActionDone::Instance(),
                      BallRelease::clear_dribbler);
        return true;
    }

    case msg_ctrl_attack_player:
        if (!input || !ready || !t.extra_info)
            return false;
        AttackPlayerOrder(p, PlayerFrom(t));
        return true;

    case msg_ctrl_move_to:
        if (!input || !ready || !t.extra_info)
            return false;
        fsm->ChangeState(ControlledPlayerMoving::Instance());
        p->arrive(*static_cast<const Vector2*>(t.extra_info));
        return true;

    case msg_ctrl_rush_attack_player:
        if (!input || !ready || !t.extra_info)
            return false;
        p->SetBuffer(PlayerBase::buff_run_fast, kRushBuffSeconds);
        AttackPlayerOrder(p, PlayerFrom(t));
        return true;

    case msg_ctrl_rush_to:
        if (!input || !ready || !t.extra_info)
            return false;
        p->SetBuffer(PlayerBase::buff_run_fast, kRushBuffSeconds);
        fsm->ChangeState(ControlledPlayerMoving::Instance());
        p->arrive(*static_cast<const Vector2*>(t.extra_info));
        return true;

    case msg_ctrl_pass_to_member: {
        if (!input || !ready || !dribbling)
            return false;
        PlayerBase* mate = PlayerFrom(t);
        // A pass without a mate to aim at is no order at all.
        if (!mate)
            return false;
        // The mate reads the target during the synchronous delivery below.
        Vector2 target = mate->Pos();
        ball->Pass(p, target - ball->Pos());
        Send(p, mate, msg_receive_ball, &target);
        p->StartAction(PlayerBase::action_pass);
        fsm->ChangeState(ControlledPlayerWaitActionDone::Instance());
        return true;
    }

    case msg_ctrl_hit_opponent: {
        if (!input || !ready)
            return false;
        PlayerBase* opponent = PlayerFrom(t);
        if (dribbling)
            ball->SetLostDribbling();
        p->StartAction(PlayerBase::action_attack);
        fsm->ChangeState(ControlledPlayerWaitActionDone::Instance());
        if (p->PlayerWithinAttackingRange(opponent))
            Send(p, opponent, msg_attacked, AsExtra(p));
        return true;
    }

    case msg_ctrl_dash_attack: {
        if (!input || !ready || !t.extra_info)
            return false;
        const Vector2 d = *static_cast<const Vector2*>(t.extra_info);
        Vector2 target = p->Pos() + d * Prm().dash_length;
        target.x = Clamp(target.x, 0.0f, static_cast<float>(pitch->cxClient()));
        target.y = Clamp(target.y, 0.0f, static_cast<float>(pitch->cyClient()));
        fsm->ChangeState(ControlledPlayerSupperAttack::Instance());
        p->arrive(target);
        return true;
    }

    case msg_ctrl_kick_to_space: {
        if (!input || !ready || !dribbling || !t.extra_info)
            return false;
        const Vector2 v = *static_cast<const Vector2*>(t.extra_info);
        ball->Pass(p, v.Normalized() * static_cast<float>(pitch->cyClient()));
        DropBallAndRoles(p, BallRelease::keep_ball_state);
        p->StartAction(PlayerBase::action_pass);
        fsm->ChangeState(ControlledPlayerWaitActionDone::Instance());
        return true;
    }

    case msg_ctrl_skill_kick:
        if (!input || !t.extra_info)
            return false;
        SkillKick(p, *static_cast<const Vector2*>(t.extra_info));
        return true;

    case msg_ctrl_shoot:
        // Like the keeper: only the ball holder can shoot.
        if (!input || !ready || !dribbling || !t.extra_info)
            return false;
        ball->Shoot(p, *static_cast<const Vector2*>(t.extra_info));
        p->StartAction(PlayerBase::action_shoot);
        fsm->ChangeState(ControlledPlayerWaitActionDone::Instance());
        return true;

    case msg_item_effect:
        if (!running)
            return false;
        return HandleItemEffect(p, ExtraInfoToInt(t.extra_info), ControlledPlayerWaitActionDone::Instance());

    case msg_ctrl_dodge_to:
        if (!running || !ready || !t.extra_info)
            return false;
        fsm->ChangeState(ControlledPlayerDodge::Instance());
        p->StartAction(PlayerBase::action_dodge);
        p->arrive(*static_cast<const Vector2*>(t.extra_info));
        return true;

    case msg_saber_slash:
        if (!running)
            return false;
        return HandleSaber(p, t, ControlledPlayerWaitActionDone::Instance());

    case msg_lava_burst:
        if (!running)
            return false;
        return HandleLava(p, t, ControlledPlayerWaitActionDone::Instance());

    default:
        return false;
    }
}

// ---------------------------------------------------------------------------------------------
// AI states

void AIPlayerWait::Execute(FieldPlayer* p) {
    p->steeringOff();
    p->StartAction(PlayerBase::action_stand);
    p->TrackBall();
}

void AIPlayerWaitActionDone::Execute(FieldPlayer* p) {
    if (!p->isActionDone())
        return;
    p->steeringOff();
    p->StartAction(PlayerBase::action_stand);
    p->GetFSM()->ChangeState(AIPlayerWait::Instance());
}

void AIPlayerReturnToHomeRegion::Enter(FieldPlayer* p) {
    p->StartAction(PlayerBase::action_run);
    p->arrive(p->HomeRegion()->Center());
}

void AIPlayerReturnToHomeRegion::Execute(FieldPlayer* p) {
    SoccerPitch* pitch = p->Pitch();
    if (!pitch->GameOn()) {
        if (p->AtTarget()) {
            p->steeringOff();
            p->SetFaceTo(p->Ball()->Pos());
            p->StartAction(PlayerBase::action_stand);
            p->GetFSM()->ChangeState(AIPlayerWait::Instance());
        }
        return;
    }
    if (p->isClosestTeamMemberToBall() && !p->Team()->Receiver() && !pitch->GoalKeeperHasBall()) {
        p->StartAction(PlayerBase::action_run);
        p->GetFSM()->ChangeState(AIPlayerChasingBall::Instance());
        return;
    }
    if (p->HomeRegion()->InsideInnerHalf(p->Pos())) {
        p->StartAction(PlayerBase::action_stand);
        p->SetFaceTo(p->Ball()->Pos());
        p->steeringOff();
        p->GetFSM()->ChangeState(AIPlayerWait::Instance());
    }
}

void AIPlayerReturnToHomeRegion::Exit(FieldPlayer* p) {
    p->steeringOff();
}

void AIPlayerMoveTo::Enter(FieldPlayer* p) {
    if (!p->Pitch()->GameOn())
        p->arrive(p->HomeRegion()->Center());
}

void AIPlayerMoveTo::Execute(FieldPlayer* p) {
    if (!p->AtTarget()) {
        p->StartAction(PlayerBase::action_run);
        return;
    }
    p->steeringOff();
    p->StartAction(PlayerBase::action_stand);
    p->GetFSM()->ChangeState(AIPlayerWait::Instance());
}

void AIPlayerReceiveBall::Enter(FieldPlayer* p) {
    p->Team()->SetReceiver(p);
    p->Team()->SetControllingPlayer(p);
}

void AIPlayerReceiveBall::Execute(FieldPlayer* p) {
    SoccerTeam* team = p->Team();
    if (team->Receiver() == p && !p->BallWithinReceivingRange() && team->InControl()) {
        p->StartAction(PlayerBase::action_run);
        p->arrive(p->Ball()->Pos());
        if (p->AtTarget()) {
            p->steeringOff();
            p->TrackBall();
        }
        return;
    }
    p->GetFSM()->ChangeState(AIPlayerChasingBall::Instance());
}

void AIPlayerReceiveBall::Exit(FieldPlayer* p) {
    p->steeringOff();
    // A newer pass may already have named another receiver.
    if (p->Team()->Receiver() == p)
        p->Team()->SetReceiver(nullptr);
}

void AIPlayerChasingBall::Enter(FieldPlayer* p) {
    p->ClearSwingTarget();
}

void AIPlayerChasingBall::Execute(FieldPlayer* p) {
    if (!p->isActionDone())
        return;
    SoccerBall* ball = p->Ball();
    PlayerBase* carrier = ball->Dribbler();
    if (!carrier) {
        p->ClearSwingTarget();
        if (p->BallWithinKickingRange()) {
            p->GetFSM()->ChangeState(AIPlayerDribblingBall::Instance());
            return;
        }
        p->StartAction(PlayerBase::action_run);
        p->pursuit(ball);
        return;
    }
    if (carrier->Team() == p->Team() || carrier->Role() != PlayerBase::role_field_player)
        return;

    RepeatTimer& timer = p->AttackCheckTimer();
    if (p->BallControllerWithinAttackingRange() && timer.Ready()) {
        timer.Reset();
        p->StartAction(PlayerBase::action_attack);
        p->GetFSM()->ChangeState(AIPlayerWaitActionDone::Instance());
        Send(p, carrier, msg_attacked, AsExtra(p));
        return;
    }
    p->StartAction(PlayerBase::action_run);
    p->swing(carrier, kSwingOffset, kSwingSpreadX, kSwingSpreadY);
}

void AIPlayerChasingBall::Exit(FieldPlayer* p) {
    p->steeringOff();
}

void AIPlayerDribblingBall::Enter(FieldPlayer* p) {
    p->Team()->SetControllingPlayer(p);
    p->Ball()->SetDribblingPlayer(p);
    p->StartAction(PlayerBase::action_run);
    p->arrive(p->Team()->GetAttackingSpot());
}

void AIPlayerDribblingBall::Execute(FieldPlayer* p) {
    StateMachine<FieldPlayer>* fsm = p->GetFSM();
    if (!p->isAIControlled()) {
        fsm->ChangeState(ControlledPlayerMoving::Instance());
        return;
    }
    SoccerBall* ball = p->Ball();
    if (ball->Dribbler() != p) {
        fsm->ChangeState(AIPlayerWait::Instance());
        return;
    }
    SoccerTeam* team = p->Team();
    SoccerPitch* pitch = p->Pitch();
    const Vector2 goal = team->OpponentsGoal()->Center();
    const float d = Vec2DDistance(p->Pos(), goal);

    RepeatTimer& timer = p->PassCheckTimer();
    if (timer.remaining > 0.0f)
        return;
    timer.Reset();

    Vector2 shotTarget = goal;
    const bool canShoot = team->CanShoot(ball->Pos(), p->ShootForce(), shotTarget);
    const bool shoot = canShoot || pitch->RandFloat() < Prm().dribble_decision_chance ||
                       (d < kShootAnywayRange && pitch->RandInt(100) < 50);
    if (shoot) {
        const Vector2 target = AddNoiseToKick(ball->Pos(), shotTarget);
        ball->Shoot(p, target - ball->Pos());
        p->StartAction(PlayerBase::action_shoot);
        fsm->ChangeState(AIPlayerWaitActionDone::Instance());
        return;
    }

    // The controlling player may have been cleared under the holder (a kick-off reset); then there
    // is no attacking spot and the old one stands.
    const bool haveSpot = team->InControl();
    const Vector2 spot = haveSpot ? team->GetAttackingSpot() : p->SteerTarget();
    if (ball->DribbleTime() > Prm().dribble_min_time && p->isThreatened()) {
        PlayerBase* receiver = nullptr;
        Vector2 passTarget;
        if (team->FindPass(p, receiver, passTarget, p->PassForce(), Prm().min_pass_distance)) {
            // The receiver reads the target during the synchronous delivery below.
            Vector2 target = AddNoiseToKick(ball->Pos(), passTarget);
            ball->Pass(p, target - ball->Pos());
            if (receiver)
                Send(p, receiver, msg_receive_ball, &target);
            p->StartAction(PlayerBase::action_pass);
            fsm->ChangeState(AIPlayerWaitActionDone::Instance());
            return;
        }
    }
    p->StartAction(PlayerBase::action_run);
    p->arrive(spot);
}

void AIPlayerSupportAttacker::Enter(FieldPlayer* p) {
    if (p->Team()->InControl())
        p->arrive(p->Team()->GetSupportSpot());
}

void AIPlayerSupportAttacker::Execute(FieldPlayer* p) {
    SoccerTeam* team = p->Team();
    p->SetMaxSpeed(1.5 * Prm().support_distance);

    // Without a holder the calculator has no spot; the supporter keeps its last one.
    if (team->InControl()) {
        const Vector2 spot = team->GetSupportSpot();
        if (spot != p->SteerTarget()) {
            p->arrive(spot);
            p->StartAction(PlayerBase::action_run);
        }
    }
    if (team->CanShoot(p->Pos(), p->ShootForce()))
        team->RequestPass(p);
    if (p->AtTarget()) {
        p->StartAction(PlayerBase::action_stand);
        p->steeringOff();
        p->TrackBall();
        if (!p->isThreatened())
            team->RequestPass(p);
    }
}

void AIPlayerSupportAttacker::Exit(FieldPlayer* p) {
    // A later dispatch may already have chosen another supporter.
    if (p->Team()->SupportingPlayer() == p)
        p->Team()->SetSupportingPlayer(nullptr);
    p->steeringOff();
}

void AIPlayerFollowAttacker::Execute(FieldPlayer* p) {
    const Vector2 spot = p->Team()->GetFollowAttackerSpot(p);
    if (Vec2DDistanceSq(p->Pos(), spot) < kFollowAtSpotSq) {
        p->StartAction(PlayerBase::action_stand);
        p->steeringOff();
        p->TrackBall();
        return;
    }
    p->StartAction(PlayerBase::action_run);
    p->arrive(spot);
}

void AIPlayerFollowAttacker::Exit(FieldPlayer* p) {
    p->steeringOff();
}

void AIPlayerFocusOpponent::Execute(FieldPlayer* p) {
    PlayerBase* target = p->FocusTarget();
    if (!target) {
        p->steeringOff();
        p->StartAction(PlayerBase::action_stand);
        p->GetFSM()->ChangeState(AIPlayerWait::Instance());
        return;
    }
    p->StartAction(PlayerBase::action_run);
    p->swing(target, kSwingOffset, kSwingSpreadX, kSwingSpreadY);
}

void AIPlayerFocusOpponent::Exit(FieldPlayer* p) {
    p->steeringOff();
}
