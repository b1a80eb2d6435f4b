/*
 * Runs a roaming hazard that warms up where it spawns, then chases the nearest eligible field
 * player while alternating between strikes and pauses. AdvanceHazardLife handles lifetime and
 * respawning through the callbacks it is given, and the phases advance only in steps where it
 * returns true. Movement follows targetPlayer_ when there is one and targetPoint_ otherwise. The
 * player pointer is kept between steps and dereferenced, so ForgetPlayer() has to be called before
 * a player is destroyed.
 */
#include "world/items/PitchItemSandian.h"

#include <cmath>
#include <vector>

#include "players/PlayerBase.h"
#include "simulation/Telegram.h"
#include "world/SoccerPitch.h"
#include "world/SoccerTeam.h"
#include "world/items/PropsItem.h"

PitchItemSandian::PitchItemSandian(SoccerPitch* pitch, const PitchItemShandianParam& param)
    : pitch_(pitch), area_(param.area), respawnDelay_(param.respawn_delay), warmUpTime_(param.warm_up_time),
      hittingTime_(param.hitting_time), pauseTime_(param.pause_time), lifetime_(param.lifetime),
      retargetTime_(param.retarget_time), strikeBox_(param.strike_box), speed_(param.speed),
      respawnCountdown_(FirstHazardCountdown(pitch)) {}

Rect2 PitchItemSandian::StrikeBox() const {
    return {position_.x - strikeBox_.x / 2.0f, position_.y - strikeBox_.y / 2.0f, strikeBox_.x, strikeBox_.y};
}

// Searches both teams by squared distance from position_, passing over players in a hit reaction.
// On equal distances the first one found stays, which favours red. A random point is drawn only
// when nobody qualifies.
void PitchItemSandian::selectTarget() {
    PlayerBase* best = nullptr;
    float bestSq = 0.0f;
    for (SoccerTeam* team : {pitch_->RedTeam(), pitch_->BlueTeam()}) {
        if (!team)
            continue;
        for (PlayerBase* p : team->Members()) {
            if (!p->IsFieldPlayer() || p->IsInHitReaction())
                continue;
            const float d = Vec2DDistanceSq(p->Pos(), position_);
            if (!best || d < bestSq) {
                best = p;
                bestSq = d;
            }
        }
    }
    targetPlayer_ = best;
    if (!best)
        targetPoint_ = RandomPointIn(pitch_, area_);
}

void PitchItemSandian::ForgetPlayer(const PlayerBase* p) {
    // targetPoint_ keeps its last value, so the hazard goes on toward it until the next selection.
    if (p && targetPlayer_ == p)
        targetPlayer_ = nullptr;
}

void PitchItemSandian::Spawn() {
    // Placed before selectTarget() runs, since the nearest player is measured from here.
    position_ = RandomPointIn(pitch_, area_);
    lifeLeft_ = lifetime_;
    respawnCountdown_ = respawnDelay_;
    retargetCountdown_ = retargetTime_;
    active_ = true;
    phase_ = phase_warming_up;
    phaseTimer_ = warmUpTime_;
    selectTarget();
    if (delegate_)
        delegate_->onSpawn(warmUpTime_);
}

void PitchItemSandian::update(float dt) {
    if (!UsableStep(dt))
        return;
    const bool acts = AdvanceHazardLife(
        pitch_, dt, active_, lifeLeft_, respawnCountdown_, respawnDelay_, [this] { Spawn(); },
        [this] {
            phase_ = phase_none;
            if (delegate_)
                delegate_->onDestroy();
        });
    if (!acts)
        return;

    // Remembers the phase at the start of the step, so the step that ends the warm-up can already
    // strike but does not move yet.
    const phase was = phase_;
    switch (phase_) {
    case phase_warming_up:
        phaseTimer_ -= dt;
        if (phaseTimer_ > 0.0f)
            return;
        phase_ = phase_hitting;
        // The timer restarts at its full length and any overshoot is dropped: with 0.05 left and a
        // step of 0.1, the strike still lasts the whole hittingTime_.
        phaseTimer_ = hittingTime_;
        if (delegate_)
            delegate_->onStartHitting();
        break;
    case phase_moving:
        phaseTimer_ -= dt;
        if (phaseTimer_ <= 0.0f) {
            phase_ = phase_hitting;
            phaseTimer_ = hittingTime_;
            if (delegate_)
                delegate_->onStartHitting();
        }
        break;
    case phase_hitting:
        phaseTimer_ -= dt;
        if (phaseTimer_ <= 0.0f) {
            phase_ = phase_moving;
            phaseTimer_ = pauseTime_;
            if (delegate_)
                delegate_->onStopHitting();
            // The step that ends a strike neither moves nor hits.
            return;
        }
        break;
    case phase_none:
        break;
    }

    if (was == phase_moving || was == phase_hitting) {
        // Copied every moving step, so the chase follows a running player rather than the place
        // where he was selected.
        if (targetPlayer_)
            targetPoint_ = targetPlayer_->Pos();
        const Vector2 toTarget = targetPoint_ - position_;
        const float distance = toTarget.Length();
        const float reach = dt * speed_;
        // Prevents overshooting: with 5 left and a reach of 8, the hazard is put exactly on the
        // target.
        const bool arrived = reach > distance;
        if (arrived)
            position_ = targetPoint_;
        else if (distance > 0.0f)
            position_ += toTarget / distance * reach;
        if (delegate_)
            delegate_->onMove();
        retargetCountdown_ -= dt;
        if (arrived || retargetCountdown_ < 0.0f) {
            retargetCountdown_ = retargetTime_;
            selectTarget();
        }
    }

    if (phase_ == phase_hitting) {
        const Rect2 box = StrikeBox();
        const std::vector<PlayerBase*> hit = PlayersInside(pitch_, box);
        bool targetHit = false;
        for (PlayerBase* p : hit) {
            if (p == targetPlayer_)
                targetHit = true;
            SendHazardHit(pitch_, p, msg_item_effect, IntToExtraInfo(item_effect_lightning));
        }
        // Retargeting waits until the loop is over, because selectTarget() changes targetPlayer_
        // and the remaining players would be compared with the new target.
        if (targetHit) {
            retargetCountdown_ = retargetTime_;
            selectTarget();
        }
    }
}
