#include <gtest/gtest.h>

#include <string_view>

#include "base/Log.h"
#include "engine/core/Scene.h"
#include "engine/headless/HeadlessEngine.h"
#include "harness/Frames.h"
#include "sound/SoundManager.h"
#include "widgets/Dialogs.h"
#include "widgets/ScreenLog.h"

using namespace engine;

namespace {

std::string g_said;

// A scene's own screen, with a name it gives only while it takes input.
class Hub : public Layer, public NamedScreen {
  public:
    std::string screenName() const override { return ready ? "hub" : ""; }
    bool ready = true;
};

class Panel : public NoTouchLayer {
  public:
    explicit Panel(std::string name) : name_(std::move(name)) { init({0, 0, 0, 128}); }
    void willAutoExit() override {}
    std::string screenName() const override { return name_; }

  private:
    std::string name_;
};

} // namespace

class ScreenLogTest : public ::testing::Test {
  public:
    ScreenLogTest() : engine({1280, 720}, KB_FIXTURES_DIR "/engine", {"phone-en"}), sound(engine.audio(), switches) {
        g_said.clear();
        SetLogSink([](const char* line) {
            if (std::string_view(line).rfind("screen: ", 0) == 0)
                g_said += std::string(line) + "\n";
        });
        SoundManager::install(&sound);
        scene = Scene::create();
        hub = new Hub();
        scene->addChild(hub);
        engine.director().runWithScene(scene);
    }
    ~ScreenLogTest() override {
        SoundManager::install(nullptr);
        SetLogSink(nullptr);
    }

    // The lines said so far, and forgets them.
    std::string said() {
        std::string s;
        s.swap(g_said);
        return s;
    }
    RefPtr<Panel> popIn(const std::string& name) {
        RefPtr<Panel> p(new Panel(name));
        RefPtr<Node> content = Node::create();
        p->addChild(content);
        scene->addChild(p);
        p->animateToEnter(content);
        return p;
    }

    HeadlessEngine engine;
    MemorySoundSwitches switches;
    SoundManager sound;
    RefPtr<Scene> scene;
    RefPtr<Hub> hub;
};

TEST_F(ScreenLogTest, TheFrontIsTheTopModalOnceStillOrTheScenesNamedScreen) {
    EXPECT_EQ(ScreenLog::frontName(scene.get()), "hub");
    hub->ready = false;
    EXPECT_EQ(ScreenLog::frontName(scene.get()), "");
    hub->ready = true;

    RefPtr<Panel> first = popIn("first");
    EXPECT_EQ(ScreenLog::frontName(scene.get()), ""); // popping in: it swallows every touch
    engine.runFrames(Frames(0.35));
    EXPECT_EQ(ScreenLog::frontName(scene.get()), "first");

    // One opened over it wins; while either pops nothing takes input.
    RefPtr<Panel> second = popIn("second");
    EXPECT_EQ(ScreenLog::frontName(scene.get()), "");
    engine.runFrames(Frames(0.35));
    EXPECT_EQ(ScreenLog::frontName(scene.get()), "second");
    second->animateToExit();
    engine.runFrames(2);
    EXPECT_EQ(ScreenLog::frontName(scene.get()), ""); // popping out still swallows
    engine.runFrames(Frames(0.35));
    EXPECT_EQ(second->getParent(), nullptr);
    EXPECT_EQ(ScreenLog::frontName(scene.get()), "first");

    // A modal faded out takes no touch: the screen under it is in front.
    first->fadeOutAndStopTouchCapture(0.1f);
    EXPECT_EQ(ScreenLog::frontName(scene.get()), "hub");
    EXPECT_EQ(ScreenLog::frontName(nullptr), "");
}

TEST_F(ScreenLogTest, ANameIsSaidOnceOnTheTickAfterItBecameTrueAndAgainAfterAnotherCameBetween) {
    ScreenLog log(engine.director());
    engine.runFrames(1);
    EXPECT_EQ(said(), ""); // seen once: the frame showing it may not be presented yet
    engine.runFrames(1);
    EXPECT_EQ(said(), "screen: hub\n");
    engine.runFrames(30);
    EXPECT_EQ(said(), ""); // at rest it says nothing more

    RefPtr<Panel> box = popIn("box");
    engine.runFrames(Frames(0.35) + 2);
    EXPECT_EQ(said(), "screen: box\n");
    box->animateToExit();
    engine.runFrames(Frames(0.35) + 2);
    EXPECT_EQ(said(), "screen: hub\n");

    // Gone for a single tick (a camera move that ends at once) is still a change.
    hub->ready = false;
    engine.runFrames(1);
    hub->ready = true;
    engine.runFrames(2);
    EXPECT_EQ(said(), "screen: hub\n");
}

TEST_F(ScreenLogTest, EveryDialogOfTheWidgetsNamesItself) {
    EzDialog* dialog = EzDialog::show("Sure?", nullptr, nullptr, false);
    ASSERT_NE(dialog, nullptr);
    engine.runFrames(Frames(0.35));
    EXPECT_EQ(ScreenLog::frontName(scene.get()), "dialog");
    RefPtr<MessageBox> box = MessageBox::create("Hello", true);
    ASSERT_NE(box, nullptr);
    hub->addChild(box);
    dialog->dismiss();
    engine.runFrames(Frames(0.35));
    EXPECT_EQ(ScreenLog::frontName(scene.get()), "message");
}
