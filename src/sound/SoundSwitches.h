#pragma once

// The user's two sound switches. The settings store keeps them ("KEY2000" music on, "KEY2001" sound
// effects on) and implements this; the sound manager only reads and writes them through it.
class SoundSwitches {
  public:
    virtual ~SoundSwitches() = default;
    virtual bool musicOn() const = 0;
    virtual bool effectsOn() const = 0;
    // Stores the switch and saves it at once.
    virtual void storeMusicOn(bool on) = 0;
    virtual void storeEffectsOn(bool on) = 0;
};

// Switches held in memory (tests, tools, and the silent stand-in).
class MemorySoundSwitches : public SoundSwitches {
  public:
    MemorySoundSwitches(bool music = true, bool effects = true) : music_(music), effects_(effects) {}
    bool musicOn() const override { return music_; }
    bool effectsOn() const override { return effects_; }
    void storeMusicOn(bool on) override { music_ = on; }
    void storeEffectsOn(bool on) override { effects_ = on; }

  private:
    bool music_, effects_;
};
