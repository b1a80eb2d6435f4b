#pragma once

#include <string>
#include <utility>

// The records of the shop catalogue. Ids are two-digit strings; lists keep catalogue order, which
// the screens and the stored records use as positions.
struct ShopItemBase {
    ShopItemBase(std::string id_, bool diamonds_, int price_, std::string ico_, std::string name_ = {},
                 std::string desc_ = {})
        : id(std::move(id_)), diamonds(diamonds_), price(price_), ico(std::move(ico_)), name(std::move(name_)),
          desc(std::move(desc_)) {}
    virtual ~ShopItemBase() = default;

    std::string id;
    bool diamonds; // priced in diamonds (true) or coins
    int price;
    bool bought = false;
    std::string ico;
    std::string name; // display text; bodies only
    std::string desc; // always empty
};

struct ShopBody : ShopItemBase {
    using ShopItemBase::ShopItemBase;
};

struct ShopSkill : ShopItemBase {
    using ShopItemBase::ShopItemBase;
};

// Masks and balls add their bonuses to the attributes of the profile that wears them.
struct ShopGear : ShopItemBase {
    ShopGear(std::string id_, bool diamonds_, int price_, bool bought_, std::string ico_, std::string name_ = {},
             std::string desc_ = {})
        : ShopItemBase(std::move(id_), diamonds_, price_, std::move(ico_), std::move(name_), std::move(desc_)) {
        bought = bought_;
    }

    int bonusBody = 0;
    int bonusTech = 0;
    int bonusSpeed = 0;
    int bonusShoot = 0;
};

struct ShopMask : ShopGear {
    using ShopGear::ShopGear;
};

struct ShopBall : ShopGear {
    using ShopGear::ShopGear;
};

// A consumable taken into a match; the player holds 0..kMaxCount.
struct GameItem : ShopItemBase {
    static constexpr int kMaxCount = 99;
    using ShopItemBase::ShopItemBase;
    int count = 0;
};

// Packs bought with real money: `amount` coins or diamonds.
struct CoinItem : ShopItemBase {
    CoinItem(std::string id_, int price_, std::string ico_, int amount_)
        : ShopItemBase(std::move(id_), false, price_, std::move(ico_)), amount(amount_) {}
    int amount;
};

struct DiamondItem : ShopItemBase {
    DiamondItem(std::string id_, int price_, std::string ico_, int amount_)
        : ShopItemBase(std::move(id_), false, price_, std::move(ico_)), amount(amount_) {}
    int amount;
};
