#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/headless/HeadlessEngine.h"
#include "widgets/Caption.h"

using namespace engine;

// The headless backend sets every character half its size wide: a 20-point word of n characters is
// 10 n points wide.
class CaptionTest : public ::testing::Test {
  public:
    CaptionTest() : engine({1280, 720}, KB_FIXTURES_DIR "/engine", {"phone-en"}) {
        engine.director().runWithScene(Scene::create());
        engine.runFrames(1);
    }
    static float drawnWidth(const Label& l) { return l.getContentSize().x * l.getScaleX(); }

    HeadlessEngine engine;
};

// A caption is shrunk to its room, never stretched to it, and keeps its proportions.
TEST_F(CaptionTest, ShrinksToItsRoomAndNeverStretches) {
    struct Row {
        const char* text;
        float room;
        float width; // drawn
    };
    const Row rows[] = {
        {"Play", 100, 40},          // fits: as set
        {"Diamond Shop", 100, 100}, // 120 wide: shrunk to the room
        {"Diamond Shop", 120, 120}, // exactly the room
        {"Diamond Shop", 0, 120},   // no room given: as set
        {"钻石商店", 30, 30},       // four wide characters, 40 wide
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.text) + " in " + std::to_string(r.room));
        RefPtr<Label> l = Caption(r.text, 20, {255, 255, 255}, {0, 0, 0}, r.room);
        EXPECT_EQ(l->getString(), r.text);
        EXPECT_NEAR(drawnWidth(*l), r.width, 1e-3f);
        EXPECT_FLOAT_EQ(l->getScaleX(), l->getScaleY()) << "never squeezed one way";
        EXPECT_LE(l->getScaleX(), 1.0f);
    }
}

// New words on a caption that was shrunk for long ones take their own size again: a tab's short
// name after a long one is not left small.
TEST_F(CaptionTest, NewWordsAreFittedAfreshNotLeftAtTheOldShrink) {
    RefPtr<Label> l = Caption("Diamond Shop", 20, {255, 255, 255}, {0, 0, 0}, 60);
    EXPECT_NEAR(drawnWidth(*l), 60, 1e-3f);
    SetCaption(*l, "Play", 60);
    EXPECT_FLOAT_EQ(l->getScaleX(), 1.0f);
    EXPECT_NEAR(drawnWidth(*l), 40, 1e-3f);
    SetCaption(*l, "Match Items", 60);
    EXPECT_NEAR(drawnWidth(*l), 60, 1e-3f);
}

// A ribbon's words sit in the band the art leaves for them: centred on it, at most 0.68 of its
// width, whatever the ribbon's size.
TEST_F(CaptionTest, ARibbonsWordsSitInTheBandItsArtLeaves) {
    struct Row {
        Vector2 ribbon;
        const char* text;
    };
    const Row rows[] = {{{340, 80}, "Records"}, {{380, 90}, "A much longer title than fits"}, {{300, 60}, "胜利！"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        RefPtr<Sprite> ribbon = Sprite::create();
        ribbon->setContentSize(r.ribbon);
        Label* l = RibbonCaption(*ribbon, r.text);
        ASSERT_EQ(l->getParent(), ribbon.get());
        EXPECT_LE(drawnWidth(*l), r.ribbon.x * 0.68f + 1e-3f);
        EXPECT_FLOAT_EQ(l->getPositionX(), r.ribbon.x / 2);
        // The band runs from 2 points under the ribbon's top down to 0.78 of its height.
        const float top = r.ribbon.y - 2, bottom = r.ribbon.y - 2 - r.ribbon.y * 0.78f;
        const float half = l->getContentSize().y * l->getScaleY() / 2;
        EXPECT_LE(l->getPositionY() + half, top + 1e-3f);
        EXPECT_GE(l->getPositionY() - half, bottom - 1e-3f);
    }
}
