/*
 * Steps a test scene frame by frame and checks when actions finish and what values they leave on
 * their nodes. Runner is the measuring tool: it starts an action either on entering the scene or
 * from its first update, and the callback from mark() stores the director's frame number, which
 * the timing tests compare with the expected count. The other tests run actions directly on nodes
 * and read properties back. Time passes only through frames(), at 60 steps a second, so a property
 * read before that call shows no progress. Easing curves are checked as plain functions, without a
 * scene.
 */
#include <cmath>
#include <functional>
#include <memory>

#include "EngineTestSupport.h"
#include "engine/core/ActionManager.h"
#include "engine/core/Actions.h"
#include "engine/core/Sprite.h"

using namespace engine;
using engine_test::EngineTest;
using engine_test::FramesFor;

namespace {

// A node that runs a given action when its own per-frame update first runs (an action started from
// an update, as a match scene does), and records the frame of every mark.
class Runner : public Node {
  public:
    // Receives the Runner itself so that the built sequence can end in r->mark(). Set it before
    // addChild: the onEnter path calls it without a check, and an empty std::function throws.
    std::function<std::unique_ptr<Action>(Runner*)> make;
    // Read once, in onEnter, so setting it after the node has entered the scene changes nothing.
    bool fromUpdate = false;
    std::vector<uint64_t> marks;

    void onEnter() override {
        Node::onEnter();
        if (fromUpdate)
            scheduleUpdate();
        else
            runAction(make(this));
    }
    void update(float) override {
        if (make) {
            runAction(make(this));
            // Doubles as the "already started" flag. Left in place, it would start another
            // sequence on every update.
            make = nullptr;
        }
    }
    // The callback captures the bare this, so the action must not outlive the Runner; the tests
    // run it on that same Runner.
    std::unique_ptr<CallFunc> mark() {
        return CallFunc::create([this] { marks.push_back(Director::current()->getFrameCount()); });
    }
};

} // namespace

class ActionTimeline : public EngineTest {
  protected:
    ActionTimeline() { loadSheet(); }
};

// Where the end of a timeline lands, counted in frames from the frame the node entered the scene
// (that frame's action pass is the first step). Parts hand the rest of their time on, so long chains
// do not drift.
TEST_F(ActionTimeline, CallbacksLandOnTheFrameTheirTimeAddsUpTo) {
    struct Case {
        const char* name;
        double seconds;
        std::function<std::unique_ptr<Action>(Runner*)> make;
    };
    const std::vector<Case> cases = {
        {"one delay", 1.0, [](Runner* r) { return Sequence::create(DelayTime::create(1.0f), r->mark()); }},
        {"thirds of a second", 2.2,
         [](Runner* r) {
             // 0.4 + 0.7 + 1.1 = 2.2 s, about 132 frames. Rounding each delay up to whole frames
             // on its own could add a frame per part.
             return Sequence::create(DelayTime::create(0.4f), DelayTime::create(0.7f), DelayTime::create(1.1f),
                                     r->mark());
         }},
        {"kick-off count-down", 3.0,
         [](Runner* r) {
             // 0 + 1 + 1 + 0 + 0.5 + 0.5 = 3 s. The two zero-length parts must not take a frame
             // each, or the mark would come two frames late, outside the tolerance of one.
             return Sequence::create(DelayTime::create(0), DelayTime::create(1), DelayTime::create(1),
                                     FadeTo::create(0, 255), DelayTime::create(0.5f), ScaleTo::create(0.5f, 1.2f),
                                     r->mark());
         }},
        {"repeat", 2.0,
         [](Runner* r) { return Sequence::create(Repeat::create(DelayTime::create(0.5f), 4), r->mark()); }},
        {"spawn ends with its longest", 2.0,
         [](Runner* r) {
             // The 0.5 s move ends first, but the sequence goes on only when the 2 s delay is over
             // too.
             return Sequence::create(Spawn::create(DelayTime::create(2.0f), MoveBy::create(0.5f, {10, 0})), r->mark());
         }},
        {"eased move", 0.3,
         [](Runner* r) { return Sequence::create(EaseBackOut(ScaleTo::create(0.3f, 1.0f)), r->mark()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<Runner> r(new Runner());
        r->make = c.make;
        const uint64_t entered = director().getFrameCount() + 1; // added between frames: steps next frame
        scene->addChild(r);
        // The spare frames let a late mark still be recorded, so it fails with its distance rather
        // than as a missing mark, and they would expose a second one.
        frames(FramesFor(c.seconds) + 5);
        ASSERT_EQ(r->marks.size(), 1u);
        // Both ends count: a mark on the very frame the node entered gives 1, and a one-second
        // delay that ends on its 60th step gives 60.
        const auto landed = static_cast<int64_t>(r->marks[0] - entered + 1);
        EXPECT_NEAR(double(landed), double(FramesFor(c.seconds)), 1.0);
        r->removeFromParent();
    }
}

TEST_F(ActionTimeline, AnActionStartedInAnUpdateTakesItsFirstStepOnTheNextFrame) {
    RefPtr<Runner> fromEnter(new Runner()), fromUpdate(new Runner());
    fromEnter->make = [](Runner* r) { return Sequence::create(DelayTime::create(0.5f), r->mark()); };
    // The same factory gives both nodes the same timeline, so the starting point is all that can
    // separate their marks.
    fromUpdate->make = fromEnter->make;
    fromUpdate->fromUpdate = true;
    scene->addChild(fromEnter);
    scene->addChild(fromUpdate);
    frames(40);
    ASSERT_EQ(fromEnter->marks.size(), 1u);
    ASSERT_EQ(fromUpdate->marks.size(), 1u);
    // Actions run before updates: the one run from an update waits one frame for its first step.
    EXPECT_EQ(fromUpdate->marks[0], fromEnter->marks[0] + 1);
}

TEST_F(ActionTimeline, ZeroLengthIntervalActionsCompleteInOneStep) {
    RefPtr<Sprite> s = Sprite::create("a.png");
    scene->addChild(s);
    bool called = false;
    s->runAction(Sequence::create(ScaleTo::create(0, 2.0f, 1.2f), SkewTo::create(0, 60, 0), FadeTo::create(0, 64),
                                  CallFunc::create([&] { called = true; })));
    // One step has to reach the callback: each zero-length part sets its end value and passes the
    // whole step on to the next.
    frames(1);
    EXPECT_FLOAT_EQ(s->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(s->getScaleY(), 1.2f);
    EXPECT_FLOAT_EQ(s->getSkewX(), 60.0f);
    EXPECT_EQ(s->getOpacity(), 64);
    EXPECT_TRUE(called);
    // The finished sequence is dropped within the frame in which it ends.
    EXPECT_EQ(s->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTimeline, EndValuesAreExact) {
    RefPtr<Sprite> s = Sprite::create("a.png");
    s->setPosition({10, 20});
    s->setRotation(350);
    s->setOpacity(0);
    scene->addChild(s);
    // These actions run side by side, each on a different property, so none overwrites another's
    // result.
    s->runAction(MoveTo::create(0.25f, {110, -30}));
    s->runAction(RotateTo::create(0.25f, 10)); // the short way: +20 degrees, not -340
    s->runAction(FadeIn::create(0.25f));
    s->runAction(TintTo::create(0.25f, {255, 0, 0}));
    s->runAction(Sequence::create(DelayTime::create(0.3f), ScaleBy::create(0.2f, 0.5f)));
    frames(6); // 6 of the 15 steps
    // 6 / 15 = 0.4 of the way: the rotation is 350 + 0.4 * 20 = 358 and x is 10 + 0.4 * 100 = 50.
    EXPECT_NEAR(s->getRotation(), 358.0f, 0.01f);
    EXPECT_NEAR(s->getPosition().x, 50.0f, 0.01f);
    // Together with the first 6 frames this makes 36, past the 30 that the delayed scaling needs
    // to finish.
    frames(FramesFor(0.5));
    EXPECT_EQ(s->getPosition(), Vector2(110, -30));
    // The angle is not wrapped into 0..360: 350 + 20 stays 370 although the target was given as
    // 10.
    EXPECT_FLOAT_EQ(s->getRotation(), 370.0f);
    EXPECT_EQ(s->getOpacity(), 255);
    EXPECT_EQ(s->getColor(), (Color3B{255, 0, 0}));
    EXPECT_FLOAT_EQ(s->getScale(), 0.5f);
}

TEST_F(ActionTimeline, JumpsPeakHalfwayAndLandOnTheTarget) {
    RefPtr<Node> n = Node::create();
    scene->addChild(n);
    // Two hops in 60 frames are 30 frames each, so the first peak falls on the 15th step.
    n->runAction(JumpTo::create(1.0f, {100, 0}, 40, 2));
    float highest = 0;
    for (int i = 0; i < 60; ++i) {
        frames(1);
        highest = std::max(highest, n->getPosition().y);
        if (i == 14) { // a quarter through: the top of the first hop
            EXPECT_NEAR(n->getPosition().y, 40.0f, 0.5f);
        }
    }
    EXPECT_NEAR(highest, 40.0f, 0.5f);
    EXPECT_EQ(n->getPosition(), Vector2(100, 0));
}

TEST(Easing, CurvesStartAtZeroEndAtOneAndBendAsNamed) {
    struct Case {
        Easing e;
        // Expected value at t = 0.5. SineIn is 1 - cos(45°) = 0.29289, ExponentialOut is 1 - 2^-5
        // = 0.96875, and the two Back curves mirror each other: 1 - (-0.08770) = 1.08770.
        float half;
    };
    const Case cases[] = {
        {Easing::Linear, 0.5f},      {Easing::SineIn, 0.29289f},         {Easing::SineOut, 0.70711f},
        {Easing::SineInOut, 0.5f},   {Easing::ExponentialOut, 0.96875f}, {Easing::BackIn, -0.08770f},
        {Easing::BackOut, 1.08770f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.e));
        EXPECT_NEAR(ApplyEasing(c.e, 0.0f), 0.0f, 1e-6f);
        // The bare formula 1 - 2^(-10t) gives about 0.99902 at t = 1, so ExponentialOut has to
        // meet its end exactly to pass here.
        EXPECT_NEAR(ApplyEasing(c.e, 1.0f), 1.0f, 1e-6f);
        EXPECT_NEAR(ApplyEasing(c.e, 0.5f), c.half, 1e-4f);
    }
}

TEST_F(ActionTimeline, BackOutOvershootsThenSettles) {
    RefPtr<Node> n = Node::create();
    n->setScale(0.01f);
    scene->addChild(n);
    n->runAction(EaseBackOut(ScaleTo::create(0.3f, 1.0f)));
    float peak = 0;
    for (int i = 0; i < FramesFor(0.3); ++i) {
        frames(1);
        peak = std::max(peak, n->getScale());
    }
    // Halfway, the curve is at about 1.0877, so the scale is 0.01 + 0.99 * 1.0877, about 1.087.
    EXPECT_GT(peak, 1.05f);
    EXPECT_FLOAT_EQ(n->getScale(), 1.0f);
}

TEST_F(ActionTimeline, ANodeMayRemoveItselfInItsOwnCallback) {
    RefPtr<Node> parent = Node::create();
    scene->addChild(parent);
    Node* child = nullptr;
    int after = 0;
    {
        // This reference ends with the block, which leaves the parent as the node's owner. The
        // removal below therefore takes away the reference that kept it alive.
        RefPtr<Node> c = Node::create();
        child = c.get();
        parent->addChild(c);
    }
    bool stillAlive = false;
    child->runAction(Sequence::create(CallFunc::create([&] {
                                          child->removeFromParent();
                                          // Released only at the end of the frame: still usable here.
                                          stillAlive = child->getParent() == nullptr && child->refCount() > 0;
                                          child->setPosition({1, 2});
                                      }),
                                      CallFunc::create([&] { ++after; })));
    child->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++after; })));
    frames(1);
    // From here on child may dangle, so the checks use the flags, the parent and the action
    // manager instead.
    EXPECT_TRUE(stillAlive);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    frames(10);
    // Removal cleans up: nothing of the removed node runs afterwards.
    EXPECT_EQ(after, 0);
    EXPECT_EQ(director().actionManager().numberOfRunningActions(), 0u);
}

TEST_F(ActionTimeline, RemoveSelfEndsTheSequenceItRunsIn) {
    RefPtr<Sprite> s = Sprite::create("a.png");
    scene->addChild(s);
    int ran = 0;
    s->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(), CallFunc::create([&] { ++ran; })));
    frames(FramesFor(0.1) + 2);
    EXPECT_EQ(s->getParent(), nullptr);
    EXPECT_EQ(s->refCount(), 1); // only this test's reference: the scene's went with the frame
    EXPECT_EQ(ran, 0);
}

TEST_F(ActionTimeline, StoppingEveryActionFromACallbackIsSafe) {
    RefPtr<Node> n = Node::create();
    scene->addChild(n);
    int later = 0;
    n->runAction(RepeatForever::create(RotateBy::create(0.5f, 90)));
    // The callback stops the very sequence that is running it, so the callback queued behind it
    // must not follow.
    n->runAction(Sequence::create(DelayTime::create(0.2f), CallFunc::create([&] { n->stopAllActions(); }),
                                  CallFunc::create([&] { ++later; })));
    n->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] { ++later; })));
    frames(60);
    EXPECT_EQ(later, 0);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    // 90 degrees in 0.5 s is 3 degrees a frame, so 0.2 s gives 36. The tolerance of 2 is less than
    // one frame's turn.
    EXPECT_NEAR(n->getRotation(), 36.0f, 2.0f);
}

TEST_F(ActionTimeline, ActionsWaitWhileTheirNodeIsOffTheSceneAndStopByTag) {
    RefPtr<Node> n = Node::create();
    n->runAction(MoveBy::create(1.0f, {60, 0})); // not on the scene yet: waits
    frames(10);
    EXPECT_EQ(n->getPosition().x, 0.0f);
    scene->addChild(n);
    frames(30);
    EXPECT_NEAR(n->getPosition().x, 30.0f, 1.0f);
    n->removeFromParentAndCleanup(false); // kept: paused, not dropped
    frames(30);
    EXPECT_NEAR(n->getPosition().x, 30.0f, 1.0f);
    scene->addChild(n);
    frames(30);
    // 30 + 30 frames on the scene complete the 60-frame move; the 10 and 30 frames spent off it
    // did not count.
    EXPECT_NEAR(n->getPosition().x, 60.0f, 0.01f);

    auto spin = RepeatForever::create(RotateBy::create(1.0f, 360));
    // Tag it first: runAction takes over ownership, and spin is empty after the move.
    spin->setTag(201);
    n->runAction(std::move(spin));
    EXPECT_NE(n->getActionByTag(201), nullptr);
    n->stopActionByTag(201);
    EXPECT_EQ(n->getActionByTag(201), nullptr);
}

// An instant uses up no time, so repeating until the step's time is spent would never end. One run
// per step is the limit.
TEST_F(ActionTimeline, RepeatForeverOfAnInstantRunsOncePerFrame) {
    RefPtr<Node> n = Node::create();
    scene->addChild(n);
    int calls = 0;
    n->runAction(RepeatForever::create(CallFunc::create([&] { ++calls; })));
    frames(5);
    EXPECT_EQ(calls, 5);
}
