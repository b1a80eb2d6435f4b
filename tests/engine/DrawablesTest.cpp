/*
 * Checks what the drawable nodes measure and draw, and the helpers below them: line breaking,
 * image headers, asset lookup and audio names. Node tests put a label, sliced sprite, streak or
 * burst into the fixture's scene, run frames, and read the result from the node, from the
 * backend's quad count or from the director's last draw list. Clip and filter tests fill a
 * Renderer by hand, calling begin() before adding anything, and inspect its batches. The helpers
 * are called directly and need no engine.
 */
#include <fstream>

#include "EngineTestSupport.h"
#include "engine/core/AssetFiles.h"
#include "engine/core/AudioFiles.h"
#include "engine/core/BitmapFont.h"
#include "engine/core/ImageHeader.h"
#include "engine/core/Label.h"
#include "engine/core/LineBreak.h"
#include "engine/core/MotionStreak.h"
#include "engine/core/NineSliceSprite.h"
#include "engine/core/ParticleBurst.h"
#include "engine/core/Renderer.h"
#include "engine/core/Sprite.h"
#include "engine/core/Utf8.h"

using namespace engine;
using engine_test::EngineTest;
using engine_test::LoggedCount;

class DrawablesTest : public EngineTest {};

TEST_F(DrawablesTest, HeadlessTextIsMeasuredByTheFixedWidthRule) {
    struct Case {
        const char* text;
        float size;
        Vector2 box, expected;
    };
    const Case cases[] = {
        {"Hello", 32, {0, 0}, {80, 40}},
        {"two\nlines", 20, {0, 0}, {50, 50}},
        {"ünï", 30, {0, 0}, {45, 38}},                       // characters, not bytes
        {"one two three fours", 20, {100, 0}, {100, 75}},    // wraps at spaces: "one two", "three", "fours"
        {"one two three four", 20, {100, 0}, {100, 50}},     // "three four" just fits
        {"abcdefghijklmnop", 20, {100, 0}, {100, 25}},       // a word longer than the line runs past the box
        {"一二三四五六七八九十一", 20, {100, 0}, {100, 50}}, // Chinese breaks between characters
        {"boxed", 32, {300, 200}, {300, 200}},
        {"", 32, {0, 0}, {0, 40}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        RefPtr<Label> l = Label::create(c.text, "Arial", c.size, c.box, HAlign::Center, VAlign::Center);
        EXPECT_EQ(l->getContentSize(), c.expected);
    }
    RefPtr<Label> l = Label::create("abc", "Arial", 20);
    // A new string must be measured again at once, without a frame in between: 6 x 10 = 60.
    l->setString("abcdef");
    EXPECT_EQ(l->getContentSize(), Vector2(60, 25));
}

// The one line-breaking rule of the window and the headless backend, on characters one unit wide.
TEST(LineBreakTest, LinesBreakAtSpacesAndBetweenChineseCharactersNeverInsideAWord) {
    // A width of 0 means no limit, so only newlines break the text.
    struct Case {
        const char* text;
        float width;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"one two three", 0, {"one two three"}},
        {"one two three", 7, {"one two", "three"}},
        {"one  two", 4, {"one", "two"}},                     // the spaces at a break go
        {"a verylongword b", 5, {"a", "verylongword", "b"}}, // never split: it runs past the line
        {"two\nlines", 0, {"two", "lines"}},
        {"a\n\nb", 10, {"a", "", "b"}},
        {"", 10, {""}},
        {"一二三四五", 2, {"一二", "三四", "五"}},
        {"一二，三四", 2, {"一", "二，", "三四"}}, // a closing mark never starts a line
        {"一二三。", 3, {"一二", "三。"}},
        {"一「二三」", 2, {"一", "「二", "三」"}}, // an opening mark never ends one
        {"go 一二", 4, {"go 一", "二"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Breaking works on code points, so an index counts characters and not UTF-8 bytes.
        const std::vector<char32_t> cps = DecodeUtf8(c.text);
        std::vector<std::string> lines;
        // The callback measures the characters from a up to but not including b; here each one is
        // 1 wide. The ranges returned are half-open in the same way, and the loop turns them back
        // into UTF-8 to compare.
        for (const auto& [from, to] : BreakLines(cps, c.width, [](size_t a, size_t b) { return float(b - a); })) {
            std::string line;
            for (size_t i = from; i < to; ++i)
                line += EncodeUtf8(cps[i]);
            lines.push_back(line);
        }
        EXPECT_EQ(lines, c.lines);
    }
}

TEST_F(DrawablesTest, BitmapLabelsLayOutGlyphsAndSkipMissingOnesOnce) {
    RefPtr<BitmapLabel> l = BitmapLabel::create("10:2", "font.fnt");
    ASSERT_TRUE(l);
    // The width is the sum of the four glyph advances; the height is one line of 16.
    EXPECT_EQ(l->getContentSize(), Vector2(7 + 9 + 5 + 9, 16));
    scene->addChild(l);
    frames(1);
    EXPECT_EQ(engine.backend().lastQuadCount(), 4u);
    l->setString("x1x");
    l->setString("1xx");
    // Only the "1" counts: a character without a glyph takes no width.
    EXPECT_EQ(l->getContentSize(), Vector2(7, 16));
    // U+0078 is "x". It was met four times over two strings but is logged once.
    EXPECT_EQ(LoggedCount("no glyph for U+0078"), 1);
    l->setString("0\n12");
    // The wider line sets the width, "12" with 7 + 9 = 16, and two lines of 16 give 32.
    EXPECT_EQ(l->getContentSize(), Vector2(16, 32));
    EXPECT_FALSE(BitmapLabel::create("1", "missing.fnt"));
}

TEST_F(DrawablesTest, NineSlicesKeepTheirCornersAndCascadeOpacity) {
    RefPtr<NineSliceSprite> n = NineSliceSprite::create("ui/team/frame_bg.png", {20, 20, 20, 20}); // 60 x 60
    ASSERT_TRUE(n);
    n->setPreferredSize({500, 300});
    RefPtr<Node> panel = Node::create();
    panel->setCascadeOpacityEnabled(true);
    panel->addChild(n);
    scene->addChild(panel);
    // Only the panel's opacity is set; the alpha of 128 found in the slices' vertices comes down
    // through the cascade.
    panel->setOpacity(128);
    frames(1);
    const DrawList& dl = director().lastFrame();
    // Nine slices, each a quad of two triangles, which take six indices.
    ASSERT_EQ(dl.indices.size(), 9u * 6u);
    // Slices go row by row from the top. The corners keep their 20 x 20 points, the centre stretches to
    // 460 x 260. Quad corners: bottom-left, bottom-right, top-right, top-left.
    const Affine toWorld = n->nodeToWorldTransform();
    // Each slice owns four vertices in a row, so corner(4, 2), the centre's top-right, is vertex
    // 18.
    const auto corner = [&](int slice, int k) { return dl.vertices[std::size_t(slice * 4 + k)].pos; };
    // Counting rows from the top, slice 6 is the bottom-left corner, 2 the top-right and 4 the
    // centre. The centre ends at 500 - 20 = 480 and 300 - 20 = 280.
    EXPECT_EQ(corner(6, 0), toWorld.apply({0, 0}));
    EXPECT_EQ(corner(6, 2), toWorld.apply({20, 20}));
    EXPECT_EQ(corner(2, 2), toWorld.apply({500, 300}));
    EXPECT_EQ(corner(4, 0), toWorld.apply({20, 20}));
    EXPECT_EQ(corner(4, 2), toWorld.apply({480, 280}));
    EXPECT_EQ(dl.vertices[0].color.a, 128);
}

TEST(Clipping, ClipsNestByIntersection) {
    Renderer r;
    r.begin();
    r.pushClip({0, 0, 100, 100});
    r.pushClip({50, 50, 100, 100});
    // The clip in force is now the overlap of both, 50 to 100 on each axis. This rectangle lies
    // outside it and still makes a batch: the clip is recorded with the batch, not tested against
    // the geometry.
    r.addRect(1, {0, 0, 10, 10}, Affine::Identity(), 0, 0, 1, 1, {});
    r.popClip();
    r.addRect(1, {0, 0, 10, 10}, Affine::Identity(), 0, 0, 1, 1, {});
    r.pushClip({500, 500, 10, 10}); // no overlap with the one in force: nothing drawn inside
    r.addRect(1, {0, 0, 10, 10}, Affine::Identity(), 0, 0, 1, 1, {});
    r.popClip();
    r.popClip();
    r.addRect(1, {0, 0, 10, 10}, Affine::Identity(), 0, 0, 1, 1, {});
    const DrawList& l = r.list();
    // Four rectangles were added, but the one under the empty clip leaves no batch.
    ASSERT_EQ(l.batches.size(), 3u);
    const Rect2 inner = l.clips[std::size_t(l.batches[0].clip)];
    EXPECT_EQ(inner.x, 50);
    EXPECT_EQ(inner.width, 50);
    EXPECT_EQ(l.batches[1].clip, 0);
    // A clip index of -1 means that no clip applies.
    EXPECT_EQ(l.batches[2].clip, -1);
}

TEST_F(DrawablesTest, SmoothFramesAreSampledNearestInBatchesOfTheirOwn) {
    TexturePtr tex = director().textureCache().addImage("digits.png");
    ASSERT_TRUE(tex);
    SpriteFrame hard, soft;
    hard.texture = soft.texture = tex;
    // The two frames share texture and rectangle, so the smooth flag is the only thing that can
    // split the batches.
    hard.rect = soft.rect = {0, 0, 8, 8};
    soft.smooth = true;
    Renderer r;
    r.begin();
    for (const SpriteFrame* f : {&hard, &soft, &soft, &hard})
        AddFrameRect(r, *f, {0, 0, 8, 8}, {0, 0, 8, 8}, Affine::Identity(), false, false, {255, 255, 255, 255});
    const DrawList& l = r.list();
    // Neighbours with the same filter merge, which gives the two soft quads 2 x 6 = 12 indices.
    // The last hard quad may not join the first batch, because that would change the drawing
    // order.
    ASSERT_EQ(l.batches.size(), 3u);
    EXPECT_EQ(l.batches[0].filter, Filter::Linear);
    EXPECT_EQ(l.batches[1].filter, Filter::Nearest);
    EXPECT_EQ(l.batches[1].indexCount, 12u);
    EXPECT_EQ(l.batches[2].filter, Filter::Linear);
    // A frame drawn otherwise is another frame: the screen at rest is not "the same".
    DrawList other = l;
    EXPECT_TRUE(other.sameAs(l));
    other.batches[1].filter = Filter::Linear;
    EXPECT_FALSE(other.sameAs(l));
}

TEST_F(DrawablesTest, AStreakTrailsItsPositionsAndFades) {
    RefPtr<MotionStreak> s = MotionStreak::create(0.4f, 16, 36, {255, 255, 255}, "streak.png");
    scene->addChild(s);
    for (int i = 0; i < 10; ++i) {
        s->setPosition({float(i) * 10, 0}); // a point every 16 points or more
        frames(1);
    }
    // A step of 10 is too short for a new point, but two steps make 20. The last position, 90, is
    // only 10 past the point at 80. Ten frames last about 0.17 s, less than the 0.4 s fade, so no
    // point has expired yet.
    EXPECT_EQ(s->getPointCount(), 5u); // 0, 20, 40, 60, 80
    EXPECT_GT(engine.backend().lastQuadCount(), 0u);
    // Half a second outlasts the 0.4 s fade, so a streak at rest loses all its points.
    frames(engine_test::FramesFor(0.5));
    EXPECT_EQ(s->getPointCount(), 0u);
    s->setPosition({300, 0});
    s->reset();
    EXPECT_EQ(s->getPointCount(), 0u);
}

TEST_F(DrawablesTest, AParticleBurstEmitsThenRemovesItself) {
    RefPtr<ParticleBurst> p = ParticleBurst::create("burst.plist");
    ASSERT_TRUE(p);
    scene->addChild(p);
    // Three frames are 0.05 s, half of the emission time, so some of the 12 particles are out but
    // not all.
    frames(3);
    EXPECT_GT(p->getParticleCount(), 0u);
    EXPECT_LT(p->getParticleCount(), 12u); // still emitting over 0.1 s
    frames(engine_test::FramesFor(0.5));
    EXPECT_FALSE(p->isActive());
    EXPECT_EQ(p->getParent(), nullptr);
    // Once the burst has left the scene, the test's own pointer is the only reference to it.
    EXPECT_EQ(p->refCount(), 1);
}

TEST(ImageHeader, SizesComeFromPngAndJpegHeaders) {
    const std::string dir = KB_FIXTURES_DIR "/engine/phone-en/";
    struct Case {
        const char* file;
        int w, h;
    };
    for (const Case& c : {Case{"digits.png", 110, 20}, Case{"photo.jpg", 40, 24}, Case{"progressive.jpg", 40, 24}}) {
        auto s = ReadImageSizeOfFile(dir + c.file);
        ASSERT_TRUE(s) << c.file;
        EXPECT_EQ(s->width, c.w);
        EXPECT_EQ(s->height, c.h);
    }
    std::ifstream in(dir + "photo.jpg", std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string jpeg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ifstream pin(dir + "digits.png", std::ios::binary);
    const std::string png((std::istreambuf_iterator<char>(pin)), std::istreambuf_iterator<char>());
    // Cut short, or not an image at all.
    EXPECT_FALSE(ReadImageSize(png.substr(0, 20)));
    // The PNG cut at 20 bytes above still has its width, in bytes 16 to 19, but has lost the
    // height that follows.
    EXPECT_FALSE(ReadImageSize(jpeg.substr(0, 12)));
    EXPECT_FALSE(ReadImageSize("GIF89a......"));
    EXPECT_FALSE(ReadImageSize(""));
    std::string zeroWidth = png;
    // These four bytes are the width in a PNG header, after the 8-byte signature and the chunk's
    // length and type. A width of zero is refused even though the header is complete.
    zeroWidth[16] = zeroWidth[17] = zeroWidth[18] = zeroWidth[19] = 0;
    EXPECT_FALSE(ReadImageSize(zeroWidth));
    EXPECT_FALSE(ReadImageSizeOfFile(dir + "missing.png"));
}

TEST(AssetFiles, NamesStayInsideTheRoot) {
    AssetFiles f;
    f.setRoot(KB_FIXTURES_DIR "/engine");
    f.setSearchPaths({"phone-en"});
    EXPECT_TRUE(f.exists("sheet.plist"));
    EXPECT_TRUE(f.exists("ui/ok.png"));
    // The first two names would lead back to the real sheet.plist if simply joined to the root or
    // to the search folder. They are refused for climbing out on the way, wherever they end.
    for (const char* bad : {"../engine/phone-en/sheet.plist", "ui/../../phone-en/sheet.plist", "/etc/passwd", "", ".."})
        EXPECT_FALSE(f.exists(bad)) << bad;
    EXPECT_FALSE(f.read("missing.txt"));
    EXPECT_FALSE(f.exists("ui")); // a folder is not an asset
    ASSERT_TRUE(f.read("sheet.plist"));
    EXPECT_NE(f.read("sheet.plist")->find("kb-sheet"), std::string::npos);
}

// The extension is swapped for .wav, or .wav is added when there is none. Only a dot in the last
// path part starts an extension, so the one in "sound.d" stays.
TEST(AudioFiles, GameNamesMapToGeneratedWavFiles) {
    EXPECT_EQ(AudioFileFor("sound/shoot.mp3"), "sound/shoot.wav");
    EXPECT_EQ(AudioFileFor("sound/bgmusic01.mp3"), "sound/bgmusic01.wav");
    EXPECT_EQ(AudioFileFor("sound.d/click"), "sound.d/click.wav");
}
