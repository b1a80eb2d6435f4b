/*
 * Turns sound ids and volume settings into calls on the audio engine, with the user's switches
 * checked before an effect or a tune starts. The switches object holds what the user chose, so
 * this code keeps only which of the two tunes is wanted. A volume change and a switch change lead
 * into each other: a volume above 0 turns its switch on, and 0 turns it off without being stored.
 * Code that plays by id goes through a shared instance, which is a mute one until another is
 * installed.
 */
#include "sound/SoundManager.h"

namespace {

// By sound_id value. 11 and 30 are the same file.
constexpr const char* kEffectFiles[] = {
    "underattack01_01.mp3",
    "underattack01_02.mp3",
    "underattack02.mp3",
    "gotprops.mp3",
    "attack02.mp3",
    "attack03.mp3",
    "attack01.mp3",
    "gotball.mp3",
    "collision.mp3",
    "fire.mp3",
    "intercept.mp3",
    "shoot.mp3",
    "dazzy.mp3",
    "xuli.mp3",
    "tiexia.mp3",
    "qiaoba.mp3",
    "saber.mp3",
    "gunmu.mp3",
    "gunmu01.mp3",
    "yanjiang.mp3",
    "click.mp3",
    "pause.mp3",
    "playergoal.mp3",
    "opponentgoal.mp3",
    "startmatch.mp3",
    "endmatch.mp3",
    "fail.mp3",
    "success.mp3",
    "reward.mp3",
    "dodge.mp3",
    "shoot.mp3",
    "icebomb.mp3",
};
// The table is indexed by sound_id, so a new id needs its file at the same position. This stops
// the build when the count no longer ends at sound_icebomb; it cannot notice two entries in the
// wrong order.
static_assert(sizeof(kEffectFiles) / sizeof(kEffectFiles[0]) == sound_icebomb + 1);

// Preloaded at launch.
constexpr const char* kPreload[] = {"dazzy.mp3"};

std::string SoundPath(const char* file) {
    return std::string("sound/") + file;
}

// Before start-up installs the real one: nothing sounds.
class SilentAudio : public engine::AudioEngine {
  public:
    void playMusic(const std::string&, bool) override {}
    void stopMusic(bool) override {}
    void pauseMusic() override {}
    void resumeMusic() override {}
    bool isMusicPlaying() const override { return false; }
    unsigned playEffect(const std::string&, bool) override { return 0; }
    void stopAllEffects() override {}
    void pauseAllEffects() override {}
    void resumeAllEffects() override {}
    void preloadEffect(const std::string&) override {}
    void setMusicVolume(float) override {}
    void setEffectsVolume(float) override {}
};

SoundManager* g_installed = nullptr;

} // namespace

// The id is checked as a signed int, so a negative value cast to the enum gives null instead of an
// index before the table.
const char* SoundManager::EffectFile(sound_id id) {
    const int i = static_cast<int>(id);
    if (i < 0 || i > static_cast<int>(sound_icebomb))
        return nullptr;
    return kEffectFiles[i];
}

void SoundManager::playEffect(sound_id id) {
    if (const char* file = EffectFile(id))
        playEffectFile(SoundPath(file), false);
}

void SoundManager::playEffectFile(const std::string& path, bool loop) {
    if (switches_.effectsOn())
        audio_.playEffect(path, loop);
}

void SoundManager::playBackgroundMusic(bool forMatch) {
    // Remembered before the switch is looked at, so that setMusicOn(true) can later start the tune
    // that belongs to the current place.
    inMatch_ = forMatch;
    audio_.stopMusic(false);
    if (!switches_.musicOn())
        return;
    audio_.playMusic(forMatch ? kMatchMusic : kMenuMusic, true);
}

namespace {
constexpr int kFullVolume = 100;

// Maps 0..100 to the engine's 0..1 and clamps what lies outside: 40 gives 0.4, 150 gives 1 and -5
// gives 0.
float Level(int volume) {
    return float(volume < 0 ? 0 : volume > kFullVolume ? kFullVolume : volume) / float(kFullVolume);
}
} // namespace

void SoundManager::setMusicOn(bool on) {
    // A switch that comes on over a volume of 0 (a hand-edited file) would still be silent.
    if (on && switches_.musicVolume() <= 0)
        switches_.storeMusicVolume(kFullVolume);
    // Stored before the tune is started, because playBackgroundMusic reads the switch and would
    // stay silent if it were still off.
    switches_.storeMusicOn(on);
    if (on) {
        audio_.setMusicVolume(Level(switches_.musicVolume()));
        playBackgroundMusic(inMatch_);
    } else {
        audio_.stopMusic(false);
    }
}

void SoundManager::setEffectOn(bool on) {
    if (on && switches_.effectsVolume() <= 0)
        switches_.storeEffectsVolume(kFullVolume);
    switches_.storeEffectsOn(on);
    if (on) {
        audio_.setEffectsVolume(Level(switches_.effectsVolume()));
        audio_.resumeAllEffects();
    } else {
        audio_.stopAllEffects();
    }
}

void SoundManager::setMusicVolume(int volume) {
    // The 0 itself is never stored: with 70 stored, dragging to 0 and switching on again brings
    // back 70.
    if (volume <= 0) {
        if (switches_.musicOn())
            setMusicOn(false);
        return;
    }
    // The volume is stored before the switch goes on, so setMusicOn finds a value above 0 and does
    // not replace it with full volume.
    switches_.storeMusicVolume(volume);
    audio_.setMusicVolume(Level(switches_.musicVolume()));
    if (!switches_.musicOn())
        setMusicOn(true);
}

void SoundManager::setEffectsVolume(int volume) {
    if (volume <= 0) {
        if (switches_.effectsOn())
            setEffectOn(false);
        return;
    }
    switches_.storeEffectsVolume(volume);
    audio_.setEffectsVolume(Level(switches_.effectsVolume()));
    if (!switches_.effectsOn())
        setEffectOn(true);
}

int SoundManager::heardMusicVolume() const {
    return switches_.musicOn() ? switches_.musicVolume() : 0;
}

int SoundManager::heardEffectsVolume() const {
    return switches_.effectsOn() ? switches_.effectsVolume() : 0;
}

// Sends both levels whatever the switches say; being off is handled where sounds are started, not
// by a level of 0.
void SoundManager::applyVolumes() {
    audio_.setMusicVolume(Level(switches_.musicVolume()));
    audio_.setEffectsVolume(Level(switches_.effectsVolume()));
}

void SoundManager::handleBackground() {
    if (switches_.musicOn())
        audio_.pauseMusic();
}

void SoundManager::handleForeground() {
    if (switches_.musicOn())
        audio_.resumeMusic();
}

void SoundManager::preload() {
    for (const char* file : kPreload)
        audio_.preloadEffect(SoundPath(file));
}

SoundManager& SoundManager::shared() {
    if (g_installed)
        return *g_installed;
    // The manager holds references to these two, so they are built before it and, as statics,
    // destroyed after it. Both switches start off.
    static SilentAudio audio;
    static MemorySoundSwitches switches(false, false);
    static SoundManager silent(audio, switches);
    return silent;
}

// Only the pointer is kept: the caller owns the manager and must keep it alive while installed.
// Null brings the silent one back.
void SoundManager::install(SoundManager* manager) {
    g_installed = manager;
}
