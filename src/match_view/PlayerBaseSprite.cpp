#include "match_view/PlayerBaseSprite.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Actions.h"
#include "engine/core/Animation.h"
#include "engine/core/Director.h"
#include "match_view/PlayerActions.h"
#include "match_view/PlayerFigure.h"
#include "players/FieldPlayer.h"
#include "players/PlayerBase.h"
#include "simulation/ParamLoader.h"
#include "sound/SoundManager.h"
#include "world/SoccerTeam.h"

using namespace engine;

namespace {

constexpr int kFront = 254, kBehind = -254;

AnimationPtr Cached(const std::string& name) {
    Director* d = Director::current();
    return d ? d->animationCache().getAnimation(name) : nullptr;
}

} // namespace

// ---- The action manager --------------------------------------------------------------------------

bool PlayerActionManager::ReplaceAction(PlayerActionBase* a) {
    if (a == current_)
        return false;
    if (current_)
        current_->exit(&owner_);
    current_ = a;
    elapsed_ = 0;
    if (a)
        a->enter(&owner_);
    return true;
}

void PlayerActionManager::Advance(float dt) {
    elapsed_ += dt;
    if (current_)
        current_->update(&owner_, dt, elapsed_);
}

void PlayerActionManager::Exit() {
    if (current_)
        current_->exit(&owner_);
    current_ = nullptr;
    elapsed_ = 0;
}

// ---- The sprite ----------------------------------------------------------------------------------

float PlayerBaseSprite::SpriteScale() {
    return Prm().player_sprite_scale;
}

PlayerBaseSprite::PlayerBaseSprite(PlayerBase* player, const PitchMapping& mapping, bool keeper)
    : player_(player), mapping_(mapping), keeper_(keeper), actions_(*this) {}

PlayerBaseSprite::~PlayerBaseSprite() = default;

bool PlayerBaseSprite::init() {
    if (!keeper_) {
        shade_ = Sprite::create("shade.png");
        if (!shade_)
            shade_ = Sprite::create();
        shade_->setAnchorPoint({0.5f, 0.5f});
        addChild(shade_, 0);
    }
    if (player_) {
        bodyId_ = player_->BodyResId();
        headId_ = player_->HeadResId();
        field_ = dynamic_cast<const FieldPlayer*>(player_);
    }
    dress(bodyId_, headId_);
    trail_ = MotionStreak::create(0.4f, 16, 36, Color3B::White(), "footballstreak.png");
    trail_->setVisible(false);
    addChild(trail_, kBehind);
    char text[16];
    std::snprintf(text, sizeof text, "%d", player_ ? player_->ID() : 0);
    label_ = Label::create(text, "Thonburi", 34);
    label_->setVisible(false);
    addChild(label_, 254);
    if (player_)
        setPitchPosition(player_->Pos());
    return true;
}

// A new figure in `body` with `head`'s face, standing.
void PlayerBaseSprite::dress(const std::string& body, const std::string& head) {
    if (armature_)
        armature_->removeFromParent();
    armature_ = CreatePlayerFigure(body, head);
    if (!armature_) {
        // Without the generated art the footballer is an empty figure with its feet at the anchor.
        armature_ = Armature::create(std::make_shared<ArmatureData>());
    }
    armature_->getAnimation().play(keeper_ ? "man-sm-d" : "man-d");
    addChild(armature_, 1);
    layout(screen_, mapping_.DepthScale(screen_.y));
}

void PlayerBaseSprite::replacePlayerSprite(const std::string& body, const std::string& head) {
    removeOverlays();
    const std::string bodySheet = "players/man_" + body + "_body.plist";
    const std::string headSheet = "players/man_" + head + "_head.plist";
    if (Director* d = Director::current()) {
        d->spriteFrameCache().addSpriteFramesWithFile(bodySheet, "players/man_" + body + "_body.png");
        d->spriteFrameCache().addSpriteFramesWithFile(headSheet, "players/man_" + head + "_head.png");
    }
    // The view unloads what its footballers loaded when it leaves.
    if (sheetLog_)
        for (const std::string& s : {bodySheet, headSheet})
            if (std::find(sheetLog_->begin(), sheetLog_->end(), s) == sheetLog_->end())
                sheetLog_->push_back(s);
    actions_.Exit();
    bodyId_ = body;
    headId_ = head;
    dress(body, head);
    actions_.ReplaceAction(keeper_ ? player_actions::KeeperStand() : player_actions::Stand());
}

void PlayerBaseSprite::removeOverlays() {
    for (RefPtr<Node>* n : {&shieldFront_, &shieldBack_, &comboBall_, &iceBlock_, &tipFront_, &tipBack_})
        if (*n) {
            (*n)->removeFromParent();
            *n = nullptr;
        }
    tip_ = tip_none;
}

Sprite* PlayerBaseSprite::addEffect(const std::string& animation, const Vector2& at, float scale, float delay,
                                    bool loop, int z, int tag) {
    if (!armature_)
        return nullptr;
    const float s = SpriteScale();
    RefPtr<Sprite> e = Sprite::create();
    e->setPosition(at / s);
    e->setScale(scale / s);
    std::vector<FiniteActionPtr> steps;
    if (delay > 0) {
        e->setVisible(false);
        steps.push_back(DelayTime::create(delay));
        steps.push_back(Show::create());
    }
    AnimationPtr a = Cached(animation);
    if (loop) {
        if (a) {
            if (delay > 0)
                steps.push_back(CallFunc::create(
                    [raw = e.get(), a] { raw->runAction(RepeatForever::create(Animate::create(a))); }));
            else
                e->runAction(RepeatForever::create(Animate::create(a)));
        }
    } else {
        if (a)
            steps.push_back(Animate::create(a));
        steps.push_back(RemoveSelf::create());
    }
    if (!steps.empty())
        e->runAction(Sequence::create(std::move(steps)));
    armature_->addChild(e, z, tag);
    return e.get();
}

void PlayerBaseSprite::setPitchPosition(const Vector2& pitch) {
    const Vector2 view = mapping_.ToView(pitch);
    layout(view, mapping_.DepthScale(view.y));
}

Vector2 PlayerBaseSprite::getPosition() const {
    return screen_;
}

void PlayerBaseSprite::setPosition(const Vector2& view) {
    layout(view, mapping_.DepthScale(view.y));
}

void PlayerBaseSprite::layout(const Vector2& view, float depth) {
    screen_ = view;
    if (shade_) {
        shade_->setPosition(view);
        shade_->setScale(depth);
    }
    if (armature_) {
        armature_->setPosition(view);
        armature_->setScale(depth * SpriteScale());
    }
    if (label_)
        label_->setPosition(view + Vector2(0, keeper_ ? 190.0f : 130.0f));
    if (!trail_)
        return;
    const bool sprint =
        player_ && player_->HasBuffer(PlayerBase::buff_run_fast) && player_->BufferTime(PlayerBase::buff_run_fast) > 0;
    if (sprint) {
        if (!trailShown_)
            trail_->reset();
        trail_->setVisible(true);
        trail_->setPosition(view);
    } else if (trailShown_) {
        trail_->setVisible(false);
        trail_->reset();
    }
    trailShown_ = sprint;
}

void PlayerBaseSprite::showLineToTip(bool first, bool on) {
    if (label_)
        label_->setFontFillColor(!on ? Color3B::Black() : first ? Color3B{255, 0, 0} : Color3B{0, 0, 255});
}

void PlayerBaseSprite::updateSkillTip(int tip) {
    if (tip == tip_)
        return;
    for (RefPtr<Node>* n : {&tipFront_, &tipBack_})
        if (*n) {
            (*n)->removeFromParent();
            *n = nullptr;
        }
    tip_ = tip;
    if (tip != tip_green)
        return;
    tipFront_ = addEffect("skill_tip_green01", {0, 0}, 2, 0, true, kFront);
    tipBack_ = addEffect("skill_tip_green02", {0, 0}, 2, 0, true, kBehind);
    for (Node* n : {tipFront_.get(), tipBack_.get()})
        if (n)
            n->setAnchorPoint({0.5641026f, 0.20512821f});
}

void PlayerBaseSprite::update(float dt) {
    actions_.Advance(dt);
    updateBuffs();
}

void PlayerBaseSprite::updateBuffs() {
    if (!player_ || !armature_)
        return;
    const bool shield = player_->HasBuffer(PlayerBase::buff_shield);
    if (shield && !shieldFront_) {
        shieldFront_ = addEffect("item_dun_front", {0, 80}, 1, 0, true, kFront);
        shieldBack_ = addEffect("item_dun_black", {0, 80}, 1, 0, true, kBehind);
    } else if (!shield && shieldFront_) {
        shieldFront_->removeFromParent();
        shieldFront_ = nullptr;
        if (shieldBack_)
            shieldBack_->removeFromParent();
        shieldBack_ = nullptr;
        addEffect("item_dun_explode", {0, 80}, 1, 0, false, kFront);
        ++shieldBursts_;
    }

    const bool combo = player_->HasBuffer(PlayerBase::buff_lianqiu);
    if (combo && !comboBall_) {
        Sprite* ball = addEffect("item_lianqiu", {0, 80}, 1, 0, true, kFront);
        if (ball) {
            comboBall_ = ball;
            ball->setRotation(-90);
            // The ball orbits: half a turn in front of the body, half behind.
            ball->runAction(RepeatForever::create(
                Sequence::create(RotateBy::create(0.4f, 180),
                                 CallFuncN::create([](Node* n) { n->setLocalZOrder(-n->getLocalZOrder()); }),
                                 RotateBy::create(0.4f, 180),
                                 CallFuncN::create([](Node* n) { n->setLocalZOrder(-n->getLocalZOrder()); }))));
        }
    } else if (!combo && comboBall_) {
        const Vector2 at = comboBall_->getPosition() * SpriteScale();
        const float rotation = comboBall_->getRotation();
        const int z = comboBall_->getLocalZOrder();
        comboBall_->removeFromParent();
        comboBall_ = nullptr;
        if (Sprite* burst = addEffect("item_lianqiu_expode", at, 1, 0, false, z))
            burst->setRotation(rotation);
    }

    const bool frozen = player_->HasBuffer(PlayerBase::buff_frozen);
    if (frozen && !iceBlock_) {
        SoundManager::shared().playEffect(sound_icebomb);
        RefPtr<Sprite> ice = Sprite::createWithSpriteFrameName("bing-dong-1.png");
        if (!ice)
            ice = Sprite::create();
        ice->setPosition(Vector2(0, 40) / SpriteScale());
        ice->setScale(1 / SpriteScale());
        armature_->addChild(ice, kFront);
        iceBlock_ = ice;
    } else if (!frozen && iceBlock_) {
        const Vector2 at = iceBlock_->getPosition() * SpriteScale();
        const int z = iceBlock_->getLocalZOrder();
        iceBlock_->removeFromParent();
        iceBlock_ = nullptr;
        addEffect("item_icebombdispear", at, Prm().effect_sprite_scale, 0, false, z);
    }

    const bool fast =
        player_->HasBuffer(PlayerBase::buff_run_fast) && player_->CurrentAction() == PlayerBase::action_run;
    updateSkillTip(fast ? tip_green : tip_none);
}

// ---- Field players and keepers -------------------------------------------------------------------

RefPtr<FieldPlayerSprite> FieldPlayerSprite::create(PlayerBase* player, const PitchMapping& mapping) {
    RefPtr<FieldPlayerSprite> s(new FieldPlayerSprite(player, mapping, false));
    s->init();
    s->actions_.ReplaceAction(player_actions::Stand());
    return s;
}

RefPtr<GoalKeeperSprite> GoalKeeperSprite::create(PlayerBase* player, const PitchMapping& mapping) {
    RefPtr<GoalKeeperSprite> s(new GoalKeeperSprite(player, mapping, true));
    s->init();
    s->actions_.ReplaceAction(player_actions::KeeperStand());
    return s;
}

void FieldPlayerSprite::updateFaceTo() {
    if (player_ && armature_)
        armature_->setMirrored(player_->Face() == PlayerBase::face_left);
}

void GoalKeeperSprite::updateFaceTo() {
    if (player_ && armature_)
        armature_->setMirrored(!player_->IsRed());
}

void FieldPlayerSprite::updateAction() {
    if (!player_)
        return;
    if (PlayerActionBase* a = player_actions::ForFieldPlayer(player_->CurrentAction(), actions_.Current()))
        actions_.ReplaceAction(a);
}

void GoalKeeperSprite::updateAction() {
    if (!player_)
        return;
    if (PlayerActionBase* a = player_actions::ForKeeper(player_->CurrentAction()))
        actions_.ReplaceAction(a);
}

void FieldPlayerSprite::update(float dt) {
    PlayerBaseSprite::update(dt);
    updateFaceTo();
    updateAction();
    if (!player_)
        return;
    if (const FieldPlayer* f = field_) {
        std::string state = f->GetNameOfCurrentState();
        if (state == "AI_FocusOpponent" && f->FocusTarget())
            state = "AI_Focus " + std::to_string(f->FocusTarget()->ID());
        if (state != stateLabel_) {
            stateLabel_ = state;
            char text[96];
            std::snprintf(text, sizeof text, "%d(%s)", player_->ID(), state.c_str());
            label_->setString(text);
        }
    }
    setPitchPosition(player_->Pos());
}

void GoalKeeperSprite::update(float dt) {
    PlayerBaseSprite::update(dt);
    updateFaceTo();
    updateAction();
    if (player_)
        setPitchPosition(player_->Pos());
}
