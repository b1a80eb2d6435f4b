/*
 * Builds a small bone figure from fixture files and checks its data, bounding box, playback,
 * events and display swaps. The fixture registers the file first, because figure() creates
 * armatures by name from that store. Playback tests attach callbacks, put the armature in the
 * scene, start a movement and step frames, then compare the counted events with the time played.
 * The later tests change the registrations or the sprite frames and check which armatures notice.
 * Data parsing is also tested on its own with faulty documents.
 */
#include <map>

#include "EngineTestSupport.h"
#include "engine/core/Armature.h"
#include "engine/core/ArmatureData.h"

using namespace engine;
using engine_test::EngineTest;
using engine_test::Logged;

class ArmatureTest : public EngineTest {
  protected:
    ArmatureTest() {
        loadSheet();
        // EXPECT rather than ASSERT, because ASSERT returns from the function and cannot be used
        // in a constructor.
        EXPECT_TRUE(director().armatureDataStore().addArmatureFile("figure.json"));
    }
    RefPtr<Armature> figure() {
        RefPtr<Armature> a = Armature::create("fixture_figure");
        // A failed creation is reported here but still returned as null, so a caller that uses the
        // result directly would then crash.
        EXPECT_TRUE(a);
        return a;
    }

    struct Events {
        int loops = 0, completes = 0;
        // Counts by event name. Reading a name that never fired inserts it and gives 0.
        std::map<std::string, int> frames;
    };
    // The callbacks keep the bare ev pointer, so no frames may run on this armature after the
    // Events object is gone.
    void listen(Armature* a, Events* ev) {
        // Whatever is not LoopComplete counts as a completion, so completes == 0 also shows that
        // no other kind of movement event came.
        a->getAnimation().setMovementEventCallback([ev](Armature*, MovementEventType t, const std::string&) {
            (t == MovementEventType::LoopComplete ? ev->loops : ev->completes)++;
        });
        a->getAnimation().setFrameEventCallback([ev](Armature*, const std::string& name, int) { ev->frames[name]++; });
    }
};

TEST_F(ArmatureTest, TheFixtureLoadsWithItsBonesDisplaysAndMovements) {
    ArmatureDataPtr d = director().armatureDataStore().getArmatureData("fixture_figure");
    ASSERT_TRUE(d);
    ASSERT_EQ(d->bones.size(), 4u);
    EXPECT_EQ(d->bones[2].name, "head");
    // The parent is an index into bones, not a name.
    EXPECT_EQ(d->bones[2].parent, 1);
    ASSERT_EQ(d->movements.size(), 3u);
    const ArmatureMovementData* idle = d->movement("idle");
    ASSERT_TRUE(idle);
    EXPECT_TRUE(idle->loop);
    EXPECT_FLOAT_EQ(idle->duration(), 1.0f);
    EXPECT_EQ(idle->boneKeys[1].size(), 3u);
}

TEST_F(ArmatureTest, TheBoxIsTheUnionOfTheDisplaysWithTheFeetAtTheAnchor) {
    RefPtr<Armature> a = figure();
    a->setPosition({500, 100});
    // body 20x16 from (-10, 0); head 12x12 from (-6, 16); arm 8x16 hanging from (8, 12): (4, -4)..(12, 12).
    const Rect2 box = a->getBoundingBox();
    // The union spans x from -10 to 12 and y from -4 to 28, so it is 22 by 32, moved by the
    // position (500, 100).
    EXPECT_NEAR(box.x, 490, 1e-3f);
    EXPECT_NEAR(box.y, 96, 1e-3f);
    EXPECT_NEAR(box.width, 22, 1e-3f);
    EXPECT_NEAR(box.height, 32, 1e-3f);
    // The anchor is the feet's place as a share of the box: 10 of 22 from the left edge and 4 of
    // 32 from the bottom.
    EXPECT_NEAR(a->getAnchorPoint().x, 10.0f / 22.0f, 1e-5f);
    EXPECT_NEAR(a->getAnchorPoint().y, 4.0f / 32.0f, 1e-5f);
    // Mirrored about the feet.
    a->setMirrored(true);
    // Flipped, the span -10..12 becomes -12..10, so the left edge is 500 - 12.
    EXPECT_NEAR(a->getBoundingBox().x, 488, 1e-3f);
    // Children are placed from the feet.
    RefPtr<Node> fx = Node::create();
    fx->setPosition({0, 40});
    a->setMirrored(false);
    a->addChild(fx, 254);
    // Measured from the box corner (490, 96) instead, the child would be at (490, 136).
    EXPECT_EQ(fx->convertToWorldSpace({0, 0}), Vector2(500, 140));
}

TEST_F(ArmatureTest, ALoopReportsEachWrapAndEachFrameEventOncePerLoop) {
    RefPtr<Armature> a = figure();
    Events ev;
    listen(a, &ev);
    scene->addChild(a);
    a->getAnimation().play("idle"); // 1 s a loop, "step" at a quarter
    frames(engine_test::FramesFor(3.5));
    // Wraps come at 1, 2 and 3 s, while "step" fires at 0.25, 1.25, 2.25 and 3.25 s, so there is
    // one more event than there are loops.
    EXPECT_EQ(ev.loops, 3);
    EXPECT_EQ(ev.completes, 0);
    EXPECT_EQ(ev.frames["step"], 4);
    // An event on frame 0 fires at the start and at every wrap.
    Events wave;
    // A fresh counter keeps the events of "idle" out of the sums for "wave".
    listen(a, &wave);
    a->getAnimation().play("wave");
    frames(engine_test::FramesFor(2.5));
    EXPECT_EQ(wave.loops, 2);
    EXPECT_EQ(wave.frames["top"], 3);
}

TEST_F(ArmatureTest, AMovementThatDoesNotLoopCompletesOnceAndHoldsItsLastPose) {
    RefPtr<Armature> a = figure();
    Events ev;
    listen(a, &ev);
    scene->addChild(a);
    a->getAnimation().play("kick"); // 0.5 s
    // The movement has 6 frames in 0.5 s, so frame 3 comes at 0.25 s. The extra step gets clear of
    // that boundary.
    frames(engine_test::FramesFor(0.25) + 1);
    EXPECT_EQ(a->getBone("head")->getDisplayIndex(), -1); // hidden from frame 3
    // Runs well past the end, long enough for a wrongly repeated completion or event to show in
    // the counts.
    frames(engine_test::FramesFor(1.0));
    EXPECT_EQ(ev.completes, 1);
    EXPECT_EQ(ev.frames["start"], 1);
    EXPECT_EQ(ev.frames["hit"], 1);
    EXPECT_TRUE(a->getAnimation().isComplete());
    EXPECT_FLOAT_EQ(a->getAnimation().getCurrentFrame(), 6.0f);
    // Playing again restarts it.
    a->getAnimation().play("kick");
    // No frame was stepped since play(), so play() itself must apply the first pose; the head was
    // still hidden before it.
    EXPECT_EQ(a->getBone("head")->getDisplayIndex(), 0);
    frames(engine_test::FramesFor(0.6));
    EXPECT_EQ(ev.completes, 2);
}

TEST_F(ArmatureTest, PausedPlaybackHoldsStill) {
    RefPtr<Armature> a = figure();
    scene->addChild(a);
    a->getAnimation().play("idle");
    frames(10);
    const float at = a->getAnimation().getCurrentFrame();
    a->getAnimation().pause();
    frames(30);
    EXPECT_FLOAT_EQ(a->getAnimation().getCurrentFrame(), at);
    a->getAnimation().resume();
    frames(1);
    EXPECT_GT(a->getAnimation().getCurrentFrame(), at);
    // An unknown name is logged and leaves the current movement in place.
    a->getAnimation().play("missing");
    EXPECT_EQ(a->getAnimation().getCurrentMovementID(), "idle");
    EXPECT_TRUE(Logged("no movement \"missing\""));
}

TEST_F(ArmatureTest, CallbacksMayRemoveTheArmatureOrStartAnotherMovement) {
    RefPtr<Armature> a = figure();
    scene->addChild(a);
    int steps = 0;
    // "step" swaps the movement from inside the callback of the one playing, and "hit" then
    // removes the armature from inside the new one. Both happen within the 1.5 s run.
    a->getAnimation().setFrameEventCallback([&](Armature* arm, const std::string& name, int) {
        if (name == "step" && ++steps == 1)
            arm->getAnimation().play("kick");
        else if (name == "hit")
            arm->removeFromParent();
    });
    a->getAnimation().play("idle");
    frames(engine_test::FramesFor(1.5));
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_EQ(a->refCount(), 1);
    frames(30); // removed: nothing more runs
    EXPECT_EQ(steps, 1);
}

TEST_F(ArmatureTest, TheLatestRegistrationWinsForNewArmaturesOnly) {
    RefPtr<Armature> before = figure();
    // This file registers the same armature name with a single bone, so the bone count tells which
    // registration was used.
    ASSERT_TRUE(director().armatureDataStore().addArmatureFile("figure_small.json"));
    RefPtr<Armature> after = figure();
    EXPECT_EQ(before->getBones().size(), 4u);
    EXPECT_EQ(after->getBones().size(), 1u);
    // The body file of the first registration again, the way a sprite re-registers before it builds.
    director().armatureDataStore().removeArmatureFile("figure.json");
    // Registered again, the file now comes after the small one and wins.
    ASSERT_TRUE(director().armatureDataStore().addArmatureFile("figure.json"));
    EXPECT_EQ(figure()->getBones().size(), 4u);
    // Without it the other registration is the latest left.
    director().armatureDataStore().removeArmatureFile("figure.json");
    EXPECT_EQ(figure()->getBones().size(), 1u);
    director().armatureDataStore().removeArmatureFile("figure_small.json");
    EXPECT_FALSE(Armature::create("fixture_figure"));
    // An armature already built keeps its bones even with both files unregistered.
    EXPECT_EQ(before->getBones().size(), 4u);
}

TEST_F(ArmatureTest, AHeadReskinSwapsDisplaysByIndexInOneArmatureOnly) {
    ASSERT_TRUE(director().spriteFrameCache().addSpriteFramesWithFile("other.plist"));
    RefPtr<Armature> a = figure(), b = figure();
    for (auto& bone : a->getBones())
        for (int i = 0; i < bone->getDisplayCount(); ++i) {
            const std::string& name = bone->getDisplayName(i);
            const auto at = name.find("-tou");
            if (at != std::string::npos) {
                // Keeps the tail from "-tou" on: "man01-tou-a.png" becomes "man07-tou-a.png". name
                // may refer to the bone's own string, so it is not read after the swap.
                EXPECT_TRUE(bone->replaceDisplay(i, "man07" + name.substr(at)));
            }
        }
    EXPECT_EQ(a->getBone("head")->getDisplayName(0), "man07-tou-a.png");
    EXPECT_EQ(b->getBone("head")->getDisplayName(0), "man01-tou-a.png");
    // The new head is 10 x 10: the box shrinks from 32 to 30 points high.
    EXPECT_NEAR(a->getBoundingBox().height, 30, 1e-3f);
    // The frame name has just been used with success, so it is the index that is refused.
    EXPECT_FALSE(a->getBone("head")->replaceDisplay(3, "man07-tou-a.png"));
}

TEST_F(ArmatureTest, AHeadNamedAtCreationNeedsNoneOfTheFilesOwnHeadFrames) {
    ASSERT_TRUE(director().spriteFrameCache().addSpriteFramesWithFile("other.plist"));
    // With this frame gone, any lookup of the file's own head would leave a "misses frame" line in
    // the log.
    director().spriteFrameCache().removeSpriteFrameByName("man01-tou-a.png");
    RefPtr<Armature> a =
        Armature::create("fixture_figure", [](const std::string& f) { return HeadDisplayFor(f, "07"); });
    ASSERT_TRUE(a);
    EXPECT_FALSE(Logged("misses frame")) << "the file's own head was looked up";
    EXPECT_EQ(a->getBone("head")->getDisplayName(0), "man07-tou-a.png");
    // figure() builds the plain figure, whose head frame is missing by now, so this has to stay
    // after the log check above.
    EXPECT_EQ(a->getBone("body")->getDisplayName(0), figure()->getBone("body")->getDisplayName(0));
    EXPECT_NEAR(a->getBoundingBox().height, 30, 1e-3f); // the 10 x 10 head, as after a re-skin by index
    // The number in front of "-tou" is replaced and the rest kept; a name without that part comes
    // back unchanged.
    EXPECT_EQ(HeadDisplayFor("man01-tou-b.png", "12"), "man12-tou-b.png");
    EXPECT_EQ(HeadDisplayFor("arm.png", "12"), "arm.png");
}

TEST_F(ArmatureTest, AMissingDisplayFrameIsBlankAndLogged) {
    director().spriteFrameCache().removeSpriteFrameByName("arm.png");
    RefPtr<Armature> a = figure();
    EXPECT_TRUE(Logged("misses frame \"arm.png\""));
    // The arm reached down to -4. Without it the box runs from 0 to the top of the head at 28.
    EXPECT_NEAR(a->getBoundingBox().height, 28, 1e-3f); // body and head only
    scene->addChild(a);
    frames(1);
    // The blank arm keeps its bone but draws no quad.
    EXPECT_EQ(engine.backend().lastQuadCount(), 2u);
}

TEST(ArmatureData, InvalidDocumentsAreRefused) {
    SetLogSink(nullptr);
    // Each text breaks one rule: the root is an object, the kind and version match, a name is
    // present, a parent is listed before its child, bone names are unique, and the text is valid
    // JSON.
    const char* cases[] = {
        "[1, 2]",
        R"({"kind": "kb-sheet", "version": 1, "name": "x", "bones": []})",
        R"({"kind": "kb-armature", "version": 2, "name": "x", "bones": []})",
        R"({"kind": "kb-armature", "version": 1, "bones": []})",
        R"({"kind": "kb-armature", "version": 1, "name": "x",
            "bones": [{"name": "arm", "parent": "body"}, {"name": "body", "parent": ""}]})",
        R"({"kind": "kb-armature", "version": 1, "name": "x", "bones": [{"name": "a"}, {"name": "a"}]})",
        "{ not json",
    };
    for (const char* c : cases)
        EXPECT_FALSE(ParseArmatureData(c, "case")) << c;
    // Parts that are wrong are left out, the rest loads.
    auto d = ParseArmatureData(R"({"kind": "kb-armature", "version": 1, "name": "x",
        "bones": [{"name": "a", "displays": [{"frame": "f"}]}],
        "movements": [{"name": "m", "frames": 4, "fps": 8, "loop": false,
                       "bones": {"a": [{"frame": 9}], "ghost": [{"frame": 0}]},
                       "events": [{"frame": 4, "name": "late"}, {"frame": 1, "name": "ok"}]},
                      {"name": "bad", "frames": 0, "fps": 8}]})",
                               "case");
    ASSERT_TRUE(d);
    // "bad" is dropped because a movement of 0 frames has no length.
    ASSERT_EQ(d->movements.size(), 1u);
    // The key at frame 9 lies outside the 4 frames, and "ghost" matches no bone.
    EXPECT_TRUE(d->movements[0].boneKeys[0].empty());
    // Frames count from 0, so an event at frame 4 of a 4-frame movement is past the last one, 3,
    // and is left out.
    ASSERT_EQ(d->movements[0].events.size(), 1u);
    EXPECT_EQ(d->movements[0].events[0].name, "ok");
}
