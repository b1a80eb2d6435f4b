/*
 * Picks the footballer one side steers by trying its rules in order, making at most one switch per
 * call. It keeps no state of its own: it reads the pitch, the ball and the team, and acts through
 * SetControlledPlayer.
 */
#include "control/AutoSwitch.h"

#include "players/PlayerBase.h"
#include "world/SoccerBall.h"
#include "world/SoccerPitch.h"
#include "world/SoccerTeam.h"

namespace {

// The ball's owner is chosen without this test.
bool Unavailable(const PlayerBase* p) {
    return p->IsInHitReaction();
}

} // namespace

void AdjustControlledPlayer(SoccerPitch& pitch, SoccerPitch::side who) {
    // Blue has a person only in a versus match.
    if (who == SoccerPitch::kBlue && !pitch.IsVersus())
        return;
    SoccerTeam* team = who == SoccerPitch::kRed ? pitch.RedTeam() : pitch.BlueTeam();
    PlayerBase* c = pitch.ControlledPlayer(who);
    const SoccerBall* ball = pitch.Ball();
    PlayerBase* owner = ball->Dribbler();
    if (owner && owner->Team() == team) {
        if (owner != c)
            pitch.SetControlledPlayer(who, owner);
        return;
    }

    if (!c || c->IsGoalKeeper() || Unavailable(c)) {
        PlayerBase* best = nullptr;
        float bestD = 0.0f;
        for (PlayerBase* p : team->Members()) {
            if (!p->IsFieldPlayer() || Unavailable(p))
                continue;
            const float d = Vec2DDistanceSq(p->Pos(), ball->Pos());
            if (!best || d < bestD) {
                best = p;
                bestD = d;
            }
        }
        if (best && best != c) {
            pitch.SetControlledPlayer(who, best);
            return;
        }
        // A keeper or downed c with no replacement goes on to the margin rule; a null one cannot,
        // as c is dereferenced below.
        if (!c)
            return;
    }

    // Switch only to a clearly closer team-mate: hysteresis against flicking between two players,
    // wider in the opponents' third.
    const float w = static_cast<float>(pitch.cxClient());
    const bool deep = who == SoccerPitch::kRed ? ball->Pos().x > 0.75f * w : ball->Pos().x < 0.25f * w;
    // Squared units: 40000 is 200 squared, 160000 is 400 squared. With c 500 away, 250000 - 40000
    // = 210000, so a mate must be within about 458; with c within 200 none can qualify.
    const float margin = deep ? 160000.0f : 40000.0f;
    PlayerBase* q = c->Team()->FieldPlayerClosestToBall();
    if (!q || q == c || Unavailable(q))
        return;
    if (Vec2DDistanceSq(q->Pos(), ball->Pos()) < Vec2DDistanceSq(c->Pos(), ball->Pos()) - margin)
        pitch.SetControlledPlayer(who, q);
}
