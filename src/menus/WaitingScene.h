#pragma once

#include <string>
#include <vector>

#include "engine/core/NineSliceSprite.h"
#include "engine/core/Scene.h"
#include "menus/GameFlow.h"
#include "widgets/ClipSprite.h"

// The scene between any two others: a versus screen before a match (the player's footballer and
// the opponent with four attribute bars each), a loading bar otherwise. It frees what the last
// scene cached once it is on screen and opens the next scene on its second frame.
class WaitingScene : public engine::Scene {
  public:
    static engine::RefPtr<WaitingScene> create(TTargetScene target);

    void update(float dt) override;
    void onEnterTransitionDidFinish() override;

    // Shows `value` (clamped to 0..1500) on bar `index` (body, tech, speed, shoot) of a side.
    void updateBarSprite(bool mine, int index, int value);

    TTargetScene getTarget() const { return target_; }
    bool isVersus() const { return target_ == target_match; }
    bool hasOpponentPanel() const { return !bars_[1][0].empty(); }
    // The shown width of a bar's fill, in points.
    float barWidth(bool mine, int index) const;
    engine::NineSliceSprite* getProgressFill() const { return fill_; }

    static constexpr int kWorkItems = 10;
    static constexpr float kBarMax = 1500;

  private:
    bool init(TTargetScene target);
    void buildVersus();
    void buildSide(bool mine, const std::string& head, const int values[4]);
    void buildLoading();
    void finish();

    struct Bar {
        ClipSprite* fill = nullptr;
        engine::Node* marker = nullptr;
        float full = 0;
        float shown = 0;
        bool empty() const { return !fill; }
    };

    TTargetScene target_ = target_home_start;
    std::vector<std::string> queue_;
    int total_ = 0;
    int done_ = 0;
    bool finished_ = false;
    engine::NineSliceSprite* fill_ = nullptr;
    Bar bars_[2][4];
};
