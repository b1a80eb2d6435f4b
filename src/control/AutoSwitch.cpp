/*
 * Decides in three steps, the first that applies winning, which red footballer the user steers.
 * All distances are compared squared, which keeps their order and saves the roots.
 */
#include "control/AutoSwitch.h"

#include "players/PlayerBase.h"
#include "world/SoccerBall.h"
#include "world/SoccerPitch.h"
#include "world/SoccerTeam.h"

namespace {

bool Unavailable(const PlayerBase* p) {
    return p->IsInHitReaction();
}

} // namespace

void AdjustControlledPlayer(SoccerPitch& pitch) {
    PlayerBase* c = pitch.ControlledPlayer();
    const SoccerBall* ball = pitch.Ball();
    PlayerBase* owner = ball->Dribbler();
    if (owner && owner->Team() == pitch.RedTeam()) {
        if (owner != c)
            pitch.SetControlledPlayer(owner);
        return;
    }

    if (!c || c->IsGoalKeeper() || Unavailable(c)) {
        PlayerBase* best = nullptr;
        float bestD = 0.0f;
        for (PlayerBase* p : pitch.RedTeam()->Members()) {
            if (!p->IsFieldPlayer() || Unavailable(p))
                continue;
            const float d = Vec2DDistanceSq(p->Pos(), ball->Pos());
            if (!best || d < bestD) {
                best = p;
                bestD = d;
            }
        }
        if (best && best != c) {
            pitch.SetControlledPlayer(best);
            return;
        }
        // With nobody available the current footballer may still be a keeper or down and goes on
        // to the check below, but a null one has to stop here.
        if (!c)
            return;
    }

    // Switch only to a clearly closer team-mate: hysteresis against flicking between two players.
    const float margin = ball->Pos().x > 0.75f * static_cast<float>(pitch.cxClient()) ? 160000.0f : 40000.0f;
    PlayerBase* q = c->Team()->FieldPlayerClosestToBall();
    if (!q || q == c || Unavailable(q))
        return;
    // The margin is taken off squared distances. With 40000, a footballer 250 from the ball gives
    // 62500 - 40000 = 22500, so the mate must be nearer than 150; at 200 or less no switch
    // happens.
    if (Vec2DDistanceSq(q->Pos(), ball->Pos()) < Vec2DDistanceSq(c->Pos(), ball->Pos()) - margin)
        pitch.SetControlledPlayer(q);
}
