#pragma once

#include <string>

#include "base/SoundId.h"
#include "engine/core/Backend.h"
#include "sound/SoundSwitches.h"

// The one place that plays audio: effects by id, the menu and match tunes, the two switches, and the
// pause of the music while the application is in the background. It is also the sink the match world
// plays its sounds through.
class SoundManager : public SoundSink {
  public:
    SoundManager(engine::AudioEngine& audio, SoundSwitches& switches) : audio_(audio), switches_(switches) {}

    // The file of an effect under "sound/", or null for a value outside the table.
    static const char* EffectFile(sound_id id);

    // Plays an effect once; a value outside the table plays nothing.
    void playEffect(sound_id id) override;
    // Plays the file at `path` through the effect player, only while sound effects are on.
    void playEffectFile(const std::string& path, bool loop);
    // Switches the tune: the match tune when `forMatch`, else the menu tune. Whatever plays stops
    // first, and the choice is remembered even while music is off.
    void playBackgroundMusic(bool forMatch);
    // The switches: off is silence, on brings back the volume the player chose.
    void setMusicOn(bool on);
    void setEffectOn(bool on);
    // The volumes, 0..100, heard at once. 0 turns the switch off (the volume before it is kept for
    // when it comes back on); above 0 turns the switch on.
    void setMusicVolume(int volume);
    void setEffectsVolume(int volume);
    // What the player hears: the volume while the switch is on, 0 while it is off.
    int heardMusicVolume() const;
    int heardEffectsVolume() const;
    // Hands the stored volumes to the audio engine (at start-up).
    void applyVolumes();
    void handleBackground();
    void handleForeground();
    void preload();

    bool isInMatch() const { return inMatch_; }

    // The process's sound manager, for code that plays by id without being handed one (buttons of
    // dialogs and panels): the installed one, or a silent one before start-up installs it.
    static SoundManager& shared();
    static void install(SoundManager* manager);

    static constexpr const char* kMatchMusic = "sound/bgmusic.mp3";
    static constexpr const char* kMenuMusic = "sound/bgmusic01.mp3";

  private:
    engine::AudioEngine& audio_;
    SoundSwitches& switches_;
    bool inMatch_ = false;
};
