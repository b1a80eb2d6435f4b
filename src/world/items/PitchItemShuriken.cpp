#include "world/items/PitchItemShuriken.h"

#include <cmath>
#include <vector>

#include "players/PlayerBase.h"
#include "simulation/Telegram.h"
#include "world/SoccerPitch.h"
#include "world/SoccerTeam.h"
#include "world/items/PropsItem.h"

namespace {

double DrawComponent(SoccerPitch* pitch) {
    double v = pitch->RandFloat();
    while (!(v > PitchItemShuriken::kMinDirection))
        v = pitch->RandFloat();
    return v;
}

// Mirrors v into [lo, hi] as the walls would, negating d once per bounce. Whole round trips
// (two bounces, direction unchanged) are removed first, so a long step costs at most three
// bounces instead of one per crossing, and float rounding can never keep it outside for ever.
void Reflect(float& v, float& d, float lo, float hi) {
    if (v >= lo && v <= hi)
        return;
    if (!(hi > lo)) {
        v = lo;
        return;
    }
    const double span = static_cast<double>(hi) - lo;
    const double period = 2.0 * span;
    double u = static_cast<double>(v) - lo;
    if (u > period || u < -period)
        u = std::fmod(u, period);
    for (;;) {
        if (u < 0.0) {
            u = -u;
        } else if (u > span) {
            u = period - u;
        } else {
            break;
        }
        d = -d;
    }
    v = static_cast<float>(lo + u);
    // Rounding back to float may land a hair outside.
    if (v < lo)
        v = lo;
    if (v > hi)
        v = hi;
}

} // namespace

PitchItemShuriken::PitchItemShuriken(SoccerPitch* pitch, const PitchItemShurikenParam& param)
    : pitch_(pitch), area_(param.area), respawnDelay_(param.respawn_delay), lifetime_(param.lifetime),
      speed_(param.speed), halfSize_(param.half_size), respawnCountdown_(FirstHazardCountdown(pitch)) {}

Rect2 PitchItemShuriken::Bounds() const {
    const float w = static_cast<float>(pitch_->cxClient()), h = static_cast<float>(pitch_->cyClient());
    return {halfSize_, halfSize_, w - 2.0f * halfSize_, h - 2.0f * halfSize_};
}

void PitchItemShuriken::Spawn() {
    position_ = RandomPointIn(pitch_, area_);
    lifeLeft_ = lifetime_;
    respawnCountdown_ = respawnDelay_;
    active_ = true;
    const double a = DrawComponent(pitch_);
    const double b = DrawComponent(pitch_);
    direction_ = Vector2(static_cast<float>(a), static_cast<float>(b));
    if (delegate_)
        delegate_->onSpawn();
}

void PitchItemShuriken::update(float dt) {
    if (!UsableStep(dt))
        return;
    const bool acts = AdvanceHazardLife(
        pitch_, dt, active_, lifeLeft_, respawnCountdown_, respawnDelay_, [this] { Spawn(); },
        [this] {
            if (delegate_)
                delegate_->onDestroy();
        });
    if (!acts)
        return;

    previousPosition_ = position_;
    position_ += direction_ * (dt * speed_);
    const Rect2 bounds = Bounds();
    // The axes bounce independently, so x is settled before y.
    Reflect(position_.x, direction_.x, bounds.MinX(), bounds.MaxX());
    Reflect(position_.y, direction_.y, bounds.MinY(), bounds.MaxY());
    if (delegate_)
        delegate_->onMove();

    const Rect2 blade(position_.x - halfSize_, position_.y - halfSize_, 2.0f * halfSize_, 2.0f * halfSize_);
    const std::vector<PlayerBase*> hit = PlayersInside(pitch_, blade);
    for (PlayerBase* p : hit)
        SendHazardHit(pitch_, p, msg_item_effect, IntToExtraInfo(item_effect_shuriken));
}
