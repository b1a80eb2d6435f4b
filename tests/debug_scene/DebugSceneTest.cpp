// The debug scene headless on the generated art: the same frames a window runs, without drawing.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "base/Log.h"
#include "base/Tick.h"
#include "debug_scene/DebugScene.h"
#include "engine/core/Director.h"
#include "engine/headless/HeadlessEngine.h"
#include "sound/SoundManager.h"

using namespace engine;

namespace {

// Runs the debug scene on the headless engine by advancing time in fixed frames, and checks what
// its footballers, ball, dialog and toasts did. The fixture builds the engine, sound manager and
// scene and collects log lines in this list, which is static because the log sink is a lambda
// without captures. Tests advance the clock, send taps or keys, then read the scene's counters and
// nodes. The timing checks depend on the scene having started with the fixture, so they count
// seconds from there.
std::vector<std::string>& LogLines() {
    static std::vector<std::string> lines;
    return lines;
}

class DebugSceneTest : public ::testing::Test {
  protected:
    DebugSceneTest() : sound(engine.director().backend().audio(), switches) {
        LogLines().clear();
        // Set before the scene is created, so complaints made while it loads its art are collected
        // as well.
        SetLogSink([](const char* line) { LogLines().emplace_back(line); });
        SoundManager::install(&sound);
        scene = DebugScene::create();
        if (scene)
            engine.director().runWithScene(scene);
    }
    // The body runs before any member is destroyed, so the scene reference and the installed sound
    // manager are given up while the engine and `sound` still exist.
    ~DebugSceneTest() override {
        scene = nullptr;
        SoundManager::install(nullptr);
        SetLogSink(nullptr);
    }
    // Adding 0.5 rounds to the nearest frame; a quotient just under a whole number would otherwise
    // lose one.
    int framesFor(double seconds) const { return int(seconds / double(kTickSeconds) + 0.5); }
    Vector2 centre(Node* n) const { return n->convertToWorldSpace(n->getContentSize() * 0.5f); }
    // Runs until the dialog has popped in, and returns it.
    EzDialog* openDialog() {
        // Waits out the scene's own delay and then 0.4 s for the pop-in, so the buttons are in
        // place when a test uses them.
        engine.runSeconds(DebugScene::kDialogDelay + 0.4);
        return scene->dialog();
    }

    // The declaration order matters: `sound` is built from the engine's audio and the switches, so
    // both must come first and outlive it.
    HeadlessEngine engine{{1280, 720}, KB_ASSETS_ROOT, {"phone-en"}};
    MemorySoundSwitches switches;
    SoundManager sound;
    RefPtr<DebugScene> scene;
};

} // namespace

TEST_F(DebugSceneTest, EveryFootballerGoesThroughEveryMovementOfTheArmature) {
    ASSERT_TRUE(scene) << "the generated assets are at " KB_ASSETS_ROOT;
    ASSERT_EQ(scene->footballers().size(), 6u);
    std::map<DebugFootballer*, std::set<std::string>> seen;
    for (int i = 0; i < framesFor(24); ++i) {
        // Advances one frame at a time so that the label, the armature and the reported movement
        // are compared on each frame, including those where one movement hands over to the next.
        engine.runFrames(1);
        for (DebugFootballer* f : scene->footballers()) {
            ArmatureAnimation& a = f->getArmature()->getAnimation();
            EXPECT_EQ(a.getCurrentMovementID(), f->currentMovement());
            EXPECT_TRUE(a.isPlaying()) << f->currentMovement() << " stopped instead of handing on";
            EXPECT_EQ(f->getLabel()->getString(), f->currentMovement());
            seen[f].insert(f->currentMovement());
        }
    }
    const std::set<std::string> all(DebugFootballer::Movements().begin(), DebugFootballer::Movements().end());
    // A set drops duplicates, so 12 also means that no movement name is listed twice.
    EXPECT_EQ(all.size(), 12u);
    for (const auto& [f, names] : seen)
        EXPECT_EQ(names, all);
    // Both sides: blue faces left, red right; every head re-skinned to its own face.
    int blue = 0;
    for (DebugFootballer* f : scene->footballers()) {
        blue += f->isFacingLeft() ? 1 : 0;
        EXPECT_EQ(f->getArmature()->isMirrored(), f->isFacingLeft());
    }
    EXPECT_EQ(blue, 3);
    for (const auto& line : LogLines())
        ADD_FAILURE() << "logged: " << line;
}

TEST_F(DebugSceneTest, TheBallIsPassedRoundWithItsEffects) {
    ASSERT_TRUE(scene);
    DebugBall* ball = scene->ball();
    const auto& players = scene->footballers();
    engine.runSeconds(0.9);
    EXPECT_EQ(scene->stats().kicks, 0);
    engine.runSeconds(0.2); // the first kick comes 1 s after the start
    EXPECT_EQ(scene->stats().kicks, 1);
    EXPECT_TRUE(ball->isInFlight());
    EXPECT_GT(ball->getBallSprite()->getPositionY(), DebugBall::kRadius) << "in the air above its shadow";
    EXPECT_TRUE(ball->getTrail()->isVisible());

    // Each pass lands short of the next footballer, on the side it faces, before the next kick.
    double now = 1.1;
    for (int pass = 1; pass <= 7; ++pass) {
        // Pass 1 leaves at 1.0 s and is checked at 2.5 s; each later pass is checked one kick
        // interval after the one before. The interval must stay longer than 1.5 s, or the next
        // kick would already be in flight.
        const double landedBy = 1.0 + (pass - 1) * DebugScene::kKickInterval + 1.5;
        engine.runSeconds(landedBy - now);
        now = landedBy;
        // The index wraps round the six footballers: pass 5 goes to the last one, pass 6 to index
        // 0 and pass 7 to index 1.
        const DebugFootballer* receiver = players[std::size_t(pass) % players.size()];
        EXPECT_EQ(scene->stats().landings, pass);
        EXPECT_FALSE(ball->isInFlight());
        EXPECT_NEAR((ball->getPosition() - receiver->getPosition()).Length(), 34, 0.5) << "pass " << pass;
        EXPECT_EQ(ball->getBallSprite()->getPositionY(), DebugBall::kRadius) << "back on the ground";
    }
    // Stops 0.1 s after the eighth kick, which comes seven intervals after the first. Seven passes
    // have landed by then, and the third and sixth account for the two bursts.
    engine.runSeconds(1.0 + 7 * DebugScene::kKickInterval + 0.1 - now);
    EXPECT_EQ(scene->stats().kicks, 8);
    EXPECT_EQ(scene->stats().bursts, 2) << "every third pass";
    // The kicks sounded through the sound manager.
    int kicks = 0;
    for (const auto& c : engine.audio().calls())
        kicks += c.op == "playEffect" && c.name == std::string("sound/") + SoundManager::EffectFile(sound_kick) ? 1 : 0;
    EXPECT_EQ(kicks, 8);
}

TEST_F(DebugSceneTest, TheDialogsButtonsCloseItAndSayWhichWasPressed) {
    ASSERT_TRUE(scene);
    struct Case {
        const char* button;
        bool ok;
    };
    for (const Case c : {Case{"ok", true}, Case{"cancel", false}}) {
        SCOPED_TRACE(c.button);
        // The first round waits for the dialog the scene opens by itself; the second has to ask
        // for one, as the counter shows the timed one has been used.
        EzDialog* d = scene->stats().dialogsShown > 0 ? scene->showDialog() : openDialog();
        ASSERT_TRUE(d);
        engine.runSeconds(0.4); // popped in
        // Taken just before the tap, so the difference is the toast shown for this button.
        const int toasts = scene->stats().toastsShown;
        engine.tap(centre(c.ok ? d->getRightButton() : d->getLeftButton()));
        ASSERT_FALSE(scene->stats().buttonsPressed.empty());
        EXPECT_EQ(scene->stats().buttonsPressed.back(), c.button);
        EXPECT_EQ(scene->stats().toastsShown, toasts + 1);
        engine.runSeconds(0.4); // popped out
        EXPECT_EQ(scene->dialog(), nullptr);
    }
    EXPECT_EQ(scene->stats().dialogsShown, 2);
}

TEST_F(DebugSceneTest, KeysOpenTheDialogShowToastsKickAndCancel) {
    ASSERT_TRUE(scene);
    openDialog();
    ASSERT_TRUE(scene->dialog());
    // Sends a press and its release, then runs one frame so the scene can react before the caller
    // checks.
    auto press = [&](Key k) {
        engine.backend().key({k, true, false});
        engine.backend().key({k, false, false});
        engine.runFrames(1);
    };
    press(Key::D); // already open: still one
    EXPECT_EQ(scene->stats().dialogsShown, 1);
    press(Key::Escape);
    ASSERT_EQ(scene->stats().buttonsPressed, std::vector<std::string>{"cancel"});
    engine.runSeconds(0.4);
    EXPECT_EQ(scene->dialog(), nullptr);
    press(Key::D);
    EXPECT_NE(scene->dialog(), nullptr);
    EXPECT_EQ(scene->stats().dialogsShown, 2);
    const int toasts = scene->stats().toastsShown;
    press(Key::T);
    EXPECT_EQ(scene->stats().toastsShown, toasts + 1);
    // The scene also kicks on its own timer, so the ball may be in flight here, and a kick asked
    // for then would be ignored.
    while (scene->ball()->isInFlight())
        engine.runFrames(1);
    const int kicks = scene->stats().kicks;
    press(Key::Space);
    EXPECT_EQ(scene->stats().kicks, kicks + 1);
    press(Key::Space); // the ball is still in the air
    EXPECT_EQ(scene->stats().kicks, kicks + 1);
    // Held keys repeat; a repeat does nothing.
    engine.backend().key({Key::T, true, true});
    engine.runFrames(1);
    EXPECT_EQ(scene->stats().toastsShown, toasts + 1);
}

TEST(DebugSceneAssets, WithoutTheGeneratedArtTheSceneIsRefusedAndSaysWhy) {
    std::vector<std::string> lines;
    // The sink cannot capture the local vector, so it reaches it through this static pointer,
    // which must be set before the sink is installed.
    static std::vector<std::string>* sink = nullptr;
    sink = &lines;
    SetLogSink([](const char* line) { sink->emplace_back(line); });
    HeadlessEngine bare({1280, 720}, "/nonexistent", {"phone-en"});
    EXPECT_FALSE(DebugScene::create());
    // Removed while `lines` still exists; a later log line would otherwise go through a pointer to
    // a destroyed vector.
    SetLogSink(nullptr);
    bool said = false;
    for (const auto& l : lines)
        said = said || l.find("--assets") != std::string::npos;
    // A refusal alone is not enough: the log has to name the --assets option, so the user learns
    // what to supply.
    EXPECT_TRUE(said);
}
