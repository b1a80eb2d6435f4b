/*
 * Plays one music track at a time and overlapping effects through SDL_mixer, loading each sound
 * the first time it is asked for. The resolver turns a name into a path; the loaded effects then
 * stay in a map until destruction, while music holds a single slot that a different name replaces.
 * Mixer calls are made only once the constructor has opened the device. Without one, the music
 * flags and volumes are still updated, so callers can go on querying them.
 */
#include "engine/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "base/Log.h"

namespace engine {

namespace {
constexpr int kEffectChannels = 16;

// Rounds to the nearest mixer step after clamping: with a maximum of 128, 0.3 gives 38.4 and so
// 38, and 1.5 gives 128.
int MixerVolume(float v) {
    return int(std::lround(std::clamp(v, 0.0f, 1.0f) * float(MIX_MAX_VOLUME)));
}
} // namespace

SdlAudio::SdlAudio(Resolver resolve, bool open) : resolve_(std::move(resolve)) {
    if (!open) {
        KbLog("audio: off; the game runs silent");
        return;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        KbLog("audio: no audio device (%s); the game runs silent", SDL_GetError());
        return;
    }
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        KbLog("audio: no audio device (%s); the game runs silent", Mix_GetError());
        // Undone here because the destructor returns early when device_ is false.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    Mix_AllocateChannels(kEffectChannels);
    device_ = true;
}

SdlAudio::~SdlAudio() {
    if (!device_)
        return;
    // Playback stops before the sounds are freed, and they are freed before the mixer that loaded
    // them closes.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (music_)
        Mix_FreeMusic(music_);
    for (auto& [name, c] : chunks_)
        Mix_FreeChunk(c);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Music and effects share this record, so a name is logged once however often either asks for it.
void SdlAudio::missing(const std::string& name) {
    if (!reported_[name]) {
        reported_[name] = true;
        KbLog("audio: no sound \"%s\"", name.c_str());
    }
}

// ---- Music ---------------------------------------------------------------------------------------

void SdlAudio::playMusic(const std::string& name, bool loop) {
    musicOn_ = true;
    musicPaused_ = false;
    if (!device_)
        return;
    // The same name keeps its loaded track and just starts over; only a different one frees it.
    if (music_ && name != musicName_) {
        Mix_HaltMusic();
        Mix_FreeMusic(music_);
        music_ = nullptr;
    }
    if (!music_) {
        const std::string path = resolve_ ? resolve_(name) : std::string();
        music_ = path.empty() ? nullptr : Mix_LoadMUS(path.c_str());
        if (!music_) {
            missing(name);
            musicName_.clear();
            return;
        }
        musicName_ = name;
    }
    if (Mix_PlayMusic(music_, loop ? -1 : 0) != 0)
        KbLog("audio: cannot play \"%s\" (%s)", name.c_str(), Mix_GetError());
}

void SdlAudio::stopMusic(bool releaseData) {
    musicOn_ = false;
    musicPaused_ = false;
    if (!device_)
        return;
    Mix_HaltMusic();
    if (releaseData && music_) {
        Mix_FreeMusic(music_);
        music_ = nullptr;
        musicName_.clear();
    }
}

void SdlAudio::pauseMusic() {
    if (musicOn_)
        musicPaused_ = true;
    if (device_)
        Mix_PauseMusic();
}

void SdlAudio::resumeMusic() {
    if (musicOn_)
        musicPaused_ = false;
    if (device_)
        Mix_ResumeMusic();
}

// With no device or no loaded track the flags answer, so a track that failed to load counts as
// playing until stopped or paused. Otherwise the mixer is asked twice, since it counts paused
// music as playing.
bool SdlAudio::isMusicPlaying() const {
    if (!device_ || !music_)
        return musicOn_ && !musicPaused_;
    return Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0;
}

// ---- Effects -------------------------------------------------------------------------------------

Mix_Chunk* SdlAudio::chunk(const std::string& name) {
    if (auto it = chunks_.find(name); it != chunks_.end())
        return it->second;
    const std::string path = resolve_ ? resolve_(name) : std::string();
    Mix_Chunk* c = path.empty() ? nullptr : Mix_LoadWAV(path.c_str());
    if (!c) {
        missing(name);
        return nullptr;
    }
    // Only successes are stored: a failed name is resolved again next time, so a new resolver can
    // still find it.
    chunks_[name] = c;
    return c;
}

unsigned SdlAudio::playEffect(const std::string& name, bool loop) {
    if (!device_)
        return 0;
    Mix_Chunk* c = chunk(name);
    if (!c)
        return 0;
    // Every channel busy: the effect is dropped rather than cutting another one off.
    if (Mix_PlayChannel(-1, c, loop ? -1 : 0) < 0)
        return 0;
    // Numbers start at 1, leaving 0 to mean that nothing was played.
    return ++nextEffect_;
}

void SdlAudio::stopAllEffects() {
    if (device_)
        Mix_HaltChannel(-1);
}

void SdlAudio::pauseAllEffects() {
    if (device_)
        Mix_Pause(-1);
}

void SdlAudio::resumeAllEffects() {
    if (device_)
        Mix_Resume(-1);
}

void SdlAudio::preloadEffect(const std::string& name) {
    if (device_)
        chunk(name);
}

} // namespace engine

namespace engine {

void SdlAudio::setMusicVolume(float volume) {
    musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
    if (device_)
        Mix_VolumeMusic(MixerVolume(musicVolume_));
}

void SdlAudio::setEffectsVolume(float volume) {
    effectsVolume_ = std::clamp(volume, 0.0f, 1.0f);
    // Every channel, so the effects that sound now change too, and the ones to come start there.
    if (device_)
        Mix_Volume(-1, MixerVolume(effectsVolume_));
}

} // namespace engine
