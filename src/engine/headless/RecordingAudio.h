#pragma once

#include <set>
#include <string>
#include <vector>

#include "engine/core/Backend.h"

namespace engine {

// An audio engine that sounds nothing and remembers everything: each call in order, the music
// channel's state and the effects still sounding. Effects go on until stopped or finishEffects().
class RecordingAudio : public AudioEngine {
  public:
    struct Call {
        std::string op; // "playMusic", "stopMusic", "pauseMusic", "resumeMusic", "playEffect",
                        // "stopAllEffects", "pauseAllEffects", "resumeAllEffects", "preloadEffect"
        std::string name;
        bool flag = false; // loop, or release-data for stopMusic
    };
    struct Effect {
        unsigned id = 0;
        std::string name;
        bool loop = false;
        bool paused = false;
    };

    void playMusic(const std::string& name, bool loop) override;
    void stopMusic(bool releaseData) override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override { return musicOn_ && !musicPaused_; }

    unsigned playEffect(const std::string& name, bool loop) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void preloadEffect(const std::string& name) override;
    void setMusicVolume(float volume) override;
    void setEffectsVolume(float volume) override;
    float musicVolume() const { return musicVolume_; }
    float effectsVolume() const { return effectsVolume_; }

    const std::vector<Call>& calls() const { return calls_; }
    int count(const std::string& op) const;
    void clearCalls() { calls_.clear(); }
    // The tune on the channel ("" when stopped) and whether it is paused.
    const std::string& music() const { return music_; }
    bool isMusicPaused() const { return musicOn_ && musicPaused_; }
    bool musicLoops() const { return musicLoop_; }
    const std::vector<Effect>& effects() const { return effects_; }
    const std::set<std::string>& preloaded() const { return preloaded_; }
    // Effects that play once come to their end.
    void finishEffects();

  private:
    std::vector<Call> calls_;
    std::string music_;
    bool musicOn_ = false, musicPaused_ = false, musicLoop_ = false;
    std::vector<Effect> effects_;
    std::set<std::string> preloaded_;
    unsigned nextId_ = 0;
    float musicVolume_ = 1, effectsVolume_ = 1;
};

} // namespace engine
