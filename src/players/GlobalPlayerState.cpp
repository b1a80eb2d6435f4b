#include "players/GlobalPlayerState.h"

#include <initializer_list>
#include <optional>

#include "base/Geometry.h"
#include "players/ControlledPlayerStates.h"
#include "players/FieldPlayer.h"
#include "players/FieldPlayerMessages.h"
#include "players/FieldPlayerStates.h"
#include "simulation/MessageDispatcher.h"
#include "simulation/ParamLoader.h"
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
    if (!PlayerBase::IsItemHurt(kind))
        return false;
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

// ---- The telegrams, by kind. Each answers the telegrams of its kind (true: taken, false: refused)
// and leaves every other to the next.
using Answer = std::optional<bool>;

// The blows of items, hazards and skills land alike on a footballer of either family; only the
// state it then waits in differs.
Answer Hazard(FieldPlayer* p, const Telegram& t) {
    switch (t.msg) {
    case msg_item_effect:
    case msg_saber_slash:
    case msg_lava_burst:
        break;
    default:
        return std::nullopt;
    }
    if (!p->Pitch()->GameOn())
        return false;
    State<FieldPlayer>* next = WaitForActionState(p);
    if (t.msg == msg_item_effect)
        return HandleItemEffect(p, ExtraInfoToInt(t.extra_info), next);
    if (t.msg == msg_saber_slash)
        return HandleSaber(p, t, next);
    return HandleLava(p, t, next);
}

// An AI footballer struck by an opponent: it falls (always in the attack lesson) or sidesteps.
Answer BlowToAI(FieldPlayer* p, const Telegram& t) {
    if (t.msg != msg_attacked && t.msg != msg_super_attacked)
        return std::nullopt;
    if (!p->Pitch()->GameOn())
        return false;
    if (Shielded(p))
        return true;
    PlayerBase* attacker = PlayerFrom(t);
    if (!attacker)
        return false;
    if (t.msg == msg_super_attacked)
        KnockDown(p, attacker, kSuperAttackKnockBack, AIPlayerWaitActionDone::Instance(), BallRelease::lose_dribbling);
    else if (InTutorialFallSteps(p->Pitch()) || p->RollUnderAttack(attacker))
        KnockDown(p, attacker, kAttackKnockBack, AIPlayerWaitActionDone::Instance(), BallRelease::lose_dribbling);
    else
        Avoid(p, attacker);
    return true;
}

// What the side's brain and its mates ask of an AI footballer.
Answer TeamOrder(FieldPlayer* p, const Telegram& t) {
    SoccerBall* ball = p->Ball();
    SoccerTeam* team = p->Team();
    StateMachine<FieldPlayer>* fsm = p->GetFSM();
    const bool running = p->Pitch()->GameOn();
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

    default:
        return std::nullopt;
    }
}

// The controlled footballer struck by an opponent: a dodge while moving, else it falls or sidesteps.
Answer BlowToController(FieldPlayer* p, const Telegram& t) {
    if (t.msg != msg_attacked && t.msg != msg_super_attacked)
        return std::nullopt;
    if (Shielded(p))
        return true;
    PlayerBase* attacker = PlayerFrom(t);
    if (!attacker)
        return false;
    const bool super = t.msg == msg_super_attacked;
    if (p->GetFSM()->IsInState(*ControlledPlayerMoving::Instance()) && p->RollDodge())
        Dodge(p);
    else if (super || p->RollUnderAttack(attacker))
        KnockDown(p, attacker, super ? kSuperAttackKnockBack : kAttackKnockBack,
                  ControlledPlayerWaitActionDone::Instance(), BallRelease::clear_dribbler);
    else
        Avoid(p, attacker);
    return true;
}

// What the side's brain asks of the controlled footballer, which obeys only while nobody steers it.
Answer TeamOrderToController(FieldPlayer* p, const Telegram& t) {
    SoccerPitch* pitch = p->Pitch();
    StateMachine<FieldPlayer>* fsm = p->GetFSM();
    const bool input = pitch->GameOn() && pitch->IsControlEnabledFor(p);
    switch (t.msg) {
    case msg_receive_ball:
        if (!input || !p->isActionDone() || !t.extra_info)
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

    default:
        return std::nullopt;
    }
}

// A person's orders (the gesture commands' telegrams) to the controlled footballer.
Answer PersonsOrder(FieldPlayer* p, const Telegram& t) {
    SoccerPitch* pitch = p->Pitch();
    SoccerBall* ball = p->Ball();
    StateMachine<FieldPlayer>* fsm = p->GetFSM();
    const bool input = pitch->GameOn() && pitch->IsControlEnabledFor(p);
    const bool ready = p->isActionDone();
    const bool dribbling = ball->Dribbler() == p;

    switch (t.msg) {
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

    case msg_ctrl_dodge_to:
        if (!pitch->GameOn() || !ready || !t.extra_info)
            return false;
        fsm->ChangeState(ControlledPlayerDodge::Instance());
        p->StartAction(PlayerBase::action_dodge);
        p->arrive(*static_cast<const Vector2*>(t.extra_info));
        return true;

    default:
        return std::nullopt;
    }
}

// The first kind that knows the telegram answers it; none: refused.
bool AnswerBy(std::initializer_list<Answer (*)(FieldPlayer*, const Telegram&)> kinds, FieldPlayer* p,
              const Telegram& t) {
    for (auto kind : kinds)
        if (const Answer a = kind(p, t))
            return *a;
    return false;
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
    return AnswerBy({Hazard, BlowToAI, TeamOrder}, p, t);
}

bool GlobalPlayerState::OnMessageToController(FieldPlayer* p, const Telegram& t) {
    if (p->isAIControlled())
        return false;
    return AnswerBy({Hazard, BlowToController, TeamOrderToController, PersonsOrder}, p, t);
}
