/*
 * Drives the tutorial overlay in a headless engine to check that it blocks the screen beneath,
 * closes once, dims the right part and places its picture and hand. The fixture builds a scene
 * with a touch-counting layer and a button; each test then calls show() to put the overlay on top
 * and run a frame. Touches go in through the engine or the director, and results are read from the
 * counters, the overlay's parent and the last frame's draw list.
 */
#include <gtest/gtest.h>

#include "base/Tick.h"
#include "engine/core/Menu.h"
#include "engine/core/Scene.h"
#include "engine/headless/HeadlessEngine.h"
#include "harness/Frames.h"
#include "match_view/tutorial/TutorialTipLayer.h"

using namespace engine;

namespace {

// Touches that get past every modal layer and menu land here.
class SceneLayer : public Layer {
  public:
    SceneLayer() { setTouchEnabled(true); }
    // Counts only the start of a touch, so a drag that got through would add one, however many
    // moves it makes.
    bool onTouchBegan(Touch&) override {
        ++touches;
        return true;
    }
    int touches = 0;
};

// How dark the last frame is at `p` from untextured black rectangles (the dimmers), 0..255. Each
// rectangle is two triangles, so a point on the diagonal counts once.
int DarknessAt(const DrawList& dl, const Vector2& p) {
    auto inTriangle = [&](const Vertex& v0, const Vertex& v1, const Vertex& v2) {
        // Twice the signed area of a, c and p: positive with p to the left of the edge from a to
        // c, zero on it. For a = (0, 0), c = (10, 0), p = (3, 2) it is 10 * 2 - 0 * 3 = 20.
        auto side = [&](const Vector2& a, const Vector2& c) {
            return (c.x - a.x) * (p.y - a.y) - (c.y - a.y) * (p.x - a.x);
        };
        const float d0 = side(v0.pos, v1.pos), d1 = side(v1.pos, v2.pos), d2 = side(v2.pos, v0.pos);
        // Three agreeing signs mean inside, whichever way the triangle winds. Zero passes both
        // tests, so the edges count as inside.
        return (d0 >= 0 && d1 >= 0 && d2 >= 0) || (d0 <= 0 && d1 <= 0 && d2 <= 0);
    };
    // The share of light still let through. Overlapping dimmers multiply: two of alpha 51 leave
    // 0.8 * 0.8 = 0.64, which returns 92.
    float clear = 1;
    for (const DrawBatch& b : dl.batches) {
        if (b.texture != 0)
            continue;
        // Six indices make one rectangle; testing i + 5 keeps an incomplete last group from being
        // read.
        for (uint32_t i = b.firstIndex; i + 5 < b.firstIndex + b.indexCount; i += 6) {
            const Vertex* v[6];
            for (int k = 0; k < 6; ++k)
                v[k] = &dl.vertices[dl.indices[i + k]];
            // The first vertex speaks for the whole rectangle, here for colour and below for
            // alpha, which holds for flat-coloured ones.
            if (v[0]->color.r || v[0]->color.g || v[0]->color.b)
                continue;
            if (inTriangle(*v[0], *v[1], *v[2]) || inTriangle(*v[3], *v[4], *v[5]))
                clear *= 1 - v[0]->color.a / 255.0f;
        }
    }
    // Adding 0.5 rounds to the nearest step, so a single dimmer gives back exactly its own alpha.
    return static_cast<int>((1 - clear) * 255 + 0.5f);
}

} // namespace

// The real engine, headless, over the generated art. Under the overlay: a scene layer and a menu
// with a real button, as a home screen would have.
class TutorialTipLayerTest : public ::testing::Test {
  public:
    TutorialTipLayerTest() : engine({1280, 720}, KB_ASSETS_ROOT, {"phone-en"}) {
        scene = Scene::create();
        under = new SceneLayer();
        scene->addChild(under);
        RefPtr<MenuItemImage> real = MenuItemImage::create("ui/frame.png", "", [this](Node*) { ++realPresses; });
        real->setPosition(kRealButton);
        scene->addChild(Menu::create({real.get()}));
        engine.director().runWithScene(scene);
        engine.runFrames(1);
    }

    // A copy of the picture at (900, 200) by its bottom-left corner, at half its size.
    RefPtr<TutorialTipLayer> show(const Rect2& area, TutorialTipLayer::Callback cb) {
        RefPtr<Sprite> copy = Sprite::create("ui/frame.png");
        EXPECT_TRUE(copy);
        copy->setAnchorPoint({0, 0});
        copy->setPosition({900, 200});
        copy->setScale(0.5f);
        // The unscaled size; the tests apply the 0.5 scale themselves.
        pictureSize = copy->getContentSize();
        RefPtr<TutorialTipLayer> tip = TutorialTipLayer::create(copy, std::move(cb), area);
        EXPECT_TRUE(tip);
        scene->addChild(tip, TutorialTipLayer::kZOrder);
        engine.runFrames(1);
        return tip;
    }
    // Usable only after show() has set pictureSize. The factor is half of the half-size copy: a
    // 200 by 100 picture is drawn 100 by 50, so its centre is 50 right and 25 up.
    Vector2 copyCentre() const { return Vector2(900, 200) + pictureSize * 0.25f; }

    // Declared first so that it is built before the scene objects and destroyed after them.
    HeadlessEngine engine;
    RefPtr<Scene> scene;
    RefPtr<SceneLayer> under;
    int realPresses = 0;
    Vector2 pictureSize;
    static constexpr Vector2 kRealButton{300, 500};
};

TEST_F(TutorialTipLayerTest, OnlyTheButtonCopyAnswersAndItRunsTheCallbackOnce) {
    const Rect2 areas[] = {{0, 0, 0, 0}, {100, 100, 500, 300}};
    for (const Rect2& area : areas) {
        SCOPED_TRACE(area.width == 0 ? "whole window" : "one area");
        // Both rounds share the fixture's counters, so each starts them from zero.
        under->touches = 0;
        realPresses = 0;
        int calls = 0;
        // Holding a reference keeps the overlay alive once it has left the scene, so its parent
        // can still be asked for below.
        RefPtr<TutorialTipLayer> tip = show(area, [&] { ++calls; });
        // The real button, the dimmed area, the clear rest of the window, just off the copy's edge.
        const Vector2 elsewhere[] = {kRealButton, {200, 200}, {1200, 650}, {899, 210}, copyCentre() + Vector2(0, 200)};
        for (const Vector2& p : elsewhere) {
            engine.tap(p);
            engine.drag(p, copyCentre(), 4); // a press that slides onto the copy does not count either
        }
        EXPECT_EQ(calls, 0);
        EXPECT_EQ(under->touches, 0) << "the scene beneath never sees a touch";
        EXPECT_EQ(realPresses, 0) << "nor does the real button";
        EXPECT_EQ(tip->getParent(), scene.get());

        engine.tap(copyCentre());
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(tip->getParent(), nullptr) << "the overlay left";
        engine.tap(kRealButton);
        EXPECT_EQ(realPresses, 1) << "the screen answers again";
        EXPECT_EQ(calls, 1);
    }
}

TEST_F(TutorialTipLayerTest, TwoPressesInOneFrameRunTheCallbackOnce) {
    int calls = 0;
    RefPtr<TutorialTipLayer> tip = show({0, 0, 0, 0}, [&] { ++calls; });
    // Two whole taps before the frame runs (a fast double click), then the button fired twice directly.
    for (int i = 0; i < 2; ++i) {
        // Goes straight to the director and runs no frame in between, so the second tap arrives
        // before the first one's effects have had a frame to settle.
        engine.director().touchBegan(copyCentre());
        engine.director().touchEnded(copyCentre());
    }
    // These two calls skip touch handling, so the guard against a second run has to be in the
    // overlay itself.
    tip->getButton()->activate();
    tip->done(nullptr);
    engine.runFrames(2);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(tip->isDone());
    EXPECT_EQ(tip->getParent(), nullptr);
}

TEST_F(TutorialTipLayerTest, AnEmptyCallbackStillClosesTheOverlay) {
    RefPtr<TutorialTipLayer> tip = show({0, 0, 0, 0}, nullptr);
    engine.tap(copyCentre());
    EXPECT_EQ(tip->getParent(), nullptr);
    EXPECT_EQ(under->touches, 0);
}

TEST_F(TutorialTipLayerTest, TheWholeWindowOrOnlyTheAreaIsDimmed) {
    struct Case {
        const char* name;
        Rect2 area;
        Vector2 dimmed[3];
        Vector2 clear[3];
    };
    const Case cases[] = {
        {"zero rectangle", {0, 0, 0, 0}, {{2, 2}, {640, 360}, {1278, 718}}, {}},
        {"one area", {100, 100, 500, 300}, {{101, 101}, {350, 250}, {599, 399}}, {{99, 250}, {601, 250}, {350, 401}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<TutorialTipLayer> tip = show(c.area, nullptr);
        engine.runFrames(1);
        const DrawList& dl = engine.director().lastFrame();
        for (const Vector2& p : c.dimmed)
            EXPECT_EQ(DarknessAt(dl, p), TutorialTipLayer::kDimAlpha) << p.x << "," << p.y;
        // The zero-rectangle case leaves its clear points at (0, 0), which is dimmed there, so
        // they must not be checked.
        if (c.area.width > 0) {
            for (const Vector2& p : c.clear)
                EXPECT_EQ(DarknessAt(dl, p), 0) << p.x << "," << p.y;
        }
        // Left in place, this dimmer would also darken the points the next case expects clear.
        tip->removeFromParent();
        engine.runFrames(1);
    }
}

TEST_F(TutorialTipLayerTest, TheCopyStaysWhereThePictureWasAndTheHandTapsBelowItsMiddle) {
    RefPtr<TutorialTipLayer> tip = show({0, 0, 0, 0}, nullptr);
    MenuItemSprite* button = tip->getButton();
    const Rect2 box = button->getBoundingBox();
    EXPECT_NEAR(box.x, 900, 1e-3f);
    EXPECT_NEAR(box.y, 200, 1e-3f);
    EXPECT_NEAR(box.width, pictureSize.x * 0.5f, 1e-3f);
    EXPECT_NEAR(box.height, pictureSize.y * 0.5f, 1e-3f);
    // The picture came in anchored at its corner, so the overlay must have moved the position to
    // keep the same box.
    EXPECT_EQ(button->getAnchorPoint(), Vector2(0.5f, 0.5f));

    Sprite* hand = tip->getHand();
    ASSERT_TRUE(hand->getSpriteFrame());
    EXPECT_EQ(hand->getAnchorPoint(), Vector2(0, 1));
    // Forty units above the copy's bottom edge. With a picture 200 high the copy is 100 high and
    // centred at y = 250, so the hand is at 250 + 40 - 50 = 240.
    const Vector2 expected = copyCentre() + Vector2(0, 40 - pictureSize.y * 0.5f / 2);
    EXPECT_NEAR(hand->getPositionX(), expected.x, 1e-3f);
    EXPECT_NEAR(hand->getPositionY(), expected.y, 1e-3f);
    tip->handMoveBy({0, 40});
    EXPECT_NEAR(hand->getPositionY(), expected.y + 40, 1e-3f);

    // Half a second on each of its two frames, round and round.
    const std::string first = hand->getSpriteFrame()->name;
    EXPECT_EQ(first, "tut_hand_01.png");
    // Samples near the middle of each half second, at about 0.25, 0.75 and 1.25 s, to stay clear
    // of the moments when the frame changes.
    engine.runFrames(Frames(0.25));
    EXPECT_EQ(hand->getSpriteFrame()->name, "tut_hand_01.png");
    engine.runFrames(Frames(0.5));
    EXPECT_EQ(hand->getSpriteFrame()->name, "tut_hand_02.png");
    engine.runFrames(Frames(0.5));
    EXPECT_EQ(hand->getSpriteFrame()->name, "tut_hand_01.png");
}
