// Shrinking a picture by area averaging: each new pixel the alpha-weighted mean of what it covers.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/sdl/PictureShrink.h"

using engine::ShrinkRgba;

namespace {

using Px = std::vector<int>; // r, g, b, a

std::vector<Px> Shrink(const std::vector<Px>& src, int sw, int sh, int dw, int dh) {
    std::vector<uint8_t> in;
    for (const Px& p : src)
        in.insert(in.end(), p.begin(), p.end());
    std::vector<uint8_t> out(std::size_t(dw * dh * 4), 77);
    ShrinkRgba(in.data(), sw, sh, sw * 4, out.data(), dw, dh, dw * 4);
    std::vector<Px> r;
    for (std::size_t i = 0; i < out.size(); i += 4)
        r.push_back({out[i], out[i + 1], out[i + 2], out[i + 3]});
    return r;
}

} // namespace

TEST(PictureShrink, EachNewPixelIsTheAlphaWeightedMeanOfWhatItCovers) {
    const Px red{255, 0, 0, 255}, blue{0, 0, 255, 255}, clear{0, 255, 0, 0}, grey{100, 100, 100, 255};
    struct Case {
        const char* what;
        std::vector<Px> src;
        int sw, sh, dw, dh;
        std::vector<Px> want;
    };
    const Case cases[] = {
        {"kept whole", {red, blue}, 2, 1, 2, 1, {red, blue}},
        {"two into one", {red, blue}, 2, 1, 1, 1, {{128, 0, 128, 255}}},
        {"a square into one", {red, blue, blue, red}, 2, 2, 1, 1, {{128, 0, 128, 255}}},
        {"a column", {red, blue, grey, grey}, 1, 4, 1, 2, {{128, 0, 128, 255}, grey}},
        // A transparent pixel lends no colour, only its share of the coverage.
        {"beside a transparent one", {red, clear}, 2, 1, 1, 1, {{255, 0, 0, 128}}},
        {"all transparent", {clear, clear}, 2, 1, 1, 1, {{0, 0, 0, 0}}},
        // Three into two: the middle pixel is shared half and half.
        {"three into two", {red, grey, blue}, 3, 1, 2, 1, {{203, 33, 33, 255}, {33, 33, 203, 255}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Shrink(c.src, c.sw, c.sh, c.dw, c.dh), c.want);
    }
}
