#pragma once

// The user's two sound switches and the two volumes behind them. The settings store keeps them
// ("KEY2000" music on, "KEY2001" sound effects on, "KEY2100" and "KEY2101" their volumes, 0..100) and
// implements this; the sound manager only reads and writes them through it.
class SoundSwitches {
  public:
    virtual ~SoundSwitches() = default;
    virtual bool musicOn() const = 0;
    virtual bool effectsOn() const = 0;
    // Stores the switch and saves it at once.
    virtual void storeMusicOn(bool on) = 0;
    virtual void storeEffectsOn(bool on) = 0;
    // The volume heard while the switch is on, 0..100; stored and saved at once.
    virtual int musicVolume() const = 0;
    virtual int effectsVolume() const = 0;
    virtual void storeMusicVolume(int volume) = 0;
    virtual void storeEffectsVolume(int volume) = 0;
};

// Switches held in memory (tests, tools, and the silent stand-in).
class MemorySoundSwitches : public SoundSwitches {
  public:
    MemorySoundSwitches(bool music = true, bool effects = true) : music_(music), effects_(effects) {}
    bool musicOn() const override { return music_; }
    bool effectsOn() const override { return effects_; }
    void storeMusicOn(bool on) override { music_ = on; }
    void storeEffectsOn(bool on) override { effects_ = on; }
    int musicVolume() const override { return musicVolume_; }
    int effectsVolume() const override { return effectsVolume_; }
    void storeMusicVolume(int v) override { musicVolume_ = v; }
    void storeEffectsVolume(int v) override { effectsVolume_ = v; }

  private:
    bool music_, effects_;
    int musicVolume_ = 100, effectsVolume_ = 100;
};
