/*
 * Turns a finished tap or line into one telegram that the side's controlled footballer sends to
 * itself. Give unpacks a stored gesture into Tap or Line; both report it to the observer first,
 * then give up with kNoCommand if that kind is switched off or nobody is controlled. Otherwise
 * they choose a message and pass it through Send. The order of the tests sets the priority of
 * meanings, as the first that fits wins.
 */
#include "control/GestureCommands.h"

#include "base/Geometry.h"
#include "control/GestureTargets.h"
#include "players/PlayerBase.h"
#include "simulation/Goal.h"
#include "simulation/MessageDispatcher.h"
#include "simulation/ParamLoader.h"
#include "simulation/TutorialSteps.h"
#include "world/SoccerBall.h"
#include "world/SoccerPitch.h"
#include "world/SoccerTeam.h"

// The hook runs before the dispatch, so it sees the payload before the footballer has acted on it.
int GestureCommands::Send(PlayerBase* c, int msg, void* extra) {
    ++commands_;
    if (sent_)
        sent_(c, msg, extra);
    MessageDispatcher::Instance()->DispatchMsg(0.0, c->ID(), c->ID(), msg, extra);
    return msg;
}

Vector2 GestureCommands::TapTarget(Vector2 point) const {
    // Onto the ground a footballer can stand on, not just the pitch: footballers are kept 23 units
    // inside it and arrive within 18, so a target on the line itself could never be reached.
    return pitch_.ClampIntoPlayerBounds(point);
}

int GestureCommands::Tap(Vector2 pitchPoint, PlayerBase* touched, bool doubleTap) {
    Observe(Gesture::Tap(pitchPoint, FootballerIndex(pitch_, touched), doubleTap));
    PlayerBase* c = pitch_.ControlledPlayer(side_);
    if (!tapsEnabled_ || !c)
        return kNoCommand;

    // A team-mate or a keeper under the finger falls through to a move towards the tapped point.
    if (touched && !touched->IsGoalKeeper() && touched->Team() != c->Team())
        return Send(c, doubleTap ? msg_ctrl_rush_attack_player : msg_ctrl_attack_player, touched);

    // The vector lives only for this call: the telegram is delivered before Send returns.
    Vector2 p = TapTarget(pitchPoint);
    int msg = msg_ctrl_move_to;
    if (doubleTap) {
        const GameParam& game = pitch_.Game();
        // In this tutorial step the tutorial's flag decides and the skill stays unspent. Where no
        // rush is granted, the double tap is a plain move.
        if (game.InTutorialStep(tutorial_step_pick_up_items)) {
            if (game.tutorial_rush_allowed)
                msg = msg_ctrl_rush_to;
        } else if (pitch_.isSkillEnabled(SoccerPitch::skill_rush, side_)) {
            // The rush is spent by the double tap itself.
            pitch_.setSkillCasted(SoccerPitch::skill_rush, side_);
            msg = msg_ctrl_rush_to;
        }
    }
    return Send(c, msg, &p);
}

int GestureCommands::Line(Vector2 dir) {
    Observe(Gesture::Line(dir));
    PlayerBase* c = pitch_.ControlledPlayer(side_);
    if (!linesEnabled_ || !c)
        return kNoCommand;
    // A zero vector has no direction to normalise, so it is read as a line along +x.
    if (dir.IsZero())
        dir = Vector2(1.0f, 0.0f);
    dir.Normalize();
    const double range = Prm().swipe_target_range_sq;

    if (c->isDribblingPlayer()) {
        const Vector2 origin = pitch_.Ball()->Pos();
        // Tested before the goal, so a swipe at goal through a team-mate in range is a pass.
        if (PlayerBase* mate = GetLineToMember(pitch_, origin, dir, c, range))
            return Send(c, msg_ctrl_pass_to_member, mate);
        if (IsLineToGoal(pitch_, origin, dir, c)) {
            Vector2 kick = dir * Vec2DDistance(origin, c->Team()->OpponentsGoal()->Center());
            return Send(c, msg_ctrl_shoot, &kick);
        }
        Vector2 kick = dir * static_cast<float>(c->PassForce());
        return Send(c, msg_ctrl_kick_to_space, &kick);
    }

    GameParam& game = pitch_.Game();
    if (game.InTutorialStep(tutorial_step_attack_wait))
        game.tutorial_step = tutorial_step_attack_swiped;
    const Vector2 origin = c->Pos();
    PlayerBase* o = GetLineToOpponent(pitch_, origin, dir, c, range);
    // An opponent can be on the line yet too far to hit; the swipe is then a dash along dir, as
    // with no opponent.
    if (o && Vec2DDistanceSq(origin, o->Pos()) <= Prm().attack_range_sq)
        return Send(c, msg_ctrl_hit_opponent, o);
    return Send(c, msg_ctrl_dash_attack, &dir);
}

int GestureCommands::Give(const Gesture& g) {
    if (g.kind == Gesture::Kind::line)
        return Line(g.dir);
    return Tap(g.point, FootballerAt(pitch_, g.footballer), g.kind == Gesture::Kind::double_tap);
}
