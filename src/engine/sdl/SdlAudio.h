#pragma once

#include <functional>
#include <map>
#include <string>

#include "engine/core/Backend.h"

struct Mix_Chunk;
struct _Mix_Music;

namespace engine {

// Music and effects through SDL2_mixer. Names are the game's ("sound/shoot.mp3"); `resolve` turns
// one into the file to play ("" when there is none). Without an audio device the engine keeps the
// music channel's state but sounds nothing, and says so once.
class SdlAudio : public AudioEngine {
  public:
    using Resolver = std::function<std::string(const std::string& name)>;

    // open false: run silent without asking for a device.
    SdlAudio(Resolver resolve, bool open);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    void setResolver(Resolver resolve) { resolve_ = std::move(resolve); }
    bool hasDevice() const { return device_; }

    void playMusic(const std::string& name, bool loop) override;
    void stopMusic(bool releaseData) override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override;

    unsigned playEffect(const std::string& name, bool loop) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void preloadEffect(const std::string& name) override;
    void setMusicVolume(float volume) override;
    void setEffectsVolume(float volume) override;
    float musicVolume() const { return musicVolume_; }
    float effectsVolume() const { return effectsVolume_; }

    // Effects loaded and kept for the next play.
    std::size_t loadedEffectCount() const { return chunks_.size(); }

  private:
    Mix_Chunk* chunk(const std::string& name);
    void missing(const std::string& name);

    Resolver resolve_;
    bool device_ = false;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::map<std::string, bool> reported_; // names already logged as missing
    _Mix_Music* music_ = nullptr;
    std::string musicName_;
    bool musicOn_ = false, musicPaused_ = false;
    unsigned nextEffect_ = 0;
    float musicVolume_ = 1, effectsVolume_ = 1;
};

} // namespace engine
