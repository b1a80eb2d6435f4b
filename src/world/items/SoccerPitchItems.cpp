// The items and hazards of the pitch: creation, the per-tick update and destruction.
#include <array>

#include "simulation/Telegram.h"
#include "world/SoccerPitch.h"
#include "world/items/PitchItemGunmu.h"
#include "world/items/PitchItemSandian.h"
#include "world/items/PitchItemShuriken.h"
#include "world/items/PitchItemYanjiang.h"
#include "world/items/PropsItem.h"

namespace {

// The tutorial's items, in creation order: four markers the user walks over first, then four
// fly shoes that wait until the tutorial releases them.
constexpr int kTutorialItemCount = 8;
// Splits the table by position: entries 0 to 3 are built ready to appear, 4 to 7 waiting.
// addTutorialPropsItems() relies on the same split, so reordering the table changes which items
// are held back.
constexpr int kFirstWaitingTutorialItem = 4;
const std::array<PitchItemTutorialParam, kTutorialItemCount> kTutorialItems{{
    {Vector2(420.0f, 580.0f), item_effect_tutorial},
    {Vector2(710.0f, 680.0f), item_effect_tutorial},
    {Vector2(1040.0f, 420.0f), item_effect_tutorial},
    {Vector2(1230.0f, 240.0f), item_effect_tutorial},
    {Vector2(1650.0f, 580.0f), item_effect_fly_shoes},
    {Vector2(1940.0f, 680.0f), item_effect_fly_shoes},
    {Vector2(2270.0f, 420.0f), item_effect_fly_shoes},
    {Vector2(2460.0f, 240.0f), item_effect_fly_shoes},
}};

} // namespace

// The pitch owns what is created here through raw pointers, so DestroyItems() must run before a
// second call or the earlier objects are lost. A hazard that is switched off is not assigned,
// which is why the other functions test each pointer.
void SoccerPitch::CreateItems() {
    // Construction order is draw order: each hazard draws its first countdown here.
    if (param_.item_yanjiang)
        yanjiang_ = new PitchItemYanjiang(this, param_.yanjiang);
    if (param_.item_gunmu)
        gunmu_ = new PitchItemGunmu(this, param_.gunmu);
    if (param_.item_sandian)
        sandian_ = new PitchItemSandian(this, param_.sandian);
    if (param_.item_shuriken)
        shuriken_ = new PitchItemShuriken(this, param_.shuriken);

    if (param_.item_fly_shoes)
        propsItems_.push_back(new PitchItemFlyShoes(this, param_.fly_shoes));
    if (param_.item_ice_bomb)
        propsItems_.push_back(new PitchItemIceBomb(this, param_.ice_bomb));
    if (param_.item_lianqiu)
        propsItems_.push_back(new PitchItemLianqiu(this, param_.lianqiu));
    if (param_.item_shield)
        propsItems_.push_back(new PitchItemShield(this, param_.shield));
    if (param_.item_tutorial) {
        for (int i = 0; i < kTutorialItemCount; ++i)
            propsItems_.push_back(
                new PitchItemTutorial(this, kTutorialItems[static_cast<size_t>(i)], i >= kFirstWaitingTutorialItem));
    }
}

// Hazards go before pick-ups, so a footballer may be hit and then take an item in the same tick.
// The fixed order also fixes who draws first from the shared generator.
void SoccerPitch::UpdateItems(float dt) {
    if (yanjiang_)
        yanjiang_->update(dt);
    if (gunmu_)
        gunmu_->update(dt);
    if (sandian_)
        sandian_->update(dt);
    if (shuriken_)
        shuriken_->update(dt);
    // No update may add to or remove from propsItems_, as that would invalidate this loop.
    for (PropsItem* item : propsItems_)
        item->update(dt);
}

// Resetting the pointers and clearing the list lets this be called again, or CreateItems() start
// afresh.
void SoccerPitch::DestroyItems() {
    delete yanjiang_;
    yanjiang_ = nullptr;
    delete gunmu_;
    gunmu_ = nullptr;
    delete sandian_;
    sandian_ = nullptr;
    delete shuriken_;
    shuriken_ = nullptr;
    for (PropsItem* item : propsItems_)
        delete item;
    propsItems_.clear();
}

void SoccerPitch::addTutorialPropsItems() {
    int index = 0;
    for (PropsItem* item : propsItems_) {
        // Only tutorial items are numbered, so ordinary pick-ups created ahead of them do not
        // shift the index.
        auto* tutorial = dynamic_cast<PitchItemTutorial*>(item);
        if (!tutorial)
            continue;
        // Releasing an item that was already taken makes it appear once more, since its waiting
        // flag was set again when it spawned.
        if (index >= kFirstWaitingTutorialItem)
            tutorial->SetWaiting(false);
        ++index;
    }
}

// Pick-ups are not told: they search the teams anew on each update and store no footballer.
void SoccerPitch::ForgetPlayerInItems(const PlayerBase* p) {
    if (yanjiang_)
        yanjiang_->ForgetPlayer(p);
    if (gunmu_)
        gunmu_->ForgetPlayer(p);
    if (sandian_)
        sandian_->ForgetPlayer(p);
    if (shuriken_)
        shuriken_->ForgetPlayer(p);
}
