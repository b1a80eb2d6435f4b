/*
 * Plays nothing but keeps two records: the list of calls as they came, and the state those calls
 * would leave behind. Calls are listed even when they change no state, so a test can check what
 * was asked for apart from what would be heard. Clearing the list leaves the state alone.
 */
#include "engine/headless/RecordingAudio.h"

#include <algorithm>

namespace engine {

void RecordingAudio::playMusic(const std::string& name, bool loop) {
    calls_.push_back({"playMusic", name, loop});
    // A new tune replaces the old one and starts unpaused, with no stop added to the list.
    music_ = name;
    musicOn_ = true;
    musicPaused_ = false;
    musicLoop_ = loop;
}

void RecordingAudio::stopMusic(bool releaseData) {
    calls_.push_back({"stopMusic", "", releaseData});
    music_.clear();
    musicOn_ = false;
    musicPaused_ = false;
}

void RecordingAudio::pauseMusic() {
    calls_.push_back({"pauseMusic", "", false});
    // Without a tune the pause is listed but not kept, so it cannot carry over.
    if (musicOn_)
        musicPaused_ = true;
}

void RecordingAudio::resumeMusic() {
    calls_.push_back({"resumeMusic", "", false});
    if (musicOn_)
        musicPaused_ = false;
}

unsigned RecordingAudio::playEffect(const std::string& name, bool loop) {
    calls_.push_back({"playEffect", name, loop});
    // Ids start at 1, and playing the same name twice gives two entries.
    effects_.push_back({++nextId_, name, loop, false});
    return nextId_;
}

void RecordingAudio::stopAllEffects() {
    calls_.push_back({"stopAllEffects", "", false});
    effects_.clear();
}

void RecordingAudio::pauseAllEffects() {
    calls_.push_back({"pauseAllEffects", "", false});
    // Only effects already sounding are paused; one played afterwards starts unpaused.
    for (auto& e : effects_)
        e.paused = true;
}

void RecordingAudio::resumeAllEffects() {
    calls_.push_back({"resumeAllEffects", "", false});
    for (auto& e : effects_)
        e.paused = false;
}

void RecordingAudio::preloadEffect(const std::string& name) {
    calls_.push_back({"preloadEffect", name, false});
    preloaded_.insert(name);
}

int RecordingAudio::count(const std::string& op) const {
    return static_cast<int>(std::count_if(calls_.begin(), calls_.end(), [&](const Call& c) { return c.op == op; }));
}

void RecordingAudio::finishEffects() {
    // Looping and paused effects stay; a paused one can end only after it is resumed.
    std::erase_if(effects_, [](const Effect& e) { return !e.loop && !e.paused; });
}

} // namespace engine

namespace engine {

// Volumes are state, not calls: the call list stays the one the sound manager's rules are checked on.
void RecordingAudio::setMusicVolume(float volume) {
    musicVolume_ = volume;
}

void RecordingAudio::setEffectsVolume(float volume) {
    effectsVolume_ = volume;
}

} // namespace engine
