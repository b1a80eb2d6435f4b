/*
 * Drives SoundManager against a recording audio engine and in-memory switches, so each test can
 * read which engine calls resulted and what is sounding. Requests pass through the switches before
 * they reach the engine, and the manager remembers whether the match or the menu tune is wanted
 * even while music is off. Many tests call clearCalls after their setup so that only the step
 * under test is counted. The shared manager is the one piece of state that outlives a test, so the
 * test that installs one also removes it.
 */
#include <gtest/gtest.h>

#include "engine/headless/RecordingAudio.h"
#include "sound/SoundManager.h"

using engine::RecordingAudio;

// The manager works on the same audio and switches objects the tests inspect, so both are declared
// before it: members are built in that order and destroyed in reverse. Music and effects start
// switched on.
class SoundManagerTest : public ::testing::Test {
  protected:
    RecordingAudio audio;
    MemorySoundSwitches switches{true, true};
    SoundManager sound{audio, switches};
};

// Clearing the calls in each round lets the test demand exactly one call per id. Kick and shoot
// share a file, so the path alone does not identify the id.
TEST_F(SoundManagerTest, EveryIdPlaysItsFileOnceAndValuesOutsideTheTablePlayNothing) {
    struct Case {
        int id;
        const char* path; // null: nothing plays
    };
    const Case cases[] = {
        {sound_underattack01_01, "sound/underattack01_01.mp3"},
        {sound_kick, "sound/shoot.mp3"},
        {sound_shoot, "sound/shoot.mp3"}, // the same file as the kick
        {sound_click, "sound/click.mp3"},
        {sound_opponentgoal, "sound/opponentgoal.mp3"},
        {sound_icebomb, "sound/icebomb.mp3"},
        {-1, nullptr},
        {32, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        audio.clearCalls();
        sound.playEffect(static_cast<sound_id>(c.id));
        if (!c.path) {
            EXPECT_TRUE(audio.calls().empty());
            continue;
        }
        ASSERT_EQ(audio.calls().size(), 1u);
        EXPECT_EQ(audio.calls()[0].op, "playEffect");
        EXPECT_EQ(audio.calls()[0].name, c.path);
        EXPECT_FALSE(audio.calls()[0].flag);
    }
    // Walks the whole id range, so an id added before the last one without a file is caught even
    // though the table above only samples a few.
    for (int id = 0; id <= sound_icebomb; ++id)
        EXPECT_NE(SoundManager::EffectFile(static_cast<sound_id>(id)), nullptr) << id;
}

TEST_F(SoundManagerTest, WithEffectsOffNothingReachesTheEffectPlayer) {
    // Writes to the switches directly, past the manager: the setting must be looked up at each
    // play, not remembered from construction.
    switches.storeEffectsOn(false);
    for (int id = 0; id <= sound_icebomb; ++id)
        sound.playEffect(static_cast<sound_id>(id));
    sound.playEffectFile("sound/icebomb.mp3", false);
    EXPECT_TRUE(audio.calls().empty());
}

TEST_F(SoundManagerTest, TheMatchWorldPlaysThroughTheSink) {
    // Calls through the base reference, the way code that knows only SoundSink does, and must
    // still reach the manager's own playEffect.
    SoundSink& sink = sound;
    sink.playEffect(sound_intercept);
    ASSERT_EQ(audio.effects().size(), 1u);
    EXPECT_EQ(audio.effects()[0].name, "sound/intercept.mp3");
}

// setMusicOn takes no tune, so the one to restart comes from the last playBackgroundMusic call:
// true selects the match tune, false the menu tune.
TEST_F(SoundManagerTest, TurningMusicOnInAMatchRestartsTheMatchTune) {
    sound.playBackgroundMusic(true);
    EXPECT_EQ(audio.music(), SoundManager::kMatchMusic);
    EXPECT_TRUE(audio.musicLoops());
    sound.setMusicOn(false); // the pause panel's switch
    EXPECT_FALSE(switches.musicOn());
    EXPECT_EQ(audio.music(), "");
    sound.setMusicOn(true);
    EXPECT_TRUE(switches.musicOn());
    EXPECT_EQ(audio.music(), SoundManager::kMatchMusic);
    sound.playBackgroundMusic(false); // back in the menus
    EXPECT_EQ(audio.music(), SoundManager::kMenuMusic);
}

TEST_F(SoundManagerTest, WithMusicOffTheTuneStillStopsAndTheChoiceIsRemembered) {
    sound.playBackgroundMusic(false);
    EXPECT_EQ(audio.music(), SoundManager::kMenuMusic);
    switches.storeMusicOn(false);
    audio.clearCalls();
    // With music off the request still does two things: it stops the menu tune, once, and records
    // that a match is on. The later switch-on relies on that record to choose the match tune.
    sound.playBackgroundMusic(true);
    EXPECT_EQ(audio.music(), "");
    EXPECT_EQ(audio.count("stopMusic"), 1);
    EXPECT_EQ(audio.count("playMusic"), 0);
    EXPECT_TRUE(sound.isInMatch());
    sound.setMusicOn(true);
    EXPECT_EQ(audio.music(), SoundManager::kMatchMusic);
}

TEST_F(SoundManagerTest, TheBackgroundPausesMusicOnlyWhileItIsOn) {
    sound.playBackgroundMusic(false);
    sound.handleBackground();
    EXPECT_TRUE(audio.isMusicPaused());
    sound.handleForeground();
    EXPECT_TRUE(audio.isMusicPlaying());

    sound.setMusicOn(false);
    // Switching music off has itself stopped the tune, so the log is cleared here; going to the
    // background and back must then make no engine call at all, or the foreground could revive
    // silenced music.
    audio.clearCalls();
    sound.handleBackground();
    sound.handleForeground();
    EXPECT_TRUE(audio.calls().empty());
    EXPECT_FALSE(audio.isMusicPlaying());
}

// Switching effects off ends the two that sound instead of pausing them. Switching on again does
// call resumeAllEffects, but with nothing left to resume the list stays empty.
TEST_F(SoundManagerTest, EffectsOffStopsWhatSoundsAndOnAgainPlaysNothingNew) {
    sound.playEffect(sound_saber);
    sound.playEffectFile("sound/icebomb.mp3", true);
    ASSERT_EQ(audio.effects().size(), 2u);
    sound.setEffectOn(false);
    EXPECT_FALSE(switches.effectsOn());
    EXPECT_TRUE(audio.effects().empty());
    audio.clearCalls();
    sound.setEffectOn(true);
    EXPECT_TRUE(switches.effectsOn());
    EXPECT_EQ(audio.count("resumeAllEffects"), 1);
    EXPECT_EQ(audio.count("playEffect"), 0);
    EXPECT_TRUE(audio.effects().empty());
}

TEST_F(SoundManagerTest, PreloadLoadsItsList) {
    sound.preload();
    EXPECT_EQ(audio.preloaded(), (std::set<std::string>{"sound/dazzy.mp3"}));
}

// Needs to start with no manager installed; the first two calls must be harmless and reach no
// engine. Of the three clicks only the middle one is recorded.
TEST_F(SoundManagerTest, TheSharedManagerIsSilentUntilOneIsInstalled) {
    SoundManager::shared().playEffect(sound_click);
    SoundManager::shared().playBackgroundMusic(true);
    EXPECT_TRUE(audio.calls().empty());
    SoundManager::install(&sound);
    SoundManager::shared().playEffect(sound_click);
    // The fixture's manager is destroyed when this test ends, so the pointer has to be withdrawn
    // before then.
    SoundManager::install(nullptr);
    SoundManager::shared().playEffect(sound_click);
    ASSERT_EQ(audio.calls().size(), 1u);
    EXPECT_EQ(audio.calls()[0].name, "sound/click.mp3");
}

// The volumes are heard at once; 0 is the switch off, and the switch back on brings the volume back.
TEST_F(SoundManagerTest, VolumesAreHeardAtOnceAndZeroIsTheSwitchOff) {
    sound.playBackgroundMusic(false);
    // Volumes are given in percent and reach the engine as a fraction, 40 as 0.4.
    sound.setMusicVolume(40);
    EXPECT_FLOAT_EQ(audio.musicVolume(), 0.4f);
    EXPECT_EQ(audio.music(), SoundManager::kMenuMusic) << "the tune plays on, only quieter";
    EXPECT_EQ(sound.heardMusicVolume(), 40);

    sound.setMusicVolume(0);
    EXPECT_FALSE(switches.musicOn());
    EXPECT_EQ(audio.music(), "") << "silence is the switch off";
    EXPECT_EQ(sound.heardMusicVolume(), 0);
    // The stored and the heard volume are separate: 0 is heard while 40 stays stored, which is
    // what the switch restores.
    EXPECT_EQ(switches.musicVolume(), 40) << "the volume before is kept";
    sound.setMusicOn(true);
    EXPECT_EQ(sound.heardMusicVolume(), 40);
    EXPECT_FLOAT_EQ(audio.musicVolume(), 0.4f);
    EXPECT_EQ(audio.music(), SoundManager::kMenuMusic);
    // Moving the volume up from silence turns the switch back on.
    sound.setMusicOn(false);
    sound.setMusicVolume(70);
    EXPECT_TRUE(switches.musicOn());
    EXPECT_EQ(audio.music(), SoundManager::kMenuMusic);

    // Effects: the volume reaches what sounds and what is still to come; 0 stops and silences them.
    audio.playEffect("sound/click.mp3", true);
    sound.setEffectsVolume(25);
    EXPECT_FLOAT_EQ(audio.effectsVolume(), 0.25f);
    sound.setEffectsVolume(0);
    EXPECT_FALSE(switches.effectsOn());
    EXPECT_TRUE(audio.effects().empty());
    audio.clearCalls();
    sound.playEffect(sound_click);
    EXPECT_TRUE(audio.calls().empty());
    sound.setEffectsVolume(60);
    EXPECT_TRUE(switches.effectsOn());
    sound.playEffect(sound_click);
    EXPECT_EQ(audio.count("playEffect"), 1);
    EXPECT_FLOAT_EQ(audio.effectsVolume(), 0.6f);

    // A switch turned on over a stored volume of 0 (a hand-edited file) is heard at full volume.
    switches.storeMusicOn(false);
    // Stored directly because setMusicVolume(0) would only switch music off and keep the previous
    // volume, never leaving a 0 behind.
    switches.storeMusicVolume(0);
    sound.setMusicOn(true);
    EXPECT_EQ(sound.heardMusicVolume(), 100);
}
