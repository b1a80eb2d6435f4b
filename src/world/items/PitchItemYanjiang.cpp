#include "world/items/PitchItemYanjiang.h"

#include <cmath>
#include <vector>

#include "players/PlayerBase.h"
#include "simulation/Telegram.h"
#include "world/SoccerPitch.h"
#include "world/SoccerTeam.h"
#include "world/items/PropsItem.h"

// The eruption timer starts full, here and at every spawn: left at zero it would erupt on the
// first tick of every appearance instead of on its interval.
PitchItemYanjiang::PitchItemYanjiang(SoccerPitch* pitch, const PitchItemYanjiangParam& param)
    : pitch_(pitch), area_(param.area), respawnDelay_(param.respawn_delay), lifetime_(param.lifetime),
      eruptionInterval_(param.eruption_interval), eruptionDelay_(param.eruption_delay), pitSize_(param.pit_size),
      respawnCountdown_(FirstHazardCountdown(pitch)), eruptionTimer_(param.eruption_interval) {}

void PitchItemYanjiang::Spawn() {
    position_ = RandomPointIn(pitch_, area_);
    lifeLeft_ = lifetime_;
    active_ = true;
    respawnCountdown_ = respawnDelay_;
    pitBox_ = Rect2(position_.x - pitSize_.x / 2.0f, position_.y - pitSize_.y / 2.0f, pitSize_.x, pitSize_.y);
    eruptionTimer_ = eruptionInterval_;
    if (delegate_)
        delegate_->onSpawn();
}

void PitchItemYanjiang::update(float dt) {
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

    const std::vector<PlayerBase*> inside = PlayersInside(pitch_, pitBox_);

    eruptionTimer_ -= dt;
    if (eruptionTimer_ < 0.0f) {
        eruptionTimer_ = eruptionInterval_;
        if (delegate_)
            delegate_->onActived();
        for (PlayerBase* p : inside) {
            // The receiver reads the centre during the call only.
            Vector2 centre = position_;
            SendHazardHit(pitch_, p, msg_lava_burst, &centre);
        }
    } else if (!inside.empty() && eruptionTimer_ > eruptionDelay_) {
        eruptionTimer_ = eruptionDelay_;
    }
}
