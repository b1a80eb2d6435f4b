/*
 * Checks how SdlText picks a font file, measures text, breaks it into lines and draws it into an
 * SDL surface. The tests take their styles from one helper, and most of them run on the SdlText
 * that the fixture builds from the Debian font table. Drawn images are judged by the bounds of
 * their visible pixels rather than by exact glyph shapes. Sizes from measure() are in unscaled
 * units, and render() multiplies them by its scale argument. A surface that render() returns
 * belongs to the caller, so the tests free it.
 */
#include <cmath>

#include "SdlTestSupport.h"
#include "engine/sdl/SdlText.h"

using namespace engine;
using sdl_test::LogCapture;
using sdl_test::LoggedCount;

namespace {

// With the default zero box the text sets its own size. A width with zero height wraps at that
// width and lets the height grow, as in {160, 0}; with both set, the box itself is the measured
// size.
TextStyle Style(float size, Vector2 box = {0, 0}, HAlign h = HAlign::Left, VAlign v = VAlign::Top) {
    TextStyle s;
    s.font = "Arial";
    s.size = size;
    s.dimensions = box;
    s.hAlign = h;
    s.vAlign = v;
    return s;
}

// The columns and rows of a surface that hold any ink (alpha above a little).
struct Ink {
    // The bounds start inside out, so the first inked pixel replaces all four. InkOf updates them
    // together, which is why any() can look at maxX alone.
    int minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1;
    bool any() const { return maxX >= 0; }
};

// Expects four bytes per pixel with alpha in the last. Rows are stepped by pitch, not by width
// times four, because SDL may pad them.
Ink InkOf(SDL_Surface* s) {
    Ink ink;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            const uint8_t a = static_cast<const uint8_t*>(s->pixels)[y * s->pitch + x * 4 + 3];
            if (a > 32) {
                ink.minX = std::min(ink.minX, x);
                ink.maxX = std::max(ink.maxX, x);
                ink.minY = std::min(ink.minY, y);
                ink.maxY = std::max(ink.maxY, y);
            }
        }
    return ink;
}

class SdlTextTest : public ::testing::Test {
  protected:
    // GoogleTest builds a new fixture for each test, so nothing this object holds carries over
    // from one test to the next.
    SdlText text{FontTable::Debian()};
};

} // namespace

TEST_F(SdlTextTest, TheArtsFontNamesAreSetInTheShippedFontsAndChineseInTheFallback) {
    ASSERT_TRUE(text.hasFonts()) << "fonts-dejavu-core and fonts-wqy-microhei are in scripts/setup";
    const FontTable t = FontTable::Debian();
    struct Case {
        const char* text;
        const char* font;
        std::string file;
    };
    // The expected files come from the same table the fixture uses, so these cases test which
    // entry is chosen, not where the fonts are installed.
    const Case cases[] = {
        {"Score 3:2", "Thonburi", t.regular.file},
        {"Score 3:2", "Arial", t.regular.file},
        {"Score", "Arial-BoldMT", t.byName.at("Arial-BoldMT").file},
        {"Score", "Some Font", t.regular.file},
        {"开始比赛", "Thonburi", t.fallback.file}, // simplified (--lang cn)
        {"開始比賽", "Arial", t.fallback.file},    // traditional (--lang hk)
        {"第 3 关", "Arial", t.fallback.file},     // mixed text goes where every character is
    };
    for (const Case& c : cases)
        EXPECT_EQ(text.faceFor(c.text, c.font).file, c.file) << c.text << " in " << c.font;
    // If both entries named the same file, the Chinese cases above would pass whichever font was
    // picked.
    EXPECT_NE(t.regular.file, t.fallback.file);
}

TEST_F(SdlTextTest, TheImageIsTheMeasuredSizeTimesTheScaleAndHoldsTheGlyphs) {
    const std::pair<std::string, TextStyle> cases[] = {
        {"Kick off!", Style(30)},
        {"Two\nlines", Style(24)},
        {"中文文字", Style(30)},
        {"Boxed", Style(20, {200, 80}, HAlign::Center, VAlign::Center)},
    };
    for (const auto& [s, style] : cases) {
        SCOPED_TRACE(s);
        const Vector2 size = text.measure(s, style);
        EXPECT_GT(size.x, 0);
        EXPECT_GT(size.y, style.size); // a line is taller than the em
        // 1.5 gives fractional pixel sizes: a measured width of 33 becomes 49.5 and needs an image
        // 50 pixels wide, hence the ceil below.
        for (float scale : {1.0f, 2.0f, 1.5f}) {
            SDL_Surface* img = text.render(s, style, scale);
            ASSERT_TRUE(img);
            EXPECT_EQ(img->w, int(std::ceil(size.x * scale)));
            EXPECT_EQ(img->h, int(std::ceil(size.y * scale)));
            const Ink ink = InkOf(img);
            EXPECT_TRUE(ink.any()) << "nothing drawn at scale " << scale;
            SDL_FreeSurface(img);
        }
    }
    // Lines stack: a second line adds one line's height.
    const float one = text.measure("Line", Style(24)).y, two = text.measure("Line\nLine", Style(24)).y;
    EXPECT_NEAR(two, 2 * one, 1);
}

TEST_F(SdlTextTest, ABoxWrapsAtSpacesAndBetweenChineseCharacters) {
    // The height of a single unwrapped line is the unit for the line counts below.
    const float line = text.measure("x", Style(20)).y;
    struct Case {
        std::string text;
        float width;
        int lines;
    };
    const Case cases[] = {
        {"The quick brown fox jumps over the lazy dog", 1000, 1},
        {"The quick brown fox jumps over the lazy dog", 160, 4},
        {"比赛马上开始请做好准备", 1000, 1},
        {"比赛马上开始请做好准备", 70, 4}, // no spaces, but lines still break
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Vector2 size = text.measure(c.text, Style(20, {c.width, 0}));
        // The width reported is the box's, even when the text is narrower, as in the 1000 wide
        // cases.
        EXPECT_EQ(size.x, c.width);
        EXPECT_NEAR(size.y, line * float(c.lines), 1.0f);
        // Every line's ink stays inside the box.
        SDL_Surface* img = text.render(c.text, Style(20, {c.width, 0}), 1);
        ASSERT_TRUE(img);
        EXPECT_LT(InkOf(img).maxX, int(c.width));
        SDL_FreeSurface(img);
    }
    // A box with a height is exactly that size.
    EXPECT_EQ(text.measure("The quick brown fox", Style(20, {120, 300})), Vector2(120, 300));
}

TEST_F(SdlTextTest, AWordIsNeverSplitAndNoChineseLineStartsWithAClosingMark) {
    // A word longer than the line runs on whole; the words around it still wrap.
    EXPECT_EQ(text.lines("Pneumonoultramicroscopic", Style(20, {80, 0})),
              std::vector<std::string>{"Pneumonoultramicroscopic"});
    // The spaces where the lines break belong to neither line.
    EXPECT_EQ(text.lines("a Pneumonoultramicroscopic b", Style(20, {80, 0})),
              (std::vector<std::string>{"a", "Pneumonoultramicroscopic", "b"}));
    // Chinese breaks between characters, but a mark that closes stays on the line before it and one
    // that opens goes with what follows, wherever the width would have put the break.
    const std::string sentences[] = {"比赛马上开始，请做好准备。对手很强，小心防守！",
                                     "你好（朋友）今天「比赛」开始了。"};
    for (const std::string& sentence : sentences)
        for (float width = 40; width <= 260; width += 10) {
            SCOPED_TRACE(sentence + " at " + std::to_string(int(width)));
            const std::vector<std::string> lines = text.lines(sentence, Style(20, {width, 0}));
            std::string joined;
            for (const std::string& l : lines) {
                joined += l;
                // rfind with position 0 can only match at the very start, so a result of 0 means
                // the line begins with the mark.
                for (const char* mark : {"，", "。", "！", "）", "」"})
                    EXPECT_NE(l.rfind(mark, 0), 0u) << l;
                for (const char* mark : {"（", "「"})
                    EXPECT_FALSE(l.size() >= 3 && l.compare(l.size() - 3, 3, mark) == 0) << l;
            }
            // The sentences contain no spaces, so the joined lines must give back every byte; a
            // dropped or repeated character shows here.
            EXPECT_EQ(joined, sentence);
        }
}

TEST_F(SdlTextTest, AlignmentPlacesTheInkInsideTheBox) {
    struct Case {
        HAlign h;
        VAlign v;
        bool left, top; // which half the ink is in
    };
    const Case cases[] = {
        {HAlign::Left, VAlign::Top, true, true},
        {HAlign::Right, VAlign::Bottom, false, false},
        {HAlign::Left, VAlign::Bottom, true, false},
        {HAlign::Right, VAlign::Top, false, true},
    };
    for (const Case& c : cases) {
        SDL_Surface* img = text.render("OK", Style(20, {400, 200}, c.h, c.v), 1);
        ASSERT_TRUE(img);
        const Ink ink = InkOf(img);
        // The ink's far edge is tested for the left half and its near edge for the right, so ink
        // straddling column 200 fails in either case.
        EXPECT_EQ(ink.maxX < 200, c.left) << int(c.h);
        EXPECT_EQ(ink.minX >= 200, !c.left) << int(c.h);
        EXPECT_EQ(ink.maxY < 100, c.top) << int(c.v);
        SDL_FreeSurface(img);
    }
    SDL_Surface* img = text.render("OK", Style(20, {400, 200}, HAlign::Center, VAlign::Center), 1);
    const Ink ink = InkOf(img);
    EXPECT_NEAR((ink.minX + ink.maxX) / 2.0, 200, 4);
    // Capitals have no descenders, so their ink need not sit at the middle of the line; the
    // tolerance is wider than across.
    EXPECT_NEAR((ink.minY + ink.maxY) / 2.0, 100, 6);
    SDL_FreeSurface(img);
}

TEST_F(SdlTextTest, StrokeAndShadowWidenTheTextAndAreDrawnInTheirColours) {
    TextStyle plain = Style(30);
    TextStyle stroked = plain;
    stroked.stroke = true;
    stroked.strokeWidth = 3;
    stroked.strokeColor = {0, 0, 255};
    stroked.fill = {255, 255, 255};
    TextStyle shadowed = plain;
    shadowed.shadow = true;
    shadowed.shadowOffset = {2, -2};
    shadowed.shadowColor = {0, 0, 0, 255};

    const Vector2 p = text.measure("Goal", plain), s = text.measure("Goal", stroked),
                  d = text.measure("Goal", shadowed);
    // The stroke adds its width on both sides: 3 + 3 = 6 on each axis.
    EXPECT_EQ(s, p + Vector2(6, 6));
    // A shadow extends one side only, so an offset of (2, -2) adds 2 to each axis whatever its
    // sign.
    EXPECT_EQ(d, p + Vector2(2, 2));

    // The stroke's colour shows at the ink's edge; the fill inside stays white.
    SDL_Surface* img = text.render("I", stroked, 2);
    ASSERT_TRUE(img);
    const Ink ink = InkOf(img);
    const int midY = (ink.minY + ink.maxY) / 2;
    const auto* row = static_cast<const uint8_t*>(img->pixels) + midY * img->pitch;
    // One pixel in from the first ink column avoids its soft edge, and is still within the stroke,
    // which is about 6 pixels wide at scale 2.
    const uint8_t* edge = row + (ink.minX + 1) * 4;
    const uint8_t* centre = row + ((ink.minX + ink.maxX) / 2) * 4;
    EXPECT_GT(edge[2], 200);
    EXPECT_LT(edge[0], 80);
    // Red and green tell the white fill from the stroke, which has neither.
    EXPECT_GT(centre[0], 200);
    EXPECT_GT(centre[1], 200);
    SDL_FreeSurface(img);

    // The shadow lies to the right and below (its offset is y up), in its own colour.
    SDL_Surface* bare = text.render("I", plain, 1);
    img = text.render("I", shadowed, 1);
    ASSERT_TRUE(bare && img);
    const Ink b = InkOf(bare), sh = InkOf(img);
    // The glyph keeps its place and only the right and bottom edges move, each by the offset of 2.
    EXPECT_EQ(sh.minX, b.minX);
    EXPECT_EQ(sh.maxX, b.maxX + 2);
    EXPECT_EQ(sh.minY, b.minY);
    EXPECT_EQ(sh.maxY, b.maxY + 2);
    // The last inked row and column lie beyond the glyph's own ink, so this pixel shows the shadow
    // alone.
    const uint8_t* corner = static_cast<const uint8_t*>(img->pixels) + sh.maxY * img->pitch + sh.maxX * 4;
    EXPECT_LT(corner[0], 40) << "the shadow is black";
    EXPECT_GT(corner[3], 100);
    SDL_FreeSurface(bare);
    SDL_FreeSurface(img);
}

TEST_F(SdlTextTest, WithoutFontsTextIsMeasuredByTheFixedWidthRuleAndDrawnAsNothing) {
    // Capturing starts before SdlText is built, so a failure to open a font is counted whenever it
    // happens.
    LogCapture log;
    FontTable none;
    none.regular = {"/nonexistent/font.ttf", 0};
    none.fallback = {"/nonexistent/other.ttf", 0};
    SdlText bare(none);
    EXPECT_FALSE(bare.hasFonts());
    // The expected 80 is 5 characters of 16, half the font size; 40 is 1.25 times the size.
    EXPECT_EQ(bare.measure("Hello", Style(32)), Vector2(80, 40));
    EXPECT_EQ(bare.measure("Hello", Style(32, {300, 200})), Vector2(300, 200));
    EXPECT_EQ(bare.render("Hello", Style(32), 1), nullptr);
    // Drawing again must not log the failures a second time; the count below stays at two, one
    // each for the regular and fallback files.
    EXPECT_EQ(bare.render("Hello", Style(32), 1), nullptr);
    // One line per font file, however often it is asked for.
    EXPECT_EQ(LoggedCount("cannot open the font"), 2);
}
