#pragma once

#include "engine/core/Node.h"
#include "engine/core/Sprite.h"
#include "world/items/PitchItemGunmu.h"
#include "world/items/PitchItemSandian.h"
#include "world/items/PitchItemShuriken.h"
#include "world/items/PitchItemYanjiang.h"

class SoccerPitchSprite;

// The four roaming hazards on screen, each driven by its item's delegate. A notice for a part that
// is not there (moving a log that has gone, ending a hazard twice) changes nothing.

// Two rolling logs: each a rolling sprite (depth-sorted) over a static base.
class PitchItemGunmuSprite : public engine::Node, public PitchItemGunmuDelegate {
  public:
    static engine::RefPtr<PitchItemGunmuSprite> create(SoccerPitchSprite* view, PitchItemGunmu* item);
    ~PitchItemGunmuSprite() override;
    void onSpawn(int log) override;
    void onMove(int log) override;
    void onDestroy(int log) override;
    void detach();
    engine::Node* getLog(int i) const { return logs_[i].get(); }

  private:
    SoccerPitchSprite* view_ = nullptr;
    PitchItemGunmu* item_ = nullptr;
    engine::RefPtr<engine::Sprite> logs_[2];
    engine::RefPtr<engine::Sprite> bases_[2];
};

// The storm cloud and its three strikes.
class PitchItemSandianSprite : public engine::Node, public PitchItemSandianDelegate {
  public:
    static engine::RefPtr<PitchItemSandianSprite> create(SoccerPitchSprite* view, PitchItemSandian* item);
    ~PitchItemSandianSprite() override;
    void onSpawn(float warmUpTime) override;
    void onMove() override;
    void onDestroy() override;
    void onStartHitting() override;
    void onStopHitting() override;
    void detach();
    engine::Node* getCloud() const { return cloud_.get(); }
    engine::Node* getStrike(int k) const { return strikes_[k].get(); }

  private:
    SoccerPitchSprite* view_ = nullptr;
    PitchItemSandian* item_ = nullptr;
    engine::RefPtr<engine::Node> cloud_;
    engine::RefPtr<engine::Sprite> cloudSprite_;
    engine::RefPtr<engine::Sprite> bolts_[3];
    engine::RefPtr<engine::Sprite> strikes_[3];
};

// The spinning blade, seen flattened.
class PitchItemShurikenSprite : public engine::Node, public PitchItemShurikenDelegate {
  public:
    static engine::RefPtr<PitchItemShurikenSprite> create(SoccerPitchSprite* view, PitchItemShuriken* item);
    ~PitchItemShurikenSprite() override;
    void onSpawn() override;
    void onMove() override;
    void onDestroy() override;
    void detach();
    engine::Node* getBlade() const { return blade_.get(); }

  private:
    SoccerPitchSprite* view_ = nullptr;
    PitchItemShuriken* item_ = nullptr;
    float scale_ = 1.0f;
    engine::RefPtr<engine::Node> blade_;
};

// The lava pit and its eruptions.
class PitchItemYanjiangSprite : public engine::Node, public PitchItemYanjiangDelegate {
  public:
    static engine::RefPtr<PitchItemYanjiangSprite> create(SoccerPitchSprite* view, PitchItemYanjiang* item);
    ~PitchItemYanjiangSprite() override;
    void onSpawn() override;
    void onActived() override;
    void onDestroy() override;
    void detach();
    engine::Node* getPit() const { return pit_.get(); }

  private:
    void onFireDispear(engine::Node* flame);
    SoccerPitchSprite* view_ = nullptr;
    PitchItemYanjiang* item_ = nullptr;
    engine::RefPtr<engine::Sprite> pit_;
};
