#pragma once

#include "engine/core/BitmapFont.h"
#include "engine/core/Sprite.h"

// The face of the match-item button: the item's icon on its round background with the count
// ("x3") and a pulsing light.
class PropsMenuItemNode : public engine::Sprite {
  public:
    enum props_id { props_run_fast = 0, props_shield = 1, props_ice_bomb = 2, props_lianqiu = 3 };

    static engine::RefPtr<PropsMenuItemNode> create(int propsId, int count, bool enabled);

    void setItemNum(int n);
    int getItemNum() const { return itemNum_; }
    int getPropsId() const { return propsId_; }
    // Kept as the button always had it: the flag is stored and changes nothing on screen.
    void setEnabled(bool) {}
    bool isEnabled() const { return enabled_; }
    engine::BitmapLabel* getNumLabel() const { return numLabel_.get(); }

  private:
    PropsMenuItemNode() = default;
    bool init(int propsId, int count, bool enabled);

    int propsId_ = props_run_fast;
    int itemNum_ = 0;
    bool enabled_ = true;
    engine::RefPtr<engine::Sprite> background_, icon_;
    engine::RefPtr<engine::BitmapLabel> numLabel_;
};
