// The backend in a real (hidden, off-screen) SDL window under the real director: drawing through the
// letterbox, affine quads, colours and blending, nested clips, snapshots, textures, text, and the
// window's events reaching the game.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "SdlTestSupport.h"
#include "engine/core/Director.h"
#include "engine/core/Label.h"
#include "engine/core/Layer.h"
#include "engine/core/Renderer.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/core/SpriteFrame.h"
#include "engine/core/Texture.h"
#include "engine/sdl/SdlEngine.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

using namespace engine;
using sdl_test::Describe;
using sdl_test::LogCapture;
using sdl_test::LoggedCount;
using sdl_test::Near;
using sdl_test::Rgb;

namespace {

constexpr SDL_Color kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255};

class SdlWindowTest : public ::testing::Test {
  protected:
    void open(Vector2 window, Vector2 design, const char* renderer = "software") {
        sdl_test::UseOffscreenDrivers();
        setenv("SDL_RENDER_DRIVER", renderer, 1);
        design_ = design;
        SdlOptions o;
        o.hidden = true;
        o.vsync = false;
        o.audio = false;
        o.windowSize = window;
        std::string error;
#if defined(__SANITIZE_ADDRESS__)
        // Mesa's GL driver keeps some of what it allocates until the process ends: what this
        // thread allocates while a GL window is open is not counted as leaked.
        if (std::string(renderer) != "software") {
            __lsan_disable();
            leaksIgnored_ = true;
        }
#endif
        engine_ = SdlEngine::Create(o, design, dir.dir(), {}, &error);
        ASSERT_TRUE(engine_) << error;
        scene = Scene::create();
        director().runWithScene(scene);
        // The quadrant picture: red | green over blue | white, 20 px cells.
        ASSERT_TRUE(sdl_test::WriteGridImage(dir.file("quad.png"), {{kRed, kGreen}, {kBlue, kWhite}}, 20));
    }
    void TearDown() override {
        scene = nullptr;
        engine_.reset();
#if defined(__SANITIZE_ADDRESS__)
        if (leaksIgnored_) {
            __lsan_enable();
            // Checked now, while Mesa's worker threads sleep: at exit they are torn down while the
            // leak checker stops every thread, which crashed its tracer once. (The check is then
            // done for this process: ctest runs each test in one of its own.)
            __lsan_do_leak_check();
        }
#endif
    }

    Director& director() {
        return engine_->director();
    }
    SdlBackend& backend() {
        return engine_->backend();
    }

    // One frame of the running scene, drawn off-screen into `pixels`.
    RgbaImage frame(Vector2 pixels) {
        // Changes made to nodes since the last step reach lastFrame() only through this step. The
        // image's size is independent of the window's, so one test can draw several sizes.
        director().step();
        auto img = backend().renderToImage(director().lastFrame(), design_, pixels);
        EXPECT_TRUE(img);
        return img ? *img : RgbaImage{};
    }
    // The pixel showing a design point in an image of the design area letterboxed into `img`.
    const uint8_t* at(const RgbaImage& img, Vector2 design) const {
        // Design y points up and image y down: with a 200x200 design in a 400x400 image, (100,
        // 150) is pixel (200, 100). Points on the right or bottom edge map to 400, one past the
        // last pixel, and are clamped to 399.
        const Vector2 px = Letterbox::ShowAll({float(img.width), float(img.height)}, design_).designToPixel(design);
        return img.at(std::clamp(int(px.x), 0, img.width - 1), std::clamp(int(px.y), 0, img.height - 1));
    }

    TempDir dir;
    std::unique_ptr<SdlEngine> engine_;
    RefPtr<Scene> scene;
    Vector2 design_;
    bool leaksIgnored_ = false;
};

RefPtr<LayerColor> Fill(Color4B c, Vector2 size) {
    return LayerColor::create(c, size.x, size.y);
}

} // namespace

TEST_F(SdlWindowTest, TheDesignAreaIsLetterboxedWithBlackBars) {
    open({400, 200}, {200, 100});
    scene->addChild(Fill({255, 0, 0, 255}, {200, 100}));
    struct Case {
        Vector2 pixels;
        std::vector<std::pair<Vector2, Rgb>> samples; // image pixel → colour
    };
    // The scale is the smaller of the two ratios. A 400x100 image gives min(2, 1) = 1, so the area
    // is 200 wide between bars of 100, and columns 100 to 299 are red. A 200x200 image gets bars
    // of 50 above and below. Samples stand a pixel or two inside the edges.
    const Case cases[] = {
        {{200, 100}, {{{1, 1}, {255, 0, 0}}, {{198, 98}, {255, 0, 0}}}},
        {{400, 100},
         {{{50, 50}, {0, 0, 0}}, {{101, 50}, {255, 0, 0}}, {{298, 50}, {255, 0, 0}}, {{350, 50}, {0, 0, 0}}}},
        {{200, 200},
         {{{100, 20}, {0, 0, 0}}, {{100, 52}, {255, 0, 0}}, {{100, 148}, {255, 0, 0}}, {{100, 180}, {0, 0, 0}}}},
    };
    for (const Case& c : cases) {
        const RgbaImage img = frame(c.pixels);
        for (const auto& [p, want] : c.samples)
            EXPECT_TRUE(Near(img.at(int(p.x), int(p.y)), want))
                << c.pixels.x << "x" << c.pixels.y << " at " << p.x << "," << p.y << ": "
                << Describe(img.at(int(p.x), int(p.y)));
    }
}

TEST_F(SdlWindowTest, SpritesAreDrawnWhereTheirAffineTransformPutsThem) {
    open({400, 400}, {200, 200});
    RefPtr<Sprite> s = Sprite::create("quad.png");
    ASSERT_TRUE(s);
    scene->addChild(s);
    struct Case {
        const char* what;
        float rotation, skewX, skewY, scaleX, scaleY;
        bool mirrored, flipY;
    };
    const Case cases[] = {
        {"plain", 0, 0, 0, 1, 1, false, false},      {"rotated", 90, 0, 0, 1, 1, false, false},
        {"turned", 30, 0, 0, 1.5f, 1, false, false}, {"skewed", 0, 25, 0, 1, 1, false, false},
        {"skewed y", 0, 0, -20, 1, 1, false, false}, {"mirrored", 0, 0, 0, 1, 1, true, false},
        {"upside down", 0, 0, 0, 1, 1, false, true}, {"all of it", -40, 10, 5, 1.2f, 0.8f, true, false},
    };
    // The middle of each cell in the sprite's own space (y up: the top row is red | green), and
    // the colour it shows once the texture's flips are applied.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The sprite is reused, so every property is set in each case and nothing carries over
        // from the one before.
        s->setPosition({100, 100});
        s->setRotation(c.rotation);
        s->setSkewX(c.skewX);
        s->setSkewY(c.skewY);
        // Doubling makes a 20 px cell 40 points wide, which is 80 pixels in the 400 px image of a
        // 200 point design. Samples in the middle of a cell thus stay clear of the blurred edges.
        s->setScaleX(c.scaleX * 2);
        s->setScaleY(c.scaleY * 2);
        s->setMirrored(c.mirrored);
        s->setFlippedY(c.flipY);
        const RgbaImage img = frame({400, 400});
        // Expected places come from the node's own transform, so what is checked is that the
        // drawing agrees with it, for any mix of rotation, skew and scale.
        const Affine world = s->nodeToWorldTransform();
        // Only flipY swaps the expected colours, as it turns the picture inside an unchanged quad.
        // Mirroring is part of the node's transform, so it moves the sampled points instead.
        const std::pair<Vector2, Rgb> cells[] = {
            {{10, 30}, c.flipY ? Rgb{0, 0, 255} : Rgb{255, 0, 0}},
            {{30, 30}, c.flipY ? Rgb{255, 255, 255} : Rgb{0, 255, 0}},
            {{10, 10}, c.flipY ? Rgb{255, 0, 0} : Rgb{0, 0, 255}},
            {{30, 10}, c.flipY ? Rgb{0, 255, 0} : Rgb{255, 255, 255}},
        };
        for (const auto& [local, want] : cells) {
            const Vector2 p = world.apply(local);
            EXPECT_TRUE(Near(at(img, p), want, 40))
                << "cell " << local.x << "," << local.y << " at " << p.x << "," << p.y << ": " << Describe(at(img, p));
        }
    }
}

TEST_F(SdlWindowTest, VertexColourOpacityAndAdditiveBlending) {
    open({200, 200}, {200, 200});
    // Over black, an opacity of 128 gives 255 * 128 / 255 = 128 for red and 128 * 128 / 255, about
    // 64, for green.
    RefPtr<LayerColor> tinted = Fill({255, 128, 0, 128}, {100, 100});
    scene->addChild(tinted);
    // Picture rectangles are measured from the top left corner, so {0, 0} is red and {20, 0} is
    // green.
    RefPtr<Sprite> red = Sprite::create("quad.png", {0, 0, 20, 20}); // the red cell
    RefPtr<Sprite> green = Sprite::create("quad.png", {20, 0, 20, 20});
    ASSERT_TRUE(red && green);
    for (Sprite* s : {red.get(), green.get()}) {
        s->setBlendMode(BlendMode::Additive);
        s->setScale(2);
        scene->addChild(s);
    }
    // At twice the size each cell is 40 wide: red covers x 120 to 160 and green 140 to 180. The
    // sample at 130 therefore sees red alone and the one at 150 sees the sum.
    red->setPosition({140, 150});
    green->setPosition({160, 150});
    RefPtr<Sprite> faded = Sprite::create("quad.png", {40 - 20, 20, 20, 20}); // the white cell
    ASSERT_TRUE(faded);
    faded->setScale(2);
    // The tint multiplies the white cell to (0, 255, 255), and the opacity of 64 over black then
    // leaves (0, 64, 64).
    faded->setColor({0, 255, 255});
    faded->setOpacity(64);
    faded->setPosition({150, 50});
    scene->addChild(faded);

    const RgbaImage img = frame({200, 200});
    EXPECT_TRUE(Near(at(img, {50, 50}), {128, 64, 0}, 4)) << Describe(at(img, {50, 50}));
    EXPECT_TRUE(Near(at(img, {130, 150}), {255, 0, 0})) << Describe(at(img, {130, 150}));
    EXPECT_TRUE(Near(at(img, {150, 150}), {255, 255, 0})) << "red plus green: " << Describe(at(img, {150, 150}));
    EXPECT_TRUE(Near(at(img, {150, 50}), {0, 64, 64}, 4)) << "tinted and faded: " << Describe(at(img, {150, 50}));
}

TEST_F(SdlWindowTest, ClipsNestAndNeverReachPastTheLetterbox) {
    open({400, 100}, {200, 100});
    director().step();
    // Drawn by hand: an outer clip reaching past the design area's left edge, an inner one past
    // its right, and quads that overflow both.
    Renderer r;
    r.begin();
    // Texture 0 stands for no picture: the quad is filled with its colour alone.
    r.addRect(0, {-100, 0, 400, 100}, Affine::Identity(), 0, 0, 1, 1, {0, 0, 255, 255}); // unclipped, overflowing
    r.pushClip({-50, 10, 150, 80});
    // A nested clip is intersected with the one around it. The outer spans x -50 to 100 and y 10
    // to 90, the inner x 50 to 350 and y 20 to 80, which leaves x 50 to 100 and y 20 to 80 for the
    // red quad.
    r.pushClip({50, 20, 300, 60});
    r.addRect(0, {-100, 0, 400, 100}, Affine::Identity(), 0, 0, 1, 1, {255, 0, 0, 255});
    r.popClip();
    // Popping the inner clip brings the outer one back, so this quad shows at x 0 to 20, where the
    // inner clip would have hidden it.
    r.addRect(0, {0, 0, 20, 100}, Affine::Identity(), 0, 0, 1, 1, {0, 255, 0, 255});
    r.popClip();
    // The design is drawn at scale 1 between bars of 100, so image x is design x plus 100 and
    // image y is 100 minus design y. The sample at (160, 15) is design (60, 85): inside the outer
    // clip, above the inner one.
    auto img = backend().renderToImage(r.list(), {200, 100}, {400, 100});
    ASSERT_TRUE(img);
    const std::pair<Vector2, Rgb> samples[] = {
        {{50, 50}, {0, 0, 0}},    // the bars stay black whatever overflows
        {{350, 50}, {0, 0, 0}},   //
        {{105, 50}, {0, 255, 0}}, // the outer clip alone
        {{105, 5}, {0, 0, 255}},  // outside both clips: only the unclipped quad
        {{125, 50}, {0, 0, 255}}, // inside the outer clip, left of the inner one
        {{160, 50}, {255, 0, 0}}, // inside both
        {{160, 15}, {0, 0, 255}}, // above the inner clip
        {{210, 50}, {0, 0, 255}}, // right of the outer clip
    };
    for (const auto& [p, want] : samples)
        EXPECT_TRUE(Near(img->at(int(p.x), int(p.y)), want))
            << p.x << "," << p.y << ": " << Describe(img->at(int(p.x), int(p.y)));
}

// SDL's software filler overflows on a large triangle sampling far into a large picture and
// reads outside it (a crash under the sanitizer, wrong pixels without): the backend cuts such
// triangles first. A pitch-sized picture of four bands, its lowest band or all of it stretched
// over the window, straight or turned.
TEST_F(SdlWindowTest, LargePicturesStretchedOverTheWindowSampleTheirOwnPixels) {
    open({1280, 720}, {1280, 720});
    // One column of four cells of 512 makes a picture of 512x2048, whose lowest band starts at row
    // 3 * 512 = 1536.
    ASSERT_TRUE(sdl_test::WriteGridImage(dir.file("tall.png"), {{kRed}, {kGreen}, {kWhite}, {kBlue}}, 512));
    struct Case {
        const char* what;
        Rect2 rect; // of the picture, from its top
        float rotation;
        std::vector<std::pair<Vector2, Rgb>> samples; // design point → colour
    };
    const Case cases[] = {
        {"the lowest band",
         {0, 1536, 512, 512},
         0,
         {{{40, 40}, {0, 0, 255}}, {{640, 360}, {0, 0, 255}}, {{1240, 680}, {0, 0, 255}}}},
        {"the lowest band, turned",
         {0, 1536, 512, 512},
         3,
         {{{300, 200}, {0, 0, 255}}, {{640, 360}, {0, 0, 255}}, {{1000, 500}, {0, 0, 255}}}},
        {"all of it",
         {0, 0, 512, 2048},
         0,
         {{{640, 680}, {255, 0, 0}},
          {{640, 450}, {0, 255, 0}},
          {{640, 270}, {255, 255, 255}},
          {{640, 40}, {0, 0, 255}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RefPtr<Sprite> s = Sprite::create("tall.png", c.rect);
        ASSERT_TRUE(s);
        s->setPosition({640, 360});
        // Whatever part is shown becomes 1400x800, which overhangs the 1280x720 window by 60 at
        // each side and 40 at top and bottom. With the whole picture each band is 200 high: blue
        // ends at y 160, white at 360, green at 560, and red fills the rest.
        s->setScaleX(1400 / c.rect.width);
        s->setScaleY(800 / c.rect.height);
        s->setRotation(c.rotation);
        scene->addChild(s);
        const RgbaImage img = frame({1280, 720});
        for (const auto& [p, want] : c.samples)
            EXPECT_TRUE(Near(at(img, p), want, 40)) << p.x << "," << p.y << ": " << Describe(at(img, p));
        // Taken out again so that the next case draws its own sprite alone.
        s->removeFromParent();
    }
}

// A picture larger than the window (cut for the software filler), upside down, tinted and half
// transparent over a fill, shows its own cells where they belong, blended.
TEST_F(SdlWindowTest, PicturesLargerThanTheWindowKeepTheirFlipsAndTint) {
    open({1280, 720}, {1280, 720});
    // A known black backdrop, so that a half transparent picture blends to predictable values.
    scene->addChild(Fill({0, 0, 0, 255}, {1280, 720}));
    RefPtr<Sprite> s = Sprite::create("quad.png");
    ASSERT_TRUE(s);
    s->setPosition({640, 360});
    // The 40 px picture becomes 1600x900, so each cell is 800x450 and the four meet at the
    // window's centre. Each sample then lies well inside one cell.
    s->setScaleX(1600 / 40.0f);
    s->setScaleY(900 / 40.0f);
    scene->addChild(s);
    struct Case {
        const char* what;
        bool mirrored, flipY;
        Color3B tint;
        uint8_t opacity;
        Rgb topLeft, topRight, bottomLeft, bottomRight;
    };
    // In the last case the flip puts blue at the top left. The magenta tint keeps blue and red,
    // removes green, and the opacity of 128 halves the rest: blue gives (0, 0, 128), white (128,
    // 0, 128), red (128, 0, 0), and green turns black.
    const Case cases[] = {
        {"straight", false, false, {255, 255, 255}, 255, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}},
        {"upside down", false, true, {255, 255, 255}, 255, {0, 0, 255}, {255, 255, 255}, {255, 0, 0}, {0, 255, 0}},
        {"upside down, tinted, half",
         false,
         true,
         {255, 0, 255},
         128,
         {0, 0, 128},
         {128, 0, 128},
         {128, 0, 0},
         {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        s->setMirrored(c.mirrored);
        s->setFlippedY(c.flipY);
        s->setColor(c.tint);
        s->setOpacity(c.opacity);
        const RgbaImage img = frame({1280, 720});
        const std::pair<Vector2, Rgb> samples[] = {{{200, 600}, c.topLeft},
                                                   {{1080, 600}, c.topRight},
                                                   {{200, 120}, c.bottomLeft},
                                                   {{1080, 120}, c.bottomRight}};
        for (const auto& [p, want] : samples)
            EXPECT_TRUE(Near(at(img, p), want, 40)) << p.x << "," << p.y << ": " << Describe(at(img, p));
    }
}

TEST_F(SdlWindowTest, ASnapshotIsAJpegOfTheDesignArea) {
    open({400, 300}, {200, 100});
    scene->addChild(Fill({0, 200, 0, 255}, {200, 100}));
    RefPtr<Sprite> s = Sprite::create("quad.png");
    s->setPosition({100, 50});
    scene->addChild(s);
    // Runs a frame first, so that the snapshot has the scene to show.
    director().step();
    const std::string path = dir.file("snap.jpg");
    ASSERT_TRUE(director().saveSnapshot(path));
    SDL_Surface* back = IMG_Load(path.c_str());
    ASSERT_TRUE(back) << IMG_GetError();
    // The snapshot has the design's size, not that of the 400x300 window, and so carries no
    // letterbox bars.
    EXPECT_EQ(back->w, 200);
    EXPECT_EQ(back->h, 100);
    // A decoded JPEG has no alpha channel, while px() steps four bytes per pixel, so the surface
    // is converted first.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(back, SDL_PIXELFORMAT_RGBA32, 0);
    auto px = [&](int x, int y) { return static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4; };
    EXPECT_TRUE(Near(px(10, 10), {0, 200, 0}, 16)) << Describe(px(10, 10));
    // The sprite covers x 80 to 120 and y 30 to 70, its red cell the top left quarter of that. The
    // slack is wide because JPEG smears colour across the cell's edges.
    EXPECT_TRUE(Near(px(85, 45), {255, 0, 0}, 40)) << "the sprite's top-left cell: " << Describe(px(85, 45));
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(back);
    // Nowhere to write: false, not a crash.
    EXPECT_FALSE(director().saveSnapshot(dir.file("no/such/dir/snap.jpg")));
}

TEST_F(SdlWindowTest, ImagesLoadWithTheirSizesAndAreFreedWhenNothingShowsThem) {
    LogCapture log;
    open({200, 100}, {200, 100});
    ASSERT_TRUE(sdl_test::WriteGridImage(dir.file("photo.jpg"), {{kRed, kGreen, kBlue}}, 16));
    auto png = backend().loadTexture(dir.file("quad.png"));
    auto jpg = backend().loadTexture(dir.file("photo.jpg"));
    ASSERT_TRUE(png && jpg);
    EXPECT_EQ(png->width, 40);
    EXPECT_EQ(png->height, 40);
    EXPECT_EQ(jpg->width, 48);
    EXPECT_EQ(jpg->height, 16);
    EXPECT_NE(png->handle, jpg->handle);
    EXPECT_FALSE(backend().loadTexture(dir.file("missing.png")));
    EXPECT_EQ(LoggedCount("cannot read the image"), 1);
    dir.write("broken.png", "not a picture");
    EXPECT_FALSE(backend().loadTexture(dir.file("broken.png")));
    // Counts are compared with this one and not with fixed numbers, as other textures may be live
    // already. Three releases of two handles must lower it by exactly two.
    const std::size_t live = backend().liveTextureCount();
    backend().releaseTexture(png->handle);
    backend().releaseTexture(png->handle); // twice is harmless
    backend().releaseTexture(jpg->handle);
    EXPECT_EQ(backend().liveTextureCount(), live - 2);

    // Through the core: a sprite's texture lives while it is shown and goes with the purge after.
    const std::size_t before = backend().liveTextureCount();
    RefPtr<Sprite> s = Sprite::create("quad.png");
    scene->addChild(s);
    director().step();
    EXPECT_EQ(backend().liveTextureCount(), before + 1);
    // The sprite still holds its texture here, so the purge must leave it loaded.
    director().purgeUnusedCachedData();
    EXPECT_EQ(backend().liveTextureCount(), before + 1);
    // Both references have to go, the scene's here and the test's own on the next line, or the
    // sprite would keep its texture through the purge.
    s->removeFromParent();
    s = nullptr;
    director().step();
    director().purgeUnusedCachedData();
    EXPECT_EQ(backend().liveTextureCount(), before);
}

TEST_F(SdlWindowTest, TextIsRasterisedForTheWindowsPixelsAndLaidOutInPoints) {
    open({400, 200}, {200, 100}); // two pixels per design point
    TextStyle style;
    style.size = 20;
    const Vector2 size = backend().measureText("Toast", style);
    auto img = backend().renderText("Toast", style);
    ASSERT_TRUE(img);
    // Quads without a picture use handle 0, so a real texture must have another.
    EXPECT_NE(img->handle, 0u);
    EXPECT_EQ(img->width, int(std::ceil(size.x * 2)));
    EXPECT_EQ(img->height, int(std::ceil(size.y * 2)));
    // A texture from renderText() is the caller's to release, through its handle.
    backend().releaseTexture(img->handle);

    // A label's box is its measured size in points, and it draws white text where it stands.
    RefPtr<Label> l = Label::create("IIIIII", "Arial", 40);
    EXPECT_EQ(l->getContentSize(), size * 0 + backend().measureText("IIIIII", l->getStyle()));
    l->setPosition({100, 50});
    scene->addChild(l);
    // The label is the only thing in the scene, so each bright pixel on the black background
    // belongs to its text, and the red channel is enough to find them.
    const RgbaImage frameImg = frame({400, 200});
    int lit = 0;
    for (int y = 0; y < frameImg.height; ++y)
        for (int x = 0; x < frameImg.width; ++x)
            lit += frameImg.at(x, y)[0] > 200 ? 1 : 0;
    EXPECT_GT(lit, 200);
}

TEST_F(SdlWindowTest, WindowClicksReachTheTouchDispatcherInDesignPoints) {
    open({400, 200}, {200, 100});
    struct Recorder : public Layer {
        std::vector<std::pair<std::string, Vector2>> seen;
        // Claims the touch by returning true, so that its moves and its end are delivered to this
        // layer too.
        bool onTouchBegan(Touch& t) override {
            seen.push_back({"began", t.getLocation()});
            return true;
        }
        void onTouchMoved(Touch& t) override { seen.push_back({"moved", t.getLocation()}); }
        void onTouchEnded(Touch& t) override { seen.push_back({"ended", t.getLocation()}); }
        void onTouchCancelled(Touch&) override { seen.push_back({"cancelled", {}}); }
    };
    RefPtr<Recorder> layer(new Recorder());
    layer->setTouchEnabled(true);
    scene->addChild(layer);
    director().step();

    // Button and motion events share one union, so only the fields of the given type are filled
    // in. SDL_PushEvent returns 1 when the event was queued, and 0 when a filter dropped it.
    auto push = [&](Uint32 type, int x, int y, Uint32 state) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            e.motion.state = state;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    };
    push(SDL_MOUSEBUTTONDOWN, 200, 100, 0);
    // The button mask marks the motion as a drag with the left button held.
    push(SDL_MOUSEMOTION, 300, 50, SDL_BUTTON_LMASK);
    // One step delivers both queued events, in order. At scale 2 with y turned over, window (300,
    // 50) becomes design (150, 100 - 25) = (150, 75).
    director().step();
    push(SDL_MOUSEBUTTONUP, 398, 2, 0);
    director().step();
    ASSERT_EQ(layer->seen.size(), 3u);
    EXPECT_EQ(layer->seen[0], std::make_pair(std::string("began"), Vector2(100, 50)));
    EXPECT_EQ(layer->seen[1], std::make_pair(std::string("moved"), Vector2(150, 75)));
    EXPECT_EQ(layer->seen[2], std::make_pair(std::string("ended"), Vector2(199, 99)));

    // A focus loss in the middle of a drag cancels it.
    push(SDL_MOUSEBUTTONDOWN, 10, 10, 0);
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&focus);
    director().step();
    // The second press adds its own "began" at index 3, and the cancellation follows at index 4.
    ASSERT_EQ(layer->seen.size(), 5u);
    EXPECT_EQ(layer->seen[4].first, "cancelled");
    EXPECT_FALSE(director().touchDispatcher().isTouchActive());
}

TEST_F(SdlWindowTest, MinimiseStopsTheFramesAndRestoreRestartsThem) {
    open({200, 100}, {200, 100});
    director().step();
    auto window = [](SDL_WindowEventID id) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = id;
        SDL_PushEvent(&e);
    };
    const uint64_t frames = director().getFrameCount();
    window(SDL_WINDOWEVENT_MINIMIZED);
    // This step takes in the minimise event and must not draw a frame itself, as the count is
    // later compared with the value from before it.
    director().step();
    EXPECT_FALSE(director().isAnimating());
    director().step();
    EXPECT_EQ(director().getFrameCount(), frames);
    window(SDL_WINDOWEVENT_RESTORED);
    // The step that sees the restore also runs a frame at once, hence exactly one more.
    director().step();
    EXPECT_TRUE(director().isAnimating());
    EXPECT_EQ(director().getFrameCount(), frames + 1);
}

TEST_F(SdlWindowTest, ClosingTheWindowRunsTheQuitHandlerAndEndsTheLoop) {
    open({200, 100}, {200, 100});
    int saves = 0;
    uint64_t framesAtQuit = 0;
    director().setQuitHandler([&] {
        ++saves; // the game saves here, then ends the loop
        framesAtQuit = director().getFrameCount();
        director().end();
    });
    // Three frames, then the window is closed.
    scene->schedule(
        [&](float) {
            if (director().getFrameCount() == 3) {
                SDL_Event q{};
                q.type = SDL_QUIT;
                SDL_PushEvent(&q);
            }
        },
        0, "close");
    engine_->run();
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(framesAtQuit, 3u);
    EXPECT_EQ(director().getFrameCount(), 3u) << "no frame runs after the quit";
    EXPECT_EQ(backend().framesPresented(), 1u) << "an empty scene at rest is drawn once";
}

TEST_F(SdlWindowTest, FullScreenTogglesAndTheFrameFollowsTheWindow) {
    open({300, 200}, {200, 100});
    EXPECT_EQ(backend().frameSize(), Vector2(300, 200));
    backend().setWindowSize({500, 250});
    // Lets SDL process the resize without a director step, so the sizes and the letterbox must
    // follow from the window's change alone.
    SDL_PumpEvents();
    EXPECT_EQ(backend().windowSize(), Vector2(500, 250));
    EXPECT_EQ(backend().frameSize(), Vector2(500, 250));
    // Both axes give the same ratio, 500 / 200 and 250 / 100, so this shape has no bars.
    EXPECT_EQ(director().letterbox().scale, 2.5f);
    EXPECT_FALSE(backend().isFullscreen());
    backend().toggleFullscreen();
    EXPECT_TRUE(backend().isFullscreen());
    backend().toggleFullscreen();
    EXPECT_FALSE(backend().isFullscreen());
}

namespace {

void WriteText(const std::string& path, const std::string& text) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(f);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

} // namespace

// A picture with transparent borders and an empty cell inside, kept whole in one sheet and
// trimmed (with its parts) in another, the way the art tool writes it: drawn scaled, flipped and
// turned, both give the very same pixels.
TEST_F(SdlWindowTest, ATrimmedFrameDrawsExactlyAsTheWholePicture) {
    open({320, 240}, {320, 240});
    constexpr SDL_Color kClear{0, 0, 0, 0};
    // 64 x 48: the picture's pixels are the box (16, 16)-(48, 48), whose lower right cell is empty.
    ASSERT_TRUE(sdl_test::WriteGridImage(
        dir.file("whole.png"),
        {{kClear, kClear, kClear, kClear}, {kClear, kRed, kGreen, kClear}, {kClear, kBlue, kClear, kClear}}, 16));
    // The box alone, with other frames' pixels in the texture beyond the gap the art tool leaves
    // around every frame (they must never show).
    const std::vector<SDL_Color> white(6, kWhite), gap = {kWhite, kClear, kClear, kClear, kClear, kWhite};
    ASSERT_TRUE(sdl_test::WriteGridImage(dir.file("trimmed.png"),
                                         {white,
                                          gap,
                                          {kWhite, kClear, kRed, kGreen, kClear, kWhite},
                                          {kWhite, kClear, kBlue, kClear, kClear, kWhite},
                                          gap,
                                          white},
                                         16));
    WriteText(dir.file("whole.plist"), R"({"kind": "kb-sheet", "version": 1, "texture": "whole.png",
        "frames": {"w.png": {"rect": [0, 0, 64, 48]}}})");
    WriteText(dir.file("trimmed.plist"), R"({"kind": "kb-sheet", "version": 2, "texture": "trimmed.png",
        "frames": {"t.png": {"rect": [32, 32, 32, 32], "offset": [16, 16], "size": [64, 48]},
                   "p.png": {"rect": [32, 32, 32, 32], "offset": [16, 16], "size": [64, 48],
                             "parts": [[16, 16, 32, 16], [16, 32, 16, 16]]}}})");
    SpriteFrameCache& frames = director().spriteFrameCache();
    ASSERT_TRUE(frames.addSpriteFramesWithFile("whole.plist"));
    ASSERT_TRUE(frames.addSpriteFramesWithFile("trimmed.plist"));

    struct Case {
        const char* what;
        bool flipX, flipY;
        float scale, rotation;
        Vector2 anchor;
    };
    const Case cases[] = {
        {"as it is", false, false, 1, 0, {0.5f, 0.5f}},        {"scaled", false, false, 2, 0, {0.5f, 0.5f}},
        {"flipped across", true, false, 2, 0, {0.25f, 0.75f}}, {"flipped upside down", false, true, 2, 0, {0.5f, 0.5f}},
        {"flipped both ways", true, true, 3, 0, {0, 0}},       {"turned a little", false, true, 2, 30, {0.5f, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<RgbaImage> shots;
        for (const char* name : {"w.png", "t.png", "p.png"}) {
            RefPtr<Sprite> s = Sprite::create(name);
            ASSERT_TRUE(s);
            EXPECT_EQ(s->getContentSize(), Vector2(64, 48)) << name;
            s->setFlippedX(c.flipX);
            s->setFlippedY(c.flipY);
            s->setScale(c.scale);
            s->setRotation(c.rotation);
            s->setAnchorPoint(c.anchor);
            s->setPosition({160, 120});
            scene->addChild(s);
            shots.push_back(frame({320, 240}));

            s->removeFromParent();
        }
        const std::size_t red =
            std::count_if(shots[0].pixels.begin(), shots[0].pixels.end(), [](uint8_t v) { return v == 255; });
        EXPECT_GT(red, 0u) << "something was drawn";
        // SDL's software filler rounds where a pixel samples its texture from the triangle's own
        // corners, so an edge of a picture drawn at scale s may land up to s pixels over (one
        // texel); anything else must match exactly.
        const int reach = int(c.scale);
        for (int k : {1, 2}) {
            const RgbaImage &a = shots[0], &b = shots[std::size_t(k)];
            const auto near = [reach](const RgbaImage& img, int x, int y, const uint8_t* want) {
                for (int dy = -reach; dy <= reach; ++dy)
                    for (int dx = -reach; dx <= reach; ++dx) {
                        const int px = x + dx, py = y + dy;
                        if (px >= 0 && py >= 0 && px < img.width && py < img.height &&
                            std::memcmp(img.at(px, py), want, 4) == 0)
                            return true;
                    }
                return false;
            };
            int off = 0, edges = 0;
            for (int y = 0; y < a.height; ++y)
                for (int x = 0; x < a.width; ++x)
                    if (std::memcmp(a.at(x, y), b.at(x, y), 4) != 0) {
                        ++edges;
                        if (!near(a, x, y, b.at(x, y)) || !near(b, x, y, a.at(x, y)))
                            ++off;
                    }
            // Where two parts meet along a slanted line, the filler may give a pixel of the seam to
            // neither triangle (parts are for large unturned pictures: the scene pieces).
            EXPECT_LE(off, k == 2 && c.rotation != 0 ? 8 : 0) << (k == 1 ? "trimmed" : "in parts");
            EXPECT_LT(edges, 4 * 64 * reach * reach) << "only along the cells' edges";
        }
    }
    EXPECT_EQ(director().lastFrame().batches.size(), 1u);
}

TEST_F(SdlWindowTest, ASheetWhoseFramesLieOutsideTheirPicturesLoadsTheRest) {
    open({100, 100}, {100, 100});
    ASSERT_TRUE(sdl_test::WriteGridImage(dir.file("t.png"), {{kRed, kGreen}}, 16));
    WriteText(dir.file("bad.plist"), R"({"kind": "kb-sheet", "version": 2, "texture": "t.png", "frames": {
        "good.png": {"rect": [0, 0, 16, 16], "offset": [4, 4], "size": [24, 24]},
        "parts.png": {"rect": [0, 0, 16, 16], "offset": [4, 4], "size": [24, 24], "parts": [[4, 4, 8, 16]]},
        "past.png": {"rect": [0, 0, 16, 16], "offset": [10, 0], "size": [24, 16]},
        "partout.png": {"rect": [0, 0, 16, 16], "offset": [4, 4], "size": [24, 24], "parts": [[0, 4, 8, 8]]},
        "nosize.png": {"rect": [0, 0, 16, 16], "offset": [4, 4]},
        "badsize.png": {"rect": [0, 0, 16, 16], "size": [0, 16]},
        "soft.png": {"rect": [0, 0, 16, 16], "smooth": true},
        "sharp.png": {"rect": [0, 0, 16, 16], "smooth": false},
        "badsmooth.png": {"rect": [0, 0, 16, 16], "smooth": 1}}})");
    LogCapture log;
    SpriteFrameCache& frames = director().spriteFrameCache();
    ASSERT_TRUE(frames.addSpriteFramesWithFile("bad.plist"));
    ASSERT_TRUE(frames.getSpriteFrameByName("good.png"));
    EXPECT_EQ(frames.getSpriteFrameByName("good.png")->getOriginalSize(), Vector2(24, 24));
    EXPECT_EQ(frames.getSpriteFrameByName("parts.png")->parts.size(), 1u);
    EXPECT_TRUE(frames.getSpriteFrameByName("soft.png")->smooth);
    EXPECT_FALSE(frames.getSpriteFrameByName("sharp.png")->smooth);
    EXPECT_FALSE(frames.getSpriteFrameByName("good.png")->smooth);
    for (const char* name : {"past.png", "partout.png", "nosize.png", "badsize.png", "badsmooth.png"})
        EXPECT_FALSE(frames.getSpriteFrameByName(name)) << name;
    EXPECT_EQ(LoggedCount("a bad smooth mark"), 1);
    EXPECT_EQ(LoggedCount("outside its"), 3);
    // A sheet from a newer art tool is refused whole.
    WriteText(dir.file("new.plist"), R"({"kind": "kb-sheet", "version": 3, "texture": "t.png",
        "frames": {"n.png": {"rect": [0, 0, 16, 16]}}})");
    EXPECT_FALSE(frames.addSpriteFramesWithFile("new.plist"));
}

// A picture kept at the share of its size it is drawn at is shown texel for texel there (nearest:
// no blend of two columns, wherever the sprite lies between pixels); drawn at any other size it is
// filtered as before; and its size stays the file's.
TEST_F(SdlWindowTest, APictureKeptAtItsDrawnSizeIsCopiedTexelForTexel) {
    open({200, 100}, {200, 100}, "opengl");
    // Columns two pixels wide, red and blue in turn: kept at half, one pixel each.
    std::vector<SDL_Color> row;
    for (int i = 0; i < 40; ++i)
        row.push_back(i % 2 ? kBlue : kRed);
    const std::vector<std::vector<SDL_Color>> rows(10, row);
    ASSERT_TRUE(sdl_test::WriteGridImage(dir.file("stripes.png"), rows, 2));
    ASSERT_TRUE(sdl_test::WriteGridImage(dir.file("stripes-big.png"), rows, 4));
    ASSERT_TRUE(director().textureCache().addImage("stripes.png", 0.5f));
    struct Case {
        const char* what;
        const char* picture;
        float scale, x; // the sprite's left edge, in pixels
        bool mixed;     // some pixels blend red and blue
    };
    const Case cases[] = {
        {"at its kept size, on the pixels", "stripes.png", 0.5f, 20, false},
        {"at its kept size, between pixels", "stripes.png", 0.5f, 20.5f, false},
        {"at its kept size, mirrored", "stripes.png", -0.5f, 20.5f, false},
        {"a whole picture at its own size, between pixels", "stripes-big.png", 1.0f, 20.5f, false},
        {"larger than kept", "stripes.png", 0.75f, 20.25f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RefPtr<Sprite> s = Sprite::create(c.picture);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->getContentSize().x, std::string(c.picture) == "stripes.png" ? 80.0f : 160.0f);
        s->setAnchorPoint({0, 0});
        s->setScaleX(c.scale);
        s->setScaleY(std::fabs(c.scale));
        s->setPosition({c.scale < 0 ? c.x + 40 : c.x, 40});
        scene->addChild(s);
        const RgbaImage img = frame({200, 100});
        int pure = 0, mixed = 0;
        for (int x = 24; x < 56; ++x) {
            const uint8_t* p = img.at(x, 50);
            const bool isPure = (p[0] == 255 && p[2] == 0) || (p[0] == 0 && p[2] == 255);
            (isPure ? pure : mixed) += 1;
        }
        if (c.mixed)
            EXPECT_GT(mixed, 8) << "filtered";
        else
            EXPECT_EQ(mixed, 0) << pure << " pure";
        s->removeFromParent();
    }
}

// One texture, two frames: the one marked smooth is sampled nearest, the other filtered, in the
// same frame and in either order (the sampling is set per draw, never left over from the last).
TEST_F(SdlWindowTest, ASmoothFrameIsSampledNearestAndItsNeighbourStillFiltered) {
    open({300, 100}, {300, 100}, "opengl");
    std::vector<SDL_Color> row;
    for (int i = 0; i < 64; ++i)
        row.push_back(i % 2 ? kBlue : kRed);
    ASSERT_TRUE(sdl_test::WriteGridImage(dir.file("two.png"), std::vector<std::vector<SDL_Color>>(16, row), 1));
    // The marked frame is not soft at all: drawn nearest it stays pure red and blue, filtered it blends.
    WriteText(dir.file("two.plist"), R"({"kind": "kb-sheet", "version": 2, "texture": "two.png",
        "frames": {"hard.png": {"rect": [0, 0, 32, 16]}, "soft.png": {"rect": [32, 0, 32, 16], "smooth": true}}})");
    ASSERT_TRUE(director().spriteFrameCache().addSpriteFramesWithFile("two.plist"));
    const char* order[] = {"hard.png", "soft.png", "hard.png", "soft.png"};
    for (int i = 0; i < 4; ++i) {
        RefPtr<Sprite> s = Sprite::createWithSpriteFrameName(order[i]);
        ASSERT_TRUE(s);
        s->setAnchorPoint({0, 0});
        s->setScale(2.25f);
        s->setPosition({4.0f + 74.0f * float(i), 30});
        scene->addChild(s);
    }
    const RgbaImage img = frame({300, 100});
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(order[i]);
        int mixed = 0;
        for (int x = 8 + 74 * i; x < 68 + 74 * i; ++x) {
            const uint8_t* p = img.at(x, 50);
            mixed += (p[0] == 255 && p[2] == 0) || (p[0] == 0 && p[2] == 255) ? 0 : 1;
        }
        if (i % 2 == 0)
            EXPECT_GT(mixed, 20) << "filtered";
        else
            EXPECT_EQ(mixed, 0) << "nearest";
    }
    EXPECT_EQ(director().lastFrame().batches.size(), 4u);
}
