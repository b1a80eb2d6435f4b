/*
 * Plays small generated sounds through SdlAudio on SDL's dummy driver and checks handles, music
 * state and log lines instead of listening. The fixture writes the sound files into a temporary
 * directory, and its resolver turns the names a test asks for into paths there. Failures are meant
 * to be quiet for the game and visible in the log, so the tests count log lines as well as
 * results. The last test goes through a whole SdlEngine and its asset search path instead of the
 * fixture's resolver.
 */
#include <filesystem>

#include "SdlTestSupport.h"
#include "engine/core/AudioFiles.h"
#include "engine/sdl/SdlAudio.h"
#include "engine/sdl/SdlEngine.h"

using namespace engine;
using sdl_test::LogCapture;
using sdl_test::LoggedCount;

namespace {

class SdlAudioTest : public ::testing::Test {
  protected:
    SdlAudioTest() {
        sdl_test::UseOffscreenDrivers();
        std::filesystem::create_directories(dir.file("sound"));
        dir.write("sound/kick.wav", sdl_test::ToneWav(0.2));
        dir.write("sound/tune.wav", sdl_test::ToneWav(2.0));
        // This file exists but cannot be decoded, so it passes the resolver and fails later than a
        // missing one does.
        dir.write("sound/broken.wav", "RIFF but not really");
    }
    SdlAudio::Resolver resolver() {
        return [this](const std::string& name) {
            // The tests ask for .mp3 names while only .wav files are written, so this mapping is
            // what makes the sounds findable. An empty result stands for no file.
            const std::string file = AudioFileFor(name);
            return dir.exists(file) ? dir.file(file) : std::string();
        };
    }

    LogCapture log;
    TempDir dir;
};

} // namespace

TEST_F(SdlAudioTest, EffectsAndMusicPlayThroughTheMixerByTheirGameNames) {
    SdlAudio audio(resolver(), true);
    ASSERT_TRUE(audio.hasDevice()) << "the dummy audio driver is always there";
    audio.preloadEffect("sound/kick.mp3");
    EXPECT_EQ(audio.loadedEffectCount(), 1u);
    const unsigned a = audio.playEffect("sound/kick.mp3", false);
    const unsigned b = audio.playEffect("sound/kick.mp3", true);
    EXPECT_NE(a, 0u);
    EXPECT_NE(b, 0u);
    EXPECT_NE(a, b);
    EXPECT_EQ(audio.loadedEffectCount(), 1u) << "decoded once";
    audio.pauseAllEffects();
    audio.resumeAllEffects();
    audio.stopAllEffects();

    EXPECT_FALSE(audio.isMusicPlaying());
    audio.playMusic("sound/tune.mp3", true);
    EXPECT_TRUE(audio.isMusicPlaying());
    audio.pauseMusic();
    // Paused music counts as not playing, though resuming brings it back.
    EXPECT_FALSE(audio.isMusicPlaying());
    audio.resumeMusic();
    EXPECT_TRUE(audio.isMusicPlaying());
    audio.stopMusic(false);
    EXPECT_FALSE(audio.isMusicPlaying());
    audio.playMusic("sound/tune.mp3", false);
    EXPECT_TRUE(audio.isMusicPlaying());
    audio.stopMusic(true);
    EXPECT_FALSE(audio.isMusicPlaying());
    EXPECT_EQ(LoggedCount("audio:"), 0);
}

TEST_F(SdlAudioTest, AMissingOrBrokenSoundPlaysNothingAndIsLoggedOnce) {
    SdlAudio audio(resolver(), true);
    ASSERT_TRUE(audio.hasDevice());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(audio.playEffect("sound/none.mp3", false), 0u);
        EXPECT_EQ(audio.playEffect("sound/broken.mp3", false), 0u);
    }
    audio.preloadEffect("sound/none.mp3");
    // The missing sound is asked for four times, three plays and a preload, yet one line is
    // logged: the failure is remembered across both calls.
    EXPECT_EQ(LoggedCount("no sound \"sound/none.mp3\""), 1);
    EXPECT_EQ(LoggedCount("no sound \"sound/broken.mp3\""), 1);
    EXPECT_EQ(audio.loadedEffectCount(), 0u);
}

TEST_F(SdlAudioTest, WithoutADeviceTheGameRunsSilentAndSaysSoOnce) {
    struct Case {
        const char* driver; // SDL's audio driver
        bool open;          // false: the device is left closed on purpose
    };
    for (const Case c : {Case{"no-such-driver", true}, Case{"dummy", false}}) {
        SCOPED_TRACE(c.driver);
        LogCapture fresh;
        // The variable must be set before the SdlAudio is built, because SDL reads it when audio
        // is started.
        setenv("SDL_AUDIODRIVER", c.driver, 1);
        SdlAudio audio(resolver(), c.open);
        EXPECT_FALSE(audio.hasDevice());
        EXPECT_EQ(audio.playEffect("sound/kick.mp3", false), 0u);
        audio.preloadEffect("sound/kick.mp3");
        audio.pauseAllEffects();
        audio.resumeAllEffects();
        audio.stopAllEffects();
        // The music channel still keeps its state, so the game's own rules behave as with sound.
        audio.playMusic("sound/tune.mp3", true);
        EXPECT_TRUE(audio.isMusicPlaying());
        audio.pauseMusic();
        EXPECT_FALSE(audio.isMusicPlaying());
        audio.resumeMusic();
        EXPECT_TRUE(audio.isMusicPlaying());
        audio.stopMusic(true);
        EXPECT_FALSE(audio.isMusicPlaying());
        EXPECT_EQ(LoggedCount("runs silent"), 1);
        // The notice about silence is the only audio line; the calls after it add none.
        EXPECT_EQ(LoggedCount("audio:"), 1);
    }
    // The environment belongs to the whole process, so the dummy driver is put back for later
    // tests.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

TEST_F(SdlAudioTest, TheWindowFindsSoundsUnderTheAssetsSearchPath) {
    std::filesystem::create_directories(dir.file("phone-en/sound"));
    dir.write("phone-en/sound/kick.wav", sdl_test::ToneWav(0.1));
    SdlOptions o;
    o.hidden = true;
    o.vsync = false;
    std::string error;
    auto e = SdlEngine::Create(o, {200, 100}, dir.dir(), {"phone-en"}, &error);
    ASSERT_TRUE(e) << error;
    EXPECT_NE(e->director().backend().audio().playEffect("sound/kick.mp3", false), 0u);
    EXPECT_EQ(e->director().backend().audio().playEffect("sound/gone.mp3", false), 0u);
}
