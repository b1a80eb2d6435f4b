#pragma once

#include "engine/core/Menu.h"
#include "engine/core/Sprite.h"
#include "widgets/FocusNavigator.h"
#include "widgets/NoTouchLayer.h"

// The sound panel: two switches, sound effects and music. A touch on a switch's plate flips it at
// once through the sound manager, which stores it.
class MusicLayer : public NoTouchLayer, public FocusClient {
  public:
    std::string screenName() const override { return "music"; }
    static engine::RefPtr<MusicLayer> create();

    void closePressed();
    void willAutoExit() override {}
    bool onTouchBegan(engine::Touch& t) override;

    engine::Node* getEffectsPlate() const { return plates_[0].plate; }
    engine::Node* getMusicPlate() const { return plates_[1].plate; }
    const std::string& effectsLabel() const { return plates_[0].labelFile; }
    const std::string& musicLabel() const { return plates_[1].labelFile; }

    void collectFocusTargets(std::vector<engine::Node*>& out) override;
    engine::Node* focusBackTarget() override { return close_; }

  private:
    bool init();
    struct Plate {
        engine::Sprite* plate = nullptr;
        engine::Sprite* label = nullptr;
        engine::Sprite* indicator = nullptr;
        std::string labelFile;
    };
    void show(int which, bool on);

    Plate plates_[2]; // effects, music
    engine::MenuItem* close_ = nullptr;
};
