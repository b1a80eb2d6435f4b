/*
 * Checks who keeps frames, textures and animations alive once the director's caches let go of
 * them, and how names resolve to them. Fixture files enter through the frame cache, the texture
 * cache or a sprite's create call; the tests then replace, remove or purge entries and look at
 * what the holders still have. Sprites and animations hold frames, a frame holds its texture, and
 * the backend reports a texture as live until its last holder goes. A test that takes frames by
 * name has to load a sheet first.
 */
#include "EngineTestSupport.h"
#include "engine/core/Actions.h"
#include "engine/core/Animation.h"
#include "engine/core/Sprite.h"
#include "engine/core/SpriteFrame.h"
#include "engine/core/Texture.h"

using namespace engine;
using engine_test::EngineTest;
using engine_test::Logged;
using engine_test::LoggedCount;

class CacheTest : public EngineTest {
  protected:
    SpriteFrameCache& frameCache() { return director().spriteFrameCache(); }
    TextureCache& textures() { return director().textureCache(); }
};

TEST_F(CacheTest, ALaterSheetReplacesAFrameNameButHoldersKeepTheirFrame) {
    loadSheet();
    SpriteFramePtr first = frameCache().getSpriteFrameByName("fx_01.png");
    ASSERT_TRUE(first);
    // The animation takes its three frames now, from the first sheet, so the later swap must not
    // reach into it.
    AnimationPtr anim = cacheAnimationWithSpriteFrameNames("fx", "fx_%02d.png", 1, 3, 0.1f);
    RefPtr<Sprite> holder = Sprite::createWithSpriteFrameName("fx_01.png");

    ASSERT_TRUE(frameCache().addSpriteFramesWithFile("other.plist"));
    SpriteFramePtr second = frameCache().getSpriteFrameByName("fx_01.png");
    ASSERT_TRUE(second);
    // This compares identity, not content: the name now leads to another frame object.
    EXPECT_NE(second, first);
    EXPECT_EQ(second->texture->key(), "other.png");

    // Unloading the first sheet leaves the name to the sheet that owns it now.
    frameCache().removeSpriteFramesFromFile("sheet.plist");
    EXPECT_EQ(frameCache().getSpriteFrameByName("fx_01.png"), second);
    // fx_02.png belonged to the first sheet alone, so its name goes with that sheet.
    EXPECT_EQ(frameCache().getSpriteFrameByName("fx_02.png"), nullptr);
    // What was taken before stays whole.
    EXPECT_EQ(anim->getFrames()[0].frame, first);
    EXPECT_EQ(anim->getFrames()[1].frame->name, "fx_02.png");
    EXPECT_TRUE(holder->isFrameDisplayed(first));
    EXPECT_TRUE(engine.backend().isTextureLive(first->texture->handle()));
}

TEST_F(CacheTest, APurgeNeverFreesATextureThatIsStillShown) {
    RefPtr<Sprite> shown = Sprite::create("digits.png");
    RefPtr<Sprite> gone = Sprite::create("photo.jpg");
    ASSERT_TRUE(shown && gone);
    scene->addChild(shown);
    // Handles are copied out as plain values because the checks on them run after the sprites, and
    // with them the textures, may be gone.
    const TextureHandle shownHandle = shown->getTexture()->handle();
    const TextureHandle goneHandle = gone->getTexture()->handle();
    // With this reference dropped, the cache is the last holder of photo.jpg, which is what makes
    // it unused.
    gone = nullptr;

    textures().removeUnusedTextures();
    EXPECT_TRUE(textures().textureForKey("digits.png"));
    EXPECT_FALSE(textures().textureForKey("photo.jpg"));
    EXPECT_FALSE(engine.backend().isTextureLive(goneHandle));

    director().purgeCachedData(); // the match scene's exit: everything out of the caches
    EXPECT_EQ(textures().size(), 0u);
    // The sprite must still draw from a texture the cache no longer knows; one quad shows that it
    // does.
    frames(2);
    EXPECT_TRUE(engine.backend().isTextureLive(shownHandle));
    EXPECT_EQ(engine.backend().lastQuadCount(), 1u);
    // Loading again while the sprite lives makes a second texture; the first dies with its sprite.
    TexturePtr again = textures().addImage("digits.png");
    EXPECT_NE(again->handle(), shownHandle);
    // The scene and the local pointer each hold the sprite, so both must let go before its texture
    // can die.
    shown->removeFromParent();
    shown = nullptr;
    frames(1);
    EXPECT_FALSE(engine.backend().isTextureLive(shownHandle));
}

TEST_F(CacheTest, UnusedFramesGoBeforeTheirTextures) {
    loadSheet();
    RefPtr<Sprite> keep = Sprite::createWithSpriteFrameName("a.png");
    // The frame a.png is held by the sprite and in turn holds sheet.png, so the texture survives
    // this purge while the unheld frame b.png goes.
    director().purgeUnusedCachedData();
    EXPECT_TRUE(frameCache().getSpriteFrameByName("a.png"));
    EXPECT_FALSE(frameCache().getSpriteFrameByName("b.png"));
    EXPECT_TRUE(textures().textureForKey("sheet.png"));
    keep = nullptr;
    // One call has to empty both caches. Cached frames hold the sheet's texture, so if textures
    // were purged before frames, sheet.png would still count as used and remain.
    director().purgeUnusedCachedData();
    EXPECT_EQ(frameCache().size(), 0u);
    EXPECT_EQ(textures().size(), 0u);
    EXPECT_EQ(engine.backend().liveTextureCount(), 0u);
}

TEST_F(CacheTest, SpritesComeFromFramesFilesOrPartsOfFiles) {
    loadSheet();
    // A bare name is a frame first.
    RefPtr<Sprite> frame = Sprite::create("body.png");
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->getContentSize(), Vector2(20, 16));
    EXPECT_EQ(frame->getSpriteFrame()->name, "body.png");
    // A bare name that is no frame is a file.
    RefPtr<Sprite> file = Sprite::create("digits.png");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->getContentSize(), Vector2(110, 20));
    // One cell of a strip.
    RefPtr<Sprite> cell = Sprite::create("digits.png", Rect2(30, 0, 10, 20));
    ASSERT_TRUE(cell);
    // The size comes from the given part, 10 x 20, not from the 110 x 20 file, while the texture
    // is shared with the whole-file sprite.
    EXPECT_EQ(cell->getContentSize(), Vector2(10, 20));
    EXPECT_EQ(cell->getTexture(), file->getTexture());
    // Swapping the texture resizes to it.
    ASSERT_TRUE(cell->setTexture("photo.jpg"));
    EXPECT_EQ(cell->getContentSize(), Vector2(40, 24));
    // A failed swap returns false and leaves the sprite as it was, so the size stays that of
    // photo.jpg.
    EXPECT_FALSE(cell->setTexture("missing.png"));
    EXPECT_EQ(cell->getContentSize(), Vector2(40, 24));
    EXPECT_FALSE(Sprite::create("missing.png"));
    // A name that climbs out of the asset folder yields null, just as a missing file does.
    EXPECT_FALSE(Sprite::create("../sheet.png"));
}

TEST_F(CacheTest, AMissingFrameStaysABlankSoTheAnimationKeepsItsLength) {
    loadSheet();
    // The range asks for 1 to 4 but the sheet ends at fx_03.png, so the fourth frame is the blank
    // one. It still counts in the duration: 4 x 0.1 = 0.4 s.
    AnimationPtr a = cacheAnimationWithSpriteFrameNames("fx", "fx_%02d.png", 1, 4, 0.1f);
    ASSERT_TRUE(a);
    ASSERT_EQ(a->getFrames().size(), 4u);
    EXPECT_TRUE(a->getFrames()[3].frame->isBlank());
    EXPECT_NEAR(a->getDuration(), 0.4f, 1e-6f);
    EXPECT_EQ(LoggedCount("fx_04.png"), 1);

    RefPtr<Sprite> s = Sprite::createWithSpriteFrameName("a.png");
    scene->addChild(s);
    bool done = false;
    s->runAction(Sequence::create(Animate::create(a), CallFunc::create([&] { done = true; })));
    // 0.4 s is 24 ticks of 1/60 s. Checking after 23 and again after 25 frames leaves one frame of
    // slack on either side for float rounding.
    frames(23);
    EXPECT_FALSE(done);
    frames(2);
    EXPECT_TRUE(done);
    EXPECT_TRUE(s->getSpriteFrame()->isBlank()); // the last frame stays
}

TEST_F(CacheTest, AnimationsPlayForwardBackwardAndMayRestoreTheFirstFrame) {
    loadSheet();
    // The final true asks for the frame shown before the animation to come back at its end.
    AnimationPtr a = cacheAnimationWithSpriteFrameNames("fx", "fx_%02d.png", 1, 3, 0.1f, true);
    RefPtr<Sprite> s = Sprite::createWithSpriteFrameName("a.png");
    scene->addChild(s);
    s->runAction(Animate::create(a)->reverse());
    std::vector<std::string> shown;
    // Three frames of 0.1 s take 18 ticks, so 20 are enough to see the restore as well.
    for (int i = 0; i < 20; ++i) {
        frames(1);
        // Only changes are recorded, so each frame's run of about six ticks becomes one entry.
        if (shown.empty() || shown.back() != s->getSpriteFrame()->name)
            shown.push_back(s->getSpriteFrame()->name);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"fx_03.png", "fx_02.png", "fx_01.png", "a.png"}));
}

TEST_F(CacheTest, RegisteringANameAgainReplacesTheAnimation) {
    loadSheet();
    AnimationPtr slow = cacheAnimationWithSpriteFrameNames("tut_hand", "fx_%02d.png", 1, 2, 0.1f);
    // The second registration takes over the name but leaves the first object alone: slow keeps 2
    // x 0.1 = 0.2 s, fast has 2 x 0.5 = 1 s.
    AnimationPtr fast = cacheAnimationWithSpriteFrameNames("tut_hand", "fx_%02d.png", 1, 2, 0.5f);
    EXPECT_EQ(director().animationCache().getAnimation("tut_hand"), fast);
    EXPECT_NEAR(slow->getDuration(), 0.2f, 1e-6f);
    EXPECT_NEAR(fast->getDuration(), 1.0f, 1e-6f);
    director().animationCache().removeAnimation("tut_hand");
    EXPECT_FALSE(director().animationCache().getAnimation("tut_hand"));
}

// A pattern must hold exactly one integer field, with optional zero padding, and the number must
// not be negative. "%%" is a literal percent sign and does not count as a field. Anything else
// gives an empty result instead of a name.
TEST(FramePattern, NumberedNamesFollowTheirPattern) {
    struct Case {
        const char* pattern;
        int i;
        const char* expected; // null: refused
    };
    const Case cases[] = {
        {"tip_move_%02d.png", 3, "tip_move_03.png"},
        {"jiesuo-0%d.png", 7, "jiesuo-07.png"},
        {"e_%d.png", 12, "e_12.png"},
        {"n%03d", 5, "n005"},
        {"100%%_%d", 1, "100%_1"},
        {"plain.png", 1, nullptr},
        {"%d_%d", 1, nullptr},
        {"%s", 1, nullptr},
        {"x%02d", -1, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        auto got = FormatFrameName(c.pattern, c.i);
        if (c.expected) {
            // ASSERT stops here on an empty result, which the next line would otherwise
            // dereference.
            ASSERT_TRUE(got);
            EXPECT_EQ(*got, c.expected);
        } else {
            EXPECT_FALSE(got);
        }
    }
}

TEST_F(CacheTest, BrokenSheetsLoadNothingAndSayWhy) {
    EXPECT_FALSE(frameCache().addSpriteFramesWithFile("missing.plist"));
    EXPECT_FALSE(frameCache().addSpriteFramesWithFile("font.fnt")); // another kind of document
    EXPECT_TRUE(Logged("not a kb-sheet"));
    // The sheet itself is good here; the missing texture alone makes the load fail, and no frame
    // may be left behind by it.
    EXPECT_FALSE(frameCache().addSpriteFramesWithFile("sheet.plist", "missing.png"));
    EXPECT_EQ(frameCache().size(), 0u);
    // The explicit (sheet, texture) pair.
    ASSERT_TRUE(frameCache().addSpriteFramesWithFile("other.plist", "sheet.png"));
    // Loaded without a second argument, this sheet uses other.png; the explicit name overrides
    // that.
    EXPECT_EQ(frameCache().getSpriteFrameByName("fx_01.png")->texture->key(), "sheet.png");
}

// The keep value is the share of the picture that is held, up to 1. A cached texture serves
// requests for its own share or less; a larger request loads a new one that takes over the name.
TEST_F(CacheTest, APictureKeptSmallerIsLoadedAgainWhenWantedLarger) {
    TexturePtr small = textures().addImage("photo.jpg", 0.5f);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->keep(), 0.5f);
    // A sprite takes the texture as cached.
    RefPtr<Sprite> shown = Sprite::create("photo.jpg");
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->getTexture(), small);
    // Asked for no more than it has: the same texture; for more: a new one, the old one still shown.
    EXPECT_EQ(textures().addImage("photo.jpg", 0.25f), small);
    TexturePtr whole = textures().addImage("photo.jpg", 1.0f);
    ASSERT_TRUE(whole);
    EXPECT_NE(whole, small);
    EXPECT_EQ(whole->keep(), 1.0f);
    // Its size is the file's, whatever the backend keeps of it.
    EXPECT_EQ(whole->getContentSize(), small->getContentSize());
    // The larger texture now answers for smaller shares too, so asking for less never shrinks what
    // is cached.
    EXPECT_EQ(textures().addImage("photo.jpg", 0.5f), whole);
    EXPECT_EQ(Sprite::create("photo.jpg")->getTexture(), whole);
    // The smaller texture has left the cache but lives on through the sprite and the local
    // pointer.
    EXPECT_TRUE(engine.backend().isTextureLive(small->handle()));
    // Shares past the whole mean the whole picture.
    EXPECT_EQ(textures().addImage("digits.png", 3.0f)->keep(), 1.0f);
    // The whole picture is already cached from the line above, so the request for half gets it
    // back at 1.
    EXPECT_EQ(textures().addImage("digits.png", 0.5f)->keep(), 1.0f);
}
