/*
 * Runs the pick-up items from spawn to effect and supplies the random draws, box searches and hit
 * counting that the hazards also use. On each tick an item runs down either its life or its wait,
 * then PickUp() looks for the first footballer in reach, and that taker goes to the virtual
 * onActived(), where the concrete kind delivers its effect. Effects on footballers travel as
 * telegrams, so what a footballer does with one is decided on the receiving side. Draws share the
 * pitch's generator, so adding or reordering one shifts the values that later draws receive.
 * Tutorial items replace the timed cycle with a flag that lets them appear once per release.
 */
#include "world/items/PropsItem.h"

#include <cmath>
#include <vector>

#include "players/PlayerBase.h"
#include "simulation/MessageDispatcher.h"
#include "simulation/Telegram.h"
#include "simulation/TutorialSteps.h"
#include "world/SoccerPitch.h"
#include "world/SoccerTeam.h"

namespace {

constexpr float kTutorialIceBombSize = 300.0f;

// Items are not entities: the receiver is named as the sender as well.
void SendItemEffect(PlayerBase* p, int kind) {
    MessageDispatcher::Instance()->DispatchMsg(0, p->ID(), p->ID(), msg_item_effect, IntToExtraInfo(kind));
}

} // namespace

// ---- shared helpers ----

Vector2 RandomPointIn(SoccerPitch* pitch, const Rect2& area) {
    // Two statements fix the order of the draws, x before y; as arguments of one function call
    // they could be evaluated either way round. With area.x = 100, width = 400 and a draw of 0.25,
    // x is 200.
    const float x = area.x + area.width * static_cast<float>(pitch->RandFloat());
    const float y = area.y + area.height * static_cast<float>(pitch->RandFloat());
    return {x, y};
}

float FirstHazardCountdown(SoccerPitch* pitch) {
    // The hazard's own respawn delay plays no part in its first wait, which is centred on 20 s
    // whatever the parameters say.
    return HazardCountdown(pitch, 20.0f);
}

float HazardCountdown(SoccerPitch* pitch, float respawnDelay) {
    const double r = pitch->RandFloat();
    // Stretches a draw from [0, 1) to [-10, 10) around the delay: a delay of 20 and r = 0.75 give
    // 20 + 0.5 * 10 = 25. A delay below 10 can come out negative, and the hazard then spawns on
    // its next step.
    return static_cast<float>(respawnDelay + (2.0 * r - 1.0) * 10.0);
}

std::vector<PlayerBase*> PlayersInside(const SoccerPitch* pitch, const Rect2& box) {
    std::vector<PlayerBase*> inside;
    for (SoccerTeam* team : {pitch->RedTeam(), pitch->BlueTeam()}) {
        // A side may be absent from the pitch; its pointer is null then and it adds nobody.
        if (!team)
            continue;
        for (PlayerBase* p : team->Members())
            if (box.Contains(p->Pos()))
                inside.push_back(p);
    }
    return inside;
}

// A hit counts once per exposure: the footballer must end up in a running hit action (14 to 18)
// and must not have been sent a hazard telegram on the tick before. A footballer lying in a log's
// path or standing in the storm, hit again on every tick (and maybe cut short by a go-home order
// in between), counts once; a shielded one, or anyone while the match is not running (the
// telegram is ignored then), counts nothing.
void SendHazardHit(SoccerPitch* pitch, PlayerBase* p, int msg, void* extra) {
    // Has to come before CurrentAction() is read: the count judges the action the footballer is in
    // after handling the telegram, so it relies on a zero delay being delivered within this call.
    MessageDispatcher::Instance()->DispatchMsg(0, p->ID(), p->ID(), msg, extra);
    const PlayerBase::player_action after = p->CurrentAction();
    const bool inHit =
        after >= PlayerBase::action_hit_a && after <= PlayerBase::action_blown_away && !p->isActionDone();
    const uint64_t now = pitch->TickCount();
    // Inserts the current tick only for a footballer with no entry yet. For telegrams at ticks 50,
    // 51 and 60, the first is new, the second continues it (50 + 1 >= 51) and the third starts a
    // new exposure (51 + 1 < 60). Two hazards reaching one footballer in the same tick also make
    // one exposure, since the map is keyed by footballer and not by hazard.
    auto [it, first] = pitch->Stats().lastHazardTick.try_emplace(p->ID(), now);
    const bool continued = !first && it->second + 1 >= now;
    // Stored even when the hit does not count, because exposure is measured by telegrams sent. A
    // footballer whose shield ends while the hazard is still on him therefore stays in the same,
    // uncounted exposure.
    it->second = now;
    if (inHit && !continued)
        ++pitch->Stats().hazardHits[p->Team()->Color()];
}

// ---- PropsItem ----

PropsItem::PropsItem(int kind, SoccerPitch* pitch, Rect2 area, float respawnDelay, float lifetime)
    : kind_(kind), pitch_(pitch), area_(area), respawnDelay_(respawnDelay), lifetime_(lifetime), lifeLeft_(lifetime),
      respawnCountdown_(respawnDelay) {}

void PropsItem::Spawn() {
    position_ = RandomPointIn(pitch_, area_);
    lifeLeft_ = lifetime_;
    living_ = true;
    respawnCountdown_ = respawnDelay_;
}

void PropsItem::update(float dt) {
    // A rejected step leaves both timers alone and also skips the search for a taker.
    if (!UsableStep(dt))
        return;
    if (living_) {
        lifeLeft_ -= dt;
        // An item whose life lands exactly on zero stays for one more step. On the step that
        // expires it the function returns early, so nobody can take it any more.
        if (lifeLeft_ < 0.0f) {
            living_ = false;
            respawnCountdown_ = respawnDelay_;
            return;
        }
    } else {
        respawnCountdown_ -= dt;
        if (respawnCountdown_ > 0.0f)
            return;
        // Spawned and takeable in the same tick.
        Spawn();
    }
    if (PlayerBase* taker = PickUp()) {
        // Cleared before the effect runs, so code reached from onActived() already sees the item
        // as gone and its wait restarted.
        living_ = false;
        respawnCountdown_ = respawnDelay_;
        onActived(taker);
    }
}

PlayerBase* PropsItem::PickUp() {
    // Blocks only the taking: life and respawn timers in update() keep running while the match is
    // stopped.
    if (!pitch_->GameOn())
        return nullptr;
    for (SoccerTeam* team : {pitch_->RedTeam(), pitch_->BlueTeam()}) {
        if (!team)
            continue;
        for (PlayerBase* p : team->Members()) {
            // Comparing squares saves a square root, and the limit itself counts as in reach:
            // offsets of 42 and 56 give 1764 + 3136 = 4900, which takes the item. List order
            // decides between several footballers in reach, not distance.
            if (Vec2DDistanceSq(p->Pos(), position_) <= kPickUpRangeSq) {
                // Counted here and not in update(), so tutorial items, which have their own
                // update(), are counted as well.
                ++pitch_->Stats().itemsTaken[team->Color()];
                return p;
            }
        }
    }
    return nullptr;
}

// ---- the pick-up kinds ----

PitchItemFlyShoes::PitchItemFlyShoes(SoccerPitch* pitch, const PitchItemFlyShoesParam& param)
    : PropsItem(item_effect_fly_shoes, pitch, param.area, param.respawn_delay, param.lifetime),
      duration_(param.duration) {}

void PitchItemFlyShoes::onActived(PlayerBase* p) {
    SendItemEffect(p, item_effect_fly_shoes);
}

PitchItemIceBomb::PitchItemIceBomb(SoccerPitch* pitch, const PitchItemIceBombParam& param)
    : PropsItem(item_effect_ice_bomb, pitch, param.area, param.respawn_delay, param.lifetime),
      duration_(param.duration), blastSize_(param.blast_size) {}

void PitchItemIceBomb::onActived(PlayerBase* p) {
    // The blast is centred on the item's spot, not on the taker, who may stand up to 70 units
    // away.
    castIceBomb(pitch_, p->Team(), position_, blastSize_);
}

void PitchItemIceBomb::castIceBomb(SoccerPitch* pitch, const SoccerTeam* team, Vector2 centre, float size) {
    if (SoccerPitchDelegate* d = pitch->Delegate())
        d->castIceBomb(centre, size);
    // The size is half the side: 120 around (500, 300) covers x from 380 to 620 and y from 180 to
    // 420.
    const Rect2 blast(centre.x - size, centre.y - size, 2.0f * size, 2.0f * size);
    for (SoccerTeam* other : {pitch->RedTeam(), pitch->BlueTeam()}) {
        // With a null team nobody is spared, because neither side compares equal to it.
        if (!other || other == team)
            continue;
        // Collected first: a frozen footballer must not change the list being walked.
        std::vector<PlayerBase*> hit;
        for (PlayerBase* p : other->Members())
            if (blast.Contains(p->Pos()))
                hit.push_back(p);
        for (PlayerBase* p : hit)
            SendItemEffect(p, item_effect_ice_bomb);
    }
}

// A bare nullptr as second argument would be ambiguous between the two overloads, so callers need
// a typed pointer.
void PitchItemIceBomb::castIceBomb(SoccerPitch* pitch, const PlayerBase* caster, Vector2 centre, float size) {
    if (!caster)
        return;
    castIceBomb(pitch, caster->Team(), centre, size);
}

PitchItemShield::PitchItemShield(SoccerPitch* pitch, const PitchItemShieldParam& param)
    : PropsItem(item_effect_shield, pitch, param.area, param.respawn_delay, param.lifetime), duration_(param.duration) {
}

void PitchItemShield::onActived(PlayerBase* p) {
    // The telegram carries the kind alone; duration_ is not sent with it.
    SendItemEffect(p, item_effect_shield);
}

PitchItemLianqiu::PitchItemLianqiu(SoccerPitch* pitch, const PitchItemLianqiuParam& param)
    : PropsItem(item_effect_lianqiu, pitch, param.area, param.respawn_delay, param.lifetime),
      duration_(param.duration) {}

void PitchItemLianqiu::onActived(PlayerBase* p) {
    SendItemEffect(p, item_effect_lianqiu);
}

// ---- tutorial items ----

PitchItemTutorial::PitchItemTutorial(SoccerPitch* pitch, const PitchItemTutorialParam& param, bool waiting)
    : PropsItem(param.kind, pitch, Rect2(), 0.0f, 0.0f), fixedPosition_(param.position), tutorialKind_(param.kind),
      waiting_(waiting) {}

void PitchItemTutorial::Spawn() {
    // Makes the item single-use: once it is taken, living_ is false and waiting_ is true, so
    // update() returns early until SetWaiting(false) is called again.
    waiting_ = true;
    position_ = fixedPosition_;
    living_ = true;
}

// The step is ignored because nothing here is timed, which is also why the base class can be given
// a zero delay and lifetime.
void PitchItemTutorial::update(float) {
    if (!living_) {
        if (waiting_)
            return;
        Spawn();
    }
    if (PlayerBase* taker = PickUp()) {
        living_ = false;
        onActived(taker);
    }
}

void PitchItemTutorial::onActived(PlayerBase* p) {
    GameParam& game = pitch_->Game();
    if (game.tutorial_step == tutorial_step_pick_up_items || game.tutorial_step == tutorial_step_pick_up_shoes) {
        --game.tutorial_counter;
        // The step advances on the pick-up that brings the counter to zero: starting at 4, the
        // fourth item does it. Later pick-ups no longer match either step and leave the counter
        // alone.
        if (game.tutorial_counter < 1) {
            p->steeringOff();
            p->StartAction(PlayerBase::action_stand);
            game.tutorial_step = game.tutorial_step == tutorial_step_pick_up_items ? tutorial_step_items_taken
                                                                                   : tutorial_step_shoes_taken;
        }
    }
    // A tutorial ice bomb is display only: it goes straight to the delegate, without castIceBomb()
    // of the item class, so no footballer is frozen.
    if (tutorialKind_ == item_effect_ice_bomb) {
        if (SoccerPitchDelegate* d = pitch_->Delegate())
            d->castIceBomb(position_, kTutorialIceBombSize);
    } else {
        SendItemEffect(p, tutorialKind_);
    }
}
