/*
 * Rolls two logs across the pitch and reports the players inside each log's box as knocked down.
 * While neither log is active, update() runs the respawn countdown and then calls Spawn(), which
 * draws the direction and the lanes. From then on each log waits out its own delay, rolls to its
 * target and goes inactive independently of the other.
 */
#include "world/items/PitchItemGunmu.h"

#include <cmath>
#include <vector>

#include "players/PlayerBase.h"
#include "simulation/Telegram.h"
#include "world/SoccerPitch.h"
#include "world/SoccerTeam.h"
#include "world/items/PropsItem.h"

PitchItemGunmu::PitchItemGunmu(SoccerPitch* pitch, const PitchItemGunmuParam& param)
    : pitch_(pitch), laneTop_(param.lane_top), laneBottom_(param.lane_bottom), startX_(param.start_x),
      endX_(param.end_x), respawnDelay_(param.respawn_delay), stagger_(param.stagger), speed_(param.speed),
      logSize_(param.log_size), respawnCountdown_(FirstHazardCountdown(pitch)) {}

void PitchItemGunmu::Spawn() {
    rollingRight_ = pitch_->RandInt(2) == 0;
    const float from = rollingRight_ ? startX_ : endX_;
    const float to = rollingRight_ ? endX_ : startX_;
    const float unit = (laneTop_ - laneBottom_) * 0.25f;
    int lanes[kLaneCount] = {0, 1, 2, 3};
    int left = kLaneCount;
    for (int i = 0; i < kLogCount; ++i) {
        // Without replacement: the drawn lane is overwritten by the last one still free.
        const int k = pitch_->RandInt(left);
        const int lane = lanes[k];
        // If the first draw gives k = 1, lane 1 is used and the free lanes become 0, 3, 2, so the
        // second draw picks among three.
        lanes[k] = lanes[--left];
        // With a bottom of 0, a top of 400 and a log height of 60, lane 2 gives 200 + 50 - 30 =
        // 220, which centres the log on 250.
        const float y = laneBottom_ + static_cast<float>(lane) * unit + unit / 2.0f - logSize_.y / 2.0f;
        Log& log = logs_[i];
        log.active = true;
        log.startDelay = static_cast<float>(i) * stagger_;
        log.position = Vector2(from, y);
        log.target = Vector2(to, y);
    }
    // Set here but not run down until both logs are inactive, so the delay counts from the end of
    // the roll.
    respawnCountdown_ = HazardCountdown(pitch_, respawnDelay_);
}

void PitchItemGunmu::update(float dt) {
    if (!UsableStep(dt))
        return;
    if (!AnyLogActive()) {
        respawnCountdown_ -= dt;
        if (respawnCountdown_ > 0.0f)
            return;
        Spawn();
    }
    for (int i = 0; i < kLogCount; ++i) {
        Log& log = logs_[i];
        if (!log.active)
            continue;
        // Zero counts as waiting, so the first log, whose delay is 0, still passes through here
        // once and reports its spawn.
        if (log.startDelay >= 0.0f) {
            log.startDelay -= dt;
            if (log.startDelay > 0.0f)
                continue;
            if (delegate_)
                delegate_->onSpawn(i);
            log.startDelay = -1.0f;
        }

        const Vector2 toTarget = log.target - log.position;
        const float distance = toTarget.Length();
        const float reach = dt * speed_;
        const bool arrived = reach > distance;
        // The fallback heading avoids a division by zero when the log already stands on its
        // target.
        const Vector2 heading = distance > 0.0f ? toTarget / distance : Vector2(1.0f, 0.0f);
        log.position = arrived ? log.target : log.position + heading * reach;
        if (delegate_)
            delegate_->onMove(i);

        const Rect2 box(log.position.x - logSize_.x / 2.0f, log.position.y, logSize_.x, logSize_.y);
        const std::vector<PlayerBase*> hit = PlayersInside(pitch_, box);
        for (PlayerBase* p : hit)
            SendHazardHit(pitch_, p, msg_item_effect, IntToExtraInfo(item_effect_knock_down));

        // Handled after the hit test, so a log still strikes at its final position.
        if (arrived) {
            log.active = false;
            if (delegate_)
                delegate_->onDestroy(i);
        }
    }
}

// Reverses the height formula in Spawn(): a lower edge of 220 and a height of 60 give 250, and
// with lanes of 100 that is lane 2.
int PitchItemGunmu::LaneOf(int i) const {
    const float unit = (laneTop_ - laneBottom_) * 0.25f;
    if (!(unit > 0.0f))
        return 0;
    const float centre = logs_[i].position.y + logSize_.y / 2.0f;
    return static_cast<int>(std::floor((centre - laneBottom_) / unit));
}
