#pragma once

#include "data/store/GameSettings.h"
#include "sound/SoundSwitches.h"

// The two sound switches and their volumes as the settings file keeps them ("KEY2000" music,
// "KEY2001" effects, "KEY2100" and "KEY2101" their volumes); what the player changes is saved at once.
// A volume outside 0..100 in the file reads as the nearest end.
class SettingsSoundSwitches final : public SoundSwitches {
  public:
    explicit SettingsSoundSwitches(GameSettings& settings) : settings_(settings) {}
    bool musicOn() const override { return settings_.getBoolForKey(SettingsKey::kMusicOn); }
    bool effectsOn() const override { return settings_.getBoolForKey(SettingsKey::kEffectsOn); }
    void storeMusicOn(bool on) override { settings_.setBoolForKey(SettingsKey::kMusicOn, on, true); }
    void storeEffectsOn(bool on) override { settings_.setBoolForKey(SettingsKey::kEffectsOn, on, true); }
    int musicVolume() const override { return Clamped(settings_.getIntForKey(SettingsKey::kMusicVolume)); }
    int effectsVolume() const override { return Clamped(settings_.getIntForKey(SettingsKey::kEffectsVolume)); }
    void storeMusicVolume(int v) override { settings_.setIntForKey(SettingsKey::kMusicVolume, Clamped(v), true); }
    void storeEffectsVolume(int v) override { settings_.setIntForKey(SettingsKey::kEffectsVolume, Clamped(v), true); }

  private:
    static int Clamped(int v) { return v < 0 ? 0 : v > 100 ? 100 : v; }
    GameSettings& settings_;
};
