#pragma once

#include "engine/core/Node.h"
#include "engine/core/Sprite.h"

class PropsItem;
class SoccerPitchSprite;

// The picture of a pick-up on the pitch. dispear(true) removes it at once; otherwise a sprite may
// play its vanishing first.
class PitchItemSprite : public engine::Node {
  public:
    static engine::RefPtr<PitchItemSprite> create();
    virtual void dispear(bool immediately);
};

// An item icon bobbing under its shine mask.
class PitchItemIconSprite : public PitchItemSprite {
  public:
    static engine::RefPtr<PitchItemIconSprite> create(engine::Sprite* icon);
    void dispear(bool immediately) override;
    engine::Sprite* getIcon() const { return icon_.get(); }

  private:
    engine::RefPtr<engine::Sprite> icon_;
    engine::RefPtr<engine::Sprite> mask_;
};

// The tutorial's marker dot: it goes at once, whatever it is asked.
class PitchItemTutSprite : public PitchItemSprite {
  public:
    static engine::RefPtr<PitchItemTutSprite> create();
    void dispear(bool immediately) override;
};

// Watches one pick-up of the world: an icon appears while it is living and goes when it is not.
class PropsItemSprite : public engine::Node {
  public:
    static engine::RefPtr<PropsItemSprite> create(SoccerPitchSprite* view, PropsItem* item);
    void update(float dt) override;
    PitchItemSprite* getIconSprite() const { return icon_.get(); }
    PropsItem* getItem() const { return item_; }
    // The world goes before the view: the sprite forgets its item.
    void detach() { item_ = nullptr; }

  private:
    PropsItemSprite(SoccerPitchSprite* view, PropsItem* item) : view_(view), item_(item) {}
    SoccerPitchSprite* view_;
    PropsItem* item_;
    engine::RefPtr<PitchItemSprite> icon_;
};
