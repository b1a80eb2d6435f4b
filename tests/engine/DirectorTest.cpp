#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "EngineTestSupport.h"
#include "base/MainQueue.h"
#include "engine/core/Actions.h"
#include "engine/core/Layer.h"
#include "engine/core/Renderer.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Sprite.h"

using namespace engine;
using engine_test::EngineTest;

namespace {

// Logs before the base call on the way in and after it on the way out, so the order of the lines
// shows the order of the hooks. The log is a plain pointer and must outlive the scene.
class HookScene : public Scene {
  public:
    HookScene(std::string name, std::vector<std::string>* log) : name_(std::move(name)), log_(log) {}
    void onEnter() override {
        log_->push_back(name_ + " enter");
        Scene::onEnter();
        scheduleUpdate();
    }
    void onEnterTransitionDidFinish() override {
        log_->push_back(name_ + " entered");
        Scene::onEnterTransitionDidFinish();
    }
    void onExit() override {
        Scene::onExit();
        log_->push_back(name_ + " exit");
    }
    void update(float) override {
        log_->push_back(name_ + " update");
        // The request is made from inside the scene's own update, the hardest moment for a swap,
        // since this object is still running. Clearing next makes it a single request and drops
        // this scene's hold on its successor.
        if (next) {
            Director::current()->replaceScene(next);
            next = nullptr;
        }
    }
    RefPtr<Scene> next;

  private:
    std::string name_;
    std::vector<std::string>* log_;
};

} // namespace

TEST(Director, ASceneReplacementTakesEffectAtTheStartOfTheNextFrame) {
    std::vector<std::string> log; // outlives the engine, whose end runs the exit hooks
    HeadlessEngine e;
    RefPtr<HookScene> a(new HookScene("a", &log)), b(new HookScene("b", &log));
    a->next = b;
    e.director().runWithScene(a);
    e.runFrames(1);
    // A swap inside the update would already show b here. The request only waits, which
    // hasPendingScene confirms.
    EXPECT_EQ(e.director().getRunningScene(), a.get()); // asked for in this frame's update
    EXPECT_TRUE(e.director().hasPendingScene());
    e.runFrames(1);
    EXPECT_EQ(e.director().getRunningScene(), b.get());
    // The first three lines come from frame 1. Frame 2 swaps first and updates afterwards, so b
    // gets its first update in the frame in which a leaves, and a gets no second one.
    EXPECT_EQ(log, (std::vector<std::string>{"a enter", "a entered", "a update", "a exit", "b enter", "b entered",
                                             "b update"}));
    // The old scene is released at the end of the frame it left in.
    EXPECT_EQ(a->refCount(), 1);
}

TEST(Director, TheMainQueueIsDrainedOncePerFrameOnTheGameThread) {
    HeadlessEngine e;
    e.director().runWithScene(Scene::create());
    // The queue is shared by the whole process, so tasks left by an earlier test would otherwise
    // run in this one.
    MainQueue::Shared().Clear();
    std::vector<uint64_t> ran;
    // Both tasks hold e and ran by reference, so they have to run before the test ends. The 60
    // frames, one second, leave room for the delayed one.
    MainQueue::Shared().Post([&] { ran.push_back(e.director().getFrameCount()); });
    MainQueue::Shared().Post([&] { ran.push_back(e.director().getFrameCount()); }, 0.5);
    e.runFrames(60);
    ASSERT_EQ(ran.size(), 2u);
    // The task without delay runs inside the first frame, when the counter already reads 1. The
    // other is due after 0.5 s, which is frame 30, give or take one for rounding.
    EXPECT_EQ(ran[0], 1u);
    EXPECT_NEAR(double(ran[1]), 30.0, 1.0);
}

// Run under ThreadSanitizer by scripts/tsan.
TEST(Director, TasksPostedFromManyThreadsRunExactlyOnceOnTheGameThread) {
    HeadlessEngine e;
    e.director().runWithScene(Scene::create());
    MainQueue::Shared().Clear();
    // Makes 3000 tasks, each with its own slot in hits. A lost task leaves a 0 and a repeated one
    // a 2, which a plain total could hide.
    constexpr int kThreads = 6, kEach = 500;
    std::vector<int> hits(kThreads * kEach, 0); // touched only on the game thread
    const auto game = std::this_thread::get_id();
    std::atomic<int> offThread{0};
    std::atomic<int> finished{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            // The delays cycle through 0, 0.01, 0.02 and 0.03 s, so immediate and delayed tasks
            // are mixed in the queue. The slot number is captured by value because i has moved on
            // by the time the task runs: thread 2 with i = 7 gives slot 1007.
            for (int i = 0; i < kEach; ++i)
                MainQueue::Shared().Post(
                    [&, n = t * kEach + i] {
                        // The counter is atomic because a task on a wrong thread would be the one
                        // to raise it.
                        if (std::this_thread::get_id() != game)
                            ++offThread;
                        ++hits[std::size_t(n)];
                    },
                    (i % 4) * 0.01);
            ++finished;
        });
    // Frames run while the threads are still posting, so that posting and draining really overlap.
    while (finished.load() < kThreads)
        e.runFrames(1);
    for (auto& th : threads)
        th.join();
    // The last tasks may be posted just after the loop's final frame with up to 0.03 s to wait.
    // Ten frames, about 0.17 s, cover that.
    e.runFrames(10);
    EXPECT_EQ(offThread.load(), 0);
    for (int h : hits)
        ASSERT_EQ(h, 1);
}

namespace {

// Counts the frames that reach the node. It asks for updates on entering, so it has to be in a
// running scene to count.
class Counter : public Node {
  public:
    void onEnter() override {
        Node::onEnter();
        scheduleUpdate();
    }
    void update(float) override { ++updates; }
    int updates = 0;
};

// Turns the platform's background and foreground calls into stopAnimation and startAnimation. The
// delegate is what stops the frames in this test.
class App : public AppDelegate {
  public:
    explicit App(Director& d) : d_(d) {}
    void applicationDidEnterBackground() override {
        log.push_back("background");
        d_.stopAnimation();
    }
    void applicationWillEnterForeground() override {
        log.push_back("foreground");
        d_.startAnimation();
    }
    std::vector<std::string> log;

  private:
    Director& d_;
};

} // namespace

TEST(Director, TheBackgroundStopsFramesAndTheForegroundRestartsThem) {
    HeadlessEngine e;
    App app(e.director());
    e.director().setAppDelegate(&app);
    RefPtr<Scene> s = Scene::create();
    RefPtr<Counter> c(new Counter());
    s->addChild(c);
    e.director().runWithScene(s);
    e.runFrames(3);
    EXPECT_EQ(c->updates, 3);
    e.backend().background();
    e.runFrames(5);
    // The five frames asked for while stopped add nothing. After the return two frames give 5, not
    // 10, so the missed ones are not made up.
    EXPECT_EQ(c->updates, 3);
    e.backend().foreground();
    e.runFrames(2);
    EXPECT_EQ(c->updates, 5);
    EXPECT_EQ(app.log, (std::vector<std::string>{"background", "foreground"}));
}

namespace {

// A clock that moves on by itself: each frame costs a millisecond, frame 4 costs half a second.
class SlowFrameBackend : public HeadlessBackend {
  public:
    void frameEnded() override {
        ++frames;
        t += frames == 4 ? 0.5 : 0.001;
        if (frames == 10)
            quit();
    }
    double now() const override { return t; }
    void sleepUntil(double until) override {
        sleeps.push_back(until - t);
        if (until > t)
            t = until;
    }
    int frames = 0;
    double t = 0;
    std::vector<double> sleeps;
};

} // namespace

TEST(Director, ALongFrameIsOneTickAndIsNotCaughtUp) {
    SlowFrameBackend b;
    Director d(b);
    d.runWithScene(Scene::create());
    d.run();
    EXPECT_EQ(b.frames, 10);
    // Game time counts ten fixed ticks, about 0.167 s, although the clock also spent half a second
    // in frame 4.
    EXPECT_NEAR(d.getTotalTime(), 10 * double(kTickSeconds), 1e-9);
    // The long frame is not paced; every other frame, those after it too, waits for its interval
    // instead of running at once to catch up.
    ASSERT_EQ(b.sleeps.size(), 9u);
    // A frame that costs 0.001 s leaves about 0.0157 s of its 1/60 s interval. A loop that caught
    // up would ask for waits near zero or below.
    for (double s : b.sleeps)
        EXPECT_GT(s, 0.01);
}

// The scale is the smaller of the two ratios of frame to design size, and the rest is split into
// two equal bars. For 1280 x 1024 it is 1, with bars of (1024 - 720) / 2 = 152. For 1600 x 720 the
// bars are (1600 - 1280) / 2 = 160 wide. Pixel y counts down from the top and design y up from the
// bottom, so pixel row 152 is design height 720.
TEST(Director, TheShowAllLetterboxMapsWindowPixelsToDesignPoints) {
    struct Case {
        Vector2 frame, pixel, design;
    };
    const Case cases[] = {
        {{2560, 1440}, {0, 1440}, {0, 0}},       // the bottom-left corner
        {{2560, 1440}, {1280, 720}, {640, 360}}, // the centre, at scale 2
        {{1280, 1024}, {640, 152}, {640, 720}},  // bars above and below: the top edge of the design area
        {{1600, 720}, {160, 0}, {0, 720}},       // bars left and right: the top-left corner
    };
    for (const auto& c : cases) {
        HeadlessEngine e;
        e.backend().setFrameSize(c.frame);
        const Vector2 p = e.director().pixelToDesign(c.pixel);
        EXPECT_NEAR(p.x, c.design.x, 1e-3f);
        EXPECT_NEAR(p.y, c.design.y, 1e-3f);
    }
}

TEST(Scheduler, TimersKeepTheirIntervalRepeatCountAndDelay) {
    HeadlessEngine e;
    RefPtr<Scene> s = Scene::create();
    e.director().runWithScene(s);
    std::vector<uint64_t> every, once, limited;
    const auto frame = [&] { return e.director().getFrameCount(); };
    // An interval of 0.25 s is 15 frames, so 120 frames give eight calls, the first at frame 15
    // and not at once.
    s->schedule([&](float) { every.push_back(frame()); }, 0.25f, "every");
    s->scheduleOnce([&](float) { once.push_back(frame()); }, 0.5f, "once");
    // The delay stands in for the first interval: the first call comes at frame 60, not 66. The
    // count of 2 means repeats after that call, so there are three in all, 6 frames apart.
    s->schedule([&](float) { limited.push_back(frame()); }, 0.1f, 2, 1.0f, "limited");
    e.runFrames(120);
    EXPECT_EQ(every.size(), 8u);
    EXPECT_EQ(every.front(), 15u);
    EXPECT_EQ(once, (std::vector<uint64_t>{30}));
    EXPECT_EQ(limited, (std::vector<uint64_t>{60, 66, 72}));
    // Timers are stopped by their key. Thirty more frames would have added two calls.
    s->unschedule("every");
    e.runFrames(30);
    EXPECT_EQ(every.size(), 8u);
}

TEST(Scheduler, ADelayBelongsToItsNodeAndDiesWithIt) {
    HeadlessEngine e;
    RefPtr<Scene> s = Scene::create();
    e.director().runWithScene(s);
    bool fired = false;
    {
        RefPtr<Node> n = Node::create();
        s->addChild(n);
        // Due at frame 18, well within the 60 frames run below, so a timer that survived its node
        // would show.
        n->scheduleOnce([&fired](float) { fired = true; }, 0.3f, "later");
        n->removeFromParent();
    }
    e.runFrames(60);
    EXPECT_FALSE(fired);
    EXPECT_EQ(e.director().scheduler().timerCount(), 0u);
}

TEST(Scheduler, PausedTargetsWaitAndNonNodeOwnersWork) {
    HeadlessEngine e;
    e.director().runWithScene(Scene::create());
    Scheduler& sch = e.director().scheduler();
    int owner = 0; // any object may own a timer
    int runs = 0;
    // The target is just an address that serves as the owner's identity, here that of a local int.
    // The true argument creates the timer paused.
    sch.schedule([&](float) { ++runs; }, &owner, 0.1f, Scheduler::kRepeatForever, 0, true, "cache");
    e.runFrames(30);
    EXPECT_EQ(runs, 0); // created paused
    sch.resumeTarget(&owner);
    e.runFrames(30);
    // Thirty frames at 6 frames a call give 5. The 30 frames spent paused do not count towards the
    // interval, or a call would be owed on resuming.
    EXPECT_EQ(runs, 5);
    sch.pauseTarget(&owner);
    e.runFrames(30);
    EXPECT_EQ(runs, 5);
    // The engine outlives owner and runs, which the timer refers to, so the timer is taken off
    // before they go.
    sch.unscheduleAllForTarget(&owner);
}

// The redraw counter: a frame that would draw exactly what is on screen is not presented, one that
// changes anything is, and a screen that lost its picture gets the same frame again.
class RedrawTest : public EngineTest {
  protected:
    uint64_t presents() { return engine.backend().framesPresented(); }
};

TEST_F(RedrawTest, AScreenAtRestDrawsNothingNewAndARunningAnimationDrawsEveryFrame) {
    loadSheet();
    RefPtr<Sprite> still = Sprite::create("a.png");
    RefPtr<Sprite> spinner = Sprite::create("b.png");
    ASSERT_TRUE(still && spinner);
    still->setPosition({100, 100});
    spinner->setPosition({300, 100});
    scene->addChild(still);
    scene->addChild(spinner);
    frames(1);
    const uint64_t first = presents();
    EXPECT_GE(first, 1u);
    frames(60);
    EXPECT_EQ(presents(), first) << "nothing moved, nothing was redrawn";
    EXPECT_EQ(director().getFrameCount(), 61u) << "the frames themselves still ran";

    // A spin that never ends: every frame differs, every frame is presented, at the frames' pace.
    spinner->runAction(RepeatForever::create(RotateBy::create(1.0f, 360)));
    frames(60);
    EXPECT_EQ(presents(), first + 60);
    EXPECT_NEAR(spinner->getRotation(), 360.0f, 1e-3f); // one turn in 60 frames: not slowed down
    spinner->stopAllActions();
    frames(1); // the last pose
    const uint64_t stopped = presents();
    frames(60);
    EXPECT_EQ(presents(), stopped);

    // One change is one present; hiding a node is a change too.
    still->setPosition({101, 100});
    frames(30);
    EXPECT_EQ(presents(), stopped + 1);
    still->setVisible(false);
    frames(30);
    EXPECT_EQ(presents(), stopped + 2);
    // The window lost its picture (resized): the unchanged frame is presented once more.
    engine.backend().setFrameSize({1600, 900});
    frames(30);
    EXPECT_EQ(presents(), stopped + 3);
    // The last frame presented is the one on screen.
    EXPECT_EQ(director().lastFrame().batches.size(), 1u);
}

TEST_F(RedrawTest, ADrawListIsTheSameOnlyWhenEveryVertexBatchAndClipIs) {
    DrawList a, b;
    EXPECT_TRUE(a.sameAs(b));
    Renderer r;
    r.begin();
    const Vector2 quad[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    r.addQuad(7, quad, 0, 0, 1, 1, Color4B{255, 255, 255, 255});
    a = r.list();
    b = r.list();
    EXPECT_TRUE(a.sameAs(b));
    b.vertices[2].color.a = 254;
    EXPECT_FALSE(a.sameAs(b));
    b = a;
    b.batches[0].texture = 8;
    EXPECT_FALSE(a.sameAs(b));
    b = a;
    b.clips.push_back({0, 0, 5, 5});
    EXPECT_FALSE(a.sameAs(b));
    b = a;
    b.vertices[0].u = 0.5f;
    EXPECT_FALSE(a.sameAs(b));
}
