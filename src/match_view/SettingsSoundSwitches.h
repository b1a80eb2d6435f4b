#pragma once

#include "data/store/GameSettings.h"
#include "sound/SoundSwitches.h"

// The two sound switches as the settings file keeps them ("KEY2000" music, "KEY2001" effects);
// a switch the player flips is saved at once.
class SettingsSoundSwitches final : public SoundSwitches {
  public:
    explicit SettingsSoundSwitches(GameSettings& settings) : settings_(settings) {}
    bool musicOn() const override { return settings_.getBoolForKey(SettingsKey::kMusicOn); }
    bool effectsOn() const override { return settings_.getBoolForKey(SettingsKey::kEffectsOn); }
    void storeMusicOn(bool on) override { settings_.setBoolForKey(SettingsKey::kMusicOn, on, true); }
    void storeEffectsOn(bool on) override { settings_.setBoolForKey(SettingsKey::kEffectsOn, on, true); }

  private:
    GameSettings& settings_;
};
